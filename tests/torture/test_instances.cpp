// Hosts open and close instances in long runs and keep several open side by side.
#include "converter/parameter.h"
#include "torture/built_plugin.h"
#include "torture/torture_scenarios.h"

#include <vector>

namespace torture {
namespace {

class Instances : public ::testing::Test {
protected:
    // The host record is cleared and read without naming an instance, so it is cleared here to let
    // TearDown judge only what this test's instances did.
    void SetUp() override { resetHostRecord(); }
    void TearDown() override { EXPECT_EQ(hostDefect(), ""); }

    Random random{1117};
};

TEST_F(Instances, OneHundredOpenAndCloseInARow) {
    for (int i = 0; i < 100; ++i) {
        // The driver lives for one pass, so each instance is opened, used and closed before the
        // next opens.
        EffectDriver effect = openBuiltPlugin();
        ASSERT_NE(effect.effect(), nullptr) << "instance " << i;
        ASSERT_EQ(effect.effect()->magic, vst::kEffectMagic) << "instance " << i;
        // Even instances go through processReplacing, odd ones through process.
        processBlock(effect, SampleKind::normal, 64, i % 2 == 0, random);
        EXPECT_EQ(effect.close(), 1) << "instance " << i;
    }
}

// Each instance keeps its own settings while the others run, and closing one leaves the
// others running.
TEST_F(Instances, EightOpenAtOnceStayApart) {
    std::vector<EffectDriver> effects;
    for (int i = 0; i < 8; ++i) {
        effects.push_back(openBuiltPlugin());
        ASSERT_NE(effects.back().effect(), nullptr) << "instance " << i;
        // Eighths are exact in a float, instance 3 getting 0.375, so the settings can be compared
        // for equality after the blocks.
        effects.back().set(indexOf(Parameter::rangeMax), static_cast<float>(i) / 8);
    }
    for (int round = 0; round < 16; ++round) {
        for (const EffectDriver& effect : effects) {
            processBlock(effect, SampleKind::mixed, 256, round % 2 == 0, random);
        }
    }
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i].get(indexOf(Parameter::rangeMax)), static_cast<float>(i) / 8)
            << "instance " << i;
    }
    // Instances 0, 2, 4 and 6 close first, so that each one left has to process a block after its
    // neighbours have gone.
    for (std::size_t i = 0; i < effects.size(); i += 2) {
        EXPECT_EQ(effects[i].close(), 1) << "instance " << i;
    }
    for (std::size_t i = 1; i < effects.size(); i += 2) {
        processBlock(effects[i], SampleKind::normal, 256, false, random);
        EXPECT_EQ(effects[i].close(), 1) << "instance " << i;
    }
}

} // namespace
} // namespace torture
