/*
 * Checks at which samples messages leave. The counter rises by one on each sample that sends
 * nothing, a message is due once it has reached the interval S, and sending puts it back to 0.
 * Inputs that encode their own sample index let the tests compare exact positions, whatever the
 * block size.
 */
#include "engine_under_test.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Longer than the largest block of 4096, so that even there the counter has to carry over into a
// second block.
constexpr std::size_t kInputLength = 5000;

// Sample i carries controller value i mod 127, so each message tells at which sample it left.
std::vector<float> indexedInput() {
    std::vector<float> input(kInputLength);
    for (std::size_t i = 0; i < kInputLength; ++i) {
        input[i] = valueInput(static_cast<int>(i % 127));
    }
    return input;
}

std::vector<Message> controllerMessagesAt(std::size_t first, std::size_t period) {
    std::vector<Message> messages;
    for (std::size_t i = first; i < kInputLength; i += period) {
        messages.push_back(midi({0xB0, 0, static_cast<int>(i % 127)}));
    }
    return messages;
}

// For S = 2.5 the counts 0, 1 and 2 are too low and 3 is enough, so messages leave at samples 3,
// 7, 11 and so on.
struct PacingCase {
    float samplesPerMessage;
    std::size_t first;  // ceil(S)
    std::size_t period; // ceil(S) + 1
};

constexpr PacingCase kPacingCases[] = {
    {0.0f, 0, 1}, {0.5f, 1, 2}, {1.0f, 1, 2}, {2.5f, 3, 4}, {3.0f, 3, 4}, {4.0f, 4, 5},
};

constexpr std::size_t kBlockSizes[] = {1, 7, 64, 4096};

TEST(Pacing, MessagesLeaveEveryCeilSPlusOneSamplesAcrossBlocks) {
    for (const PacingCase& test : kPacingCases) {
        const std::vector<Message> expected = controllerMessagesAt(test.first, test.period);
        for (std::size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(testing::Message()
                         << "S " << test.samplesPerMessage << ", blocks of " << blockSize);
            EngineUnderTest engine;
            engine.followInputAtOnce(test.samplesPerMessage);

            engine.run(indexedInput(), blockSize);

            EXPECT_EQ(engine.sent(), expected);
        }
    }
}

TEST(Pacing, EachMessageCarriesTheOffsetOfItsSampleInTheBlock) {
    EngineUnderTest engine;
    engine.followInputAtOnce(2.5f);

    // Messages at samples 3, 7, 11, ... 27, in blocks of 7 samples.
    engine.run(std::vector<float>(28, 0.5f), 7);

    EXPECT_EQ(engine.sink().frameOffsets, (std::vector<int32_t>{3, 0, 4, 1, 5, 2, 6}));
}

TEST(Pacing, LoweringTheIntervalBelowTheCountEmitsOnTheNextSample) {
    EngineUnderTest engine;
    engine.followInputAtOnce(100.0f);
    const std::vector<float> input = indexedInput();
    // Ten samples bring the counter to 10, well short of 100.
    engine.run({input.begin(), input.begin() + 10});
    ASSERT_EQ(engine.sent(), std::vector<Message>{});

    engine.engine().setSamplesPerMessage(5.0f);
    // The count of 10 is already past 5, so waiting for equality would miss it. Sample 10 sends at
    // once, and with the counter back at 0 the next message leaves six samples later, at 16.
    const auto perSample = engine.runSampleBySample({input.begin() + 10, input.begin() + 22});

    std::vector<std::vector<Message>> expected(perSample.size());
    expected[0] = {midi({0xB0, 0, 10})};
    expected[6] = {midi({0xB0, 0, 16})};
    EXPECT_EQ(perSample, expected);
}

TEST(Pacing, EmitNothingSendsNothingAndLeavesCounterAndMeter) {
    EngineUnderTest engine;
    engine.followInputAtOnce(2.0f);
    engine.run({0.5f, 0.5f, 0.5f});
    // Any status mode beyond note mode selects no emitter.
    engine.engine().setStatusMode(kNoteMode + 1);
    engine.engine().setChannel(0);
    engine.clearSent();

    engine.run(indexedInput());

    EXPECT_EQ(engine.sent(), std::vector<Message>{});
    // The counter stops at the interval of 2 instead of counting all 5000 samples, and the meter
    // still holds the value of the one message sent before.
    EXPECT_EQ(engine.engine().sampleCounter(), 2);
    EXPECT_EQ(engine.meter(), 0.5f);
}

} // namespace
