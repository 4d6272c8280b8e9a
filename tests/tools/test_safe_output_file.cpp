#include "render/render_error.h"
#include "render/safe_output_file.h"

#include "temporary_folder.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vorbel::render {
namespace {

using test::readFile;
using Names = std::set<std::string>;

class SafeOutputFileTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
};

TEST_F(SafeOutputFileTest, AppearsUnderItsNameOnlyWhenCommitted) {
    SafeOutputFile output(folder / "out.mid");
    std::fputs("complete", output.file());
    std::fflush(output.file());
    EXPECT_EQ(folder.names().count("out.mid"), 0u);
    EXPECT_EQ(folder.names().size(), 1u);
    output.finishWriting();
    output.publish();
    EXPECT_EQ(folder.names(), Names{"out.mid"});
    EXPECT_EQ(readFile(folder / "out.mid"), "complete");
}

TEST_F(SafeOutputFileTest, LeavesNothingAndAnExistingFileAloneWhenNotCommitted) {
    folder.write("out.mid", "the old one");
    {
        SafeOutputFile output(folder / "out.mid");
        std::fputs("half", output.file());
    }
    EXPECT_EQ(folder.names(), Names{"out.mid"});
    EXPECT_EQ(readFile(folder / "out.mid"), "the old one");
}

TEST_F(SafeOutputFileTest, ReplacesAnExistingFileWithTheModeOfANewOne) {
    folder.write("out.mid", "the old one");
    const mode_t previous = umask(022);
    SafeOutputFile output(folder / "out.mid");
    std::fputs("new", output.file());
    output.finishWriting();
    output.publish();
    umask(previous);
    EXPECT_EQ(readFile(folder / "out.mid"), "new");
    struct stat status {};
    ASSERT_EQ(stat((folder / "out.mid").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(SafeOutputFileTest, NamesTheOutputAndTheReasonWhenTheFolderTakesNoFile) {
    const std::string path = folder / "missing/out.mid";
    try {
        SafeOutputFile output(path);
        ADD_FAILURE() << "created a file for " << output.path();
    } catch (const RenderError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": cannot be written in folder " +
                                                 (folder / "missing") +
                                                 " (No such file or directory)");
        EXPECT_EQ(error.exitStatus(), kFailureStatus);
    }
}

TEST_F(SafeOutputFileTest, RefusesTheInputByAnyNameAndWhatIsNoFile) {
    folder.write("in.wav", "audio");
    folder.write("other.mid", "x");
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_hard_link(folder / "in.wav", folder / "hard.wav");
    std::filesystem::create_symlink(folder / "in.wav", folder / "soft.wav");
    const std::string input = folder / "in.wav";
    const std::pair<std::string, const char*> refused[] = {
        {input, "is the input file"},
        {(folder.path() / "sub" / ".." / "in.wav").string(), "is the input file"},
        {folder / "hard.wav", "is the input file"},
        {folder / "soft.wav", "is the input file"},
        {folder / "sub", "is a folder"},
        {"/dev/null", "is not a regular file"},
    };
    for (const auto& [output, reason] : refused) {
        try {
            refuseAsOutput(input, output);
            ADD_FAILURE() << "accepted " << output;
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()).find(output + ": " + reason), 0u) << error.what();
        }
    }
    EXPECT_NO_THROW(refuseAsOutput(input, folder / "other.mid"));
    EXPECT_NO_THROW(refuseAsOutput(input, folder / "new.mid"));
}

} // namespace
} // namespace vorbel::render
