// The operation of each slot: the nine waveforms, then silence.
#include "lfo/waveforms.h"

const std::array<TLFO::SampleFunction, TLFO::kSlotCount> TLFO::slotFunctions_ = {
    &sine,    &rectifiedSine, &bounce, &triangleSine, &triangle,
    &sawDown, &sawUp,         &square, &whiteNoise,   &silence,
};
