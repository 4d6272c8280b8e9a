/*
 * Translates between the engine's MIDI messages and VST 3 events, one at a time and without
 * keeping state. Outgoing messages become note events or, for controllers, programs, pressure and
 * pitch wheel, the legacy controller event. Incoming events yield a message only if they are
 * note-ons or note-offs. Both directions return an empty optional for what has no counterpart,
 * which the caller has to skip. Velocities are converted between 0..127 and 0..1 on the way.
 */
#include "vst3/event_translation.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <algorithm>
#include <cmath>

namespace vst3_events {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32_t kHighestDataValue = 127;

// A velocity of 0..1 whose product with 127 rounds back to `data`.
float velocityOf(uint8_t data) {
    // For example, 64 becomes about 0.504, which dataOf turns back into 64.
    return static_cast<float>(std::min<int32_t>(data, kHighestDataValue)) / kHighestDataValue;
}

uint8_t dataOf(float velocity) {
    // Written as a negation so that NaN also ends as 0; lround would have no defined result for
    // it.
    if (!(velocity > 0.0f)) {
        return 0;
    }
    return static_cast<uint8_t>(
        std::lround(std::min(velocity, 1.0f) * static_cast<float>(kHighestDataValue)));
}

int8 controllerData(uint8_t data) {
    // The event's fields are signed 8-bit, so a byte of 200 is held at 127 instead of turning
    // negative.
    return static_cast<int8>(std::min<int32_t>(data, kHighestDataValue));
}

Event controllerEvent(const EngineMessage& message, uint8 controlNumber, uint8_t value,
                      uint8_t value2) {
    Event event{};
    event.type = Event::kLegacyMIDICCOutEvent;
    event.sampleOffset = message.frameOffset;
    event.midiCCOut.controlNumber = controlNumber;
    event.midiCCOut.channel = static_cast<int8>(message.status & 0x0F);
    event.midiCCOut.value = controllerData(value);
    event.midiCCOut.value2 = controllerData(value2);
    return event;
}

} // namespace

std::optional<Event> outputEvent(const EngineMessage& message) {
    const auto channel = static_cast<int16>(message.status & 0x0F);
    Event event{};
    event.sampleOffset = message.frameOffset;
    // The high half of the status is the kind and the low half the channel: 0x93 splits into 0x90
    // and channel 3.
    switch (message.status & 0xF0) {
    case kNoteOn:
        event.type = Event::kNoteOnEvent;
        // The mask keeps the pitch within 0..127. The -1 further on says that the note carries no
        // id.
        event.noteOn = {channel, static_cast<int16>(message.data1 & 0x7F),
                        0.0f,    velocityOf(message.data2),
                        0,       -1};
        return event;
    case kNoteOff:
        event.type = Event::kNoteOffEvent;
        event.noteOff = {channel, static_cast<int16>(message.data1 & 0x7F),
                         velocityOf(message.data2), -1, 0.0f};
        return event;
    case kControlChange:
        return controllerEvent(message, static_cast<uint8>(message.data1 & 0x7F), message.data2, 0);
    case kProgramChange:
        // These kinds have control numbers of their own above the 127 of ordinary controllers, so
        // they cannot be mistaken for one.
        return controllerEvent(message, kCtrlProgramChange, message.data1, 0);
    case kChannelPressure:
        return controllerEvent(message, kAfterTouch, message.data1, 0);
    case kPitchWheel:
        // The only kind that uses both values: the wheel's position is split over two data bytes.
        return controllerEvent(message, kPitchBend, message.data1, message.data2);
    default:
        return std::nullopt;
    }
}

std::optional<MidiMessage> inputMessage(const Event& event) {
    const auto note = [](uint8_t status, int16 channel, int16 pitch,
                         float velocity) -> std::optional<MidiMessage> {
        // Checked before the channel is merged into the status byte, where one out of range would
        // alter the message's kind.
        if (channel < 0 || channel >= kMidiChannelCount || pitch < 0 || pitch > kHighestDataValue) {
            return std::nullopt;
        }
        return MidiMessage{static_cast<uint8_t>(status | channel), static_cast<uint8_t>(pitch),
                           dataOf(velocity)};
    };
    switch (event.type) {
    case Event::kNoteOnEvent:
        return note(kNoteOn, event.noteOn.channel, event.noteOn.pitch, event.noteOn.velocity);
    case Event::kNoteOffEvent:
        return note(kNoteOff, event.noteOff.channel, event.noteOff.pitch, event.noteOff.velocity);
    default:
        return std::nullopt;
    }
}

} // namespace vst3_events
