#include "lfo/block_advanced.h"
#include "lfo/lfo.h"
#include "lfo/lfo_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int32_t kBlock = 64;

struct Change {
    const char* name;
    std::function<void(TLFO&)> make;
};

const Change kChanges[] = {
    {"phase", [](TLFO& lfo) { lfo.setPhase(0.25f); }},
    {"restart", [](TLFO& lfo) { lfo.restart(); }},
    {"reset", [](TLFO& lfo) { lfo.reset(); }},
    {"frequency", [](TLFO& lfo) { lfo.setFrequency(3000.0f); }},
    {"amplitude", [](TLFO& lfo) { lfo.setAmplitude(0.3f); }},
    {"sweep", [](TLFO& lfo) { lfo.setSweep(0.0005f); }},
    {"sample rate", [](TLFO& lfo) { lfo.setSampleRate(22050.0f); }},
};

// A sine at 1 kHz, still fading in, so that a change to the phase, the level or any setting shows.
void prepare(TLFO& lfo) {
    lfo.setAmplitude(1.0f);
    lfo.setFrequency(1000.0f);
    lfo.setSweep(0.002f);
    lfo.setPhase(0.1f);
}

// A host may set parameters from the callback that receives a message, that is from inside the
// block loop's body. The change must land on the next sample, exactly as it does between two
// single samples, and the block's end must not write the old phase or level over it.
TEST(LfoBlock, AChangeFromInsideTheLoopLandsOnTheNextSampleAsBetweenSingleSamples) {
    for (const Change& change : kChanges) {
        for (int32_t at : {0, 17, kBlock - 1}) {
            TLFO single;
            prepare(single);
            std::vector<float> expected;
            for (int32_t i = 0; i < kBlock; ++i) {
                expected.push_back(single.nextSample());
                if (i == at) {
                    change.make(single);
                }
            }

            TLFO block;
            prepare(block);
            std::vector<float> values;
            block.forEachSample(kBlock, [&](float value) {
                values.push_back(value);
                if (static_cast<int32_t>(values.size()) == at + 1) {
                    change.make(block);
                }
            });
            EXPECT_EQ(values, expected) << change.name << " after sample " << at;
            EXPECT_EQ(block.phaseAccumulator(), single.phaseAccumulator())
                << change.name << " after sample " << at;
            EXPECT_EQ(block.sweepLevel(), single.sweepLevel())
                << change.name << " after sample " << at;
        }
    }
}

// The loop writes the phase back once, at its end: read back meanwhile, it is the block's start.
TEST(LfoBlock, ThePhaseReadBackWhileABlockRunsIsTheOneAtItsStart) {
    TLFO lfo;
    prepare(lfo);
    const int32_t start = lfo.phaseAccumulator();
    std::vector<int32_t> seen;
    lfo.forEachSample(kBlock, [&](float) { seen.push_back(lfo.phaseAccumulator()); });
    EXPECT_EQ(seen, std::vector<int32_t>(kBlock, start));
    EXPECT_EQ(static_cast<uint32_t>(lfo.phaseAccumulator()) - static_cast<uint32_t>(start),
              static_cast<uint32_t>(lfo.phaseIncrement()) * kBlock);
}

// Between the audio thread's last look at the count of sets and its write-back, another thread
// may still set the value: the write-back then leaves the set value in place.
TEST(LfoBlock, AValueSetWhileACopyRunsWinsOverTheWriteBack) {
    BlockAdvanced<int32_t> value{5};
    BlockAdvanced<int32_t>::Copy copy = value.take();
    copy.value = 9;
    value.set(7);
    value.writeBack(copy);
    EXPECT_EQ(value.load(), 7);

    copy = value.take();
    EXPECT_FALSE(value.setSince(copy));
    copy.value = 11;
    value.writeBack(copy);
    EXPECT_EQ(value.load(), 11);
}

} // namespace
