// The situations in which a strict validator puts an effect, each run on one open effect. Each
// checks what only it can see (the texts, the parameter answers, the audio buffers); what the
// host received is for the caller to check, in its record of the host.
#pragma once

#include "torture/effect_driver.h"
#include "torture/hostile_input.h"

#include <array>
#include <cstdint>

namespace torture {

// clang-format off
inline constexpr std::array<int32_t, 4> kBlockSizes = {0, 1, 7, 8192};
inline constexpr std::array<float, 13> kSampleRates = {
    8000.0f,   11025.0f,  16000.0f,  22050.0f,  32000.0f,  44100.0f, 48000.0f,
    88200.0f,  96000.0f,  176400.0f, 192000.0f, 352800.0f, 384000.0f,
};
// clang-format on
inline constexpr int32_t kStatusModeCount = 5;

// Every parameter index, negative and far beyond the table included, answers a number in 0..1.
void expectParameterAnswersInRange(const EffectDriver& effect);
// Every text request, for every index, ends within its limit.
void expectTextsWithinLimits(const EffectDriver& effect);

// Both audio entries at every block size, with every kind of sample, in every status mode.
// Neither entry may change the input; process leaves the output alone, processReplacing writes
// silence into exactly the block.
void runEveryBlockSize(const EffectDriver& effect, Random& random);
// A quarter of a second at each sample rate, with a resume after each change of rate.
void runEverySampleRate(const EffectDriver& effect, Random& random);
// Host events of every kind between blocks, and now and then a request that lets the effect
// carry out device changes that the events asked for.
void sendRandomEventLists(const EffectDriver& effect, Random& random, int lists);
// Parameter changes, program changes, texts, switching off and on, events and blocks of every
// size and kind, all in random order on one thread.
void automateBetweenBlocks(const EffectDriver& effect, Random& random, int steps);
// Parameter and program changes and text requests from a second thread while this one keeps
// processing blocks and delivering events.
void automateDuringBlocks(const EffectDriver& effect, Random& random, int steps);

// The block of `frames` samples of the kind through one of the two audio entries.
void processBlock(const EffectDriver& effect, SampleKind kind, int32_t frames, bool replacing,
                  Random& random);

} // namespace torture
