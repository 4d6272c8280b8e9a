// What a test does when something it needs from outside the program is missing: a server it
// talks to, a tool it runs, a file a Debian package lays down.
//
// The test command (scripts/test.sh) installs every package and starts every server the tests
// need. Under CI (CI=true) a missing one is therefore a fault of the set-up, and the test fails
// with the reason; it must never pass unnoticed. Elsewhere (a developer's machine without the
// package) the test skips with the reason. A skip is no pass: the test programs' main
// (test_main.cpp) ends a run that skipped something and failed nothing with the exit code 77,
// which ctest shows as skipped. Script tests do the same through unavailable.sh.
//
// Only for what the test command provides. Something it does not provide (a locale, a sound
// card) is a plain GTEST_SKIP() with its reason, under CI too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vorbel::test {

inline bool underContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace vorbel::test

// Leaves the test (or its SetUp) with the reason: a failure under CI, a skip elsewhere.
#define VORBEL_UNAVAILABLE(reason)                                                                 \
    do {                                                                                           \
        const std::string vorbelUnavailableReason = (reason);                                      \
        if (::vorbel::test::underContinuousIntegration()) {                                        \
            GTEST_FAIL() << vorbelUnavailableReason                                                \
                         << " (CI=true: the test command installs and starts this, so it "         \
                            "must be there)";                                                      \
        } else {                                                                                   \
            GTEST_SKIP() << vorbelUnavailableReason;                                               \
        }                                                                                          \
    } while (false)
