/*
 * Runs runBatch over small made-up file lists with a lambda in place of the real conversion, so
 * the tests control which file fails, waits or is interrupted. The fixture hands each run two
 * temporary streams, one for the report and one for errors, and reads them back afterwards.
 * Results are judged by the returned status, the printed text and what the lambda recorded. Since
 * the lambda may run on several threads at once, what it shares is guarded by a mutex, an atomic
 * or a latch.
 */
#include "render/batch_run.h"
#include "render/render_error.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>

namespace vorbel::render {
namespace {

using test::contentsOf;

// Each name gives an input and output pair: "a" becomes a.wav and a.mid. No such file has to
// exist, because the lambdas look only at the names.
std::vector<BatchFile> filesNamed(std::initializer_list<const char*> names) {
    std::vector<BatchFile> files;
    for (const char* name : names) {
        files.push_back({std::string(name) + ".wav", std::string(name) + ".mid"});
    }
    return files;
}

class BatchRun : public ::testing::Test {
protected:
    void TearDown() override {
        std::fclose(out);
        std::fclose(err);
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

TEST_F(BatchRun, AFailedFileIsReportedAndTheOthersAreStillConverted) {
    std::mutex mutex;
    std::set<std::string> tried;
    const auto files = filesNamed({"a", "bad", "c"});
    const int status = runBatch(
        files, 2,
        [&](const BatchFile& file) {
            {
                // Two workers may call this at the same time, and std::set allows no concurrent
                // inserts.
                const std::lock_guard lock(mutex);
                tried.insert(file.input);
            }
            if (file.input == "bad.wav") {
                throw RenderError("bad.wav: is not audio");
            }
            return ConvertedFile{2.0, 10, 3};
        },
        out, err);
    EXPECT_EQ(status, kFailureStatus);
    EXPECT_EQ(tried, (std::set<std::string>{"a.wav", "bad.wav", "c.wav"}));
    EXPECT_EQ(contentsOf(err), "vorbel-render: bad.wav: is not audio\n");
    const std::string printed = contentsOf(out);
    // With two workers the order of the lines for a and c is not fixed, so each is searched for on
    // its own.
    EXPECT_NE(printed.find("a.wav -> a.mid: 2.000 s, 10 messages, 3 left out by --thin\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("c.wav -> c.mid: 2.000 s"), std::string::npos);
    // The totals count converted files only: 2 x 2.0 s, 2 x 10 messages and 2 x 3 left out.
    EXPECT_NE(printed.find("total      3 files: 2 converted, 1 failed; 4.000 s of audio, 20 "
                           "messages, 6 left out by --thin; "),
              std::string::npos)
        << printed;
}

TEST_F(BatchRun, AllSucceededIsStatusZero) {
    const int status = runBatch(
        filesNamed({"a"}), 8,
        [](const BatchFile&) {
            return ConvertedFile{1.0, 1, 0};
        },
        out, err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contentsOf(err), "");
}

// The first four files wait for each other: only four workers at once let them all finish.
TEST_F(BatchRun, ConvertsAsManyFilesAtOnceAsItHasWorkers) {
    std::latch allFourRunning(4);
    std::atomic<int> started = 0;
    const auto files = filesNamed({"a", "b", "c", "d", "e", "f"});
    const int status = runBatch(
        files, 4,
        [&](const BatchFile&) {
            // Only counts 0 to 3 reach the latch; e and f pass by it. With fewer than four workers
            // the test would hang here, not fail.
            if (started++ < 4) {
                allFourRunning.arrive_and_wait();
            }
            return ConvertedFile{};
        },
        out, err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(started, 6);
}

TEST_F(BatchRun, AnInterruptedFileStopsTheBatchWithItsStatus) {
    std::atomic<int> converted = 0;
    const auto files = filesNamed({"a", "b", "c", "d"});
    const int status = runBatch(
        files, 1,
        [&](const BatchFile& file) {
            // With a single worker a is done before b throws, and c and d must not start, so
            // converted stays at 1.
            if (file.input == "b.wav") {
                throw RenderError("interrupted", kSignalStatusBase + 2);
            }
            ++converted;
            return ConvertedFile{};
        },
        out, err);
    EXPECT_EQ(status, kSignalStatusBase + 2);
    EXPECT_EQ(converted, 1);
    EXPECT_NE(contentsOf(out).find("the rest interrupted"), std::string::npos);
}

} // namespace
} // namespace vorbel::render
