#include "lv2/lv2_effect.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using lv2_ports::Port;
using lv2_ports::portOf;

namespace {

constexpr uint8_t kHighestControlledController = indexOf(lv2_ports::kLastControlParameter);
constexpr uint8_t kOscillatorResetController = 123;
constexpr uint8_t kAllNotesOffController = 123;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kHighestTunedNote = 119;

LV2_URID map(const LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}

// The value a note sets the oscillator to: a quarter of the note's pitch.
float oscillatorFrequencyOf(uint8_t note) {
    return static_cast<float>(static_cast<float>(440.0 * std::exp2((note - 57.0) / 12.0)) / 4.0);
}

} // namespace

Lv2Effect::Lv2Effect(double sampleRate, const LV2_URID_Map& urids)
    : EngineTarget(engine_, lfo_), sampleRate_(sampleRate) {
    urids_.sequence = map(urids, LV2_ATOM__Sequence);
    urids_.frameTime = map(urids, LV2_ATOM__frameTime);
    urids_.midiEvent = map(urids, LV2_MIDI__MidiEvent);
    lfo_.reseedRandom();
    lfo_.setSampleRate(static_cast<float>(sampleRate_));
    // The first program's values, applied as the VST build does when it is made.
    for (const ParameterDescriptor& row : kParameterTable) {
        storeAndApply(row.parameter, row.programDefault);
    }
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
    resuming_ = true;
    for (const ParameterDescriptor& row : kParameterTable) {
        storeAndApply(row.parameter, values_[indexOf(row.parameter)]);
    }
    resuming_ = false;
}

// The host may not run the plug-in again before it is activated anew, so the notes end with the
// first block after that.
void Lv2Effect::deactivate() {
    notesOffPending_ = true;
}

void Lv2Effect::run(uint32_t frames) {
    writer_.begin(midiOutput_, urids_);
    if (notesOffPending_) {
        writeAllNotesOff();
    }
    takeHostControls();
    lv2_atoms::forEachShortMessage(midiInput_, urids_, frames, [this](const auto& message) {
        handleMidiMessage(message.status, message.data1, message.data2);
    });
    if (audioInput_ != nullptr && frames > 0) {
        const auto count = static_cast<int32_t>(std::min<uint32_t>(frames, INT32_MAX));
        engine_.process(audioInput_, count, *this);
    }
    writer_.end();
    if (output_ != nullptr) {
        const ParameterDescriptor& row = descriptorOf(Parameter::output);
        *output_ = std::clamp(row.read(row, *this), 0.0f, 1.0f);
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
        const lv2_ports::ControlScale& control = lv2_ports::kControlScales[i];
        storeAndApply(control.parameter, lv2_ports::parameterValue(control, value, sampleRate_));
    }
}

// As in the VST build, but without the MIDI devices, which an LV2 host does not let a plug-in
// have, and without the output value, which only a program would keep.
void Lv2Effect::handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    switch (status & 0xF0) {
    case 0x80:
        engine_.setScaleNote(data1 % Engine::kPitchClassCount, false);
        break;
    case 0x90:
        if (status == 0x90) {
            lfo_.restart();
            if (data1 <= kHighestTunedNote) {
                lfo_.setFrequency(oscillatorFrequencyOf(data1));
            }
        } else {
            engine_.setScaleNote(data1 % Engine::kPitchClassCount, data2 != 0);
        }
        break;
    case 0xB0:
        if (data1 == kOscillatorResetController) {
            lfo_.reset();
        } else if (data1 <= kHighestControlledController) {
            storeAndApply(parameterAt(data1),
                          static_cast<float>(std::min<uint8_t>(data2, 127) / 127.0));
        }
        break;
    default:
        break;
    }
}

void Lv2Effect::storeAndApply(Parameter parameter, float value) {
    // As the VST build: NaN and negative values (denormals among them) become 0.
    if (value > 1.0f) {
        value = 1.0f;
    } else if (!(value > 0.0f)) {
        value = 0.0f;
    }
    if (parameter == Parameter::output) {
        return;
    }
    values_[indexOf(parameter)] = value;
    applyParameter(parameter);
}

void Lv2Effect::applyParameter(Parameter parameter) {
    const ParameterDescriptor& row = descriptorOf(parameter);
    if (row.apply == nullptr || isDeviceParameter(parameter)) {
        return;
    }
    row.apply(row, *this, values_[indexOf(parameter)]);
    // The kind of message decides over the controller number, the velocity and the status bytes
    // of the channel, which are applied again after it as in the VST build.
    if (parameter == Parameter::statusMode) {
        const uint8_t mode = engine_.statusMode();
        if (mode == kControllerMode) {
            storeAndApply(Parameter::controllerNumber,
                          values_[indexOf(Parameter::controllerNumber)]);
        } else if (mode == kNoteMode) {
            storeAndApply(Parameter::noteVelocity, values_[indexOf(Parameter::noteVelocity)]);
        }
        storeAndApply(Parameter::midiChannel, values_[indexOf(Parameter::midiChannel)]);
    }
}

void Lv2Effect::sendAllNotesOff() {
    if (writer_.open()) {
        writeAllNotesOff();
    } else {
        notesOffPending_ = true;
    }
}

void Lv2Effect::writeAllNotesOff() {
    notesOffPending_ = false;
    for (uint8_t channel = 0; channel < kChannelCount; ++channel) {
        if (!writer_.append(0, kControlChange + channel, kAllNotesOffController, 0)) {
            ++droppedMessages_;
        }
    }
}

void Lv2Effect::send(const EngineMessage& message) {
    if (!writer_.append(message.frameOffset, message.status, message.data1, message.data2)) {
        ++droppedMessages_;
    }
}

void Lv2Effect::meter(float pacedValue) {
    values_[indexOf(Parameter::output)] = pacedValue;
}
