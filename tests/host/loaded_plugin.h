// A fresh instance of the built plug-in, loaded from its library file as a host loads it.
#pragma once

#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorbel::test {

inline PluginLibrary& builtLibrary() {
    static std::unique_ptr<PluginLibrary> library = [] {
        std::string error;
        auto loaded = PluginLibrary::open(VORBEL_PLUGIN_FILE, error);
        if (!loaded) {
            ADD_FAILURE() << VORBEL_PLUGIN_FILE << ": " << error;
            std::abort();
        }
        return loaded;
    }();
    return *library;
}

class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host.open(builtLibrary().entry()), nullptr); }

    vst::AEffect* effect() const { return host.effect(); }
    float getParameter(int32_t index) const { return effect()->getParameter(effect(), index); }
    void setParameter(int32_t index, float value) const {
        effect()->setParameter(effect(), index, value);
    }

    RecordingHost host;
};

} // namespace vorbel::test
