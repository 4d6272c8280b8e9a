// The exported descriptor: the one plug-in of the bundle (the device lv2Device() names), its URI
// and the calls of its instances.
#include "lv2/device_effect.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <new>

namespace {

Lv2DeviceEffect& effectOf(LV2_Handle instance) {
    return *static_cast<Lv2DeviceEffect*>(instance);
}

const LV2_URID_Map* findMap(const LV2_Feature* const* features) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0 && (*features)->data != nullptr) {
            return static_cast<const LV2_URID_Map*>((*features)->data);
        }
    }
    return nullptr;
}

// Refused, as the description says, without the URID map and for a sample rate that is not a
// positive finite number.
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findMap(features);
    if (map == nullptr || !Lv2DeviceEffect::acceptsSampleRate(sampleRate)) {
        return nullptr;
    }
    // No exception may cross into the host.
    try {
        return new Lv2DeviceEffect(sampleRate, *map, lv2Device());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    effectOf(instance).connectPort(port, data);
}

void activate(LV2_Handle instance) {
    effectOf(instance).activate();
}

void run(LV2_Handle instance, uint32_t frames) {
    effectOf(instance).run(frames);
}

void deactivate(LV2_Handle instance) {
    effectOf(instance).deactivate();
}

void cleanup(LV2_Handle instance) {
    delete &effectOf(instance);
}

const void* extensionData(const char*) {
    return nullptr;
}

const LV2_Descriptor kDescriptor = {
    lv2Device().uri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
