#include "parameters/rounding.h"
#include "plugin/uPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLastAppliedParameter = 33;
constexpr uint8_t kNoChannel = 255;

// The per-sample factor that brings the envelope to 1 % of a step in `seconds`, at least 1 ms.
float envelopeCoefficient(float seconds, float sampleRate) {
    return static_cast<float>(
        std::pow(0.01, 1.0 / (std::max(double{seconds}, 0.001) * sampleRate)));
}

double signOf(double x) {
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

} // namespace

// One operation per parameter, in index order.
const std::array<APlugin::Applier, 34> APlugin::kAppliers = {
    &APlugin::applyBypass,        &APlugin::applyMidiChannel,  &APlugin::applyStatusMode,
    &APlugin::applyResolution,    &APlugin::applyRange,        &APlugin::applyRange,
    &APlugin::applyAttack,        &APlugin::applyDecay,        &APlugin::applyControllerNumber,
    &APlugin::applyPolyphony,     &APlugin::applyVelocity,     &APlugin::applyScaleNote,
    &APlugin::applyScaleNote,     &APlugin::applyScaleNote,    &APlugin::applyScaleNote,
    &APlugin::applyScaleNote,     &APlugin::applyScaleNote,    &APlugin::applyScaleNote,
    &APlugin::applyScaleNote,     &APlugin::applyScaleNote,    &APlugin::applyScaleNote,
    &APlugin::applyScaleNote,     &APlugin::applyScaleNote,    &APlugin::applyShift,
    &APlugin::applyNoteThreshold, &APlugin::applyLfoSweep,     &APlugin::applyRange,
    &APlugin::applyLfoFrequency,  &APlugin::applyLfoWaveform,  &APlugin::applyLfoPhase,
    &APlugin::applyInputDevice,   &APlugin::applyInputEnabled, &APlugin::applyOutputDevice,
    &APlugin::applyOutputEnabled,
};

void APlugin::applyParameter(uint32_t index) {
    // A new host sample rate reaches the oscillator with the next value applied.
    const float sampleRate = sampleRate_;
    if (lfo_.sampleRate() != sampleRate) {
        lfo_.setSampleRate(sampleRate);
    }
    if (index > kLastAppliedParameter) {
        return;
    }
    (this->*kAppliers[index])(index, parameterValues_[index]);
}

void APlugin::applyBypass(uint32_t, float value) {
    bypass_ = roundToEven(value) != 0;
}

void APlugin::applyMidiChannel(uint32_t, float value) {
    const auto channel = static_cast<uint8_t>(roundToEven(double{value} * 15));
    if (channel == midiChannel_) {
        return;
    }
    sendAllNotesOff();
    midiChannel_ = channel;
    if (statusMode_ >= kNoteMode) {
        messageBytes_.status = static_cast<uint8_t>(0x90 + channel);
        noteOffStatus_ = static_cast<uint8_t>(0x80 + channel);
    } else {
        messageBytes_.status = static_cast<uint8_t>(0xB0 + 16 * statusMode_ + channel);
    }
}

void APlugin::applyStatusMode(uint32_t, float value) {
    static constexpr std::array<Emitter, 5> kEmitters = {
        &bound<&APlugin::emitController>,
        &bound<&APlugin::emitProgramOrPressure>,
        &bound<&APlugin::emitProgramOrPressure>,
        &bound<&APlugin::emitPitchWheel>,
        &bound<&APlugin::emitNote>,
    };
    sendAllNotesOff();
    const auto mode = static_cast<uint8_t>(roundToEven(double{value} * 4));
    statusMode_ = mode;
    // Until the status bytes are rebuilt for the new mode, a block running on the audio thread
    // must not send the new kind of message under the old status byte.
    currentEmitter_ = &bound<&APlugin::emitNothing>;
    if (mode == kControllerMode) {
        setParameter(8, parameterValues_[8]);
    } else if (mode == kNoteMode) {
        setParameter(10, parameterValues_[10]);
    }
    // No channel equals this one, so the channel is applied in full: the status bytes are
    // rebuilt for the new mode.
    midiChannel_ = kNoChannel;
    setParameter(1, parameterValues_[1]);
    currentEmitter_ = mode < kEmitters.size() ? kEmitters[mode] : &bound<&APlugin::emitNothing>;
}

void APlugin::applyResolution(uint32_t, float value) {
    samplesPerMessage_ =
        static_cast<float>((1.0 - std::pow(double{value}, 1.0 / 128)) * sampleRate_ * 128);
}

void APlugin::applyRange(uint32_t, float) {
    const float max = parameterValues_[4];
    const float min = parameterValues_[5];
    const float amp = parameterValues_[26];
    const auto offset = static_cast<float>(signOf(4.0 * max - min) * min);
    rangeOffset_ = offset;
    // A range that starts at the top may span at most a quarter; the program keeps what was set.
    if (min == 1.0f) {
        parameterValues_[4] = std::min(max, 0.25f);
    }
    const float limitedMax = parameterValues_[4];
    double lfoAmplitude = 0.0;
    if (offset >= 0.0f) {
        const auto scale = static_cast<float>(4.0 * limitedMax);
        rangeScale_ = scale;
        // With an empty range the quotients have no value and the oscillator stays silent.
        const double quotient = double{amp} / scale - double{offset} / scale;
        lfoAmplitude = quotient > 0.0 ? quotient : 0.0;
    } else {
        rangeScale_ = static_cast<float>(4.0 * min - 16.0 * limitedMax);
        lfoAmplitude = std::fabs(double{min} - limitedMax) * 0.25 * amp;
    }
    lfo_.setAmplitude(static_cast<float>(lfoAmplitude));
}

void APlugin::applyAttack(uint32_t, float value) {
    attackCoefficient_ = envelopeCoefficient(value, sampleRate_);
}

void APlugin::applyDecay(uint32_t, float value) {
    decayCoefficient_ = envelopeCoefficient(value, sampleRate_);
}

void APlugin::applyControllerNumber(uint32_t, float value) {
    if (statusMode_ == kControllerMode) {
        messageBytes_.data1 = static_cast<uint8_t>(roundToEven(double{value} * 127));
    }
}

void APlugin::applyPolyphony(uint32_t, float value) {
    sendAllNotesOff();
    polyphony_ = static_cast<uint8_t>(roundToEven(double{value} * 23));
}

void APlugin::applyVelocity(uint32_t, float value) {
    if (statusMode_ == kNoteMode) {
        messageBytes_.data2 = static_cast<uint8_t>(roundToEven(double{value} * 126) + 1);
    }
}

void APlugin::applyScaleNote(uint32_t index, float value) {
    noteScaleMask_[index - kFirstScaleParameter] = value > 0.5f ? 1 : 0;
}

void APlugin::applyShift(uint32_t, float value) {
    shift_ = static_cast<int16_t>(roundToEven((double{value} - 0.5) * 48));
}

void APlugin::applyNoteThreshold(uint32_t, float value) {
    noteThreshold_ = static_cast<uint8_t>(roundToEven(double{value} * value * 127));
}

void APlugin::applyLfoSweep(uint32_t, float value) {
    lfo_.setSweep(static_cast<float>(10.0 * value));
}

void APlugin::applyLfoFrequency(uint32_t, float value) {
    lfo_.setFrequency(static_cast<float>(std::pow(double{value} + 1e-24, 6) * sampleRate_ / 2));
}

void APlugin::applyLfoWaveform(uint32_t, float value) {
    lfo_.setWaveform(roundToEven(double{value} * (lfo_.waveformCount() - 1)));
}

// A resume re-applies every value; the oscillator's phase runs on through it.
void APlugin::applyLfoPhase(uint32_t, float value) {
    if (!resuming_) {
        lfo_.setPhase(value);
    }
}

// Values below half a device step give the index -1, which names no device and is ignored.
uint32_t APlugin::deviceIndex(uint32_t deviceCount, float value) {
    return static_cast<uint32_t>(roundToEven(static_cast<double>(deviceCount) * value - 1));
}

void APlugin::applyInputDevice(uint32_t index, float value) {
    if (deferDeviceChange(index)) {
        return;
    }
    sendAllNotesOff();
    midiPort_.selectInputDevice(deviceIndex(midiPort_.inputDeviceCount(), value));
}

void APlugin::applyInputEnabled(uint32_t index, float value) {
    if (deferDeviceChange(index)) {
        return;
    }
    midiPort_.setInputEnabled(roundToEven(value) != 0);
}

void APlugin::applyOutputDevice(uint32_t index, float value) {
    if (deferDeviceChange(index)) {
        return;
    }
    sendAllNotesOff();
    midiPort_.selectOutputDevice(deviceIndex(midiPort_.outputDeviceCount(), value));
}

void APlugin::applyOutputEnabled(uint32_t index, float value) {
    if (deferDeviceChange(index)) {
        return;
    }
    midiPort_.setOutputEnabled(roundToEven(value) != 0);
}
