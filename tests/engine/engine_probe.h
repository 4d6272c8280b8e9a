// Reaches into the effect where the parameters cannot say exactly what a test needs (a pacing
// interval of 2.5 samples, an envelope that follows the input at once, a range offset below 0) and
// reads the engine state that the host never sees.
#pragma once

#include "plugin/uPlugin.h"

#include <array>
#include <cstdint>

class EngineProbe {
public:
    explicit EngineProbe(APlugin& plugin) : plugin_(plugin) {}

    void setSamplesPerMessage(float samples) { plugin_.samplesPerMessage_ = samples; }
    void setRange(float scale, float offset) {
        plugin_.rangeScale_ = scale;
        plugin_.rangeOffset_ = offset;
    }
    void setEnvelopeCoefficients(float attack, float decay) {
        plugin_.attackCoefficient_ = attack;
        plugin_.decayCoefficient_ = decay;
    }
    void setNoteThreshold(uint8_t note) { plugin_.noteThreshold_ = note; }
    void selectEmitNothing() { plugin_.currentEmitter_ = &APlugin::bound<&APlugin::emitNothing>; }

    float envelope() const { return plugin_.envelope_; }
    int32_t sampleCounter() const { return plugin_.sampleCounter_; }
    std::array<uint8_t, APlugin::kHeldNoteCapacity> heldNotes() const { return plugin_.heldNotes_; }
    uint8_t ringIndex() const { return plugin_.ringIndex_; }
    uint8_t lastNote() const { return plugin_.lastNote_; }
    // The value stored for the output parameter, before any read-back rounds it.
    float storedOutput() const { return plugin_.parameterValues_[kOutputParameter]; }

private:
    APlugin& plugin_;
};
