#include "converter/parameter.h"
#include "plugin/plugin_under_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::vector<StatusMode> kAllModes = {kControllerMode, kProgramChangeMode,
                                           kChannelPressureMode, kPitchWheelMode, kNoteMode};

// Inputs that make a new message in every mode, notes of pitch classes that the mask lets through.
const std::vector<float> kChangingInput = {valueInput(60), valueInput(64), valueInput(67),
                                           valueInput(72), 0.999f};

void prepare(PluginUnderTest& effect, StatusMode mode) {
    effect.allowPitchClasses({0, 4, 7});
    effect.selectMode(mode);
    effect.followInputAtOnce();
}

TEST(MessageRouting, WithTheOutputOpenEachMessageGoesToTheHostThenToThePort) {
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        PluginUnderTest effect;
        effect.openOutputPort();
        prepare(effect, mode);

        effect.run(kChangingInput);

        std::vector<Message> expected;
        for (const Message& message : effect.sent()) {
            if (message.route == Route::host) {
                expected.push_back(message);
                expected.push_back({Route::port, message.bytes});
            }
        }
        EXPECT_GE(expected.size(), 2 * kChangingInput.size());
        EXPECT_EQ(effect.sent(), expected);
    }
}

TEST(MessageRouting, WithTheOutputClosedOnlyTheHostReceives) {
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        PluginUnderTest effect;
        prepare(effect, mode);

        effect.run(kChangingInput);

        EXPECT_EQ(effect.platform().shortMessages(), std::vector<uint32_t>{});
        EXPECT_GE(effect.deliveries().size(), kChangingInput.size());
    }
}

TEST(MessageRouting, EachHostCallDeliversOneMidiEvent) {
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        PluginUnderTest effect;
        prepare(effect, mode);

        effect.run(kChangingInput);
        effect.plugin().sendAllNotesOff();

        ASSERT_FALSE(effect.deliveries().empty());
        EXPECT_EQ(effect.hostOpcodes(),
                  std::vector<int32_t>(effect.deliveries().size(), vst::audioMasterProcessEvents));
        for (const Delivery& delivery : effect.deliveries()) {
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

// A message every third sample from index 2 on (1.5 samples per message at resolution 0.2214 and
// one sample per second), fed in blocks of five: samples 2, 5, 8, 11, 14 and 17 lie at 2, 0, 3,
// 1, 4 and 2 of their blocks. Each sample is a new note, so note mode sends a note-off and a
// note-on at each of them; all notes off, sent outside the audio call, carries 0.
TEST(MessageRouting, EveryEventCarriesTheSampleOfItsBlockThatProducedIt) {
    const std::vector<int32_t> atEachMessage = {2, 0, 3, 1, 4, 2};
    std::vector<float> input;
    for (int i = 0; i < 20; ++i) {
        input.push_back(valueInput(20 + i));
    }
    for (StatusMode mode : kAllModes) {
        SCOPED_TRACE(int{mode});
        PluginUnderTest effect;
        prepare(effect, mode);
        effect.allowPitchClasses(allPitchClasses());
        effect.set(indexOf(Parameter::resolution), 0.2214f);
        effect.clearSent();

        effect.run(input, 5);

        std::vector<int32_t> expected;
        for (int32_t frame : atEachMessage) {
            expected.insert(expected.end(), mode == kNoteMode ? 2 : 1, frame);
        }
        EXPECT_EQ(deltaFramesOf(effect.deliveries()), expected);
        effect.clearSent();
        effect.plugin().sendAllNotesOff();
        EXPECT_EQ(deltaFramesOf(effect.deliveries()), std::vector<int32_t>(16, 0));
    }
}

struct MeterCase {
    StatusMode mode;
    float input;
    float answered;
};

// The meter is stored as the paced value and answered round(v x 127) / 127; a value below 0 is
// answered as 0.
const std::vector<MeterCase> kMeterCases = {
    {kControllerMode, 0.5f, static_cast<float>(64 / 127.0)},
    {kControllerMode, 0.3f, static_cast<float>(38 / 127.0)},
    {kProgramChangeMode, 0.75f, static_cast<float>(95 / 127.0)},
    {kPitchWheelMode, 0.0625f, static_cast<float>(8 / 127.0)},
    {kNoteMode, 0.5f, static_cast<float>(64 / 127.0)},
};

TEST(MessageRouting, TheMeterIsTheOutputParameterButNotTheProgramsValue) {
    for (const MeterCase& test : kMeterCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{test.mode} << ", input " << test.input);
        PluginUnderTest effect;
        prepare(effect, test.mode);
        effect.allowPitchClasses(allPitchClasses());

        effect.run({test.input});

        EXPECT_EQ(effect.plugin().parameterValue(indexOf(Parameter::output)), test.input);
        EXPECT_EQ(effect.plugin().program(0).values[indexOf(Parameter::output)], 0.0f);
        EXPECT_EQ(effect.plugin().getParameter(indexOf(Parameter::output)), test.answered);
    }
}

} // namespace
