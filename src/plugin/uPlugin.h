// vorbel's converter as a VST 2.x effect: the binding over the converter, with the converter's
// identity, and what the converter's own tests look into.
#pragma once

#include "converter/converter.h"
#include "plugin/vst2_effect.h"

#include <cstdint>

using APluginProgram = EffectCore::Program;

class APlugin final : public Vst2Effect {
public:
    explicit APlugin(vst::HostCallback host, MidiPlatform& midiPlatform = systemMidiPlatform());

    static float noteToFrequency(float note) { return Converter::noteToFrequency(note); }
    const Engine& engine() const {
        return static_cast<const ConverterDevice&>(device()).state().engine;
    }
};

// The unique identifier: the codes of "VRBL" with the first character in the lowest byte.
constexpr int32_t kUniqueId = 'V' | ('R' << 8) | ('B' << 16) | ('L' << 24);
