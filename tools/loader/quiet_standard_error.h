// Keeps what a plug-in prints on standard error out of a tool's output for a while: an instance
// that only serves to try values reports the device errors of a MIDI port that a trial switches
// on, which say nothing about the conversion a tool runs. The tool's own messages come after the
// scope ends.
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
