#include "parameters/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The magnitude rounded to seven significant digits: the digits as a whole number and the
// power of ten of its last digit. std::to_chars rounds the exact binary value, halves to even.
struct SevenDigits {
    uint32_t digits;
    int lastPower;
};

SevenDigits sevenDigits(float magnitude) {
    char scientific[16];
    char* end = std::to_chars(scientific, std::end(scientific), double{magnitude},
                              std::chars_format::scientific, significantDigits - 1)
                    .ptr;
    uint32_t digits = 0;
    for (const char* c = scientific; *c != 'e'; ++c) {
        if (*c != '.') {
            digits = digits * 10 + static_cast<uint32_t>(*c - '0');
        }
    }
    int exponent = 0;
    const char* exponentStart = std::find(scientific, end, 'e') + 1;
    std::from_chars(exponentStart + (*exponentStart == '+' ? 1 : 0), end, exponent);
    return {digits, exponent - (significantDigits - 1)};
}

// Rounds the seven digits to the given decimals, a half going to the even neighbour, and writes
// them with the point before the last `decimals` of them. With at most six decimals and a
// magnitude above 10^-6, at most six digits are cut, so the divisor fits in 32 bits; at most 41
// digits are written (the largest float), which `kNumberTextCapacity` holds with sign and point.
char* writeMagnitude(float magnitude, int decimals, char* out) {
    const SevenDigits rounded = sevenDigits(magnitude);
    char digits[kNumberTextCapacity];
    char* digitsEnd = digits;
    const int cut = -decimals - rounded.lastPower;
    if (cut > 0) {
        uint32_t divisor = 1;
        for (int i = 0; i < cut; ++i) {
            divisor *= 10;
        }
        uint32_t kept = rounded.digits / divisor;
        const uint32_t rest = rounded.digits % divisor;
        if (rest > divisor / 2 || (rest == divisor / 2 && kept % 2 == 1)) {
            ++kept;
        }
        digitsEnd = std::to_chars(digits, std::end(digits), kept).ptr;
    } else {
        digitsEnd = std::to_chars(digits, std::end(digits), rounded.digits).ptr;
        digitsEnd = std::fill_n(digitsEnd, -cut, '0');
    }
    // Zeros in front, so that at least one digit stands before the point.
    const auto length = static_cast<int>(digitsEnd - digits);
    char* end = std::fill_n(out, std::max(decimals + 1 - length, 0), '0');
    end = std::copy(digits, digitsEnd, end);
    std::copy_backward(end - decimals, end, end + 1);
    *(end - decimals) = '.';
    return end + 1;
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
    char* end = writeMagnitude(magnitude, decimals, start);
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
