/*
 * Checks where findPluginNextTo looks for vorbel.so, starting from the path of the tool. The order
 * is the tool's own folder, the folder above, then lib/vst under that one. Each test adds files
 * step by step, so that a nearer place takes over from a farther one that still has the file.
 */
#include "render/plugin_locator.h"
#include "render/render_error.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

class PluginLocatorTest : public ::testing::Test {
protected:
    // The folder must exist before a test writes a file into it.
    void SetUp() override { std::filesystem::create_directory(folder.path() / "tools"); }
    // No test creates this file; its path alone is the starting point.
    std::filesystem::path tool() const { return folder.path() / "tools" / "vorbel-render"; }
    test::TemporaryFolder folder;
};

TEST_F(PluginLocatorTest, PrefersTheToolsOwnFolderToTheOneAbove) {
    folder.write("vorbel.so", "");
    EXPECT_EQ(findPluginNextTo(tool()), folder / "vorbel.so");
    folder.write("tools/vorbel.so", "");
    EXPECT_EQ(findPluginNextTo(tool()), folder / "tools/vorbel.so");
}

TEST_F(PluginLocatorTest, FindsTheInstalledPluginBesideTheToolsFolder) {
    std::filesystem::create_directories(folder.path() / "lib/vst");
    folder.write("lib/vst/vorbel.so", "");
    EXPECT_EQ(findPluginNextTo(tool()), folder / "lib/vst/vorbel.so");
    folder.write("vorbel.so", "");
    EXPECT_EQ(findPluginNextTo(tool()), folder / "vorbel.so");
}

TEST_F(PluginLocatorTest, NamesEveryPlaceWhenNoneHasIt) {
    try {
        findPluginNextTo(tool());
        ADD_FAILURE() << "found a plug-in";
    } catch (const RenderError& error) {
        // The whole message is compared, so the places must be listed in the order they are
        // searched.
        EXPECT_EQ(std::string(error.what()),
                  "vorbel.so: not found in " + (folder / "tools") + ", " + folder.path().string() +
                      " or " + (folder / "lib/vst") + "; give its path with --plugin");
    }
}

} // namespace
} // namespace vorbel::render
