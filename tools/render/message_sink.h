// Everything that consumes the plug-in's messages while the input is rendered: the MIDI file,
// the dump, the summary and the plot.
#pragma once

#include "render/midi_message.h"

#include <cstdint>
#include <vector>

namespace vorbel::render {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Called from inside the plug-in's processing, so it must not throw; messages arrive in time
    // order.
    virtual void add(const TimedMessage& message) noexcept = 0;
    // The input ended at endFrame and the plug-in is closed: no message follows.
    virtual void finish(uint64_t endFrame) { static_cast<void>(endFrame); }
};

class MessageFanOut final : public MessageSink {
public:
    void attach(MessageSink& sink) { sinks_.push_back(&sink); }
    void add(const TimedMessage& message) noexcept override {
        for (MessageSink* sink : sinks_) {
            sink->add(message);
        }
    }
    void finish(uint64_t endFrame) override {
        for (MessageSink* sink : sinks_) {
            sink->finish(endFrame);
        }
    }

private:
    std::vector<MessageSink*> sinks_;
};

} // namespace vorbel::render
