// The per-sample operations, inline so that a block loop can be built around each of them. Each
// loads the fields it needs once, evaluates its formula in double and rounds to single precision
// wherever the shape is defined on a float (every fastAbs argument).
#pragma once

#include "lfo/fmaths.h"
#include "lfo/lfo.h"

namespace lfo_detail {

constexpr float single(double x) noexcept {
    return static_cast<float>(x);
}

// Three draws of 0..10922 sum to 0..32766, so n = 2 x sum - 32766 is an even integer in
// -32766..32766 with a bell-shaped distribution.
constexpr uint32_t kNoiseDrawBound = 10923;
constexpr int32_t kNoiseCentre = 32766;
constexpr long double kNoiseScale = 1.0L / 32767;

// Height of the bounce curve: 0.075 x e x (S - e) peaks at 1.125 A where e = -1.5 S.
constexpr long double kBounceHeight = 0.075L;

} // namespace lfo_detail

[[gnu::always_inline]] inline TLFO::Step TLFO::advance() noexcept {
    const auto sum = static_cast<uint32_t>(phaseAccumulator_.load()) +
                     static_cast<uint32_t>(phaseIncrement_.load());
    const auto accumulator = static_cast<int32_t>(sum);
    phaseAccumulator_ = accumulator;
    return {accumulator, advanceSweep()};
}

// L' = c L - c + 1, i.e. 1 - L' = c (1 - L). Stored in single precision, so a long sweep can
// settle a few ten-thousandths below 1 and keep being updated without visible change.
[[gnu::always_inline]] inline float TLFO::advanceSweep() noexcept {
    const float level = sweepLevel_;
    if (level >= 1.0f) {
        return level;
    }
    const double coefficient = sweepCoefficient_.load();
    const float next = lfo_detail::single(coefficient * level - coefficient + 1.0);
    // Once the level has settled, writing it back would only chain every sample's update to the
    // previous one through memory.
    if (next != level) {
        sweepLevel_ = next;
    }
    return next;
}

// x runs over [-S, S) with the cycle; d = |x| - S/2 runs from -S/2 at phase 0.5 to S/2 at
// phase 0, a triangle that the parabolas below bend into sine-like shapes.
[[gnu::always_inline]] inline TLFO::Curve TLFO::curveAt(int32_t accumulator) const noexcept {
    const double halfSpan = halfCurveSpan_.load();
    const float position = lfo_detail::single(accumulator * static_cast<double>(curveStep_.load()));
    return {curveSpan_.load(), halfSpan, position,
            lfo_detail::single(fastAbs(position) - halfSpan)};
}

// y runs over [-A, A) with the cycle.
[[gnu::always_inline]] inline float TLFO::lineAt(int32_t accumulator) const noexcept {
    return lfo_detail::single(accumulator * static_cast<double>(amplitudeStep_.load()));
}

// d (S - |d|) is a parabola through +-A, so this is A at phase 0 and 0 at phase 0.5.
[[gnu::always_inline]] inline float TLFO::sine(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const double half = lfo.halfAmplitude_.load();
    const float d = curve.distance;
    return lfo_detail::single((0.5 * d * (curve.span - fastAbs(d)) + half) * level);
}

[[gnu::always_inline]] inline float TLFO::rectifiedSine(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const float d = curve.distance;
    return lfo_detail::single(fastAbs(lfo_detail::single(d * (curve.span - fastAbs(d)))) *
                              static_cast<double>(level));
}

[[gnu::always_inline]] inline float TLFO::bounce(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const long double e = static_cast<long double>(curve.position) - curve.halfSpan;
    return fastAbs(static_cast<float>(lfo_detail::kBounceHeight * level * e * (curve.span - e)));
}

// Like sine but with S - d: the negative half of the parabola overshoots below 0 and is folded.
[[gnu::always_inline]] inline float TLFO::triangleSine(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const double half = lfo.halfAmplitude_.load();
    const float d = curve.distance;
    return fastAbs(lfo_detail::single((0.5 * d * (curve.span - d) + half) * level));
}

[[gnu::always_inline]] inline float TLFO::triangle(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double amplitude = lfo.amplitude_.load();
    return lfo_detail::single((amplitude - fastAbs(lfo.lineAt(accumulator))) * level);
}

[[gnu::always_inline]] inline float TLFO::sawDown(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double amplitude = lfo.amplitude_.load();
    return lfo_detail::single(fastAbs(lfo_detail::single(lfo.lineAt(accumulator) - amplitude)) *
                              0.5 * level);
}

[[gnu::always_inline]] inline float TLFO::sawUp(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double amplitude = lfo.amplitude_.load();
    return lfo_detail::single(
        (amplitude - 0.5 * fastAbs(lfo_detail::single(lfo.lineAt(accumulator) - amplitude))) *
        level);
}

// signFactor gives 3 for d < 0, so this is A between phases 0.25 and 0.75 and 0 elsewhere.
[[gnu::always_inline]] inline float TLFO::square(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double half = lfo.halfAmplitude_.load();
    return lfo_detail::single((signFactor(lfo.curveAt(accumulator).distance) * half - half) *
                              level);
}

[[gnu::always_inline]] inline float TLFO::whiteNoise(TLFO& lfo) noexcept {
    const float level = lfo.advanceSweep();
    std::array<uint32_t, 3> draws;
    lfo.random_.drawBelow(lfo_detail::kNoiseDrawBound, draws);
    const int32_t n =
        2 * static_cast<int32_t>(draws[0] + draws[1] + draws[2]) - lfo_detail::kNoiseCentre;
    const long double amplitude = lfo.amplitude_.load();
    return fastAbs(static_cast<float>(n * lfo_detail::kNoiseScale * amplitude * level));
}

[[gnu::always_inline]] inline float TLFO::silence(TLFO& lfo) noexcept {
    lfo.advanceSweep();
    return 0.0f;
}
