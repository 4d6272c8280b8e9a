// The audio thread never waits for the heap: every heap operation of this program is counted (the
// bundle's library takes this program's operator new and delete), and none may happen inside
// process, whatever the block carries.
#include "converter/parameter.h"
#include "plugin/counting_allocation.h"
#include "support/noisy_bursts.h"
#include "vst3/plugin_instance.h"

#include <gtest/gtest.h>

namespace vst3_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Guards the test below. If the library used a heap of its own, the count would stay at zero there
// whatever process did, and that test would pass without proving anything.
TEST(NoAllocation, TheCountSeesThePluginsOwnAllocations) {
    IPluginFactory& factory = *builtBundle().factory();
    TUID id{};
    ASSERT_TRUE(effectClassId(factory, id));
    const size_t before = heapOperationCount();
    void* component = nullptr;
    ASSERT_EQ(factory.createInstance(id, IComponent::iid, &component), kResultOk);
    EXPECT_GT(heapOperationCount(), before) << "the library does not use this program's heap";
    static_cast<IComponent*>(component)->release();
}

TEST(NoAllocation, ProcessTouchesNoHeapWithChangesEventsAndEveryMode) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.start(48000, 4096));
    // Attached after start, since setting up may allocate and only process may not.
    plugin.heapOperations = &heapOperationCount;
    const std::vector<float> input = vorbel::test::noisyBursts(4096);
    const ParamID program = plugin.programParameter();
    const ParamID reset = plugin.controllerParameter(123);
    for (int32_t round = 0; round < 40; ++round) {
        // Steps through 0, 0.25, 0.5, 0.75 and 1, which covers the whole range of the mode
        // parameter every five rounds.
        plugin.inputChanges.add(static_cast<ParamID>(indexOf(Parameter::statusMode)), 0,
                                (round % 5) / 4.0);
        plugin.inputChanges.add(static_cast<ParamID>(indexOf(Parameter::resolution)), 3,
                                0.9 + (round % 3) * 0.05);
        plugin.inputChanges.add(static_cast<ParamID>(indexOf(Parameter::lfoAmplitude)), 0, 0.4);
        if (round % 7 == 0) {
            // Rounds 0, 7, 14, 21, 28 and 35 choose programs 0, 7, 14, 5, 12 and 3.
            plugin.inputChanges.add(program, 0, (round % 16) / 15.0);
        }
        if (round % 3 == 0) {
            plugin.inputChanges.add(reset, 0, 1.0);
        }
        Event note{};
        note.type = round % 2 == 0 ? Event::kNoteOnEvent : Event::kNoteOffEvent;
        // Also fills note-offs, because channel and pitch come first in both structures of the
        // union.
        note.noteOn = {
            static_cast<int16>(round % 16), static_cast<int16>(40 + round), 0.0f, 0.8f, 0, -1};
        plugin.inputEvents.addEvent(note);
        // Block sizes run from 1 in round 0 to 3784 in round 39, within the 4096 given to start.
        ASSERT_EQ(plugin.process(input, 1 + round * 97 % 4096), kResultOk);
    }
    EXPECT_EQ(plugin.heapOperationsInProcess, 0u);
    // Without messages sent, the zero above could come from a plug-in that did nothing.
    EXPECT_GT(plugin.takeMidi().size(), 100u);
}

} // namespace
} // namespace vst3_test
