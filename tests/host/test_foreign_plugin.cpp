// Reads a plug-in that we did not write through our own record layout: if a field sat at the
// wrong place, its counts, names or flags would come out as garbage.
#include "loader/plugin_host.h"
#include "support/unavailable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vorbel::test {
namespace {

const char* kForeignPlugin = "/usr/lib/vst/3BandEQ-vst.so";

TEST(ForeignPlugin, ReadsNameCountsFlagsAndParameterNames) {
    if (!std::filesystem::exists(kForeignPlugin)) {
        VORBEL_UNAVAILABLE(std::string(kForeignPlugin) +
                           " is missing (Debian package dpf-plugins-vst)");
    }
    std::string error;
    auto library = PluginLibrary::open(kForeignPlugin, error);
    ASSERT_TRUE(library) << error;
    PluginHost host;
    vst::AEffect* effect = host.open(library->entry());
    ASSERT_NE(effect, nullptr);

    EXPECT_EQ(effect->magic, vst::kEffectMagic);
    EXPECT_EQ(host.text(vst::effGetEffectName), "3 Band EQ");
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 6);
    EXPECT_TRUE(effect->flags & vst::effFlagsCanReplacing);
    EXPECT_FALSE(effect->flags & vst::effFlagsIsSynth);
    EXPECT_EQ(host.text(vst::effGetParamName, 0), "Low");
    EXPECT_EQ(host.text(vst::effGetParamName, 3), "Master");
    EXPECT_NE(effect->processReplacing, nullptr);
    host.close();
}

} // namespace
} // namespace vorbel::test
