/*
 * Holds the fixed list of devices that --device chooses from. renderDevice searches it by exact
 * name and deviceNames lists it for the error message, so a new row reaches both without further
 * changes.
 */
#include "render/render_device.h"

#include "converter/converter.h"
#include "render/render_error.h"
#include "trigger_device/trigger_device.h"

#include <array>
#include <span>

namespace vorbel::render {

namespace {

ParameterTableView triggerTable() {
    return ParameterTableView(std::span<const ParameterRow<TriggerState>>(triggerRows()));
}

// Each row stores the function, not its table, so no table is built during static initialisation.
// References handed out by renderDevice stay valid for the whole run.
const std::array<RenderDevice, 2> kDevices = {{
    {"converter", "vorbel", "vorbel.so", "presets", &converterTable},
    {"trigger", "vorbel trigger", "vorbel-trigger.so", "trigger-presets", &triggerTable},
}};

} // namespace

const RenderDevice& renderDevice(std::string_view name) {
    for (const RenderDevice& device : kDevices) {
        if (name == device.name) {
            return device;
        }
    }
    throw UsageError("--device " + std::string(name) + ": expected one of " + deviceNames());
}

std::string deviceNames() {
    std::string names;
    for (const RenderDevice& device : kDevices) {
        names += (names.empty() ? "" : ", ") + std::string(device.name);
    }
    return names;
}

} // namespace vorbel::render
