// The module's exported entry points: the factory, and the module entry and exit that Linux and
// Windows hosts call around it. The module keeps no state of its own beyond the factory.
#include "vst3/plugin_factory.h"

#include <pluginterfaces/base/fplatform.h>

#if defined(_WIN32)
#define VORBEL_VST3_EXPORT extern "C" __declspec(dllexport)
#else
#define VORBEL_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VORBEL_VST3_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return vst3_binding::PluginFactory::shared();
}

#if defined(_WIN32)
VORBEL_VST3_EXPORT bool InitDll() {
    return true;
}
VORBEL_VST3_EXPORT bool ExitDll() {
    return true;
}
#else
VORBEL_VST3_EXPORT bool ModuleEntry(void*) {
    return true;
}
VORBEL_VST3_EXPORT bool ModuleExit() {
    return true;
}
#endif
