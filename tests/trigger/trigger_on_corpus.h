// The trigger run over a corpus recording as a host runs it, block by block, and the figures
// the goals name.
#pragma once

#include "support/drum_corpus.h"
#include "trigger/trigger.h"
#include "trigger/trigger_settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorbel::corpus {

class NoteOnRecorder final : public MessageSink {
public:
    void send(const EngineMessage& message) override {
        if ((message.status & 0xF0) == 0x90) {
            noteOns.push_back({blockStart + message.frameOffset, message.data1, message.data2});
        }
    }
    void setOutputValue(float) override {}
    int64_t blockStart = 0;
    std::vector<NoteOn> noteOns;
};

// The recording `levelDb` quieter, as a float file at that level holds it.
inline std::vector<float> atLevel(const std::vector<float>& samples, double levelDb) {
    const double factor = std::pow(10.0, levelDb / 20.0);
    std::vector<float> quieter(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        quieter[i] = static_cast<float>(samples[i] * factor);
    }
    return quieter;
}

inline std::vector<NoteOn> triggerNoteOns(const TriggerSettings& settings,
                                          const std::vector<float>& samples, double sampleRate,
                                          int32_t blockSize = 512) {
    Trigger trigger;
    trigger.setSampleRate(sampleRate);
    applySettings(settings, trigger);
    NoteOnRecorder recorder;
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(blockSize)) {
        const auto frames =
            static_cast<int32_t>(std::min(samples.size() - start, static_cast<size_t>(blockSize)));
        recorder.blockStart = static_cast<int64_t>(start);
        trigger.process(samples.data() + start, frames, recorder);
    }
    return recorder.noteOns;
}

// The kit's figures on a recording `levelDb` quieter, the gain raised by as much.
inline Figures kitFigures(const TriggerSettings& kit, const Recording& recording,
                          double levelDb = 0.0) {
    TriggerSettings raised = kit;
    raised.inputGainDb = static_cast<float>(kit.inputGainDb - levelDb);
    return match(stepHits(recording.hits),
                 triggerNoteOns(raised, atLevel(recording.samples, levelDb), recording.sampleRate),
                 recording.sampleRate);
}

} // namespace vorbel::corpus
