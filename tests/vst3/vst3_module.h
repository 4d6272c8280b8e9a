// A VST 3 bundle loaded the way hosts load one: the library for this platform from the bundle's
// Contents folder, its module entry called, and the factory taken from GetPluginFactory.
#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <memory>
#include <string>

namespace vst3_test {

class Vst3Module {
public:
    // Empty, with the reason in `error`, when the library cannot be loaded, exports no factory or
    // its module entry refuses.
    static std::unique_ptr<Vst3Module> open(const std::string& bundle, std::string& error);
    // The library inside `bundle` for this build's platform.
    static std::string libraryPath(const std::string& bundle);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // The factory, with a reference of the module's own that it gives back on closing.
    Steinberg::IPluginFactory* factory() const { return factory_; }

private:
    Vst3Module(void* handle, Steinberg::IPluginFactory* factory)
        : handle_(handle), factory_(factory) {}
    void* handle_;
    Steinberg::IPluginFactory* factory_;
};

} // namespace vst3_test
