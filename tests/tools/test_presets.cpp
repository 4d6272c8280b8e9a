/*
 * Covers the way from a preset to a list of settings. parsePreset reads lines of text, findPresets
 * lists a folder, and readPreset accepts either a preset's name or the path of a file, which may
 * also be a VST program file. Each setting carries an origin, so that a later error can name the
 * preset and, for text, the line. The tests that need files write them into a temporary folder.
 */
#include "render/presets.h"
#include "render/render_error.h"
#include "vst/program_file.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

TEST(Presets, ReadNameValueLinesAndSkipCommentsAndBlanks) {
    const auto settings = parsePreset("# Title line\n\n  status msg = note \r\n"
                                      "# another comment\ncc msg=11\nx=a=b\n"
                                      "--raw range min=0.5\n--set shift=-12\n",
                                      "preset p");
    const std::vector<ParameterSetting> expected = {
        {"status msg", "note", false, "preset p, line 3"},
        {"cc msg", "11", false, "preset p, line 5"},
        {"x", "a=b", false, "preset p, line 6"},
        {"range min", "0.5", true, "preset p, line 7"},
        {"shift", "-12", false, "preset p, line 8"},
    };
    EXPECT_EQ(settings, expected);
}

TEST(Presets, RefuseAMalformedLineByItsNumber) {
    // Three ways to be malformed: no equals sign, nothing before it, and a --raw prefix followed
    // by a value alone.
    for (const char* text : {"cc msg=11\nnovalue\n", "a=1\n\n=3\n", "--raw 0.5\n"}) {
        try {
            parsePreset(text, "preset p");
            ADD_FAILURE() << "accepted " << text;
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(", line "), std::string::npos);
            EXPECT_NE(std::string(error.what()).find("expected NAME=VALUE"), std::string::npos);
        }
    }
}

// The test framework builds a new fixture for each test, so no test sees another's presets.
class PresetFolder : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { folder.write(name, text); }
    test::TemporaryFolder folder;
};

TEST_F(PresetFolder, ListsPresetFilesByNameWithTheirFirstComment) {
    // Written before a.preset, so the expected order comes from sorting. The description is the
    // first comment even when a setting stands above it.
    write("b.preset", "x=1\n# second\n");
    write("a.preset", "# first\nx=1\n");
    write("notes.txt", "# not a preset\n");
    const std::vector<PresetInfo> presets = findPresets(folder.path());
    // Fatal on a mismatch, because the lines below index into the list.
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "a");
    EXPECT_EQ(presets[0].description, "first");
    EXPECT_EQ(presets[1].name, "b");
    EXPECT_EQ(presets[1].description, "second");
}

TEST_F(PresetFolder, FindsAPresetByNameOrByItsFile) {
    write("a.preset", "x=1\n");
    EXPECT_EQ(readPreset("a", folder.path()).settings.front().value, "1");
    const std::string file = (folder.path() / "a.preset").string();
    // A path to a file is read directly, so the preset folder may be one that does not exist.
    EXPECT_EQ(readPreset(file, "/nonexistent").settings.front().origin,
              "preset " + file + ", line 1");
    try {
        // Nothing resembles this name, so the message lists the presets there are; at this point
        // that is just "a".
        readPreset("missing", folder.path());
        ADD_FAILURE() << "found a preset that is not there";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find("the presets are \"a\""), std::string::npos)
            << error.what();
    }
    write("drum-notes.preset", "x=1\n");
    try {
        // One letter short of an existing name, which is close enough for a suggestion at the end
        // of the message.
        readPreset("drum-note", folder.path());
        ADD_FAILURE() << "found a preset that is not there";
    } catch (const UsageError& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with("; did you mean \"drum-notes\"?"))
            << error.what();
    }
}

TEST_F(PresetFolder, APathThatIsThereButNoFileIsSaidToBeWhatItIs) {
    write("a.preset", "x=1\n");
    // The kind of file has to be checked before reading: /dev/zero never ends, so an attempt to
    // read it whole would not come back.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/null", "--preset /dev/null: is not a regular file, so no preset file"},
        {"/dev/zero", "--preset /dev/zero: is not a regular file, so no preset file"},
        {folder.path().string(),
         "--preset " + folder.path().string() + ": is a folder, not a preset file"},
    };
    for (const auto& [path, message] : cases) {
        try {
            readPreset(path, folder.path());
            ADD_FAILURE() << "read a preset from " << path;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST_F(PresetFolder, ReadsAVstProgramFileAsRawValuesByIndexButTheOutput) {
    // A host's .fxp of three parameters, the last of them the plug-in's output.
    const std::string bytes = vst::programFileBytes({0x56524C42, 1, "mine", {0.25f, 0.1f, 0.7f}});
    write("mine.fxp", bytes);
    const std::string file = (folder.path() / "mine.fxp").string();
    const PresetSettings preset = readPreset(file, folder.path());
    // Each parameter is named by its index and its value is raw. Nine significant digits are
    // enough to give back the same float, so 0.1f appears as 0.100000001. The third value, 0.7,
    // belongs to the output and is left out. The origin has no line number, as the file has no
    // lines.
    const std::vector<ParameterSetting> expected = {
        {"0", "0.25", true, "preset " + file},
        {"1", "0.100000001", true, "preset " + file},
    };
    EXPECT_EQ(preset.settings, expected);
    EXPECT_EQ(preset.effectId, 0x56524C42);
    // As with text presets, a path works without the preset folder.
    EXPECT_EQ(readPreset((folder.path() / "mine.fxp").string(), "/nonexistent").effectId,
              preset.effectId);
}

TEST_F(PresetFolder, RefusesAProgramFileThatHoldsNoValuesByWhatItIs) {
    // The explicit length of 12 keeps the zero bytes, at the first of which a plain C string would
    // end. The literal is split after \x34 because the F that follows is a hexadecimal digit and
    // would otherwise join the escape.
    write("chunk.fxp", std::string("CcnK\0\0\0\x34"
                                   "FxCh",
                                   12) +
                           std::string(60, '\0'));
    try {
        readPreset((folder.path() / "chunk.fxp").string(), folder.path());
        ADD_FAILURE() << "read a chunk as values";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find("chunk.fxp: holds its program as an opaque chunk"),
                  std::string::npos)
            << error.what();
    }
}

TEST(Presets, LiveInShareBesideTheProgramsFolder) {
    // The program's file name and its folder are taken off, leaving /usr, and share/vorbel/presets
    // is added.
    EXPECT_EQ(presetFolderFor("/usr/bin/vorbel-render"),
              std::filesystem::path("/usr/share/vorbel/presets"));
}

} // namespace
} // namespace vorbel::render
