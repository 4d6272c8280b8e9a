/*
 * Checks the exact text that numberText writes for a float, a separator and a buffer size. Most
 * tests pass a table of cases through expectTexts and textOf, which give numberText a buffer of
 * full capacity and compare the result as a string. The tables fix where the number of decimals
 * changes, the two rounding steps, and the forms of signs, zeros and non-finite values. The two
 * buffer tests call numberText directly, because they also look at bytes outside the text. The
 * last test changes the numeric locale of the whole process and relies on ProcessLocale to put it
 * back.
 */
#include "parameters/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct Case {
    float value;
    char separator;
    const char* expected;
};

// Builds the string up to the first null byte, so numberText has to terminate its text. The
// longest text expected below, that of -largest, needs 44 bytes: a minus, 39 digits, the
// separator, two decimals and the terminator.
std::string textOf(float value, char separator) {
    char out[kNumberTextCapacity];
    numberText(value, separator, out, sizeof out);
    return out;
}

// A failure is reported at the shared line below for every table, so the message names the value.
void expectTexts(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(c.value, c.separator), c.expected) << "value " << c.value;
    }
}

float nextAbove(float x) {
    return std::nextafter(x, std::numeric_limits<float>::infinity());
}

constexpr float largest = std::numeric_limits<float>::max();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

TEST(NumberText, ChoosesTheDecimalsByMagnitude) {
    expectTexts({
        {44100.0f, '.', "44100.00"},
        {99.5f, '.', "99.50"},
        {1.0f, '.', "1.00"},
        {0.5f, '.', "0.50"},
        {nextAbove(0.01f), '.', "0.01"},
        {0.0100001f, '.', "0.01"},
        {0.01f, '.', "0.0100"},
        {0.00999999f, '.', "0.0100"},
        {0.005f, '.', "0.0050"},
        {nextAbove(0.0001f), '.', "0.0001"},
        {0.0001f, '.', "0.000100"},
        {0.0000999999f, '.', "0.000100"},
        {0.00005f, '.', "0.000050"},
        {nextAbove(0.000001f), '.', "0.000001"},
        {0.000001f, '.', "0"},
        {0.0000001f, '.', "0"},
        {std::numeric_limits<float>::denorm_min(), '.', "0"},
        {0.0f, '.', "0"},
        {-0.0f, '.', "0"},
    });
}

// The magnitude picks the decimals, so -0.01f gets four as 0.01f does. A value small enough to
// become "0" drops its minus.
TEST(NumberText, NegativeValuesCarryAMinus) {
    expectTexts({
        {-44100.0f, '.', "-44100.00"},
        {-nextAbove(0.01f), '.', "-0.01"},
        {-0.01f, '.', "-0.0100"},
        {-0.005f, '.', "-0.0050"},
        {-0.00005f, '.', "-0.000050"},
        {-0.0000005f, '.', "0"},
        {-123456.789f, '.', "-123456.80"},
        {-99999997952.0f, '.', "-100000000000.00"},
    });
}

// 123456.789f becomes 123456.8 and is then padded to two decimals. A carry may add a digit:
// 99999997952 has the digits 9.9999997952, which round up to 1.000000e11. Floats near ten million
// are 1 apart, so the literal 9999999.5f is already 10000000.
TEST(NumberText, RoundsToSevenSignificantDigits) {
    expectTexts({
        {123456.789f, '.', "123456.80"},
        {99999.99f, '.', "99999.99"},
        {100000.01f, '.', "100000.00"},
        {999999.94f, '.', "999999.90"},
        {9999999.0f, '.', "9999999.00"},
        {9999999.5f, '.', "10000000.00"},
        {123456789.0f, '.', "123456800.00"},
        {99999997952.0f, '.', "100000000000.00"},
        {1e10f, '.', "10000000000.00"},
        {largest, '.', "340282300000000000000000000000000000000.00"},
        {-largest, '.', "-340282300000000000000000000000000000000.00"},
    });
}

// Only values that are exact halves in binary tie; they go to the even neighbour.
TEST(NumberText, RoundsExactHalvesToEven) {
    // The first two tie at the second decimal, the last two at the seventh digit: 1234567.5 and
    // 1234568.5 both have 1234568 as their even neighbour.
    expectTexts({
        {0.125f, '.', "0.12"},
        {0.375f, '.', "0.38"},
        {1234567.5f, '.', "1234568.00"},
        {1234568.5f, '.', "1234568.00"},
    });
}

// The float is first rounded to seven significant digits, and that decimal to the decimals; a
// half at the second step goes to the even neighbour. The float's exact value is in each
// comment; for the first eight, rounding it once to the decimals gives the other neighbour.
TEST(NumberText, RoundsToSevenDigitsFirstThenToTheDecimals) {
    expectTexts({
        {2.675f, '.', "2.68"},       // 2.67499995..., 2.675000, half: 2.68 is even
        {1234.575f, '.', "1234.58"}, // 1234.57495..., 1234.575, half: 1234.58
        {0.015f, '.', "0.02"},       // 0.0149999997..., 0.01500000, half: 0.02
        {-0.015f, '.', "-0.02"},
        {0.00055f, '.', "0.0006"},     // 0.000549999997..., 0.0005500000, half: 0.0006
        {0.00065f, '.', "0.0006"},     // 0.000650000002..., 0.0006500000, half: 0.0006
        {0.0000045f, '.', "0.000004"}, // 0.00000450000016..., 0.000004500000, half: 0.000004
        {-0.0000045f, '.', "-0.000004"},
        {2.665f, '.', "2.66"},         // 2.66499996..., 2.665000, half: 2.66
        {0.0000055f, '.', "0.000006"}, // 0.00000550000004..., 0.000005500000, half: 0.000006
        {12345.675f, '.', "12345.67"}, // 12345.6748..., seven digits already end at 0.01
    });
}

// The separator takes the place of the point alone: thousands are not grouped, and "0" has nothing
// to separate.
TEST(NumberText, WritesTheGivenSeparator) {
    expectTexts({
        {44100.0f, ',', "44100,00"},
        {-0.005f, ',', "-0,0050"},
        {0.00005f, ',', "0,000050"},
        {123456.789f, ',', "123456,80"},
        {0.0f, ',', "0"},
    });
}

// Infinity keeps its sign, while a negated NaN reads the same as a plain one.
TEST(NumberText, NamesInfinityAndNotANumber) {
    expectTexts({
        {infinity, '.', "inf"},
        {-infinity, '.', "-inf"},
        {notANumber, '.', "nan"},
        {-notANumber, '.', "nan"},
    });
}

// The size includes the terminator: 8 leaves room for seven characters, "44100.0", and 9 is the
// first size that holds the whole text.
TEST(NumberText, CutsTheTextToTheBuffer) {
    struct CutCase {
        std::size_t size;
        const char* expected;
    };
    const CutCase cases[] = {
        {1, ""}, {2, "4"}, {6, "44100"}, {8, "44100.0"}, {9, "44100.00"}, {10, "44100.00"},
    };
    for (const CutCase& c : cases) {
        char out[12];
        // The filler shows writes beyond the stated size. With sizes up to 10, at least two filler
        // bytes remain to be checked.
        std::memset(out, '#', sizeof out);
        numberText(44100.0f, '.', out, c.size);
        EXPECT_STREQ(out, c.expected) << "size " << c.size;
        for (std::size_t i = c.size; i < sizeof out; ++i) {
            EXPECT_EQ(out[i], '#') << "size " << c.size << ", byte " << i;
        }
    }
}

// With size 0 there is no room even for the terminator, so the one real byte must stay as it was.
TEST(NumberText, WritesNothingIntoAnEmptyBuffer) {
    char out = '#';
    numberText(44100.0f, '.', &out, 0);
    EXPECT_EQ(out, '#');
}

class ProcessLocale {
public:
    // A null name asks for the current locale without changing it. The name is copied because a
    // later setlocale call may overwrite the returned string.
    ProcessLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~ProcessLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    // Locale names differ between platforms, so several are tried. On failure the locale may
    // already have changed; the destructor restores it in that case too.
    bool switchToDecimalComma() {
        for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr &&
                std::localeconv()->decimal_point[0] == ',') {
                return true;
            }
        }
        return false;
    }

private:
    std::string previous_;
};

// The host may have set a locale of its own for the whole process.
TEST(NumberText, IgnoresTheProcessLocale) {
    // Created before the switch, so that it saves the earlier locale, and destroyed on every way
    // out, including the return inside GTEST_SKIP.
    ProcessLocale locale;
    if (!locale.switchToDecimalComma()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(textOf(1.5f, '.'), "1.50");
    EXPECT_EQ(textOf(0.005f, '.'), "0.0050");
}

} // namespace
