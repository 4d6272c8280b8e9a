// SIGINT, SIGTERM and SIGHUP ask a run to stop. The run looks at the request between pieces of
// work and ends as a failed run does, leaving nothing behind.
#pragma once

namespace vorbel::render {

// Installs the handlers, and ignores SIGPIPE: a closed pipe shows as a write error, which the
// run answers itself.
void stopOnSignals();

// The number of the signal that asked the run to stop, 0 while none did.
int stopSignal();

// Makes a stop request end the stream read on descriptor as if it had ended, so that a run
// waiting for a stream that sends nothing more stops too.
void endOnStop(int descriptor);

} // namespace vorbel::render
