#include "lfo/lfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// The audio thread runs nextSample while the parameter thread and the MIDI thread change every
// setting. Under ThreadSanitizer this shows that no field is shared without an atomic; in every
// build it shows that the output stays within the waveforms' range throughout. The amplitude is
// rewritten but never changed, since a sample taken in the middle of an amplitude change may
// combine old and new derived factors.
TEST(LfoThreads, NextSampleRunsWhileOtherThreadsCallTheSetters) {
    constexpr float kAmplitude = 1.0f;
    constexpr int kSamples = 300000;
    TLFO lfo;
    lfo.setAmplitude(kAmplitude);
    lfo.setFrequency(1000.0f);

    std::atomic<bool> audioDone{false};
    float lowest = 0.0f;
    float highest = 0.0f;
    bool allFinite = true;
    std::thread audio([&] {
        for (int i = 0; i < kSamples; ++i) {
            const float value = lfo.nextSample();
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            allFinite = allFinite && std::isfinite(value);
        }
        audioDone = true;
    });

    std::thread midi([&] {
        int round = 0;
        do {
            lfo.restart();
            lfo.setPhase(static_cast<float>(round % 100) / 100.0f);
            lfo.setFrequency(static_cast<float>(round % 40) * 50.0f);
            if (round % 64 == 0) {
                lfo.reset();
            }
            ++round;
        } while (!audioDone);
    });

    constexpr float kRates[] = {22050.0f, 44100.0f, 96000.0f};
    bool readsValid = true;
    int round = 0;
    do {
        lfo.setSampleRate(kRates[round % 3]);
        lfo.setSweep(static_cast<float>(round % 11) * 0.001f);
        lfo.setWaveform(round % TLFO::waveformCount());
        lfo.setAmplitude(kAmplitude);
        const float phase = lfo.getPhase();
        readsValid =
            readsValid && phase >= 0.0f && phase <= 1.0f && std::strlen(lfo.waveformName()) > 0;
        ++round;
    } while (!audioDone);

    audio.join();
    midi.join();
    EXPECT_TRUE(allFinite);
    EXPECT_TRUE(readsValid);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.125f * kAmplitude * (1.0f + 1e-6f));
    EXPECT_GT(highest, 0.0f);
}

} // namespace
