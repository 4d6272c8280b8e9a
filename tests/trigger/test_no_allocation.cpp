// The trigger's audio path never touches the heap: every preset, settings changed between blocks,
// every block size and samples of every kind, with the heap operations of process counted.
#include "plugin/counting_allocation.h"
#include "trigger/trigger.h"
#include "trigger/trigger_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

class CountingSink final : public MessageSink {
public:
    void send(const EngineMessage&) override { ++messages; }
    void setOutputValue(float) override {}
    size_t messages = 0;
};

TEST(TriggerAudioPath, AllocatesNothing) {
    std::mt19937 random(26);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> input(4096);
    for (size_t i = 0; i < input.size(); ++i) {
        // Bursts of noise, one in every 512 samples, and now and then a sample of no number.
        input[i] = i % 512 < 64 ? noise(random) : 0.01f * noise(random);
    }
    input[1000] = NAN;
    input[3000] = INFINITY;
    input[3500] = 1e-40f;

    Trigger trigger;
    CountingSink sink;
    size_t operations = 0;
    for (const TriggerPreset& preset : kTriggerPresets) {
        applySettings(preset.settings, trigger);
        for (int32_t block : {1, 7, 64, 512, 4096}) {
            trigger.setSampleRate(block == 7 ? 96000.0 : 44100.0);
            trigger.setHighPass(static_cast<float>(block));
            const size_t before = heapOperationCount();
            for (size_t start = 0; start + static_cast<size_t>(block) <= input.size();
                 start += static_cast<size_t>(block)) {
                trigger.process(input.data() + start, block, sink);
            }
            trigger.releaseNote(0, sink);
            operations += heapOperationCount() - before;
        }
    }
    EXPECT_EQ(operations, 0u);
    EXPECT_GT(sink.messages, 0u) << "the input should have given notes";
}

} // namespace
