#include "lfo/lfo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCycle = 4294967296.0; // 2^32 accumulator steps per cycle
constexpr float kFallbackSampleRate = 44100.0f;

// The low 32 bits, read as signed, of x rounded to the nearest integer with ties to even (the
// default rounding mode) as a 64-bit value. Values beyond 64 bits give no meaningful result.
int32_t lowWordRounded(double x) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(std::llrint(x)));
}

} // namespace

TLFO::TLFO() noexcept {
    reset();
}

void TLFO::reset() noexcept {
    slot_ = kSilentSlot;
    phaseAccumulator_ = 0;
    sweepLevel_ = 0.0f;
    setWaveform(waveformIndex_);
}

void TLFO::restart() noexcept {
    sweepLevel_ = 0.0f;
}

void TLFO::setSweep(float seconds) noexcept {
    sweepTime_ = seconds < 0.0f ? 0.0f : seconds;
    updateSweepCoefficient();
}

void TLFO::setSampleRate(float hz) noexcept {
    sampleRate_ = hz >= 1.0f ? hz : kFallbackSampleRate;
    updateSweepCoefficient();
}

// c^n = 0.01 after n = time x rate samples, so the level 1 - c^n reaches 0.99 at the sweep time.
// A time of 0 makes c 0: the level jumps to 1 on the next sample.
void TLFO::updateSweepCoefficient() noexcept {
    const double seconds = sweepTime_;
    const double samples = seconds * sampleRate_.load();
    sweepCoefficient_ = seconds == 0.0 ? 0.0f : static_cast<float>(std::pow(0.01, 1.0 / samples));
}

void TLFO::setAmplitude(float a) noexcept {
    amplitude_ = a;
    halfAmplitude_ = static_cast<float>(a * 0.5);
    const auto span = static_cast<float>(std::sqrt(a * 4.0));
    curveSpan_ = span;
    curveStep_ = static_cast<float>(span / 2147483648.0);
    halfCurveSpan_ = static_cast<float>(span / 2.0);
    amplitudeStep_ = static_cast<float>(a / 2147483648.0);
    if (a == 0.0f) {
        slot_ = kSilentSlot;
    } else {
        setWaveform(waveformIndex_);
    }
}

void TLFO::setWaveform(int32_t index) noexcept {
    random_.reseedFromClock(this);
    const int32_t selected = std::clamp(index, 0, kWaveformCount - 1);
    // One store of the slot, so the audio thread never runs the waveform of a silent oscillator.
    slot_ = amplitude_ == 0.0f ? kSilentSlot : static_cast<uint8_t>(selected);
    waveformIndex_ = selected;
}

void TLFO::setPhase(float p) noexcept {
    if (p > 1.0f) {
        p = 1.0f;
    } else if (!(p >= 0.0f)) {
        p = 0.0f;
    }
    random_.reseedFromClock(this);
    const double shifted = p < 0.5f ? p + 0.5 : p - 0.5;
    phaseAccumulator_ = lowWordRounded(shifted * kCycle);
    restart();
}

float TLFO::getPhase() const noexcept {
    return static_cast<float>(0.5 + phaseAccumulator_.load() / kCycle);
}

// The phase advances by hz / rate of a cycle per sample. Above half the rate the increment reads
// as negative, which the wrapping sum treats as the same fraction of a cycle.
void TLFO::setFrequency(float hz) noexcept {
    random_.reseedFromClock(this);
    frequency_ = hz;
    if (hz == 0.0f) {
        phaseIncrement_ = 0;
        return;
    }
    const double samplesPerCycle = sampleRate_.load() / static_cast<double>(hz);
    phaseIncrement_ = lowWordRounded(kCycle / samplesPerCycle);
}

const char* TLFO::waveformName() const noexcept {
    return waveformName(waveformIndex_);
}

const char* TLFO::waveformName(int32_t index) noexcept {
    return index >= 0 && index < kWaveformCount ? kWaveformNames[static_cast<size_t>(index)] : "";
}
