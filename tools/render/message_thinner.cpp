/*
 * Decides for each message whether it changes what its channel holds, then forwards it or counts
 * it as dropped. The decision also updates the channel's state, so a message must pass through
 * changesSomething once, in time order.
 */
#include "render/message_thinner.h"

#include "render/midi_message.h"

namespace vorbel::render {

namespace {

// Controllers 120 to 127 are commands to the channel (all sound off, reset, local control, the
// modes), not values it holds: each one acts again.
constexpr int kFirstChannelModeController = 120;

} // namespace

// kUnknown is -1, which no data byte equals, so the first value for each controller or key passes,
// even a 0.
MessageThinner::ChannelState::ChannelState() {
    controllers.fill(kUnknown);
    keyPressures.fill(kUnknown);
}

bool MessageThinner::replaces(int& held, int value) noexcept {
    if (held == value) {
        return false;
    }
    held = value;
    return true;
}

bool MessageThinner::changesSomething(const TimedMessage& message) noexcept {
    const MessageKind kind = kindOf(message.bytes);
    ChannelState& channel = channels_[message.bytes[0] & 0x0F];
    // This exceeds 127 only in an invalid message, and that case indexes no array below.
    const uint8_t key = message.bytes[1];
    // A note-on with velocity 0 ends a note, so it falls through to the note-off case.
    const bool silentNoteOn = kind == MessageKind::noteOn && message.bytes[2] == 0;
    switch (kind) {
    case MessageKind::noteOn:
        if (!silentNoteOn) {
            ++channel.openNotes[key];
            channel.noteOnSinceAllNotesOff = true;
            return true;
        }
        [[fallthrough]];
    case MessageKind::noteOff:
        // Two note-ons of a key let two note-offs through; a third finds 0 and is dropped, which
        // also keeps the unsigned count from wrapping.
        if (channel.openNotes[key] == 0) {
            return false;
        }
        --channel.openNotes[key];
        return true;
    case MessageKind::allNotesOff:
        if (!channel.noteOnSinceAllNotesOff) {
            return false;
        }
        channel.noteOnSinceAllNotesOff = false;
        channel.openNotes.fill(0);
        return true;
    case MessageKind::controlChange:
        return key >= kFirstChannelModeController ||
               replaces(channel.controllers[key], message.bytes[2]);
    case MessageKind::polyPressure:
        return replaces(channel.keyPressures[key], message.bytes[2]);
    case MessageKind::programChange:
        return replaces(channel.program, key);
    case MessageKind::channelPressure:
        return replaces(channel.pressure, key);
    case MessageKind::pitchWheel:
        return replaces(channel.wheel, messageValue(message.bytes));
    case MessageKind::invalid:
        break;
    }
    // What no MIDI file holds goes on to be counted and left out there.
    return true;
}

void MessageThinner::add(const TimedMessage& message) noexcept {
    if (changesSomething(message)) {
        next_.add(message);
    } else {
        ++dropped_;
    }
}

} // namespace vorbel::render
