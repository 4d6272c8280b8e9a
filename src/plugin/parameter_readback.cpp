/*
 * Answers a host's question for a parameter value with what is in effect, brought back to 0 to 1.
 * getParameter picks the reader from kReaders by index, limits its answer and stores it, so a read
 * can change parameterValues_. Readers for settings held by the engine, the oscillator or the port
 * undo the scaling used when the value was applied; the others start from the stored value. The
 * current program is not touched by a read.
 */
#include "parameters/rounding.h"
#include "plugin/uPlugin.h"

namespace {

float flag(bool on) {
    return on ? 1.0f : 0.0f;
}

// With fewer than two devices there is no step between them, and the answer is 0.
float deviceFraction(uint32_t device, uint32_t count) {
    // With three devices, index 1 gives 0.5. The test also keeps the divisor from being 0 or, with
    // no devices, from wrapping round to a huge unsigned number.
    return count < 2 ? 0.0f : static_cast<float>(static_cast<double>(device) / (count - 1));
}

} // namespace

// One read-back per parameter, in index order: the value that is in effect.
const std::array<APlugin::Reader, kParameterCount> APlugin::kReaders = {
    &APlugin::readBypass,        &APlugin::readMidiChannel,  &APlugin::readStatusMode,
    &APlugin::readStored,        &APlugin::readStored,       &APlugin::readStored,
    &APlugin::readStored,        &APlugin::readStored,       &APlugin::readQuantized,
    &APlugin::readPolyphony,     &APlugin::readQuantized,    &APlugin::readScaleNote,
    &APlugin::readScaleNote,     &APlugin::readScaleNote,    &APlugin::readScaleNote,
    &APlugin::readScaleNote,     &APlugin::readScaleNote,    &APlugin::readScaleNote,
    &APlugin::readScaleNote,     &APlugin::readScaleNote,    &APlugin::readScaleNote,
    &APlugin::readScaleNote,     &APlugin::readScaleNote,    &APlugin::readStored,
    &APlugin::readStored,        &APlugin::readLfoSweep,     &APlugin::readStored,
    &APlugin::readStored,        &APlugin::readLfoWaveform,  &APlugin::readLfoPhase,
    &APlugin::readInputDevice,   &APlugin::readInputEnabled, &APlugin::readOutputDevice,
    &APlugin::readOutputEnabled, &APlugin::readQuantized,
};

float APlugin::getParameter(int32_t index) {
    if (index < 0) {
        return 0.0f;
    }
    // Indices past the table read the last entry, the output value.
    if (index > kOutputParameter) {
        index = kOutputParameter;
    }
    float answer = (this->*kReaders[index])(index);
    // NaN fails both comparisons with a number and so ends as 0 through the negated test; an index
    // beyond the last device gives more than 1 and ends as 1.
    if (answer > 1.0f) {
        answer = 1.0f;
    } else if (!(answer > 0.0f)) {
        answer = 0.0f;
    }
    // The stored value follows what is in effect, so that a later re-application (resume, a
    // status mode change) applies what the host was shown.
    if (parameterValues_[index] != answer) {
        parameterValues_[index] = answer;
    }
    return answer;
}

float APlugin::readStored(int32_t index) const {
    return parameterValues_[index];
}
// Used for the controller number, the velocity and the output value. Since getParameter stores the
// answer, the quantized value replaces the finer one the host had set.
float APlugin::readQuantized(int32_t index) const {
    return quantize(parameterValues_[index], 127);
}
float APlugin::readBypass(int32_t) const {
    return flag(engine_.bypass());
}
float APlugin::readMidiChannel(int32_t) const {
    // Undoes the factor 15 of applyMidiChannel: channel 3 gives 0.2, which applies as 3 again.
    return static_cast<float>(engine_.channel() / 15.0);
}
float APlugin::readStatusMode(int32_t) const {
    return static_cast<float>(engine_.statusMode() / 4.0);
}
float APlugin::readPolyphony(int32_t) const {
    // Undoes the factor 23 of applyPolyphony, so mono reads 0 and the largest setting 1.
    return static_cast<float>(engine_.polyphony() / 23.0);
}
float APlugin::readScaleNote(int32_t index) const {
    // The answer is exactly 0 or 1, well to either side of the 0.5 at which applyScaleNote
    // switches.
    return flag(engine_.scaleNote(index - kFirstScaleParameter));
}
float APlugin::readLfoSweep(int32_t) const {
    return static_cast<float>(lfo_.sweepTime() / 10.0);
}
float APlugin::readLfoWaveform(int32_t) const {
    // The cast avoids an integer division, which would give 0 for all but the last waveform. With
    // a single waveform this is 0 / 0, a NaN that getParameter turns into 0.
    return static_cast<float>(static_cast<double>(lfo_.waveformIndex()) /
                              (lfo_.waveformCount() - 1));
}
float APlugin::readLfoPhase(int32_t) const {
    return lfo_.getPhase();
}
float APlugin::readInputDevice(int32_t) const {
    return deviceFraction(midiPort_.inputDevice(), midiPort_.inputDeviceCount());
}
float APlugin::readInputEnabled(int32_t) const {
    return flag(midiPort_.inputEnabled());
}
float APlugin::readOutputDevice(int32_t) const {
    return deviceFraction(midiPort_.outputDevice(), midiPort_.outputDeviceCount());
}
float APlugin::readOutputEnabled(int32_t) const {
    return flag(midiPort_.outputEnabled());
}
