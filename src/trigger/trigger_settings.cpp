/*
 * Hands a full row of settings to a trigger and holds the preset table. A preset takes effect only
 * when its settings are passed on, here through applySettings or elsewhere as host values. The
 * rows are filled by position, so their columns must keep the order of the struct's fields, and
 * the rows the order of TriggerPresetIndex.
 */
#include "trigger/trigger_settings.h"

namespace {

constexpr uint8_t kDrumChannel = 9;
constexpr float kOff = 0.0f;
// Half of 44.1 kHz, so at that rate the low-pass is off; at 48 kHz the limit is 24000 Hz and this
// value lies below it.
constexpr float kOpen = 22050.0f;
constexpr float kShareOff = Trigger::kBandShareOffDb;

} // namespace

// The setters store their values one by one, so a block that starts between two calls may run with
// part of the new row and the rest of the old.
void applySettings(const TriggerSettings& s, Trigger& trigger) noexcept {
    trigger.setInputGain(s.inputGainDb);
    trigger.setHighPass(s.highPassHz);
    trigger.setLowPass(s.lowPassHz);
    trigger.setDetectLevel(s.detectDb);
    trigger.setReleaseLevel(s.releaseDb);
    trigger.setRise(s.riseDb);
    trigger.setShortestInterval(s.shortestIntervalMs);
    trigger.setVelocityLow(s.velocityLowDb);
    trigger.setVelocityHigh(s.velocityHighDb);
    trigger.setVelocityCurve(s.velocityCurve);
    trigger.setNote(s.note);
    trigger.setChannel(s.channel);
    trigger.setNoteLength(s.noteLengthMs);
    trigger.setBandShare(s.bandShareDb);
}

// clang-format off
const std::array<TriggerPreset, kTriggerPresetCount> kTriggerPresets = {{
    //                gain  high-pass low-pass detect release rise  interval  vel. low  high curve note channel length band share
    {"kit",          {0.0f, 2500.0f,  kOpen,   -54.0f, -60.0f, 4.0f, 50.0f,   -50.0f,   -3.0f, 1.0f, 38, kDrumChannel, 50.0f, kShareOff}},
    {"kick",         {0.0f, kOff,     120.0f,  -23.0f, -33.0f, 5.0f, 60.0f,   -40.0f,   -3.0f, 1.0f, 36, kDrumChannel, 50.0f, -8.0f}},
    {"snare",        {0.0f, 400.0f,   3000.0f, -40.0f, -46.0f, 5.0f, 50.0f,   -42.0f,   -3.0f, 1.0f, 38, kDrumChannel, 50.0f, -4.5f}},
    {"closed-hat",   {0.0f, 10000.0f, kOpen,   -30.0f, -38.0f, 6.0f, 40.0f,   -45.0f,   -6.0f, 1.0f, 42, kDrumChannel, 50.0f, -12.0f}},
    {"open-hat",     {0.0f, 10000.0f, kOpen,   -30.0f, -38.0f, 6.0f, 80.0f,   -45.0f,   -6.0f, 1.0f, 46, kDrumChannel, 200.0f, -12.0f}},
    {"high-tom",     {0.0f, 80.0f,    600.0f,  -38.0f, -44.0f, 8.0f, 60.0f,   -40.0f,   -3.0f, 1.0f, 48, kDrumChannel, 100.0f, kShareOff}},
    {"low-tom",      {0.0f, 50.0f,    400.0f,  -38.0f, -44.0f, 8.0f, 60.0f,   -40.0f,   -3.0f, 1.0f, 43, kDrumChannel, 100.0f, kShareOff}},
}};
// clang-format on
