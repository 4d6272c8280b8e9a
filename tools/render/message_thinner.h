// --thin: passes on only the messages that change what a receiver holds. Left out are a message
// identical to the previous one of its kind on its channel (the same controller, program,
// pressure or wheel position again), a note-off for a key that no note-on left sounding, and an
// all-notes-off on a channel that had no note-on since its previous one (or ever). A receiver
// that hears the thinned stream ends up in the same state after every message as one that hears
// all of it.
#pragma once

#include "render/message_sink.h"

#include <array>
#include <cstdint>

namespace vorbel::render {

class MessageThinner final : public MessageSink {
public:
    explicit MessageThinner(MessageSink& next) : next_(next) {}

    void add(const TimedMessage& message) noexcept override;
    void finish(uint64_t endFrame) override { next_.finish(endFrame); }

    uint64_t dropped() const { return dropped_; }

private:
    static constexpr int kChannels = 16;
    static constexpr int kKeys = 128;
    // The value of a kind that no message has set yet.
    static constexpr int kUnknown = -1;

    struct ChannelState {
        ChannelState();
        std::array<int, kKeys> controllers;
        std::array<int, kKeys> keyPressures;
        // Note-ons of each key not yet ended by a note-off or an all-notes-off.
        std::array<uint32_t, kKeys> openNotes{};
        int program = kUnknown;
        int pressure = kUnknown;
        int wheel = kUnknown;
        bool noteOnSinceAllNotesOff = false;
    };

    bool changesSomething(const TimedMessage& message) noexcept;
    static bool replaces(int& held, int value) noexcept;

    MessageSink& next_;
    std::array<ChannelState, kChannels> channels_;
    uint64_t dropped_ = 0;
};

} // namespace vorbel::render
