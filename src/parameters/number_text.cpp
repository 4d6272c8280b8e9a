#include "parameters/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr int significantDigits = 7;

// The thresholds are compared in double. No float lies between a threshold and its nearest
// double, so a float compares as if against the exact decimal: the float nearest 0.01 lies just
// below it and gets four decimals. Zero decimals stands for the text "0".
int decimalsFor(float magnitude) {
    const double a = magnitude;
    if (a > 0.01) {
        return 2;
    }
    if (a > 0.0001) {
        return 4;
    }
    if (a > 0.000001) {
        return 6;
    }
    return 0;
}

// Digits from the first non-zero one to the end: how many significant digits the text shows.
std::ptrdiff_t significantPositions(const char* first, const char* end) {
    const char* leading = std::find_if(first, end, [](char c) { return c != '0' && c != '.'; });
    return std::count_if(leading, end, [](char c) { return c != '.'; });
}

// Rounds to seven significant digits and writes them with zeros after them down to the last
// decimal. With at most six decimals, only a magnitude of at least 1 shows more than seven
// significant digits, so the exponent is never negative.
char* writeSevenDigits(double magnitude, int decimals, char* out) {
    char scientific[16];
    char* end = std::to_chars(scientific, std::end(scientific), magnitude,
                              std::chars_format::scientific, significantDigits - 1)
                    .ptr;
    const char digits[significantDigits] = {scientific[0], scientific[2], scientific[3],
                                            scientific[4], scientific[5], scientific[6],
                                            scientific[7]};
    int exponent = 0;
    // Skips the 'e' and the exponent's sign, a '+'.
    std::from_chars(std::find(scientific, end, 'e') + 2, end, exponent);

    for (int power = exponent; power >= -decimals; --power) {
        if (power == -1) {
            *out++ = '.';
        }
        const int index = exponent - power;
        *out++ = index < significantDigits ? digits[index] : '0';
    }
    return out;
}

// Rounding at the last decimal and rounding at the seventh significant digit: whichever is the
// coarser applies, so the value is rounded only once.
char* writeMagnitude(float magnitude, int decimals, char* out, char* last) {
    char* end = std::to_chars(out, last, double{magnitude}, std::chars_format::fixed, decimals).ptr;
    if (significantPositions(out, end) <= significantDigits) {
        return end;
    }
    return writeSevenDigits(magnitude, decimals, out);
}

// The text lies in `buffer` unless it is a constant.
std::string_view writeNumber(float x, char separator, char (&buffer)[kNumberTextCapacity]) {
    if (std::isnan(x)) {
        return "nan";
    }
    if (std::isinf(x)) {
        return x < 0 ? "-inf" : "inf";
    }
    const float magnitude = std::fabs(x);
    const int decimals = decimalsFor(magnitude);
    if (decimals == 0) {
        return "0";
    }
    char* start = buffer;
    if (x < 0) {
        *start++ = '-';
    }
    char* end = writeMagnitude(magnitude, decimals, start, std::end(buffer));
    std::replace(start, end, '.', separator);
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

} // namespace

void numberText(float x, char separator, char* out, std::size_t size) {
    if (size == 0) {
        return;
    }
    char buffer[kNumberTextCapacity];
    const std::string_view text = writeNumber(x, separator, buffer);
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.data(), length, out);
    out[length] = '\0';
}
