// Loads a plug-in library the way a host does: open the file, find the exported entry point.
#pragma once

#include "vst/vst_abi.h"

#include <memory>
#include <string>

namespace vorbel {

using PluginEntry = vst::AEffect*(VST_CALLBACK*)(vst::HostCallback host);

class PluginLibrary {
public:
    // Empty with the reason in `error` when the file cannot be loaded or exports no entry point.
    static std::unique_ptr<PluginLibrary> open(const std::string& path, std::string& error);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    PluginEntry entry() const { return entry_; }

private:
    PluginLibrary(void* handle, PluginEntry entryPoint) : handle_(handle), entry_(entryPoint) {}
    void* handle_;
    PluginEntry entry_;
};

} // namespace vorbel
