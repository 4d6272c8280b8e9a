// Every setting of the trigger in the units users see, and the presets as rows of them.
#pragma once

#include "trigger/trigger.h"

#include <array>
#include <cstdint>
#include <string_view>

struct TriggerSettings {
    float inputGainDb;
    float highPassHz;
    float lowPassHz;
    float detectDb;
    float releaseDb;
    float riseDb;
    float shortestIntervalMs;
    float velocityLowDb;
    float velocityHighDb;
    float velocityCurve;
    uint8_t note;
    uint8_t channel;
    float noteLengthMs;
    float bandShareDb = Trigger::kBandShareOffDb;
};

void applySettings(const TriggerSettings& settings, Trigger& trigger) noexcept;

struct TriggerPreset {
    std::string_view name;
    TriggerSettings settings;
};

// General MIDI's drum notes on channel 10 (9 inside).
enum TriggerPresetIndex : int32_t {
    kKitPreset,
    kKickPreset,
    kSnarePreset,
    kClosedHatPreset,
    kOpenHatPreset,
    kHighTomPreset,
    kLowTomPreset,
    kTriggerPresetCount,
};
extern const std::array<TriggerPreset, kTriggerPresetCount> kTriggerPresets;
