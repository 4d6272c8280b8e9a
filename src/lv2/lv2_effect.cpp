#include "lv2/lv2_effect.h"

#include "parameters/parameter_mapping.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using lv2_ports::Port;
using lv2_ports::portOf;

namespace {

LV2_URID map(const LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}

} // namespace

Lv2Effect::Lv2Effect(double sampleRate, const LV2_URID_Map& urids) : sampleRate_(sampleRate) {
    urids_.sequence = map(urids, LV2_ATOM__Sequence);
    urids_.frameTime = map(urids, LV2_ATOM__frameTime);
    urids_.midiEvent = map(urids, LV2_MIDI__MidiEvent);
    converter_.lfo.reseedRandom();
    // The first program's values, applied as the VST build does when it is made.
    core_.start();
}

bool Lv2Effect::acceptsSampleRate(double sampleRate) {
    return std::isfinite(sampleRate) && sampleRate > 0.0;
}

void Lv2Effect::connectPort(uint32_t port, void* data) {
    switch (port) {
    case portOf(Port::audioInput):
        audioInput_ = static_cast<const float*>(data);
        return;
    case portOf(Port::midiInput):
        midiInput_ = static_cast<const LV2_Atom_Sequence*>(data);
        return;
    case portOf(Port::midiOutput):
        midiOutput_ = static_cast<LV2_Atom_Sequence*>(data);
        return;
    case portOf(Port::output):
        output_ = static_cast<float*>(data);
        return;
    default:
        if (port >= portOf(Port::firstParameter) && port < portOf(Port::output)) {
            controls_[port - portOf(Port::firstParameter)] = static_cast<const float*>(data);
        }
        return;
    }
}

// Every value applied again, as on the VST build's resume: the oscillator's phase runs on.
void Lv2Effect::activate() {
    core_.resume();
}

// The host may not run the plug-in again before it is activated anew, so the notes end with the
// first block after that.
void Lv2Effect::deactivate() {
    notesOffPending_ = true;
}

void Lv2Effect::run(uint32_t frames) {
    writer_.begin(midiOutput_, urids_);
    blockFrames_ = frames;
    if (notesOffPending_ && frames > 0) {
        writeAllNotesOff();
    }
    takeHostControls();
    lv2_atoms::forEachShortMessage(midiInput_, urids_, frames, [this](const auto& message) {
        core_.handleMidiMessage(message.status, message.data1, message.data2);
    });
    if (audioInput_ != nullptr && frames > 0) {
        const auto count = static_cast<int32_t>(std::min<uint32_t>(frames, INT32_MAX));
        core_.process(audioInput_, count, *this);
    }
    writer_.end();
    blockFrames_ = 0;
    if (output_ != nullptr) {
        *output_ = core_.getParameter(indexOf(Parameter::output));
    }
}

void Lv2Effect::takeHostControls() {
    for (int32_t i = 0; i < lv2_ports::kControlCount; ++i) {
        if (controls_[i] == nullptr) {
            continue;
        }
        const float value = *controls_[i];
        // Compared as bits, so that a control standing at NaN is taken once, not on every block.
        if (controlApplied_[i] && std::memcmp(&value, &appliedControls_[i], sizeof value) == 0) {
            continue;
        }
        appliedControls_[i] = value;
        controlApplied_[i] = true;
        core_.setParameter(i, hostValue(core_.table()[i], value, sampleRate_));
    }
}

double Lv2Effect::sampleRate() const {
    return static_cast<float>(sampleRate_);
}

// Only a block with a frame can carry the messages; until then they wait.
void Lv2Effect::sendAllNotesOff() {
    if (writer_.open() && blockFrames_ > 0) {
        writeAllNotesOff();
    } else {
        notesOffPending_ = true;
    }
}

void Lv2Effect::writeAllNotesOff() {
    notesOffPending_ = false;
    for (int32_t channel = 0; channel < kMidiChannelCount; ++channel) {
        const EngineMessage message = allNotesOffMessage(channel);
        if (!writer_.append(message.frameOffset, message.status, message.data1, message.data2)) {
            ++droppedMessages_;
        }
    }
}

void Lv2Effect::send(const EngineMessage& message) {
    if (!writer_.append(message.frameOffset, message.status, message.data1, message.data2)) {
        ++droppedMessages_;
    }
}
