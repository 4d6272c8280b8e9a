#include "render/event_dump.h"

namespace vorbel::render {

std::string dumpLine(const TimedMessage& message, int sampleRate) {
    char head[64];
    std::snprintf(head, sizeof head, "%12.6f  %-8s  ",
                  static_cast<double>(message.frame) / sampleRate, hexBytes(message.bytes).c_str());
    return head + describe(message.bytes);
}

void EventDump::add(const TimedMessage& message) noexcept {
    std::fprintf(out_, "%s\n", dumpLine(message, sampleRate_).c_str());
}

} // namespace vorbel::render
