/*
 * Checks that packDosDate puts the years since 1980, the month and the day into the upper 16 bits,
 * and answers 0 for years outside 1980 to 2107.
 */
#include "plugin/uPlugin.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    int year;
    int month;
    int day;
    uint32_t expected;
};

TEST(VendorVersion, PacksTheDateAsMsDosDate) {
    // 2010 is stored as 30 and 2107 as 127, the most seven bits hold.
    const DateCase cases[] = {
        {2010, 1, 1, 30u << 25 | 1u << 21 | 1u << 16},
        {1980, 1, 1, 1u << 21 | 1u << 16},
        {2026, 12, 22, 46u << 25 | 12u << 21 | 22u << 16},
        {2107, 12, 31, 127u << 25 | 12u << 21 | 31u << 16},
        {1979, 12, 31, 0},
        {2108, 1, 1, 0},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(packDosDate(c.year, c.month, c.day), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(VendorVersion, DifferentDaysGiveDifferentValues) {
    EXPECT_NE(packDosDate(2026, 12, 22), packDosDate(2026, 12, 23));
}

} // namespace
