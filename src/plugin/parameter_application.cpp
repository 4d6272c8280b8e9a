/*
 * Turns stored parameter values from 0 to 1 into the units that the engine, the oscillator and the
 * MIDI port work in. applyParameter first passes on a changed sample rate, then calls the
 * kAppliers entry at the parameter's index with the value from parameterValues_. Some operations
 * reach beyond their own parameter: the range is worked out from three stored values, and a status
 * mode change sends others through setParameter again. The channel, status mode, polyphony and
 * device selections call sendAllNotesOff before they change anything, so the notes end under the
 * old settings.
 */
#include "parameters/rounding.h"
#include "plugin/uPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLastAppliedParameter = 33;

// Envelope times of at least 1 ms.
double envelopeSeconds(float value) {
    return std::max(double{value}, 0.001);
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
    // kAppliers ends at index 33, so this test keeps the lookup inside the table. Parameter 34,
    // the last emitted value, has nothing to apply, though the sample rate above is still brought
    // up to date.
    if (index > kLastAppliedParameter) {
        return;
    }
    (this->*kAppliers[index])(index, parameterValues_[index]);
}

void APlugin::applyBypass(uint32_t, float value) {
    engine_.setBypass(roundToEven(value) != 0);
}

void APlugin::applyMidiChannel(uint32_t, float value) {
    // The 16 channels are numbered 0 to 15 here: 0.2 gives 3, which the display shows as 4.
    const auto channel = static_cast<uint8_t>(roundToEven(double{value} * 15));
    if (channel == engine_.channel()) {
        return;
    }
    sendAllNotesOff();
    engine_.setChannel(channel);
}

// The engine sends nothing from here until the channel is applied again, which it always is in
// full after a mode change: the status bytes are rebuilt for the new mode.
void APlugin::applyStatusMode(uint32_t, float value) {
    sendAllNotesOff();
    const auto mode = static_cast<uint8_t>(roundToEven(double{value} * 4));
    engine_.setStatusMode(mode);
    // The channel comes last, because it lets the engine send again: by then the controller number
    // or the velocity for the new mode is in place.
    if (mode == kControllerMode) {
        setParameter(8, parameterValues_[8]);
    } else if (mode == kNoteMode) {
        setParameter(10, parameterValues_[10]);
    }
    setParameter(1, parameterValues_[1]);
}

// Sets the pause between messages, in samples. A value of 1 gives no pause, 0 gives 128 seconds,
// and 0.5 about 0.69 seconds, since 1 - 0.5^(1/128) is about 0.0054. The result depends on the
// sample rate at the time of the call.
void APlugin::applyResolution(uint32_t, float value) {
    engine_.setSamplesPerMessage(
        static_cast<float>((1.0 - std::pow(double{value}, 1.0 / 128)) * sampleRate_ * 128));
}

// Serves parameters 4, 5 and 26 alike. Scale, offset and oscillator amplitude depend on all three,
// so a change to one recomputes everything from the stored values and ignores the argument.
void APlugin::applyRange(uint32_t, float) {
    const float max = parameterValues_[4];
    const float min = parameterValues_[5];
    const float amp = parameterValues_[26];
    // The sign of the offset selects the branch below. It is negative only when min is above four
    // times max: max 0.1 and min 0.5 give -0.5, while max 0.25 and min 0.2 give 0.2.
    const auto offset = static_cast<float>(signOf(4.0 * max - min) * min);
    // A range that starts at the top may span at most a quarter; the program keeps what was set.
    if (min == 1.0f) {
        parameterValues_[4] = std::min(max, 0.25f);
    }
    // Read again because the limit above may have lowered it; the offset still comes from the
    // value before the limit.
    const float limitedMax = parameterValues_[4];
    double lfoAmplitude = 0.0;
    float scale = 0.0f;
    if (offset >= 0.0f) {
        // With max 0.25, min 0.2 and amp 0.5 the scale is 1 and the amplitude 0.5 - 0.2 = 0.3. An
        // amp below the offset would give a negative amplitude, so 0 is used.
        scale = static_cast<float>(4.0 * limitedMax);
        // With an empty range the quotients have no value and the oscillator stays silent.
        const double quotient = double{amp} / scale - double{offset} / scale;
        lfoAmplitude = quotient > 0.0 ? quotient : 0.0;
    } else {
        // With max 0.1, min 0.5 and amp 1 the scale is 2 - 1.6 = 0.4 and the amplitude 0.4 * 0.25
        // = 0.1.
        scale = static_cast<float>(4.0 * min - 16.0 * limitedMax);
        lfoAmplitude = std::fabs(double{min} - limitedMax) * 0.25 * amp;
    }
    engine_.setRange(scale, offset);
    lfo_.setAmplitude(static_cast<float>(lfoAmplitude));
}

void APlugin::applyAttack(uint32_t, float value) {
    engine_.setAttackTime(envelopeSeconds(value), sampleRate_);
}

void APlugin::applyDecay(uint32_t, float value) {
    engine_.setDecayTime(envelopeSeconds(value), sampleRate_);
}

void APlugin::applyControllerNumber(uint32_t, float value) {
    engine_.setControllerNumber(static_cast<uint8_t>(roundToEven(double{value} * 127)));
}

// The engine's number is one less than the count of voices on display: 0 is mono and 23 stands for
// 24.
void APlugin::applyPolyphony(uint32_t, float value) {
    sendAllNotesOff();
    engine_.setPolyphony(static_cast<uint8_t>(roundToEven(double{value} * 23)));
}

void APlugin::applyVelocity(uint32_t, float value) {
    // Gives 1 to 127. Zero is left out because a MIDI note-on with velocity 0 means note-off.
    engine_.setVelocity(static_cast<uint8_t>(roundToEven(double{value} * 126) + 1));
}

void APlugin::applyScaleNote(uint32_t index, float value) {
    // The twelve scale parameters share this operation, and the index tells which note is meant.
    // Exactly 0.5 counts as off.
    engine_.setScaleNote(static_cast<int32_t>(index) - kFirstScaleParameter, value > 0.5f);
}

void APlugin::applyShift(uint32_t, float value) {
    // The middle of the range means no shift, and the ends are -24 and 24: 0.75 gives 12.
    engine_.setShift(static_cast<int16_t>(roundToEven((double{value} - 0.5) * 48)));
}

void APlugin::applyNoteThreshold(uint32_t, float value) {
    // Squaring gives the low thresholds more of the travel: 0.5 gives 0.25 * 127 = 31.75, rounded
    // to 32.
    engine_.setNoteThreshold(static_cast<uint8_t>(roundToEven(double{value} * value * 127)));
}

void APlugin::applyLfoSweep(uint32_t, float value) {
    lfo_.setSweep(static_cast<float>(10.0 * value));
}

void APlugin::applyLfoFrequency(uint32_t, float value) {
    // The sixth power spreads the low frequencies over most of the travel. At 44100 samples per
    // second, 1 gives 22050 and 0.5 gives 22050 / 64, about 344.5. At 0 the tiny addend leaves a
    // result too small for a float, which becomes 0.
    lfo_.setFrequency(static_cast<float>(std::pow(double{value} + 1e-24, 6) * sampleRate_ / 2));
}

void APlugin::applyLfoWaveform(uint32_t, float value) {
    // The last waveform sits at 1, so the steps are one fewer than the waveforms: with five of
    // them, 0.5 gives index 2.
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
    // With four devices, 0.25 gives index 0, 0.5 gives 1 and 1 gives 3.
    return static_cast<uint32_t>(roundToEven(static_cast<double>(deviceCount) * value - 1));
}

void APlugin::applyInputDevice(uint32_t index, float value) {
    // When the change is deferred, nothing may happen here yet, not even the notes-off: a host
    // thread applies the parameter later.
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
    // Must come before the selection, while the old device is still the open output; afterwards
    // the notes-off would reach the new device and leave notes hanging on the old one.
    sendAllNotesOff();
    midiPort_.selectOutputDevice(deviceIndex(midiPort_.outputDeviceCount(), value));
}

void APlugin::applyOutputEnabled(uint32_t index, float value) {
    if (deferDeviceChange(index)) {
        return;
    }
    midiPort_.setOutputEnabled(roundToEven(value) != 0);
}
