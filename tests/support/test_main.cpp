// The main of every test program. GoogleTest's own main exits with 0 when tests were skipped,
// which ctest counts as passed; a run that skipped something and failed nothing exits with
// VORBEL_SKIPPED_EXIT_CODE instead, which ctest shows as skipped (see unavailable.h). Each skip
// ends with a line "SKIPPED: <test>: <reason>", the form the script tests print too, so that
// scripts/test.sh can show why.
#include <gtest/gtest.h>

#include <iostream>

namespace {

void reportSkips(const testing::UnitTest& run) {
    for (int suite = 0; suite < run.total_test_suite_count(); ++suite) {
        const testing::TestSuite& tests = *run.GetTestSuite(suite);
        for (int index = 0; index < tests.total_test_count(); ++index) {
            const testing::TestInfo& test = *tests.GetTestInfo(index);
            const testing::TestResult& result = *test.result();
            if (!result.Skipped()) {
                continue;
            }
            std::cout << "SKIPPED: " << tests.name() << '.' << test.name() << ": "
                      << (result.total_part_count() > 0 ? result.GetTestPartResult(0).message()
                                                        : "")
                      << '\n';
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.skipped_test_count() > 0) {
        reportSkips(run);
        return VORBEL_SKIPPED_EXIT_CODE;
    }
    return result;
}
