/*
 * Loads the shared library inside a VST 3 bundle, starts it and keeps its factory until the module
 * is destroyed. The helpers load, find and unload have one version for Windows and one for systems
 * with dlfcn, and the rest is built on them. Opening looks up the factory function, calls the
 * module entry and then asks for the factory, and a failure at any of these steps unloads the
 * library again. Destruction goes the other way: the factory is released, the module exit is
 * called if there is one, and the library is unloaded last.
 */
#include "vst3/vst3_module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>

namespace vst3_test {

namespace {

using FactoryEntry = Steinberg::IPluginFactory*(PLUGIN_API*)();

#if defined(_WIN32)
using ModuleEntry = bool (*)();
using ModuleExit = bool (*)();
constexpr const char* kModuleEntry = "InitDll";
constexpr const char* kModuleExit = "ExitDll";

void* load(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = path + ": cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    }
    return module;
}

template <class Function> Function find(void* handle, const char* name) {
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), name);
    Function function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    // The pointer's bytes are copied across, which the assertion above allows by holding both
    // sizes equal. A missing export stays null.
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

void unload(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
using ModuleEntry = bool (*)(void*);
using ModuleExit = bool (*)();
constexpr const char* kModuleEntry = "ModuleEntry";
constexpr const char* kModuleExit = "ModuleExit";

void* load(const std::string& path, std::string& error) {
    // RTLD_NOW resolves undefined functions at once, so a missing one fails here and not at its
    // first call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror also clears it, so the result is kept and not asked for twice. It may be
        // null, hence the text of our own.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : path + ": cannot be loaded";
    }
    return handle;
}

template <class Function> Function find(void* handle, const char* name) {
    return reinterpret_cast<Function>(dlsym(handle, name));
}

void unload(void* handle) {
    dlclose(handle);
}
#endif

bool enter(void* handle) {
    const auto entry = find<ModuleEntry>(handle, kModuleEntry);
#if defined(_WIN32)
    // On Windows the entry is optional: a library without it passes, and only one that returns
    // false is refused.
    return entry == nullptr || entry();
#else
    // Linux hosts must call it, with the library's handle.
    return entry != nullptr && entry(handle);
#endif
}

} // namespace

std::string Vst3Module::libraryPath(const std::string& bundle) {
    return bundle + "/Contents/" VORBEL_VST3_ARCHITECTURE "/" + VORBEL_VST3_LIBRARY_NAME;
}

std::unique_ptr<Vst3Module> Vst3Module::open(const std::string& bundle, std::string& error) {
    void* handle = load(libraryPath(bundle), error);
    if (handle == nullptr) {
        return nullptr;
    }
    // Looked up before the module entry runs, so a library without a factory is never started.
    const auto factoryEntry = find<FactoryEntry>(handle, "GetPluginFactory");
    if (factoryEntry == nullptr) {
        error = "exports no GetPluginFactory";
    } else if (!enter(handle)) {
        error = std::string(kModuleEntry) + " refused or is missing";
    } else if (Steinberg::IPluginFactory* factory = factoryEntry(); factory == nullptr) {
        error = "GetPluginFactory gave no factory";
    } else {
        // The constructor is private, so std::make_unique could not call it.
        return std::unique_ptr<Vst3Module>(new Vst3Module(handle, factory));
    }
    unload(handle);
    return nullptr;
}

Vst3Module::~Vst3Module() {
    // The factory's code lives in the library, so its reference must go back before the module
    // exit and the unloading.
    factory_->release();
    if (const auto exit = find<ModuleExit>(handle_, kModuleExit)) {
        exit();
    }
    unload(handle_);
}

} // namespace vst3_test
