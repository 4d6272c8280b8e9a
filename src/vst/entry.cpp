// The library's exported entry point. Older hosts look up `main`, newer ones `VSTPluginMain`;
// both names lead to this one function, and nothing else leaves the library.
#include "vst/effect_factory.h"
#include "vst/float_environment.h"

#if defined(_WIN32)
#define VORBEL_EXPORT
#else
#define VORBEL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VORBEL_EXPORT vst::AEffect* VST_CALLBACK VSTPluginMain(vst::HostCallback host) {
    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    FloatEnvironmentGuard guard;
    // No exception may cross into the host.
    try {
        return createEffect(host)->getAeffect();
    } catch (...) {
        return nullptr;
    }
}

#if !defined(_WIN32)
// A C++ program may not declare a function called main with this signature, so the second name
// is given at the assembler level; the Windows build names it in its export table instead.
extern "C" VORBEL_EXPORT vst::AEffect* legacyMain(vst::HostCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
