// Hosts automate parameters and switch programs between blocks and, from their other threads,
// while a block is being processed; and they deliver whatever MIDI their users send.
#include "torture/built_plugin.h"
#include "torture/torture_scenarios.h"

namespace torture {
namespace {

using Automation = BuiltPlugin;
using AutomationThreads = BuiltPlugin;

TEST_F(Automation, RandomChangesBetweenBlocks) {
    automateBetweenBlocks(effect, random, 20000);
    expectParameterAnswersInRange(effect);
    expectTextsWithinLimits(effect);
}

TEST_F(Automation, RandomHostEventLists) {
    sendRandomEventLists(effect, random, 10000);
    expectParameterAnswersInRange(effect);
    expectTextsWithinLimits(effect);
}

TEST_F(AutomationThreads, RandomChangesDuringBlocks) {
    automateDuringBlocks(effect, random, 50000);
    expectParameterAnswersInRange(effect);
    expectTextsWithinLimits(effect);
}

} // namespace
} // namespace torture
