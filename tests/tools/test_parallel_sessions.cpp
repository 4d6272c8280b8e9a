// A batch runs one instance of the real plug-in per worker, each loaded through the entry point
// of the same library: instances on several threads at once must not meet.
#include "render/plugin_session.h"
#include "render/session_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace vorbel::render {
namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 32;
constexpr size_t kInstances = 6;

struct Collected final : MessageSink {
    void add(const TimedMessage& message) noexcept override { messages.push_back(message); }
    std::vector<TimedMessage> messages;
};

// Bursts of noise a quarter of a second apart, from a fixed seed: the same for every instance.
std::vector<float> noisyBursts() {
    std::vector<float> samples(static_cast<size_t>(kRate));
    uint32_t state = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
        const bool inBurst = i % (kRate / 4) < kRate / 20;
        samples[i] = inBurst ? noise * 0.8f : 0.0f;
    }
    return samples;
}

std::vector<std::pair<uint64_t, std::array<uint8_t, 3>>> render(const RenderOptions& options,
                                                                std::vector<float> input) {
    PluginSession session(VORBEL_PLUGIN_PATH);
    session.setSampleRate(kRate);
    session.setBlockSize(kBlock);
    applySettings(session, options);
    Collected collected;
    session.start(collected);
    for (size_t start = 0; start < input.size(); start += kBlock) {
        session.process(
            std::span<float>(input.data() + start, std::min<size_t>(kBlock, input.size() - start)));
    }
    session.close();
    std::vector<std::pair<uint64_t, std::array<uint8_t, 3>>> sent;
    for (const TimedMessage& message : collected.messages) {
        sent.emplace_back(message.frame, message.bytes);
    }
    return sent;
}

TEST(ParallelSessions, InstancesOnSeveralThreadsSendWhatOneAloneSends) {
    for (const char* mode : {"cc message", "note"}) {
        RenderOptions options;
        options.settings = {{"status msg", mode, false, ""}, {"resolution", "1", true, ""}};
        const std::vector<float> input = noisyBursts();
        const auto alone = render(options, input);
        // Enough to tell apart: a message on nearly every sample.
        ASSERT_GT(alone.size(), 100u) << mode;
        std::vector<decltype(render(options, input))> results(kInstances);
        {
            std::vector<std::jthread> threads;
            for (size_t i = 0; i < kInstances; ++i) {
                threads.emplace_back([&, i] { results[i] = render(options, input); });
            }
        }
        for (const auto& result : results) {
            EXPECT_EQ(result, alone) << mode;
        }
    }
}

} // namespace
} // namespace vorbel::render
