/*
 * Checks the text of the progress line, the decision whether to show one, and what a ProgressBar
 * writes to a stream. The stream is a temporary file whose contents are read back after the bar is
 * destroyed, since the destructor clears the line.
 */
#include "render/progress_bar.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

namespace vorbel::render {
namespace {

TEST(ProgressBar, LineShowsTheShareDone) {
    // Shares round down: 1 of 3 fills 3 of 10 cells and reads 33%. More than the total stays at
    // 100%, and a total of 0 counts as finished instead of dividing by zero.
    const std::tuple<uint64_t, uint64_t, std::string> cases[] = {
        {0, 100, "[..........]   0%"},   {1, 3, "[###.......]  33%"},
        {50, 100, "[#####.....]  50%"},  {100, 100, "[##########] 100%"},
        {150, 100, "[##########] 100%"}, {0, 0, "[##########] 100%"},
    };
    for (const auto& [done, total, line] : cases) {
        EXPECT_EQ(progressLine(done, total, 10), line) << done << " of " << total;
    }
}

TEST(ProgressBar, ShownOnlyOnATerminalForInputsWorthWaitingFor) {
    // An input of exactly kProgressBarFromSeconds is still too short; it has to be longer.
    const std::tuple<bool, double, bool> cases[] = {
        {true, 60, true}, {true, kProgressBarFromSeconds, false}, {false, 60, false}};
    for (auto [terminal, seconds, wanted] : cases) {
        EXPECT_EQ(wantsProgressBar(terminal, seconds), wanted) << terminal << " " << seconds;
    }
}

size_t count(const std::string& text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

TEST(ProgressBar, RedrawsOnlyWhenThePercentageChangesAndClearsItsLine) {
    std::FILE* file = std::tmpfile();
    {
        // The inner block ends the bar's life before the file is read.
        ProgressBar bar(file, 1000, true);
        for (uint64_t done = 0; done <= 1000; ++done) {
            bar.update(done);
        }
    }
    const std::string written = test::contentsOf(file);
    // The 1001 updates cover 0 to 100 percent, which makes 101 different lines with one percent
    // sign each.
    EXPECT_EQ(count(written, '%'), 101u);
    // A carriage return, then the terminal sequence that erases to the end of the line.
    EXPECT_TRUE(written.ends_with("\r\033[K"));
    std::fclose(file);
}

TEST(ProgressBar, DisabledWritesNothing) {
    std::FILE* file = std::tmpfile();
    {
        ProgressBar bar(file, 1000, false);
        bar.update(500);
    }
    EXPECT_EQ(test::contentsOf(file), "");
    std::fclose(file);
}

} // namespace
} // namespace vorbel::render
