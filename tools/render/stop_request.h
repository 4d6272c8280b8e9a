// SIGINT, SIGTERM and SIGHUP ask a run to stop. The run looks at the request between pieces of
// work and ends as a failed run does, leaving nothing behind; a wait for a stream ends too.
#pragma once

#include <sys/types.h>

namespace vorbel::render {

// Installs the handlers, and ignores SIGPIPE: a closed pipe shows as a write error, which the
// run answers itself.
void stopOnSignals();

// The number of the signal that asked the run to stop, 0 while none did.
int stopSignal();

// Throws the RenderError of a stopped run ("interrupted", with the signal's exit status) once a
// stop was asked for.
void stopIfAsked();

// Reads as read() does, but a stop request, or anything written to wake (when given), ends a
// wait for the stream as its end would: answers 0.
ssize_t readUnlessStopped(int descriptor, void* out, size_t size, int wake = -1);

// Waits until descriptor has something to read (or its writer went away); answers false when a
// stop request ended the wait.
bool waitUnlessStopped(int descriptor, int wake = -1);

} // namespace vorbel::render
