// The audio thread must never wait for the heap, whatever the host throws at the effect: the
// torture runs again on an effect built into this program, with both MIDI ports open, and every
// heap operation inside process, processReplacing and the delivery of host events is counted.
#include "converter/parameter.h"
#include "plugin/counting_allocation.h"
#include "plugin/uPlugin.h"
#include "torture/checking_host.h"
#include "torture/quiet_midi_platform.h"
#include "torture/torture_scenarios.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace torture {
namespace {

class AudioCalls : public ::testing::Test {
protected:
    void SetUp() override {
        resetHostRecord();
        effect.watchAudioCalls(&watchAudioCall);
        effect.set(indexOf(Parameter::inputEnabled), 1.0f);
        effect.set(indexOf(Parameter::outputEnabled), 1.0f);
        heapOperationsBefore = heapOperationsInAudioCalls();
    }

    void TearDown() override {
        EXPECT_EQ(heapOperationsInAudioCalls() - heapOperationsBefore, 0u)
            << "heap operations inside audio calls";
        EXPECT_EQ(effect.close(), 1);
        EXPECT_EQ(hostDefect(), "");
        EXPECT_EQ(platform.messageDefect(), nullptr) << platform.messageDefect();
        EXPECT_EQ(platform.errorsShown(), 0u);
    }

    QuietMidiPlatform platform;
    EffectDriver effect{(new APlugin(&checkingHost, platform))->getAeffect()};
    Random random{11172003};
    uint64_t heapOperationsBefore = 0;
};

TEST_F(AudioCalls, EveryBlockSizeWithEveryKindOfSample) {
    runEveryBlockSize(effect, random);
}

TEST_F(AudioCalls, EverySampleRate) {
    runEverySampleRate(effect, random);
}

TEST_F(AudioCalls, RandomHostEventLists) {
    sendRandomEventLists(effect, random, 10000);
}

TEST_F(AudioCalls, RandomChangesBetweenBlocks) {
    automateBetweenBlocks(effect, random, 20000);
}

TEST_F(AudioCalls, RandomChangesDuringBlocks) {
    automateDuringBlocks(effect, random, 50000);
}

// Input from the hardware port arrives on the driver's thread, in bursts larger than the queue
// too, and is taken in at the start of each block.
TEST_F(AudioCalls, HardwareInputDuringBlocks) {
    std::atomic<bool> delivering = true;
    Random driverRandom(random());
    std::thread driver([&] {
        for (int burst = 0; burst < 400; ++burst) {
            const int messages = burst % 50 == 0 ? 6000 : 20;
            for (int i = 0; i < messages; ++i) {
                const auto bytes = randomMidiBytes(driverRandom);
                platform.deliver(packShortMessage(bytes[0], bytes[1], bytes[2]));
            }
            std::this_thread::yield();
        }
        delivering = false;
    });
    int blocks = 0;
    while (delivering || blocks == 0) {
        processBlock(effect, SampleKind::mixed, 64 + blocks % 300, blocks % 2 == 0, random);
        ++blocks;
    }
    driver.join();
    processBlock(effect, SampleKind::normal, 64, false, random);
}

} // namespace
} // namespace torture
