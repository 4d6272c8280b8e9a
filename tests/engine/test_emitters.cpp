#include "engine_under_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kController = 7;

// A fresh effect in the given mode and channel, controller 7 in controller mode, emitting on every
// sample the magnitude of its input.
void prepare(EngineUnderTest& engine, StatusMode mode, int channel = 0) {
    engine.selectMode(mode);
    engine.selectChannel(channel);
    engine.set(kControllerNumber, static_cast<float>(kController / 127.0));
    engine.followInputAtOnce(0.0f);
    engine.clearSent();
}

struct EmitterCase {
    StatusMode mode;
    int channel;
    float input;
    std::vector<int> expected;
};

// Data bytes are trunc(v x 127); the wheel's w = trunc(v x 32767) goes out as w shr 8 in data 2
// and the seven bits below in data 1, so data 2 x 128 + data 1 = w shr 1.
const std::vector<EmitterCase> kEmitterCases = {
    {kControllerMode, 0, 0.0f, {0xB0, kController, 0}},
    {kControllerMode, 0, 0.5f, {0xB0, kController, 63}},
    {kControllerMode, 0, 0.999f, {0xB0, kController, 126}},
    {kControllerMode, 0, 1.0f, {0xB0, kController, 127}},
    {kControllerMode, 0, 1.5f, {0xB0, kController, 127}},
    {kControllerMode, 0, -0.25f, {0xB0, kController, 31}},
    {kControllerMode, 15, 1.0f, {0xBF, kController, 127}},
    {kProgramChangeMode, 0, 0.5f, {0xC0, 63}},
    {kProgramChangeMode, 0, 0.999f, {0xC0, 126}},
    {kProgramChangeMode, 0, 1.0f, {0xC0, 127}},
    {kProgramChangeMode, 9, 0.0f, {0xC9, 0}},
    {kChannelPressureMode, 0, 0.25f, {0xD0, 31}},
    {kChannelPressureMode, 0, 1.0f, {0xD0, 127}},
    {kChannelPressureMode, 4, -0.999f, {0xD4, 126}},
    {kPitchWheelMode, 0, 0.0f, {0xE0, 0, 0}},
    {kPitchWheelMode, 0, 1.0f, {0xE0, 127, 127}},
    {kPitchWheelMode, 0, 0.5f, {0xE0, 127, 63}},
    {kPitchWheelMode, 0, 0.25f, {0xE0, 127, 31}},
    {kPitchWheelMode, 0, 0.999f, {0xE0, 111, 127}},
    {kPitchWheelMode, 5, 0.6f, {0xE5, 102, 76}},
};

TEST(Emitters, EachModeSendsOneEventWithItsBytes) {
    for (const EmitterCase& test : kEmitterCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{test.mode} << ", channel " << test.channel
                                        << ", input " << test.input);
        EngineUnderTest engine;
        prepare(engine, test.mode, test.channel);

        engine.run({test.input});

        EXPECT_EQ(engine.sent(), (std::vector<Message>{{Route::host, test.expected}}));
    }
}

struct OutOfRangeCase {
    StatusMode mode;
    float rangeOffset;
    std::vector<int> expected;
};

// A negative offset pushes the paced value below 0; no data byte may leave the range 0..127.
const std::vector<OutOfRangeCase> kOutOfRangeCases = {
    {kControllerMode, -0.5f, {0xB0, kController, 0}},
    {kProgramChangeMode, -0.5f, {0xC0, 0}},
    {kChannelPressureMode, -0.5f, {0xD0, 0}},
    {kPitchWheelMode, -0.5f, {0xE0, 0, 0}},
    {kControllerMode, -1e30f, {0xB0, kController, 0}},
    {kPitchWheelMode, -1e30f, {0xE0, 0, 0}},
    {kControllerMode, std::numeric_limits<float>::quiet_NaN(), {0xB0, kController, 0}},
    {kPitchWheelMode, std::numeric_limits<float>::quiet_NaN(), {0xE0, 0, 0}},
};

TEST(Emitters, PacedValuesBelowZeroOrNaNGiveDataBytesOfZero) {
    for (const OutOfRangeCase& test : kOutOfRangeCases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int{test.mode} << ", offset " << test.rangeOffset);
        EngineUnderTest engine;
        prepare(engine, test.mode);
        engine.probe().setRange(1.0f, test.rangeOffset);

        engine.run({0.25f});

        EXPECT_EQ(engine.sent(), (std::vector<Message>{{Route::host, test.expected}}));
    }
}

TEST(Emitters, ProgramChangeAndPressureLeaveData2AsItWas) {
    for (StatusMode mode : {kProgramChangeMode, kChannelPressureMode}) {
        SCOPED_TRACE(int{mode});
        EngineUnderTest engine;
        prepare(engine, kControllerMode);
        engine.run({valueInput(90)});
        prepare(engine, mode);

        engine.run({0.25f, 0.5f});

        ASSERT_EQ(engine.deliveries().size(), 2u);
        for (const Delivery& delivery : engine.deliveries()) {
            EXPECT_EQ(delivery.firstEvent.midiData[2], 90);
        }
    }
}

struct MeterCase {
    StatusMode mode;
    float input;
    float stored;
    float answered;
};

// The stored value is the paced value itself; the host is answered round(v x 127) / 127.
const std::vector<MeterCase> kMeterCases = {
    {kControllerMode, 0.5f, 0.5f, static_cast<float>(64 / 127.0)},
    {kControllerMode, 0.3f, 0.3f, static_cast<float>(38 / 127.0)},
    {kProgramChangeMode, 0.75f, 0.75f, static_cast<float>(95 / 127.0)},
    {kChannelPressureMode, 1.5f, 1.0f, 1.0f},
    {kPitchWheelMode, 0.0625f, 0.0625f, static_cast<float>(8 / 127.0)},
};

TEST(Emitters, EveryMessageStoresItsPacedValueAsTheOutput) {
    for (const MeterCase& test : kMeterCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{test.mode} << ", input " << test.input);
        EngineUnderTest engine;
        prepare(engine, test.mode);

        engine.run({test.input});

        EXPECT_EQ(engine.probe().storedOutput(), test.stored);
        EXPECT_EQ(engine.plugin().program(0).values[kOutputParameter], 0.0f) << "not the program's";
        EXPECT_EQ(engine.plugin().getParameter(kOutputParameter), test.answered);
    }
}

TEST(Emitters, AValueBelowZeroIsStoredAsItIsAndAnsweredAsZero) {
    EngineUnderTest engine;
    prepare(engine, kControllerMode);
    engine.probe().setRange(1.0f, -0.5f);

    engine.run({0.25f});

    EXPECT_EQ(engine.probe().storedOutput(), -0.25f);
    EXPECT_EQ(engine.plugin().getParameter(kOutputParameter), 0.0f);
}

const std::vector<StatusMode> kAllModes = {kControllerMode, kProgramChangeMode,
                                           kChannelPressureMode, kPitchWheelMode, kNoteMode};

// Inputs that make a new message in every mode, notes of pitch classes that the mask lets through.
const std::vector<float> kChangingInput = {valueInput(60), valueInput(64), valueInput(67),
                                           valueInput(72), 0.999f};

TEST(Emitters, WithTheOutputOpenEachMessageGoesToTheHostThenToThePort) {
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        EngineUnderTest engine;
        engine.openOutputPort();
        engine.allowPitchClasses({0, 4, 7});
        prepare(engine, mode);

        engine.run(kChangingInput);

        std::vector<Message> expected;
        for (const Message& message : engine.sent()) {
            if (message.route == Route::host) {
                expected.push_back(message);
                expected.push_back({Route::port, message.bytes});
            }
        }
        EXPECT_GE(expected.size(), 2 * kChangingInput.size());
        EXPECT_EQ(engine.sent(), expected);
    }
}

TEST(Emitters, WithTheOutputClosedOnlyTheHostReceives) {
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        EngineUnderTest engine;
        engine.allowPitchClasses({0, 4, 7});
        prepare(engine, mode);

        engine.run(kChangingInput);

        EXPECT_EQ(engine.platform().shortMessages(), std::vector<uint32_t>{});
        EXPECT_GE(engine.deliveries().size(), kChangingInput.size());
    }
}

TEST(Emitters, EachHostCallDeliversOneMidiEvent) {
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        EngineUnderTest engine;
        engine.allowPitchClasses({0, 4, 7});
        prepare(engine, mode);

        engine.run(kChangingInput);
        engine.plugin().sendAllNotesOff();

        ASSERT_FALSE(engine.deliveries().empty());
        EXPECT_EQ(engine.hostOpcodes(),
                  std::vector<int32_t>(engine.deliveries().size(), vst::audioMasterProcessEvents));
        for (const Delivery& delivery : engine.deliveries()) {
            EXPECT_EQ(delivery.eventCount, 1);
            EXPECT_EQ(delivery.firstEvent.type, vst::kVstMidiType);
            EXPECT_EQ(delivery.firstEvent.noteLength, 0);
            EXPECT_EQ(delivery.firstEvent.noteOffset, 0);
        }
    }
}

std::vector<int32_t> deltaFramesOf(const std::vector<Delivery>& deliveries) {
    std::vector<int32_t> frames;
    for (const Delivery& delivery : deliveries) {
        frames.push_back(delivery.firstEvent.deltaFrames);
    }
    return frames;
}

// A message every third sample from index 2 on (samples per message 2), fed in blocks of five:
// samples 2, 5, 8, 11, 14 and 17 lie at 2, 0, 3, 1, 4 and 2 of their blocks. Each sample is a new
// note, so note mode sends a note-off and a note-on at each of them.
TEST(Emitters, EveryEventCarriesTheSampleOfItsBlockThatProducedIt) {
    const std::vector<int32_t> atEachMessage = {2, 0, 3, 1, 4, 2};
    std::vector<float> input;
    for (int i = 0; i < 20; ++i) {
        input.push_back(valueInput(20 + i));
    }
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        EngineUnderTest engine;
        engine.allowPitchClasses(allPitchClasses());
        prepare(engine, mode);
        engine.followInputAtOnce(2.0f);

        engine.run(input, 5);

        std::vector<int32_t> expected;
        for (int32_t frame : atEachMessage) {
            expected.insert(expected.end(), mode == kNoteMode ? 2 : 1, frame);
        }
        EXPECT_EQ(deltaFramesOf(engine.deliveries()), expected);
        engine.clearSent();
        engine.plugin().sendAllNotesOff();
        EXPECT_EQ(deltaFramesOf(engine.deliveries()), std::vector<int32_t>(16, 0));
    }
}

} // namespace
