/*
 * Drives one open effect through audio blocks, parameter and program changes, text requests and
 * host events, and reports defects as non-fatal test failures, so that a scenario runs on to its
 * end. The scenarios are built from processBlock, which checks both audio buffers, and
 * automateOnce, which performs one random host action. Random choices come from the caller's
 * generator, so a scenario on one thread repeats its choices from the same seed. Only
 * automateDuringBlocks starts a second thread, and it joins that thread before it returns. Opening
 * and closing the effect is left to the caller.
 */
#include "torture/torture_scenarios.h"
#include "converter/parameter.h"

#include "torture/host_checks.h"
#include "torture/text_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace torture {

namespace {

// Not zero, so that a sample nobody wrote can be told from the silence that processReplacing must
// write.
constexpr float kOutputSentinel = 0.25f;

// Indices a host may send by mistake, besides every one near the table.
constexpr std::array<int32_t, 6> kFarIndices = {
    std::numeric_limits<int32_t>::min(),
    std::numeric_limits<int32_t>::min() + 1,
    -1000000,
    1000000,
    std::numeric_limits<int32_t>::max() - 1,
    std::numeric_limits<int32_t>::max(),
};

// The 6 far indices and the 201 from -100 to 100, so a caller that loops over them asks 207 times.
std::vector<int32_t> everyIndexToAsk() {
    std::vector<int32_t> indices(kFarIndices.begin(), kFarIndices.end());
    for (int32_t index = -100; index <= 100; ++index) {
        indices.push_back(index);
    }
    return indices;
}

// NaN included, which never equals itself.
bool sameBits(float a, float b) {
    // Comparing the bits also tells -0.0 from 0.0, which == would take for equal.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

float statusModeValue(int32_t mode) {
    // Spreads the modes 0 to 4 evenly over the parameter's range: mode 1 gives 0.25, mode 3 gives
    // 0.75 and mode 4 gives 1. The divisor is kStatusModeCount - 1 and has to change with it.
    return static_cast<float>(mode / 4.0);
}

SampleKind randomKind(Random& random) {
    return kSampleKinds[uniform<std::size_t>(random, 0, kSampleKinds.size() - 1)];
}

int32_t randomFrames(Random& random) {
    // One draw in five takes a size from kBlockSizes, which brings in the empty block and the one
    // of 8192; the others lie between 1 and 1024. The upper bound 3 is the last index of that
    // table and must follow its length.
    return uniform(random, 0, 4) == 0 ? kBlockSizes[uniform<std::size_t>(random, 0, 3)]
                                      : uniform(random, 1, 1024);
}

void renameProgram(const EffectDriver& effect, Random& random) {
    std::string name(uniform<std::size_t>(random, 0, 200), 'n');
    // The bytes run from 1 to 255, because a zero among them would end the name early. The string
    // supplies the terminating zero, also when the length drawn is 0.
    std::generate(name.begin(), name.end(),
                  [&] { return static_cast<char>(uniform(random, 1, 255)); });
    effect.dispatch(vst::effSetProgramName, 0, 0, name.data());
}

void askForRandomText(const EffectDriver& effect, Random& random) {
    const TextRequest& request =
        kTextRequests[uniform<std::size_t>(random, 0, kTextRequests.size() - 1)];
    const int32_t index = uniform(random, -2, 40);
    const char* defect = askForText(effect, request, index);
    // The message is put together only when the check fails, so a null defect is never streamed.
    EXPECT_EQ(defect, nullptr) << defect << ": opcode " << request.opcode << ", index " << index;
}

void expectParameterAnswer(const EffectDriver& effect, int32_t index) {
    const float answer = effect.get(index);
    EXPECT_TRUE(isParameterValue(answer)) << "getParameter(" << index << ") = " << answer;
}

// One of the things a host does from a thread other than the audio thread.
void automateOnce(const EffectDriver& effect, Random& random) {
    // Program changes, renames, parameter questions and text requests take one draw in ten each;
    // the other six set a parameter. Programs are drawn from -2 to 17, past both ends of the
    // sixteen that the request tests step through.
    switch (uniform(random, 0, 9)) {
    case 0:
        effect.selectProgram(uniform(random, -2, 17));
        break;
    case 1:
        renameProgram(effect, random);
        break;
    case 2:
        expectParameterAnswer(effect, randomParameterIndex(random));
        break;
    case 3:
        askForRandomText(effect, random);
        break;
    default:
        effect.set(randomParameterIndex(random), randomParameterValue(random));
        break;
    }
}

} // namespace

void expectParameterAnswersInRange(const EffectDriver& effect) {
    for (int32_t index : everyIndexToAsk()) {
        expectParameterAnswer(effect, index);
    }
}

void expectTextsWithinLimits(const EffectDriver& effect) {
    for (const TextRequest& request : kTextRequests) {
        // The index goes to each request, those that take no index included, which makes 8 times
        // 207 questions per call.
        for (int32_t index : everyIndexToAsk()) {
            const char* defect = askForText(effect, request, index);
            EXPECT_EQ(defect, nullptr)
                << defect << ": opcode " << request.opcode << ", index " << index;
        }
    }
}

void processBlock(const EffectDriver& effect, SampleKind kind, int32_t frames, bool replacing,
                  Random& random) {
    std::vector<float> input = samplesOf(kind, static_cast<std::size_t>(frames), random);
    // A copy from before the call, to find out afterwards whether the effect wrote to its input.
    const std::vector<float> given = input;
    // One sample more than the block, to see a write past its end.
    std::vector<float> output(static_cast<std::size_t>(frames) + 1, kOutputSentinel);
    if (replacing) {
        effect.processReplacing(input.data(), output.data(), frames);
    } else {
        effect.process(input.data(), output.data(), frames);
    }
    EXPECT_TRUE(std::equal(input.begin(), input.end(), given.begin(), sameBits))
        << "the effect changed its input";
    // Splits the output into the part that must be silent and the part that must still hold the
    // sentinel. For 7 frames, processReplacing must leave 7 zeros and 1 sentinel, while process
    // must leave all 8 sentinels, since its silent part is empty. With 0 frames the single extra
    // sample must survive either entry.
    const auto silentEnd = output.begin() + (replacing ? frames : 0);
    EXPECT_TRUE(std::all_of(output.begin(), silentEnd, [](float x) { return x == 0.0f; }))
        << "processReplacing left sound in a block of " << frames;
    EXPECT_TRUE(std::all_of(silentEnd, output.end(), [](float x) { return x == kOutputSentinel; }))
        << (replacing ? "processReplacing" : "process") << " wrote where it must not, block of "
        << frames;
}

void runEveryBlockSize(const EffectDriver& effect, Random& random) {
    for (int32_t frames : kBlockSizes) {
        // The effect is switched off before its block size changes and on again afterwards, as
        // hosts do, so that it can prepare for the new size before the first block.
        effect.dispatch(vst::effMainsChanged, 0, 0);
        effect.dispatch(vst::effSetBlockSize, 0, frames);
        effect.dispatch(vst::effMainsChanged, 0, 1);
        for (int32_t mode = 0; mode < kStatusModeCount; ++mode) {
            effect.set(indexOf(Parameter::statusMode), statusModeValue(mode));
            for (SampleKind kind : kSampleKinds) {
                SCOPED_TRACE(std::string("block of ") + std::to_string(frames) + ", mode " +
                             std::to_string(mode) + ", " + sampleKindName(kind) + " samples");
                processBlock(effect, kind, frames, false, random);
                processBlock(effect, kind, frames, true, random);
            }
        }
    }
}

void runEverySampleRate(const EffectDriver& effect, Random& random) {
    constexpr int32_t kFrames = 512;
    for (float rate : kSampleRates) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        effect.changeSampleRate(rate);
        // Whole blocks until a quarter of a second is covered: at 8000 Hz that is 2000 samples, so
        // 4 blocks with 2048 samples run.
        for (int32_t done = 0; done < static_cast<int32_t>(rate / 4); done += kFrames) {
            processBlock(effect, SampleKind::normal, kFrames, false, random);
        }
        expectParameterAnswersInRange(effect);
        for (int32_t index = 0; index < kParameterCount; ++index) {
            const char* defect =
                askForText(effect, *textRequestFor(vst::effGetParamDisplay), index);
            EXPECT_EQ(defect, nullptr) << defect << ": display of " << index;
        }
    }
}

void sendRandomEventLists(const EffectDriver& effect, Random& random, int lists) {
    // Declared outside the loop, so the events handed to the effect stay alive through the block
    // that follows and are replaced only in the next pass.
    HostEventList events;
    for (int i = 0; i < lists; ++i) {
        // The length is drawn first because the events are filled in for a block of this many
        // frames.
        const int32_t frames = randomFrames(random);
        events.fillRandomly(random, frames);
        effect.sendEvents(events.list());
        processBlock(effect, SampleKind::normal, frames, uniform(random, 0, 1) == 1, random);
        if (i % 8 == 0) {
            askForRandomText(effect, random);
            expectParameterAnswer(effect, randomParameterIndex(random));
        }
    }
}

void automateBetweenBlocks(const EffectDriver& effect, Random& random, int steps) {
    HostEventList events;
    for (int step = 0; step < steps; ++step) {
        // Of six equally likely draws, one switches the effect off and on, one delivers events,
        // two process a block and two make an automateOnce change. Several event lists may
        // therefore arrive before a block takes them.
        switch (uniform(random, 0, 5)) {
        case 0:
            effect.dispatch(vst::effMainsChanged, 0, 0);
            effect.dispatch(vst::effMainsChanged, 0, 1);
            break;
        case 1:
            events.fillRandomly(random, 1);
            effect.sendEvents(events.list());
            break;
        case 2:
        case 3:
            processBlock(effect, randomKind(random), randomFrames(random),
                         uniform(random, 0, 1) == 1, random);
            break;
        default:
            automateOnce(effect, random);
            break;
        }
    }
}

void automateDuringBlocks(const EffectDriver& effect, Random& random, int steps) {
    std::atomic<bool> automating = true;
    // The second thread gets a generator of its own, seeded before it starts. Sharing the caller's
    // generator would be a data race with the draws in the loop below.
    Random automationRandom(random());
    std::thread automation([&] {
        for (int step = 0; step < steps; ++step) {
            automateOnce(effect, automationRandom);
        }
        automating = false;
    });
    HostEventList events;
    int blocks = 0;
    // The second condition guarantees one block even when the other thread finishes before this
    // loop is reached.
    while (automating || blocks == 0) {
        const int32_t frames = randomFrames(random);
        // Events precede every fourth block, starting with the first.
        if (blocks % 4 == 0) {
            events.fillRandomly(random, frames);
            effect.sendEvents(events.list());
        }
        processBlock(effect, randomKind(random), frames, uniform(random, 0, 1) == 1, random);
        ++blocks;
    }
    // The thread uses this function's flag and generator by reference, so it has to end before
    // they go. Destroying a std::thread that was not joined would also terminate the program.
    automation.join();
}

} // namespace torture
