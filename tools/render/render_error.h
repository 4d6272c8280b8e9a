// The ways a run ends early. The message is the one line the user reads; the status is the exit
// code of the tool.
#pragma once

#include <stdexcept>
#include <string>

namespace vorbel::render {

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;
// A run stopped by a signal ends with this plus the signal's number, as a shell reports it.
constexpr int kSignalStatusBase = 128;

class RenderError : public std::runtime_error {
public:
    explicit RenderError(const std::string& message, int exitStatus = kFailureStatus)
        : std::runtime_error(message), exitStatus_(exitStatus) {}
    int exitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

// A command line that asks for something the tool cannot do as written.
class UsageError : public RenderError {
public:
    explicit UsageError(const std::string& message) : RenderError(message, kUsageStatus) {}
};

} // namespace vorbel::render
