/*
 * Prints messages as text lines and keeps the first write error, after which add and flush do
 * nothing.
 */
#include "render/event_dump.h"

#include <cerrno>

namespace vorbel::render {

std::string dumpLine(const TimedMessage& message, int sampleRate) {
    char head[64];
    std::snprintf(head, sizeof head, "%12.6f  %-8s  ",
                  static_cast<double>(message.frame) / sampleRate, hexBytes(message.bytes).c_str());
    return head + describe(message.bytes);
}

void EventDump::add(const TimedMessage& message) noexcept {
    if (writeError_ != 0) {
        return;
    }
    if (std::fprintf(out_, "%s\n", dumpLine(message, sampleRate_).c_str()) < 0) {
        // errno can still be 0 after a failed write, so EIO stands in; a stored 0 would read as
        // success.
        writeError_ = errno != 0 ? errno : EIO;
    }
}

void EventDump::flush() noexcept {
    if (writeError_ == 0 && std::fflush(out_) != 0) {
        writeError_ = errno != 0 ? errno : EIO;
    }
}

bool EventDump::readerStopped() const {
    return writeError_ == EPIPE;
}

} // namespace vorbel::render
