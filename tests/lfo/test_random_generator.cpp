#include "lfo/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint32_t> drawMany(RandomGenerator& generator, uint32_t bound, size_t count) {
    std::vector<uint32_t> draws(count);
    generator.drawBelow(bound, draws);
    return draws;
}

double chiSquare(const std::vector<uint64_t>& counts, double expectedPerBin) {
    double sum = 0.0;
    for (const uint64_t count : counts) {
        const double deviation = static_cast<double>(count) - expectedPerBin;
        sum += deviation * deviation / expectedPerBin;
    }
    return sum;
}

// With many bins the statistic is close to normal with mean k - 1 and standard deviation
// sqrt(2 (k - 1)) for k - 1 degrees of freedom; eight deviations above the mean is far beyond
// chance for a fair generator yet far below what any bias that matters produces.
double chiSquareLimitForManyBins(size_t bins) {
    const double freedom = static_cast<double>(bins - 1);
    return freedom + 8.0 * std::sqrt(2.0 * freedom);
}

// With three bins (two degrees of freedom) the tail is exactly exp(-x / 2): below 1e-9 at 42.
constexpr double kChiSquareLimitForThreeBins = 42.0;

TEST(RandomGenerator, DrawsStayBelowTheBound) {
    RandomGenerator generator;
    generator.reseed(1);
    for (const uint32_t bound : {1u, 2u, 10923u, 0xFFFF'FFFFu}) {
        for (const uint32_t draw : drawMany(generator, bound, 10000)) {
            ASSERT_LT(draw, bound);
        }
    }
}

TEST(RandomGenerator, BoundZeroGivesZeros) {
    RandomGenerator generator;
    generator.reseed(7);
    for (const uint32_t draw : drawMany(generator, 0, 100)) {
        ASSERT_EQ(draw, 0u);
    }
}

TEST(RandomGenerator, SameSeedSameSequenceWhetherDrawnAtOnceOrOneByOne) {
    RandomGenerator atOnce;
    RandomGenerator oneByOne;
    atOnce.reseed(42);
    oneByOne.reseed(42);
    const std::vector<uint32_t> expected = drawMany(atOnce, 1000, 50);
    for (const uint32_t value : expected) {
        EXPECT_EQ(drawMany(oneByOne, 1000, 1).front(), value);
    }
}

TEST(RandomGenerator, ClockSeedsDifferForDifferentOwners) {
    RandomGenerator first;
    RandomGenerator second;
    const int owners[2] = {};
    first.reseedFromClock(&owners[0]);
    second.reseedFromClock(&owners[1]);
    EXPECT_NE(drawMany(first, 0xFFFF'FFFFu, 4), drawMany(second, 0xFFFF'FFFFu, 4));
}

TEST(RandomGenerator, UniformOverTheNoiseBound) {
    constexpr uint32_t kBound = 10923;
    constexpr size_t kPerBin = 100;
    RandomGenerator generator;
    generator.reseed(0x5EED);
    std::vector<uint64_t> counts(kBound);
    for (const uint32_t draw : drawMany(generator, kBound, kBound * kPerBin)) {
        ++counts[draw];
    }
    EXPECT_LT(chiSquare(counts, kPerBin), chiSquareLimitForManyBins(kBound));
}

// With bound 3 x 2^30 a plain modulo makes 0..2^30-1 twice as likely as the rest, and a
// multiply-shift without rejection makes multiples of 3 twice as likely: each bias shifts one of
// the two three-bin histograms below by a quarter of all draws.
TEST(RandomGenerator, ExactlyUniformWhereModuloAndMultiplyShiftWouldBeBiased) {
    constexpr uint32_t kBound = 3u << 30;
    constexpr size_t kDraws = 300000;
    RandomGenerator generator;
    generator.reseed(2024);
    std::vector<uint64_t> byRange(3);
    std::vector<uint64_t> byResidue(3);
    for (const uint32_t draw : drawMany(generator, kBound, kDraws)) {
        ++byRange[draw >> 30];
        ++byResidue[draw % 3];
    }
    EXPECT_LT(chiSquare(byRange, kDraws / 3.0), kChiSquareLimitForThreeBins);
    EXPECT_LT(chiSquare(byResidue, kDraws / 3.0), kChiSquareLimitForThreeBins);
}

} // namespace
