// Nothing in run touches the heap: host controls that change, MIDI input that changes the kind
// of message and the channel, notes and all-notes-off, on every block.
#include "lv2/effect_under_test.h"
#include "plugin/counting_allocation.h"

#include <gtest/gtest.h>

namespace {

TEST(Lv2NoAllocation, RunAllocatesNothing) {
    lv2_test::EffectUnderTest lv2;
    lv2.control(Parameter::statusMode) = 4;
    lv2.control(Parameter::notePolyphony) = 8;
    lv2.control(Parameter::resolution) = 5000;
    lv2.settle();
    const std::vector<float> input = lv2_test::noisyBursts(512);
    lv2.connect(lv2_ports::portOf(lv2_ports::Port::audioInput), const_cast<float*>(input.data()));

    size_t messages = 0;
    for (int block = 0; block < 200; ++block) {
        lv2.control(Parameter::envelopeDecay) = static_cast<float>(block % 50);
        lv2.control(Parameter::statusMode) = static_cast<float>(block % 5);
        lv2.sendMidi(0, {0xB0, 1, static_cast<uint8_t>(block % 128)});
        lv2.sendMidi(3, {0x90, 60, 100});
        lv2.sendMidi(5, {0x93, static_cast<uint8_t>(block % 128), 1});
        lv2.output().prepareOutput(lv2.urid(LV2_ATOM__Chunk));
        watchAudioCall(true);
        lv2.effect().run(static_cast<uint32_t>(input.size()));
        watchAudioCall(false);
        lv2.input().prepareInput(lv2.urid(LV2_ATOM__Sequence));
        messages += lv2.output().sequence()->atom.size;
    }
    EXPECT_EQ(heapOperationsInAudioCalls(), 0u);
    EXPECT_GT(messages, 200u * 100) << "the blocks must have sent MIDI";
}

} // namespace
