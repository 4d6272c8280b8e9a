/*
 * Checks the bytes and the meter value that the modes other than note mode produce. Tables pair a
 * mode and an input with the expected result, and each row gets a new engine, so no envelope,
 * counter or meter carries over from the row before. prepare sets the engine up, run feeds the
 * samples, and the recorded messages, registers or meter are then compared.
 */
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
    engine.engine().setControllerNumber(kController);
    engine.followInputAtOnce(0.0f);
    // Drops whatever setting up may have sent, so that a test sees just the messages of its own
    // samples.
    engine.clearSent();
}

// expected is the whole message, status byte first. The low four bits of the status are the
// channel counted from 0, so channel 15 turns 0xB0 into 0xBF.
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

// The last row worked through: 0.6 x 32767 truncates to 19660; shr 8 gives 76 for data 2, and the
// seven bits below, (19660 shr 1) - 76 x 128, give 102 for data 1.
TEST(Emitters, EachModeSendsOneEventWithItsBytes) {
    for (const EmitterCase& test : kEmitterCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{test.mode} << ", channel " << test.channel
                                        << ", input " << test.input);
        EngineUnderTest engine;
        prepare(engine, test.mode, test.channel);

        engine.run({test.input});

        EXPECT_EQ(engine.sent(), (std::vector<Message>{Message{test.expected}}));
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
        // With scale 1 the paced value is 0.25 + offset: -0.5 gives -0.25, and -0.25 x 127
        // truncates to -31, which must be limited to 0. For -1e30 and NaN the limit has to come
        // before the conversion, since converting a float that int cannot hold is undefined.
        engine.engine().setRange(1.0f, test.rangeOffset);

        engine.run({0.25f});

        EXPECT_EQ(engine.sent(), (std::vector<Message>{Message{test.expected}}));
    }
}

TEST(Emitters, ProgramChangeAndPressureLeaveData2AsItWas) {
    for (StatusMode mode : {kProgramChangeMode, kChannelPressureMode}) {
        SCOPED_TRACE(int{mode});
        EngineUnderTest engine;
        prepare(engine, kControllerMode);
        // Puts 90 into data 2, a value that the later inputs cannot give: 0.25 and 0.5 yield 31
        // and 63.
        engine.run({valueInput(90)});
        prepare(engine, mode);

        engine.run({0.25f, 0.5f});

        // Stops on a wrong count, because an empty list would let the loop below pass without a
        // check.
        ASSERT_EQ(engine.sink().registers.size(), 2u);
        for (const std::vector<int>& bytes : engine.sink().registers) {
            EXPECT_EQ(bytes[2], 90);
        }
    }
}

struct MeterCase {
    StatusMode mode;
    float input;
    float metered;
};

// The meter is the paced value itself, limited to 1 only at the top.
const std::vector<MeterCase> kMeterCases = {
    {kControllerMode, 0.5f, 0.5f},       {kControllerMode, 0.3f, 0.3f},
    {kProgramChangeMode, 0.75f, 0.75f},  {kChannelPressureMode, 1.5f, 1.0f},
    {kPitchWheelMode, 0.0625f, 0.0625f},
};

TEST(Emitters, EveryMessageMetersItsPacedValue) {
    for (const MeterCase& test : kMeterCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{test.mode} << ", input " << test.input);
        EngineUnderTest engine;
        prepare(engine, test.mode);

        engine.run({test.input});

        // Exact equality tells the paced value from one worked back from the byte: 0.3 goes out as
        // 38, and 38 / 127 is about 0.2992.
        EXPECT_EQ(engine.meter(), test.metered);
    }
}

TEST(Emitters, AValueBelowZeroIsMeteredAsItIs) {
    EngineUnderTest engine;
    prepare(engine, kControllerMode);
    // 0.25 - 0.5 leaves -0.25. The byte for it is limited to 0 but the meter is not, so the lower
    // limit must not be applied to the value they share.
    engine.engine().setRange(1.0f, -0.5f);

    engine.run({0.25f});

    EXPECT_EQ(engine.meter(), -0.25f);
}

} // namespace
