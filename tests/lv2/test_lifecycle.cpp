// Switching on and off, and what the output ports carry: the frame of each message and the last
// value emitted.
#include "lv2/effect_under_test.h"

#include <gtest/gtest.h>

namespace {

using lv2_test::EffectUnderTest;
using lv2_test::Midi;

TEST(Lv2Lifecycle, NotesEndInTheFirstBlockAfterTheHostDeactivates) {
    EffectUnderTest lv2;
    lv2.control(Parameter::statusMode) = 4;
    lv2.settle();
    EXPECT_TRUE(lv2.run(std::vector<float>(64, 0.0f)).empty());

    lv2.effect().deactivate();
    lv2.effect().activate();
    EXPECT_EQ(lv2.run(std::vector<float>(64, 0.0f)), lv2_test::allNotesOff());
    EXPECT_TRUE(lv2.run(std::vector<float>(64, 0.0f)).empty()) << "and only then";
}

// A block of no frames has no frame to carry the all-notes-off of an activation or of a control
// that the block takes, whichever comes first: they wait for the first block with a frame.
TEST(Lv2Lifecycle, AllNotesOffWaitsForABlockWithAFrame) {
    for (const bool controlChanged : {false, true}) {
        EffectUnderTest lv2;
        lv2.settle();
        lv2.effect().deactivate();
        lv2.effect().activate();
        if (controlChanged) {
            lv2.control(Parameter::notePolyphony) = 3;
        }
        EXPECT_TRUE(lv2.run({}).empty()) << "control changed " << controlChanged;
        EXPECT_TRUE(lv2.run({}).empty()) << "control changed " << controlChanged;
        EXPECT_EQ(lv2.run(std::vector<float>(1, 0.0f)), lv2_test::allNotesOff())
            << "control changed " << controlChanged;
    }
}

// A status mode change ends the notes twice, as in the VST build, before the block's messages.
TEST(Lv2Lifecycle, AChangeOfTheKindOfMessageEndsTheNotesAtTheBlocksStart) {
    EffectUnderTest lv2;
    lv2.settle();
    lv2.control(Parameter::statusMode) = 4;
    std::vector<Midi> expected = lv2_test::allNotesOff();
    const std::vector<Midi> again = lv2_test::allNotesOff();
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(lv2.run(std::vector<float>(64, 0.0f)), expected);
}

// With the fastest rate a message goes out on every sample, each at its own frame.
TEST(Lv2Lifecycle, EachMessageCarriesTheFrameOnWhichTheEngineMadeIt) {
    EffectUnderTest lv2;
    lv2.control(Parameter::resolution) = 192000;
    lv2.settle();
    const std::vector<Midi> written = lv2.run(std::vector<float>(100, 0.5f));
    ASSERT_EQ(written.size(), 100u);
    for (int64_t frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(written[frame].frame, frame);
        EXPECT_EQ(written[frame].bytes[0], 0xB0);
    }
}

// A steady quarter level settles the envelope at 0.25: controller value trunc(31.75) = 31, and
// the output shows the value in steps of 1/127, Round(31.75) = 32.
TEST(Lv2Lifecycle, TheOutputControlShowsTheLastValueEmitted) {
    EffectUnderTest lv2;
    lv2.settle();
    std::vector<Midi> written;
    for (int block = 0; block < 40; ++block) {
        written = lv2.run(std::vector<float>(1024, 0.25f));
    }
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().bytes, (std::array<uint8_t, 3>{0xB0, 0, 31}));
    EXPECT_FLOAT_EQ(lv2.outputValue(), 32.0f / 127);
}

} // namespace
