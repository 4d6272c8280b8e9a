// What the trigger's engine alone answers, for the tests of its plug-ins in every format: noisy
// bursts a host feeds them, and the notes that the engine at the kit preset gives for them.
#pragma once

#include "message_sink.h"
#include "support/noisy_bursts.h"
#include "trigger/trigger.h"
#include "trigger/trigger_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorbel::test {

struct PlacedNote {
    int64_t sample;
    uint8_t status, data1, data2;
    bool operator==(const PlacedNote&) const = default;
};

// The noisy bursts of every build's tests, each followed by silence, so that a burst starts every
// 100 ms at 44.1 kHz (4410 samples), farther apart than the kit's shortest interval: 10 hits.
inline constexpr size_t kBurstSpacing = 4410;
inline constexpr size_t kBurstCount = 10;

inline std::vector<float> spacedBursts() {
    constexpr size_t kBurst = 2000;
    const std::vector<float> bursts = noisyBursts(kBurstCount * kBurst);
    std::vector<float> input(kBurstCount * kBurstSpacing, 0.0f);
    for (size_t burst = 0; burst < kBurstCount; ++burst) {
        std::copy_n(bursts.begin() + static_cast<std::ptrdiff_t>(burst * kBurst), kBurst,
                    input.begin() + static_cast<std::ptrdiff_t>(burst * kBurstSpacing));
    }
    return input;
}

// The engine alone at the kit preset's settings, in one block.
inline std::vector<PlacedNote> kitEngineNotes(const std::vector<float>& input, double sampleRate) {
    struct Recorder final : MessageSink {
        void send(const EngineMessage& m) override {
            notes.push_back({m.frameOffset, m.status, m.data1, m.data2});
        }
        void setOutputValue(float) override {}
        std::vector<PlacedNote> notes;
    } recorder;
    Trigger trigger;
    trigger.setSampleRate(sampleRate);
    applySettings(kTriggerPresets[kKitPreset].settings, trigger);
    trigger.process(input.data(), static_cast<int32_t>(input.size()), recorder);
    return recorder.notes;
}

} // namespace vorbel::test
