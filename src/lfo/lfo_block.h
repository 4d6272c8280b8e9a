// The oscillator's block loop, for the engine's per-sample loop to run inside: with the waveform
// inlined, the engine's own arithmetic overlaps the oscillator's instead of waiting on a call.
#pragma once

#include "lfo/lfo.h"
#include "lfo/waveforms.h"

inline TLFO::Running TLFO::startRunning() const noexcept {
    const uint32_t changes = changes_.load(std::memory_order_acquire);
    const BlockAdvanced<float>::Copy sweep = sweepLevel_.take();
    return {{phaseIncrement_, sweepCoefficient_, amplitude_, halfAmplitude_, amplitudeStep_,
             curveSpan_, halfCurveSpan_, curveStep_},
            phaseAccumulator_.take(),
            sweep,
            changes,
            sweep.value >= 1.0f};
}

inline bool TLFO::changedSince(const Running& run) const noexcept {
    return changes_.load(std::memory_order_relaxed) != run.changes;
}

// The settings anew; the phase and the level only where a setter has set them, since the copies
// have run on from what they were taken from. A new coefficient may move a settled level again.
inline TLFO::Running TLFO::caughtUp(Running run) const noexcept {
    const Running now = startRunning();
    run.shape = now.shape;
    run.changes = now.changes;
    if (phaseAccumulator_.setSince(run.phase)) {
        run.phase = now.phase;
    }
    if (sweepLevel_.setSince(run.sweep)) {
        run.sweep = now.sweep;
    }
    run.sweepSettled = run.sweep.value >= 1.0f;
    return run;
}

// The body travels by value, so that its state stays in registers for the whole loop. The
// waveform's step and the body are inlined by force (waveforms.h, the engine's loop): a compiler
// that chose to call either would cost the loop about half its speed again.
//
// The settings, the phase and the level are copied for the loop, and the phase and the level
// written back after it. A change from another thread, or from the body's own calls out (a host
// may set parameters from the callback that receives a message), takes effect from the next
// sample, as it would if every sample read shared memory.
template <TLFO::SampleFunction step, typename Body>
Body TLFO::runSlot(TLFO& lfo, int32_t count, Body body) {
    Running run = lfo.startRunning();
    for (int32_t i = 0; i < count; ++i) {
        if (lfo.changedSince(run)) [[unlikely]] {
            run = lfo.caughtUp(run);
        }
        body(step(lfo, run));
    }
    lfo.phaseAccumulator_.writeBack(run.phase);
    lfo.sweepLevel_.writeBack(run.sweep);
    return body;
}

template <typename Body> Body TLFO::forEachSample(int32_t count, Body body) {
    using Loop = Body (*)(TLFO&, int32_t, Body);
    static constexpr std::array<Loop, kSlotCount> loops = {
        &runSlot<&sine, Body>,         &runSlot<&rectifiedSine, Body>, &runSlot<&bounce, Body>,
        &runSlot<&triangleSine, Body>, &runSlot<&triangle, Body>,      &runSlot<&sawDown, Body>,
        &runSlot<&sawUp, Body>,        &runSlot<&square, Body>,        &runSlot<&whiteNoise, Body>,
        &runSlot<&silence, Body>,
    };
    return loops[slot_.load()](*this, count, body);
}
