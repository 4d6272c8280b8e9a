// What the VST 2.x binding needs of a device beyond its table and engine: the identity hosts show
// and store, and how to make and end an instance of the device. The binding knows no device; each
// plug-in library defines createEffect (vst/effect_factory.h) with the device it carries.
#pragma once

#include "core/device.h"
#include "core/midi_devices.h"

#include <cstdint>
#include <span>

struct Vst2Identity {
    // The effect's and the product's name, and the vendor (at most 63 characters each).
    const char* name;
    const char* vendor;
    // The identifier hosts store in projects and program files.
    int32_t uniqueId;
    // The output pin's label, followed by its number.
    const char* pinLabel;
    // Labels that hosts of the first plug-in generation ask for past the parameter count.
    std::span<const char* const> labelsBeyondTable;
};

struct Vst2Device {
    Vst2Identity identity;
    // A new device that may drive the binding's MIDI port through `devices`, ended by destroy;
    // both on a host thread. create throws std::bad_alloc when there is no memory for one.
    Device* (*create)(MidiDevices& devices);
    void (*destroy)(Device* device);
};
