// The VST 3 bundle of vorbel's drum trigger: its identity and its device.
#include "trigger_device/trigger_device.h"
#include "trigger_device/trigger_identity.h"
#include "vst3/vst3_device.h"

namespace {

constexpr Vst3Device kTrigger = {
    {
        {kTriggerVst3ClassId[0], kTriggerVst3ClassId[1], kTriggerVst3ClassId[2],
         kTriggerVst3ClassId[3]},
        kTriggerName,
        kTriggerVendor,
        "",
        "",
        VORBEL_VERSION,
        "Fx|Analyzer",
        {kTriggerStateTag[0], kTriggerStateTag[1], kTriggerStateTag[2], kTriggerStateTag[3]},
        -1,
    },
    &createTriggerDevice,
    &destroyTriggerDevice,
};

} // namespace

const Vst3Device& vst3Device() {
    return kTrigger;
}
