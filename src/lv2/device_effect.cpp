#include "lv2/device_effect.h"

#include "parameters/parameter_mapping.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

LV2_URID map(const LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}

} // namespace

Lv2DeviceEffect::Lv2DeviceEffect(double sampleRate, const LV2_URID_Map& urids,
                                 const Lv2Device& device)
    : Lv2DeviceInstance(device), sampleRate_(sampleRate),
      core_(device_, *this, device.controlCount) {
    urids_.sequence = map(urids, LV2_ATOM__Sequence);
    urids_.frameTime = map(urids, LV2_ATOM__frameTime);
    urids_.midiEvent = map(urids, LV2_MIDI__MidiEvent);
    // The first program's values, applied as the VST build does when it is made.
    core_.start();
}

bool Lv2DeviceEffect::acceptsSampleRate(double sampleRate) {
    return std::isfinite(sampleRate) && sampleRate > 0.0;
}

void Lv2DeviceEffect::connectPort(uint32_t port, void* data) {
    using namespace lv2_layout;
    switch (port) {
    case kAudioInput:
        audioInput_ = static_cast<const float*>(data);
        return;
    case kMidiInput:
        midiInput_ = static_cast<const LV2_Atom_Sequence*>(data);
        return;
    case kMidiOutput:
        midiOutput_ = static_cast<LV2_Atom_Sequence*>(data);
        return;
    default:
        if (port >= kFirstControl && port < outputPort(kind_)) {
            controls_[port - kFirstControl] = static_cast<const float*>(data);
        } else if (port == outputPort(kind_) && kind_.outputIndex >= 0) {
            output_ = static_cast<float*>(data);
        }
        return;
    }
}

// Every value applied again, as on the VST build's resume: the engine runs on.
void Lv2DeviceEffect::activate() {
    core_.resume();
}

// The host may not run the plug-in again before it is activated anew, so the notes end with the
// first block after that.
void Lv2DeviceEffect::deactivate() {
    notesOffPending_ = true;
}

void Lv2DeviceEffect::run(uint32_t frames) {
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
        *output_ = core_.getParameter(kind_.outputIndex);
    }
}

void Lv2DeviceEffect::takeHostControls() {
    for (int32_t i = 0; i < kind_.controlCount; ++i) {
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

double Lv2DeviceEffect::sampleRate() const {
    return static_cast<float>(sampleRate_);
}

// Only a block with a frame can carry the messages; until then they wait.
void Lv2DeviceEffect::sendAllNotesOff() {
    if (writer_.open() && blockFrames_ > 0) {
        writeAllNotesOff();
    } else {
        notesOffPending_ = true;
    }
}

void Lv2DeviceEffect::writeAllNotesOff() {
    notesOffPending_ = false;
    for (int32_t channel = 0; channel < kMidiChannelCount; ++channel) {
        const EngineMessage message = allNotesOffMessage(channel);
        if (!writer_.append(message.frameOffset, message.status, message.data1, message.data2)) {
            ++droppedMessages_;
        }
    }
}

void Lv2DeviceEffect::send(const EngineMessage& message) {
    if (!writer_.append(message.frameOffset, message.status, message.data1, message.data2)) {
        ++droppedMessages_;
    }
}
