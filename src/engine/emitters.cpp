#include "plugin/uPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

// trunc(value × steps) as a MIDI value: values below 0 (a negative range offset) and NaN give 0.
int32_t truncatedSteps(float value, int32_t steps) {
    if (!(value >= 0.0f)) {
        return 0;
    }
    return std::min(static_cast<int32_t>(std::trunc(double{value} * steps)), steps);
}

uint8_t dataByte(float value) {
    return static_cast<uint8_t>(truncatedSteps(value, 127));
}

} // namespace

void APlugin::emitNothing(const float&) {}

void APlugin::finishMessage(const float& value) {
    parameterValues_[kOutputParameter] = value;
    sampleCounter_ = 0;
}

void APlugin::emitController(const float& value) {
    messageBytes_.data2 = dataByte(value);
    sendMessageEvent();
    finishMessage(value);
}

void APlugin::emitProgramOrPressure(const float& value) {
    messageBytes_.data1 = dataByte(value);
    sendMessageEvent();
    finishMessage(value);
}

// data 2 carries the top seven of the fifteen bits, data 1 the seven below them, so that the two
// bytes form the usual 14-bit wheel position.
void APlugin::emitPitchWheel(const float& value) {
    const int32_t wheel = truncatedSteps(value, 32767);
    messageBytes_.data2 = static_cast<uint8_t>(wheel >> 8);
    messageBytes_.data1 = static_cast<uint8_t>((wheel >> 1) & 0x7F);
    sendMessageEvent();
    finishMessage(value);
}

void APlugin::emitNote(const float& value) {
    const uint8_t note = dataByte(value);
    // A shift past either end of the keyboard plays its last key.
    const auto shifted = static_cast<uint8_t>(std::clamp(note + shift_.load(), 0, 127));
    if (shifted == lastNote_ || noteScaleMask_[note % 12] == 0) {
        return;
    }
    sendNoteOff(heldNotes_[ringIndex_]);
    lastNote_ = shifted;
    if (shifted >= noteThreshold_) {
        messageBytes_.data1 = shifted;
        heldNotes_[ringIndex_] = shifted;
        ringIndex_ = static_cast<uint8_t>(ringIndex_ + 1);
        if (ringIndex_ > polyphony_) {
            ringIndex_ = 0;
        }
        sendMessageEvent();
    }
    finishMessage(value);
}
