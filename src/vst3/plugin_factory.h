// The module's factory: one class, the device's audio effect, which is its own controller.
#pragma once

#include "vst3/vst3_device.h"
#include "vst3_interfaces/com_object.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace vst3_binding {

using namespace Steinberg;

class PluginFactory final : public vst3_com::ComObject<IPluginFactory3> {
public:
    // The factory of this module, shared while any host holds it: a new reference each call.
    static IPluginFactory* shared();

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    tresult PLUGIN_API createInstance(FIDString classId, FIDString interfaceId,
                                      void** object) override;
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult PLUGIN_API setHostContext(FUnknown*) override { return kResultOk; }

private:
    explicit PluginFactory(const Vst3Device& device) : device_(device) {}
    ~PluginFactory() override;
    void* otherInterface(const TUID wanted) override;

    const Vst3Device& device_;
};

} // namespace vst3_binding
