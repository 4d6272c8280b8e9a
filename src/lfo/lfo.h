// The low-frequency oscillator that the engine adds to the envelope of the audio input.
//
// Built for per-sample cost: the waveform is chosen by the setters and held as one slot index
// into a table of operations, the phase is a wrapping 32-bit integer, every scale factor is
// computed when the amplitude changes, and the sine-like shapes are parabolas rather than calls to
// a sine.
//
// `nextSample` and `forEachSample` run on the audio thread while the setters run on the parameter
// and MIDI threads. Every setting that crosses threads is a relaxed atomic: no lock, and on x86
// plain moves. The phase and the fade-in level, which the audio thread advances on every sample,
// stay in registers for a block (lfo/block_advanced.h): a setter that races with a block takes
// effect from one of its samples on and is never overwritten by the block's own result; read back
// while a block runs, they answer the value at the block's start or at the last set.
#pragma once

#include "lfo/block_advanced.h"
#include "lfo/random_generator.h"
#include "relaxed.h"

#include <array>
#include <atomic>
#include <cstdint>

class TLFO final {
public:
    struct Running;
    // One sample of a waveform, advancing the audio thread's copies of the phase and the level.
    using SampleFunction = float (*)(TLFO&, Running& run);
    static constexpr int32_t kWaveformCount = 9;
    // The names shown to the host, by waveform index.
    static constexpr std::array<const char*, kWaveformCount> kWaveformNames = {
        "sin", "|sin|", "bounce", "tri-sin", "triangle", "saw down", "saw up", "sqr", "white noise",
    };

    TLFO() noexcept;
    TLFO(const TLFO&) = delete;
    TLFO& operator=(const TLFO&) = delete;

    // Back to phase 0.5 and level 0, keeping waveform, amplitude, frequency, sweep and rate.
    void reset() noexcept;
    // Starts the fade-in again; the phase runs on.
    void restart() noexcept;
    // Fade-in time: the level reaches 0.99 after `seconds`. Negative times count as 0.
    void setSweep(float seconds) noexcept;
    // Rates below 1 Hz (and NaN) fall back to 44100. The owner re-applies the frequency.
    void setSampleRate(float hz) noexcept;
    // Peak of the output; the owner never passes a negative value. 0 silences and freezes phase.
    void setAmplitude(float a) noexcept;
    // Selects a waveform, clamped to 0..waveformCount()-1.
    void setWaveform(int32_t index) noexcept;
    // Sets the phase (clamped to 0..1, NaN to 0) and restarts the fade-in.
    void setPhase(float p) noexcept;
    // In [0, 1); 0.5 is accumulator value 0.
    float getPhase() const noexcept;
    // Frequencies above half the sample rate alias, negative ones run backwards, 0 stops.
    void setFrequency(float hz) noexcept;
    const char* waveformName() const noexcept;
    // The name of waveform 0 to waveformCount()-1, or the empty text.
    static const char* waveformName(int32_t index) noexcept;
    void reseedRandom() noexcept { random_.reseedFromClock(this); }

    // The value of one sample, advancing the oscillator by it.
    float nextSample() noexcept;
    // The same as calling nextSample `count` times and handing each value to `body`, with the
    // waveform chosen once and inlined into the loop (lfo/lfo_block.h). Answers the body as the
    // loop left it.
    template <typename Body> Body forEachSample(int32_t count, Body body);

    float sweepTime() const noexcept { return sweepTime_; }
    float sampleRate() const noexcept { return sampleRate_; }
    float amplitude() const noexcept { return amplitude_; }
    float frequency() const noexcept { return frequency_; }
    int32_t waveformIndex() const noexcept { return waveformIndex_; }
    static constexpr int32_t waveformCount() noexcept { return kWaveformCount; }

    int32_t phaseAccumulator() const noexcept { return phaseAccumulator_.load(); }
    int32_t phaseIncrement() const noexcept { return phaseIncrement_; }
    float sweepLevel() const noexcept { return sweepLevel_.load(); }

private:
    // The nine waveforms and, last, silence.
    static constexpr uint8_t kSilentSlot = kWaveformCount;
    static constexpr int32_t kSlotCount = kWaveformCount + 1;

    template <SampleFunction step, typename Body>
    static Body runSlot(TLFO& lfo, int32_t count, Body body);

public:
    // The settings that a sample reads.
    struct Shape {
        int32_t increment;
        float sweepCoefficient;
        float amplitude;
        float halfAmplitude;
        float amplitudeStep;
        float curveSpan;
        float halfCurveSpan;
        float curveStep;
    };
    // What the audio thread's loop works on: copies of the settings, the phase and the level,
    // and the count of changes they were taken at.
    struct Running {
        Shape shape;
        BlockAdvanced<int32_t>::Copy phase;
        BlockAdvanced<float>::Copy sweep;
        uint32_t changes;
        // No step can move the level any more (advanceSweep).
        bool sweepSettled;
    };

private:
    Running startRunning() const noexcept;
    bool changedSince(const Running& run) const noexcept;
    // Taken by value and answered, so that the loop's copy never has its address taken and stays
    // in registers.
    Running caughtUp(Running run) const noexcept;
    // Counts every change a setter makes, after it has made it.
    void announceChange() noexcept { changes_.fetch_add(1, std::memory_order_release); }

    // One sample's phase and fade-in level, after both have been advanced.
    struct Step {
        int32_t accumulator;
        float level;
    };
    // The parabola terms: x = accumulator x curveStep, d = |x| - S/2.
    struct Curve {
        double span;
        double halfSpan;
        float position;
        float distance;
    };

    static Step advance(Running& run) noexcept;
    static float advanceSweep(Running& run) noexcept;
    static Curve curveAt(const Shape& shape, int32_t accumulator) noexcept;
    static float lineAt(const Shape& shape, int32_t accumulator) noexcept;
    void updateSweepCoefficient() noexcept;

    static float sine(TLFO& lfo, Running& run) noexcept;
    static float rectifiedSine(TLFO& lfo, Running& run) noexcept;
    static float bounce(TLFO& lfo, Running& run) noexcept;
    static float triangleSine(TLFO& lfo, Running& run) noexcept;
    static float triangle(TLFO& lfo, Running& run) noexcept;
    static float sawDown(TLFO& lfo, Running& run) noexcept;
    static float sawUp(TLFO& lfo, Running& run) noexcept;
    static float square(TLFO& lfo, Running& run) noexcept;
    static float whiteNoise(TLFO& lfo, Running& run) noexcept;
    static float silence(TLFO& lfo, Running& run) noexcept;

    BlockAdvanced<float> sweepLevel_ = 0.0f;
    Relaxed<float> sweepTime_ = 0.0f;
    // 1 - level shrinks by this factor every sample.
    Relaxed<float> sweepCoefficient_ = 0.0f;
    Relaxed<float> sampleRate_ = 44100.0f;
    Relaxed<float> amplitude_ = 0.0f;
    Relaxed<float> frequency_ = 0.0f;
    Relaxed<int32_t> waveformIndex_ = 0;
    // The phase, read as signed: -2^31 is phase 0 and 0 is phase 0.5. Wraps modulo 2^32, so the
    // cycle restarts without a comparison.
    BlockAdvanced<int32_t> phaseAccumulator_ = 0;
    Relaxed<int32_t> phaseIncrement_ = 0;
    // Derived from the amplitude A, so the audio thread only multiplies and adds.
    Relaxed<float> halfAmplitude_ = 0.0f; // A / 2
    Relaxed<float> amplitudeStep_ = 0.0f; // A / 2^31
    Relaxed<float> curveSpan_ = 0.0f;     // S = sqrt(4 A), so that (S/2)^2 = A
    Relaxed<float> halfCurveSpan_ = 0.0f; // S / 2
    Relaxed<float> curveStep_ = 0.0f;     // S / 2^31
    // Silence whenever the amplitude is exactly 0, else the selected waveform.
    Relaxed<uint8_t> slot_ = kSilentSlot;
    std::atomic<uint32_t> changes_ = 0;
    RandomGenerator random_;
};
