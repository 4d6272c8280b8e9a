// --dump: one line per message, "time bytes meaning", time in seconds from the start of the input.
#pragma once

#include "render/message_sink.h"

#include <cstdio>
#include <string>

namespace vorbel::render {

class EventDump final : public MessageSink {
public:
    EventDump(std::FILE* out, int sampleRate) : out_(out), sampleRate_(sampleRate) {}
    void add(const TimedMessage& message) noexcept override;

private:
    std::FILE* out_;
    int sampleRate_;
};

std::string dumpLine(const TimedMessage& message, int sampleRate);

} // namespace vorbel::render
