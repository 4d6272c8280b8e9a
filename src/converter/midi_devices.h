// The hardware MIDI devices as the converter's parameters drive them. The VST 2.x binding gives
// the converter its port; a binding whose host routes MIDI itself gives none.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DeviceSide { input, output };

class MidiDevices {
public:
    virtual uint32_t count(DeviceSide side) const = 0;
    virtual uint32_t selected(DeviceSide side) const = 0;
    // An index that names no device, or the one selected, changes nothing.
    virtual void select(DeviceSide side, uint32_t index) = 0;
    // Writes the selected device's name, at most size - 1 characters and a zero.
    virtual void name(DeviceSide side, char* text, std::size_t size) const = 0;
    virtual bool enabled(DeviceSide side) const = 0;
    virtual void setEnabled(DeviceSide side, bool on) = 0;

protected:
    ~MidiDevices() = default;
};
