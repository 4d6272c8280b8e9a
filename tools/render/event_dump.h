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

    // The first write error, 0 while every line went out; no line is written after one.
    int writeError() const { return writeError_; }
    // A reader that closed its end early (`--dump | head`) wanted no more lines: not a failure.
    bool readerStopped() const;
    // Flushes what is buffered, so that a late error shows as writeError.
    void flush() noexcept;

private:
    std::FILE* out_;
    int sampleRate_;
    int writeError_ = 0;
};

std::string dumpLine(const TimedMessage& message, int sampleRate);

} // namespace vorbel::render
