// Bit-level helpers for the oscillator's per-sample formulas: they replace a branch or a library
// call by one integer operation on the float's representation.
#pragma once

#include <bit>
#include <cstdint>

// Clears the sign bit, so -0 and NaN come out without a sign as well.
constexpr float fastAbs(float x) noexcept {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFF'FFFFu);
}

// 1 when the sign bit is clear, 3 when it is set (-0 included). The shift is done unsigned, so the
// result turns a sign test into a multiplier without ever going negative.
constexpr int32_t signFactor(float x) noexcept {
    return 1 + 2 * static_cast<int32_t>(std::bit_cast<uint32_t>(x) >> 31);
}
