/*
 * Exercises SafeOutputFile, which collects output out of sight and puts it under its final name in
 * one step. The order of calls is to write to file(), then finishWriting(), then publish(); an
 * object destroyed before publish() leaves the folder as it was. The tests also fix what happens
 * to file modes, read-only files and symbolic links. refuseAsOutput is tested last: it turns down
 * the input under whatever name and anything that is not a regular file.
 */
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

// A kill leaves whatever has a name: the unnamed file has none until it is complete, the named
// one (where the file system has no unnamed files) a hidden one.
TEST_F(SafeOutputFileTest, AppearsUnderItsNameOnlyWhenCommitted) {
    using Temporary = SafeOutputFile::Temporary;
    // The number is how many names the folder shows before publishing: none for the unnamed file,
    // one for the named temporary.
    for (const auto& [temporary, namesWhileWriting] :
         {std::pair{Temporary::unnamedWherePossible, 0u}, std::pair{Temporary::named, 1u}}) {
        // Clears away the file the previous round published, which would otherwise add to the
        // count of names.
        std::filesystem::remove(folder / "out.mid");
        SafeOutputFile output(folder / "out.mid", false, temporary);
        std::fputs("complete", output.file());
        std::fflush(output.file());
        EXPECT_EQ(folder.names().size(), namesWhileWriting);
        output.finishWriting();
        // Finishing the writing does not publish: the count is the same as before.
        EXPECT_EQ(folder.names().size(), namesWhileWriting);
        output.publish();
        // In the named case this also shows that the temporary name is gone.
        EXPECT_EQ(folder.names(), Names{"out.mid"});
        EXPECT_EQ(readFile(folder / "out.mid"), "complete");
    }
}

TEST_F(SafeOutputFileTest, LeavesNothingAndAnExistingFileAloneWhenNotCommitted) {
    folder.write("out.mid", "the old one");
    for (const auto temporary :
         {SafeOutputFile::Temporary::unnamedWherePossible, SafeOutputFile::Temporary::named}) {
        // Destroyed at the end of each round without publish(), which has to discard what was
        // written.
        SafeOutputFile output(folder / "out.mid", false, temporary);
        std::fputs("half", output.file());
        output.finishWriting();
    }
    EXPECT_EQ(folder.names(), Names{"out.mid"});
    EXPECT_EQ(readFile(folder / "out.mid"), "the old one");
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // Keeps the permission bits and drops the file type that st_mode also holds.
    return status.st_mode & 0777;
}

// The full sequence for tests that care about the result and not about the steps.
void writeAndPublish(SafeOutputFile& output, const char* contents) {
    std::fputs(contents, output.file());
    output.finishWriting();
    output.publish();
}

TEST_F(SafeOutputFileTest, ANewFileGetsTheModeOfANewFile) {
    // The mask belongs to the whole process, so it is put back afterwards. With 027 a new file
    // gets 0666 less the masked bits, which is 0640.
    const mode_t previous = umask(027);
    SafeOutputFile output(folder / "out.mid");
    writeAndPublish(output, "new");
    umask(previous);
    EXPECT_EQ(readFile(folder / "out.mid"), "new");
    EXPECT_EQ(modeOf(folder / "out.mid"), 0640u);
}

TEST_F(SafeOutputFileTest, AReplacedFileKeepsItsMode) {
    const mode_t previous = umask(022);
    // Under the mask 022 a new file would get 0644. None of these modes equals that, so each has
    // to be carried over from the old file, including bits the mask would remove, as in 0664.
    for (mode_t mode : {0600, 0640, 0664, 0755}) {
        folder.write("out.mid", "the old one");
        chmod((folder / "out.mid").c_str(), mode);
        SafeOutputFile output(folder / "out.mid");
        writeAndPublish(output, "new");
        EXPECT_EQ(readFile(folder / "out.mid"), "new");
        EXPECT_EQ(modeOf(folder / "out.mid"), mode);
    }
    umask(previous);
}

TEST_F(SafeOutputFileTest, AReadOnlyFileIsReplacedOnlyWhenAskedAndStaysReadOnly) {
    folder.write("out.mid", "the old one");
    chmod((folder / "out.mid").c_str(), 0444);
    try {
        // The constructor itself refuses, before anything is written.
        SafeOutputFile output(folder / "out.mid");
        ADD_FAILURE() << "accepted a read-only file";
    } catch (const RenderError& error) {
        EXPECT_EQ(std::string(error.what()),
                  folder / "out.mid" + ": is read-only; give --force to replace it");
    }
    // The refusal leaves no temporary file behind.
    EXPECT_EQ(folder.names(), Names{"out.mid"});
    // The true is what --force asks for. The file is replaced, but its read-only mode stays.
    SafeOutputFile output(folder / "out.mid", true);
    writeAndPublish(output, "new");
    EXPECT_EQ(readFile(folder / "out.mid"), "new");
    EXPECT_EQ(modeOf(folder / "out.mid"), 0444u);
}

TEST_F(SafeOutputFileTest, ALinkStaysALinkAndTheFileItPointsToIsReplaced) {
    std::filesystem::create_directory(folder.path() / "results");
    folder.write("results/real.mid", "the old one");
    // Differs from the 0644 of a new file, so a lost mode would show.
    chmod((folder / "results/real.mid").c_str(), 0600);
    // A relative link, a link to that link, and a link to a file not there yet.
    std::filesystem::create_symlink("results/real.mid", folder / "link.mid");
    std::filesystem::create_symlink(folder / "link.mid", folder / "link-to-link.mid");
    std::filesystem::create_symlink("results/later.mid", folder / "dangling.mid");
    // For the dangling link there is no old mode to keep, so the target is created with that of a
    // new file.
    const std::tuple<const char*, const char*, mode_t> cases[] = {
        {"link.mid", "results/real.mid", 0600},
        {"link-to-link.mid", "results/real.mid", 0600},
        {"dangling.mid", "results/later.mid", 0666 & ~022},
    };
    const mode_t previous = umask(022);
    for (const auto& [link, target, mode] : cases) {
        SafeOutputFile output(folder / link);
        // The link's own name serves as contents, which tells the second write to real.mid from
        // the first.
        writeAndPublish(output, link);
        EXPECT_TRUE(std::filesystem::is_symlink(folder / link)) << link;
        EXPECT_EQ(readFile(folder / target), link);
        EXPECT_EQ(modeOf(folder / target), mode) << link;
    }
    umask(previous);
    // Lists the top folder: the three links are still there and no temporary file has been left
    // beside them.
    EXPECT_EQ(folder.names(), (Names{"results", "link.mid", "link-to-link.mid", "dangling.mid"}));
}

TEST_F(SafeOutputFileTest, NamesTheOutputAndTheReasonWhenTheFolderTakesNoFile) {
    // The folder in this path is not created, so the error has to name it along with the system's
    // reason.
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
    // A hard link is the same file under a second path that resolves to itself, so comparing
    // resolved paths would not recognise it.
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
            // Position 0 means that the message begins with the output as the user gave it, not
            // with a resolved path.
            EXPECT_EQ(std::string(error.what()).find(output + ": " + reason), 0u) << error.what();
        }
    }
    // Another existing file and a path with nothing there yet are both fine as outputs.
    EXPECT_NO_THROW(refuseAsOutput(input, folder / "other.mid"));
    EXPECT_NO_THROW(refuseAsOutput(input, folder / "new.mid"));
}

} // namespace
} // namespace vorbel::render
