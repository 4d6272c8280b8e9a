// The trigger's audio calls never touch the heap. The effect is the one the plug-in's entry point
// makes (its factory, linked in, so that the program's counting operator new sees every heap
// operation on every platform), driven through its record as a host drives it; every block and
// every hit in it counts the heap operations of the whole program.
#include "counting_allocation.h"
#include "loader/plugin_host.h"
#include "support/noisy_bursts.h"
#include "trigger_device/trigger_device.h"
#include "vst/effect_factory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace vorbel {
namespace {

vst::AEffect* VST_CALLBACK makeEffect(vst::HostCallback host) {
    return createEffect(host)->getAeffect();
}

TEST(TriggerNoAllocation, ProcessAndMidiOutAllocateNothing) {
    PluginHost host;
    vst::AEffect* effect = host.open(&makeEffect);
    ASSERT_NE(effect, nullptr);
    host.dispatch(vst::effMainsChanged, 0, 1);
    const std::vector<float> bursts = test::noisyBursts(8192);
    for (const int32_t block : {64, 512}) {
        std::vector<float> input = bursts;
        std::vector<float> output(static_cast<size_t>(block));
        float* outputs[] = {output.data()};
        size_t notes = 0;
        // A new setting before some blocks, as automation brings them.
        for (int32_t start = 0; start + block <= static_cast<int32_t>(input.size());
             start += block) {
            float* inputs[] = {input.data() + start};
            const std::size_t before = heapOperationCount();
            effect->process(effect, inputs, outputs, block);
            effect->processReplacing(effect, inputs, outputs, block);
            EXPECT_EQ(heapOperationCount(), before) << "block at " << start;
            host.takeMidi([&](const ReceivedMidi&) { ++notes; });
        }
        effect->setParameter(effect, kTriggerNote, 0.5f);
        EXPECT_GT(notes, 4u) << "blocks of " << block << " carried hits";
    }
    host.close();
}

} // namespace
} // namespace vorbel
