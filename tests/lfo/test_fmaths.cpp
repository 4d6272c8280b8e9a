/*
 * Checks two float helpers that depend on the sign bit alone, over zeros, subnormals, infinities
 * and, for fastAbs, NaN.
 */
#include "lfo/fmaths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kSmallestSubnormal = std::numeric_limits<float>::denorm_min();

struct AbsCase {
    float input;
    float expected;
};

constexpr AbsCase kAbsCases[] = {
    {1.5f, 1.5f},        {-1.5f, 1.5f},           {0.0f, 0.0f},
    {-0.0f, 0.0f},       {-kInfinity, kInfinity}, {-kSmallestSubnormal, kSmallestSubnormal},
    {-3.4e38f, 3.4e38f},
};

TEST(FastAbs, ClearsTheSignBit) {
    for (const AbsCase& c : kAbsCases) {
        const float result = fastAbs(c.input);
        // Bits are compared because -0.0f == 0.0f holds, so a float comparison would miss a sign
        // left on zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(result), std::bit_cast<uint32_t>(c.expected))
            << "input " << c.input;
    }
}

TEST(FastAbs, NegativeNanLosesItsSignAndStaysNan) {
    const float negativeNan = -std::numeric_limits<float>::quiet_NaN();
    // Without a sign bit on the input, the final check would pass even if fastAbs did nothing.
    ASSERT_TRUE(std::signbit(negativeNan));
    const float result = fastAbs(negativeNan);
    EXPECT_TRUE(std::isnan(result));
    EXPECT_FALSE(std::signbit(result));
}

struct SignCase {
    float input;
    int32_t expected;
};

constexpr SignCase kSignCases[] = {
    {1.0f, 1},  {0.0f, 1},  {kSmallestSubnormal, 1},  {kInfinity, 1},
    {-1.0f, 3}, {-0.0f, 3}, {-kSmallestSubnormal, 3}, {-kInfinity, 3},
};

// Negative zero gives 3, which a test for input < 0 would get wrong.
TEST(SignFactor, OneForClearSignBitThreeForSetSignBit) {
    for (const SignCase& c : kSignCases) {
        EXPECT_EQ(signFactor(c.input), c.expected) << "input " << c.input;
    }
}

} // namespace
