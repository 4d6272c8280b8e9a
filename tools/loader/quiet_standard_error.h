// Keeps what libraries print on standard error out of a tool's output while the plug-in opens:
// the MIDI libraries beneath the plug-in's hardware port report a missing sound server or
// sequencer there, which says nothing about the conversion a tool runs. The tool's own messages
// come after the scope ends.
#pragma once

#if defined(_WIN32)
class QuietStandardError {};
#else
#include <fcntl.h>
#include <unistd.h>

class QuietStandardError {
public:
    QuietStandardError() noexcept : saved_(dup(STDERR_FILENO)) {
        const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nothing >= 0) {
            dup2(nothing, STDERR_FILENO);
        }
        if (nothing >= 0) {
            close(nothing);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};
#endif
