/*
 * Routes MIDI messages to the converter's oscillator and scale mask, and passes it a changed
 * sample rate. A note-on's channel decides which of the two it reaches; note-offs clear their
 * pitch class whatever the channel.
 */
#include "converter/converter.h"

#include <cmath>

namespace {

constexpr uint8_t kNoteOnChannelOne = kNoteOn;
constexpr uint8_t kOscillatorResetController = 123;
constexpr uint8_t kHighestTunedNote = 119;

} // namespace

void Converter::prepare(double sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    if (lfo.sampleRate() != rate) {
        lfo.setSampleRate(rate);
    }
}

void Converter::controlMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    switch (status & 0xF0) {
    case kNoteOff:
        engine.setScaleNote(data1 % Engine::kPitchClassCount, false);
        break;
    case kNoteOn:
        if (status == kNoteOnChannelOne) {
            // The sweep starts again on every note; notes above the tuned range keep the
            // frequency.
            lfo.restart();
            // Without this check noteToFrequency's -1 would reach the oscillator as -0.25 Hz.
            if (data1 <= kHighestTunedNote) {
                lfo.setFrequency(static_cast<float>(noteToFrequency(data1) / 4.0));
            }
        } else {
            // Velocity 0 counts as a note-off and clears the pitch class.
            engine.setScaleNote(data1 % Engine::kPitchClassCount, data2 != 0);
        }
        break;
    case kControlChange:
        if (data1 == kOscillatorResetController) {
            lfo.reset();
        }
        break;
    default:
        break;
    }
}

float Converter::noteToFrequency(float note) {
    if (note < 0.0f || note > kHighestTunedNote) {
        return -1.0f;
    }
    // Twelve notes double the frequency: 69 gives 440 * 2^(12/12) = 880 Hz, 45 gives 220 Hz.
    return static_cast<float>(440.0 * std::exp2((double{note} - 57.0) / 12.0));
}
