// The input queue holds 4096 messages between two blocks. A larger burst keeps its first 4096 in
// arrival order and counts the rest as dropped; the queue works on as before afterwards.
#include "plugin/test_control_input_fixture.h"

#include <gtest/gtest.h>

namespace control_input_test {
namespace {

constexpr uint32_t kQueueCapacity = 4096;

// Parameters whose stored value is exactly what a controller sets, whatever the others hold.
constexpr std::array<uint8_t, 10> kPlainParameters = {3, 6, 7, 8, 10, 23, 24, 25, 27, 29};

// Message i sets one parameter after the other to a value that counts the rounds, so the last
// value of each parameter tells which message was the last to take effect.
MidiBytes countingMessage(uint32_t i) {
    const auto status = static_cast<uint8_t>(0xB0 + i % 16);
    const uint8_t controller = kPlainParameters[i % kPlainParameters.size()];
    const auto value = static_cast<uint8_t>(i / kPlainParameters.size() % 128);
    return {status, controller, value};
}

// For each parameter, the value of its last message among the first `count`.
std::array<float, kParameterCount> valuesAfter(uint32_t count) {
    std::array<float, kParameterCount> values{};
    for (uint32_t i = 0; i < count; ++i) {
        const MidiBytes message = countingMessage(i);
        values[message[1]] = static_cast<float>(message[2] / 127.0);
    }
    return values;
}

std::array<float, kParameterCount> plainParameterValues(const EffectOnFakePorts& effect) {
    std::array<float, kParameterCount> values{};
    for (uint8_t index : kPlainParameters) {
        values[index] = effect.plugin().parameterValue(index);
    }
    return values;
}

struct BurstCase {
    uint32_t delivered;
    uint32_t dropped;
};

TEST(InputBurst, KeepsTheFirst4096InOrderAndCountsTheRest) {
    // clang-format off
    const BurstCase cases[] = {
        // delivered              dropped
        {kQueueCapacity - 1,      0},
        {kQueueCapacity,          0},
        {kQueueCapacity + 1,      1},
        {kQueueCapacity + 1000,   1000},
        {3 * kQueueCapacity,      2 * kQueueCapacity},
    };
    // clang-format on
    for (const BurstCase& burst : cases) {
        SCOPED_TRACE(burst.delivered);
        EffectOnFakePorts effect;
        effect.openInput();
        for (uint32_t i = 0; i < burst.delivered; ++i) {
            ASSERT_TRUE(effect.deliver(countingMessage(i)));
        }
        EXPECT_EQ(effect.plugin().droppedInputMessages(), burst.dropped);
        effect.processSilence(1);
        EXPECT_EQ(plainParameterValues(effect), valuesAfter(burst.delivered - burst.dropped));

        // Emptied by the block, the queue takes a full load again and drops nothing more.
        for (uint32_t i = 0; i < kQueueCapacity; ++i) {
            ASSERT_TRUE(effect.deliver(countingMessage(kQueueCapacity + i)));
        }
        effect.processSilence(1);
        EXPECT_EQ(effect.plugin().droppedInputMessages(), burst.dropped);
        EXPECT_EQ(plainParameterValues(effect), valuesAfter(2 * kQueueCapacity));
    }
}

} // namespace
} // namespace control_input_test
