#include "plugin/uPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kHighestParameterController = indexOf(Parameter::output);
constexpr uint8_t kOscillatorResetController = 123;
constexpr uint8_t kHighestTunedNote = 119;

// The bit of a device parameter in the pending changes.
uint32_t deviceBit(Parameter parameter) {
    return 1u << (indexOf(parameter) - indexOf(Parameter::inputDevice));
}

} // namespace

void APlugin::enqueueInputMessage(uint32_t packedMessage) {
    inputQueue_.push(packedMessage);
}

void APlugin::drainInputQueue() {
    inputQueue_.drain([this](uint32_t message) { handleInputShortMessage(message); });
}

int32_t APlugin::processEvents(vst::VstEvents* events) {
    // The record declares two entries; hosts allocate as many as they send.
    vst::VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = list[i];
        if (event != nullptr && event->type == vst::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
            handleMidiMessage(static_cast<uint8_t>(midi->midiData[0]),
                              static_cast<uint8_t>(midi->midiData[1]),
                              static_cast<uint8_t>(midi->midiData[2]));
        }
    }
    return 1;
}

void APlugin::handleInputShortMessage(uint32_t packedMessage) {
    handleMidiMessage(static_cast<uint8_t>(packedMessage), static_cast<uint8_t>(packedMessage >> 8),
                      static_cast<uint8_t>(packedMessage >> 16));
}

void APlugin::handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    switch (status & 0xF0) {
    case 0x80:
        setScaleMask(data1, false);
        break;
    case 0x90:
        if (status == 0x90) {
            retuneOscillator(data1);
        } else {
            setScaleMask(data1, data2 != 0);
        }
        break;
    case 0xB0:
        if (data1 == kOscillatorResetController) {
            lfo_.reset();
        } else if (data1 <= kHighestParameterController) {
            storeAndApply(data1, static_cast<float>(std::min<uint8_t>(data2, 127) / 127.0),
                          Origin::midiControl);
        }
        break;
    default:
        break;
    }
}

// The sweep starts again on every note; notes above the tuned range keep the frequency.
void APlugin::retuneOscillator(uint8_t note) {
    lfo_.restart();
    if (note <= kHighestTunedNote) {
        lfo_.setFrequency(static_cast<float>(noteToFrequency(note) / 4.0));
    }
}

void APlugin::setScaleMask(uint8_t note, bool on) {
    engine_.setScaleNote(note % Engine::kPitchClassCount, on);
}

float APlugin::noteToFrequency(float note) {
    if (note < 0.0f || note > kHighestTunedNote) {
        return -1.0f;
    }
    return static_cast<float>(440.0 * std::exp2((double{note} - 57.0) / 12.0));
}

// Device changes that MIDI asks for are carried out later on a host thread: the input arrives on
// the audio thread (through the queue) or wherever the host delivers its events, and opening a
// device there could block it or show an error box.
bool APlugin::deferDeviceChange(Parameter parameter, Origin origin) {
    if (!isDeviceParameter(parameter)) {
        return false;
    }
    const uint32_t bit = deviceBit(parameter);
    const int32_t slot = indexOf(parameter) - indexOf(Parameter::inputDevice);
    switch (origin) {
    case Origin::host:
        // A value applied now replaces whatever MIDI asked for before it.
        pendingDeviceChanges_.fetch_and(~bit);
        return false;
    case Origin::deferredDeviceChange:
        // A newer request that arrived meanwhile stays.
        return false;
    case Origin::midiControl:
        break;
    }
    // Kept apart from the stored value, which a read-back may rewrite before a host thread
    // comes by to carry the change out.
    pendingDeviceValues_[slot] = parameterValues_[indexOf(parameter)];
    pendingDeviceChanges_.fetch_or(bit);
    return true;
}

void APlugin::carryOutDeviceChanges() {
    if (pendingDeviceChanges_.load() == 0) {
        return;
    }
    const uint32_t pending = pendingDeviceChanges_.exchange(0);
    for (Parameter parameter : {Parameter::inputDevice, Parameter::inputEnabled,
                                Parameter::outputDevice, Parameter::outputEnabled}) {
        if (pending & deviceBit(parameter)) {
            const int32_t slot = indexOf(parameter) - indexOf(Parameter::inputDevice);
            parameterValues_[indexOf(parameter)] = pendingDeviceValues_[slot];
            applyParameter(parameter, Origin::deferredDeviceChange);
        }
    }
}

intptr_t APlugin::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Hosts deliver events on the audio thread; every other request comes from a host thread,
    // where a device may be opened.
    if (opcode != vst::effProcessEvents && opcode != vst::effClose) {
        carryOutDeviceChanges();
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}
