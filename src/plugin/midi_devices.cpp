// The MIDI devices that the device may drive: the port this binding owns.
#include "parameters/copy_text.h"
#include "plugin/vst2_effect.h"

uint32_t Vst2Effect::count(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDeviceCount() : midiPort_.outputDeviceCount();
}

uint32_t Vst2Effect::selected(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDevice() : midiPort_.outputDevice();
}

void Vst2Effect::select(DeviceSide side, uint32_t index) {
    if (side == DeviceSide::input) {
        midiPort_.selectInputDevice(index);
    } else {
        midiPort_.selectOutputDevice(index);
    }
}

void Vst2Effect::name(DeviceSide side, char* text, std::size_t size) const {
    const MidiDeviceName device =
        side == DeviceSide::input ? midiPort_.inputDeviceName() : midiPort_.outputDeviceName();
    copyText(text, device.characters.data(), static_cast<int32_t>(size - 1));
}

bool Vst2Effect::enabled(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputEnabled() : midiPort_.outputEnabled();
}

void Vst2Effect::setEnabled(DeviceSide side, bool on) {
    if (side == DeviceSide::input) {
        midiPort_.setInputEnabled(on);
    } else {
        midiPort_.setOutputEnabled(on);
    }
}
