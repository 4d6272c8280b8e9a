/*
 * Loads a shared object with dlopen and looks up its entry point by name. The object stays loaded
 * as long as the PluginLibrary lives, so effects made through entry() must be closed before it is
 * destroyed.
 */
#include "loader/plugin_library.h"

#include <dlfcn.h>

namespace vorbel {

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
    // RTLD_NOW makes unresolved functions fail here, with a reason, instead of at their first
    // call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot be loaded";
        return nullptr;
    }
    // Newer hosts look up VSTPluginMain first; older ones only know main.
    void* symbol = dlsym(handle, "VSTPluginMain");
    if (symbol == nullptr) {
        symbol = dlsym(handle, "main");
    }
    if (symbol == nullptr) {
        dlclose(handle);
        error = "exports no VST entry point (VSTPluginMain or main)";
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(
        new PluginLibrary(handle, reinterpret_cast<PluginEntry>(symbol)));
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}

} // namespace vorbel
