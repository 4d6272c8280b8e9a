#include "render/stop_request.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace vorbel::render {

namespace {

volatile std::sig_atomic_t requestedBy = 0;
volatile std::sig_atomic_t endedStream = -1;
volatile std::sig_atomic_t emptyStream = -1;

// A read that waits is restarted after the handler on the same descriptor number, which then
// names an empty file and ends at once. dup2 may be called from a handler.
extern "C" void requestStop(int signal) {
    requestedBy = signal;
    if (endedStream >= 0 && emptyStream >= 0) {
        dup2(emptyStream, endedStream);
    }
}

} // namespace

void stopOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, requestStop);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() {
    return requestedBy;
}

void endOnStop(int descriptor) {
    if (emptyStream < 0) {
        emptyStream = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    endedStream = descriptor;
}

} // namespace vorbel::render
