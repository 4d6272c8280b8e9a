#include "render/stop_request.h"

#include "render/render_error.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <unistd.h>

namespace vorbel::render {

namespace {

volatile std::sig_atomic_t requestedBy = 0;
// A pipe that a stop request makes readable for good, so that every thread's wait for a stream
// sees it, whichever thread the signal reached.
int notice[2] = {-1, -1};

// write may be called from a handler.
extern "C" void requestStop(int signal) {
    requestedBy = signal;
    if (notice[1] >= 0) {
        const char byte = 1;
        static_cast<void>(write(notice[1], &byte, 1));
    }
}

} // namespace

void stopOnSignals() {
    if (notice[0] < 0 && pipe2(notice, O_CLOEXEC | O_NONBLOCK) != 0) {
        notice[0] = notice[1] = -1;
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, requestStop);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() {
    return requestedBy;
}

void stopIfAsked() {
    if (const int signal = stopSignal(); signal != 0) {
        throw RenderError("interrupted; nothing was written", kSignalStatusBase + signal);
    }
}

bool waitUnlessStopped(int descriptor, int wake) {
    pollfd waits[] = {{descriptor, POLLIN, 0}, {notice[0], POLLIN, 0}, {wake, POLLIN, 0}};
    while (stopSignal() == 0) {
        if (poll(waits, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Let the read itself tell what is wrong.
            return true;
        }
        if (waits[1].revents != 0 || waits[2].revents != 0) {
            return false;
        }
        if (waits[0].revents != 0) {
            return true;
        }
    }
    return false;
}

ssize_t readUnlessStopped(int descriptor, void* out, size_t size, int wake) {
    for (;;) {
        if (!waitUnlessStopped(descriptor, wake)) {
            return 0;
        }
        const ssize_t got = read(descriptor, out, size);
        // A FIFO opened without waiting reports a writer not there yet as EAGAIN.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        return got;
    }
}

} // namespace vorbel::render
