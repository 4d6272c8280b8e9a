// The converter's MIDI devices: the port this binding owns.
#include "parameters/copy_text.h"
#include "plugin/uPlugin.h"

// Like the methods below, it forwards to one half of the port; whatever is not the input side
// counts as output.
uint32_t APlugin::count(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDeviceCount() : midiPort_.outputDeviceCount();
}

uint32_t APlugin::selected(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDevice() : midiPort_.outputDevice();
}

void APlugin::select(DeviceSide side, uint32_t index) {
    if (side == DeviceSide::input) {
        midiPort_.selectInputDevice(index);
    } else {
        midiPort_.selectOutputDevice(index);
    }
}

void APlugin::name(DeviceSide side, char* text, std::size_t size) const {
    const MidiDeviceName device =
        side == DeviceSide::input ? midiPort_.inputDeviceName() : midiPort_.outputDeviceName();
    // The name is held in a local, so its characters stay valid during the copy. size includes the
    // terminator and must be at least 1: a size of 64 leaves room for 63 characters.
    copyText(text, device.characters.data(), static_cast<int32_t>(size - 1));
}

bool APlugin::enabled(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputEnabled() : midiPort_.outputEnabled();
}

void APlugin::setEnabled(DeviceSide side, bool on) {
    if (side == DeviceSide::input) {
        midiPort_.setInputEnabled(on);
    } else {
        midiPort_.setOutputEnabled(on);
    }
}
