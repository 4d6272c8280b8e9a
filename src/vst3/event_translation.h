// MIDI as the VST 3 event buses carry it. Notes are note events; controllers, program change,
// channel pressure and the pitch wheel go out as legacy MIDI controller output events, the one
// form VST 3 gives a plug-in for sending them.
#pragma once

#include "message_sink.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <cstdint>
#include <optional>

namespace vst3_events {

// The event on the output bus for one engine message, at its offset; empty for a message that has
// no VST 3 form (system messages, data bytes without a status).
std::optional<Steinberg::Vst::Event> outputEvent(const EngineMessage& message);

struct MidiMessage {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// The MIDI message of a note event from the input bus; empty for other events, and for notes
// outside the sixteen channels or the 128 pitches.
std::optional<MidiMessage> inputMessage(const Steinberg::Vst::Event& event);

} // namespace vst3_events
