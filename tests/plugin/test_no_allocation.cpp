// The audio thread must never wait for the heap. The host and the MIDI platform here only count
// what reaches them, so that every allocation seen comes from the effect itself.
#include "converter/parameter.h"
#include "counting_allocation.h"
#include "plugin/uPlugin.h"
#include "torture/checking_host.h"
#include "torture/quiet_midi_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

namespace {

constexpr int32_t kStatusModeCount = 5;
constexpr int32_t kWaveformCount = 9;
constexpr int32_t kBlockSize = 4096;

// Bursts that rise and decay, so that every emitter sees changing values and new notes.
std::vector<float> burstInput() {
    std::vector<float> samples(kBlockSize);
    for (int32_t i = 0; i < kBlockSize; ++i) {
        const double t = i % 512;
        samples[i] = static_cast<float>(std::sin(t * 0.05) * std::exp(-t / 128));
    }
    return samples;
}

class NoAllocation : public testing::Test {
protected:
    void SetUp() override {
        torture::resetHostRecord();
        plugin.setParameter(indexOf(Parameter::outputEnabled), 1.0f);
        plugin.setParameter(indexOf(Parameter::resolution), 1.0f);
        plugin.setParameter(indexOf(Parameter::noteThreshold), 0.0f);
        for (int32_t pitchClass = 0; pitchClass < 12; ++pitchClass) {
            plugin.setParameter(indexOf(scaleNoteOf(pitchClass)), 1.0f);
        }
        plugin.setParameter(indexOf(Parameter::lfoAmplitude), 0.5f);
        plugin.setParameter(indexOf(Parameter::lfoFrequency), 0.3f);
    }

    torture::QuietMidiPlatform platform;
    APlugin plugin{&torture::checkingHost, platform};
    std::vector<float> input = burstInput();
    std::vector<float> output = std::vector<float>(kBlockSize);
};

// Seen by the optimiser as used, so that no new and delete pair below is left out.
void* volatile escaped = nullptr;

template <typename T> T* keep(T* block) {
    escaped = block;
    return block;
}

struct alignas(64) Wide {
    char bytes[64];
};

// Without this the tests below would pass with the library's own operator new linked in.
TEST_F(NoAllocation, TheCountSeesEveryFormOfNewAndDelete) {
    const std::size_t before = heapOperationCount();

    delete keep(new int(1));
    delete[] keep(new int[4]);
    delete keep(new (std::nothrow) int(2));
    delete[] keep(new (std::nothrow) int[4]);
    delete keep(new Wide);
    delete[] keep(new Wide[2]);

    EXPECT_EQ(heapOperationCount(), before + 12);
}

TEST_F(NoAllocation, ProcessingAllocatesNothingInAnyModeWithAnyWaveform) {
    for (int32_t mode = 0; mode < kStatusModeCount; ++mode) {
        for (int32_t waveform = 0; waveform < kWaveformCount; ++waveform) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", waveform " << waveform);
            plugin.setParameter(indexOf(Parameter::statusMode), static_cast<float>(mode / 4.0));
            plugin.setParameter(indexOf(Parameter::lfoWaveform),
                                static_cast<float>(waveform / 8.0));
            float* in = input.data();
            float* out = output.data();
            const uint64_t deliveriesBefore = torture::midiEventsReceived();
            const uint64_t portMessagesBefore = platform.messagesSent();
            const std::size_t heapBefore = heapOperationCount();

            plugin.process(&in, &out, kBlockSize);
            plugin.processReplacing(&in, &out, kBlockSize);
            plugin.processReplacing(&in, &in, kBlockSize);

            EXPECT_EQ(heapOperationCount(), heapBefore);
            EXPECT_GT(torture::midiEventsReceived(), deliveriesBefore);
            EXPECT_GT(platform.messagesSent(), portMessagesBefore);
            input = burstInput();
        }
    }
}

TEST_F(NoAllocation, AllNotesOffAllocatesNothing) {
    const uint64_t portMessagesBefore = platform.messagesSent();
    const std::size_t heapBefore = heapOperationCount();

    plugin.sendAllNotesOff();

    EXPECT_EQ(heapOperationCount(), heapBefore);
    EXPECT_EQ(platform.messagesSent(), portMessagesBefore + 16);
}

} // namespace
