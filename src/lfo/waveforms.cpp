// The waveform table: names shown to the host and the operation of each slot.
#include "lfo/waveforms.h"

const std::array<TLFO::Waveform, TLFO::kWaveformCount> TLFO::waveforms_ = {{
    {"sin", &sine},
    {"|sin|", &rectifiedSine},
    {"bounce", &bounce},
    {"tri-sin", &triangleSine},
    {"triangle", &triangle},
    {"saw down", &sawDown},
    {"saw up", &sawUp},
    {"sqr", &square},
    {"white noise", &whiteNoise},
}};

const std::array<TLFO::SampleFunction, TLFO::kSlotCount> TLFO::slotFunctions_ = {
    &sine,    &rectifiedSine, &bounce, &triangleSine, &triangle,
    &sawDown, &sawUp,         &square, &whiteNoise,   &silence,
};
