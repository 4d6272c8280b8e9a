// The parameter table's view of the effect beyond the engine and the oscillator: the stored
// values and the port.
#include "plugin/uPlugin.h"

float APlugin::storedValue(Parameter parameter) const {
    return parameterValues_[indexOf(parameter)];
}

// Changes the stored value alone: it is neither limited to 0 to 1 nor applied, and the current
// program keeps its own value.
void APlugin::setStoredValue(Parameter parameter, float value) {
    parameterValues_[indexOf(parameter)] = value;
}

float APlugin::sampleRate() const {
    return sampleRate_;
}

// True only while resume() sets all parameters again, which lets an operation tell that from a new
// value set by the host.
bool APlugin::resuming() const {
    return resuming_;
}

uint32_t APlugin::deviceCount(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDeviceCount() : midiPort_.outputDeviceCount();
}

uint32_t APlugin::device(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDevice() : midiPort_.outputDevice();
}

// Only switches the device. Notes still sounding are not ended here, so a caller that wants them
// silenced calls sendAllNotesOff first.
void APlugin::selectDevice(DeviceSide side, uint32_t index) {
    if (side == DeviceSide::input) {
        midiPort_.selectInputDevice(index);
    } else {
        midiPort_.selectOutputDevice(index);
    }
}

void APlugin::deviceName(DeviceSide side, char* text, std::size_t size) const {
    // The local copy keeps the characters alive until they have been copied out.
    const MidiDeviceName name =
        side == DeviceSide::input ? midiPort_.inputDeviceName() : midiPort_.outputDeviceName();
    // One place is kept for the terminating zero, so size must be at least 1.
    copyText(text, name.characters.data(), static_cast<int32_t>(size - 1));
}

bool APlugin::deviceEnabled(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputEnabled() : midiPort_.outputEnabled();
}

void APlugin::setDeviceEnabled(DeviceSide side, bool on) {
    if (side == DeviceSide::input) {
        midiPort_.setInputEnabled(on);
    } else {
        midiPort_.setOutputEnabled(on);
    }
}
