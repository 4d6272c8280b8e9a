// What the VST 3 binding needs of a device beyond its table and engine: the identity hosts show
// and store, and how to make and end an instance of the device. The binding itself knows no
// device; each bundle defines vst3Device() for the device it carries.
#pragma once

#include "core/device.h"

#include <cstdint>

struct Vst3Identity {
    // The class identifier hosts store in projects, as the four 32-bit words of INLINE_UID.
    uint32_t classId[4];
    // The name shown in plug-in lists (at most 63 characters), the vendor, their address.
    const char* name;
    const char* vendor;
    const char* url;
    const char* email;
    const char* version;
    // Categories joined by "|", such as "Fx|Analyzer".
    const char* subCategories;
    // Four characters that open every saved state, so that the state of another device is
    // refused.
    char stateTag[4];
    // The row that is the host's bypass, or -1.
    int32_t bypassIndex;
};

struct Vst3Device {
    Vst3Identity identity;
    // A new device, ended by destroy; both run on a host thread, never on the audio thread.
    // create throws std::bad_alloc when there is no memory for one.
    Device* (*create)();
    void (*destroy)(Device* device);
};

// The device of this bundle.
const Vst3Device& vst3Device();
