// The trigger as a device of the effect core: its parameter table in the units users see, the
// engine the rows drive, and its presets as host values of that table. Every binding reaches it
// through the core alone.
#pragma once

#include "core/table_device.h"
#include "trigger/trigger.h"
#include "trigger/trigger_settings.h"

#include <array>

enum TriggerParameter : int32_t {
    kTriggerInputGain,
    kTriggerHighPass,
    kTriggerLowPass,
    kTriggerDetectLevel,
    kTriggerReleaseLevel,
    kTriggerRise,
    kTriggerShortestInterval,
    kTriggerVelocityLow,
    kTriggerVelocityHigh,
    kTriggerVelocityCurve,
    kTriggerNote,
    kTriggerChannel,
    kTriggerNoteLength,
    kTriggerBandShare,
    kTriggerParameterCount,
};

// What the rows act on, and the audio and MIDI the table device hands on.
class TriggerState {
public:
    Trigger& trigger() noexcept { return trigger_; }
    const Trigger& trigger() const noexcept { return trigger_; }

    void prepare(double sampleRate) { trigger_.setSampleRate(sampleRate); }
    // The trigger answers no MIDI of its own: controllers reach its parameters through the core.
    void controlMessage(uint8_t, uint8_t, uint8_t) {}
    void process(const float* input, int32_t frames, MessageSink& sink) noexcept {
        trigger_.process(input, frames, sink);
    }

private:
    Trigger trigger_;
};

const std::array<ParameterRow<TriggerState>, kTriggerParameterCount>& triggerRows();

class TriggerDevice final : public TableDevice<TriggerState> {
public:
    TriggerDevice() noexcept : TableDevice<TriggerState>(triggerRows(), state_) {}

private:
    TriggerState state_;
};

// A new trigger device for a binding that knows no device, and its end; on a host thread.
Device* createTriggerDevice();
void destroyTriggerDevice(Device* device);

// A preset's values as the table's host values, at `sampleRate`.
std::array<float, kTriggerParameterCount> presetHostValues(const TriggerSettings& settings,
                                                           double sampleRate);
