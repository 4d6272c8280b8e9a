// The oscillator's block loop, for the engine's per-sample loop to run inside: with the waveform
// inlined, the engine's own arithmetic overlaps the oscillator's instead of waiting on a call.
#pragma once

#include "lfo/lfo.h"
#include "lfo/waveforms.h"

// The body travels by value, so that its state stays in registers for the whole loop. The
// waveform's step and the body are inlined by force (waveforms.h, the engine's loop): a compiler
// that chose to call either would cost the loop about half its speed again.
template <TLFO::SampleFunction step, typename Body>
Body TLFO::runSlot(TLFO& lfo, int32_t count, Body body) {
    for (int32_t i = 0; i < count; ++i) {
        body(step(lfo));
    }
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
