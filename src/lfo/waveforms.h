// The per-sample operations, inline so that a block loop can be built around each of them. Each
// reads the settings from the loop's copy, evaluates its formula in double and rounds to single
// precision wherever the shape is defined on a float (every fastAbs argument).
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

[[gnu::always_inline]] inline TLFO::Step TLFO::advance(Running& run) noexcept {
    int32_t& phase = run.phase.value;
    phase = static_cast<int32_t>(static_cast<uint32_t>(phase) +
                                 static_cast<uint32_t>(run.shape.increment));
    return {phase, advanceSweep(run)};
}

// L' = c L - c + 1, i.e. 1 - L' = c (1 - L). Stored in single precision, so a long sweep can
// settle a few ten-thousandths below 1, where a step gives back the level it started from: from
// there on, as from 1, every step would, and none is computed until a setter changes the
// coefficient or the level. The fade-in then adds nothing to the loop's work.
[[gnu::always_inline]] inline float TLFO::advanceSweep(Running& run) noexcept {
    float& sweep = run.sweep.value;
    if (run.sweepSettled) [[likely]] {
        return sweep;
    }
    const double coefficient = run.shape.sweepCoefficient;
    const float next = lfo_detail::single(coefficient * sweep - coefficient + 1.0);
    run.sweepSettled = next == sweep || next >= 1.0f;
    sweep = next;
    return sweep;
}

// x runs over [-S, S) with the cycle; d = |x| - S/2 runs from -S/2 at phase 0.5 to S/2 at
// phase 0, a triangle that the parabolas below bend into sine-like shapes.
[[gnu::always_inline]] inline TLFO::Curve TLFO::curveAt(const Shape& shape,
                                                        int32_t accumulator) noexcept {
    const double halfSpan = shape.halfCurveSpan;
    const float position = lfo_detail::single(accumulator * static_cast<double>(shape.curveStep));
    return {shape.curveSpan, halfSpan, position, lfo_detail::single(fastAbs(position) - halfSpan)};
}

// y runs over [-A, A) with the cycle.
[[gnu::always_inline]] inline float TLFO::lineAt(const Shape& shape, int32_t accumulator) noexcept {
    return lfo_detail::single(accumulator * static_cast<double>(shape.amplitudeStep));
}

// d (S - |d|) is a parabola through +-A, so this is A at phase 0 and 0 at phase 0.5.
[[gnu::always_inline]] inline float TLFO::sine(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const Curve curve = curveAt(run.shape, accumulator);
    const double half = run.shape.halfAmplitude;
    const float d = curve.distance;
    return lfo_detail::single((0.5 * d * (curve.span - fastAbs(d)) + half) * level);
}

[[gnu::always_inline]] inline float TLFO::rectifiedSine(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const Curve curve = curveAt(run.shape, accumulator);
    const float d = curve.distance;
    return lfo_detail::single(fastAbs(lfo_detail::single(d * (curve.span - fastAbs(d)))) *
                              static_cast<double>(level));
}

[[gnu::always_inline]] inline float TLFO::bounce(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const Curve curve = curveAt(run.shape, accumulator);
    const long double e = static_cast<long double>(curve.position) - curve.halfSpan;
    return fastAbs(static_cast<float>(lfo_detail::kBounceHeight * level * e * (curve.span - e)));
}

// Like sine but with S - d: the negative half of the parabola overshoots below 0 and is folded.
[[gnu::always_inline]] inline float TLFO::triangleSine(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const Curve curve = curveAt(run.shape, accumulator);
    const double half = run.shape.halfAmplitude;
    const float d = curve.distance;
    return fastAbs(lfo_detail::single((0.5 * d * (curve.span - d) + half) * level));
}

[[gnu::always_inline]] inline float TLFO::triangle(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const double amplitude = run.shape.amplitude;
    return lfo_detail::single((amplitude - fastAbs(lineAt(run.shape, accumulator))) * level);
}

[[gnu::always_inline]] inline float TLFO::sawDown(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const double amplitude = run.shape.amplitude;
    return lfo_detail::single(
        fastAbs(lfo_detail::single(lineAt(run.shape, accumulator) - amplitude)) * 0.5 * level);
}

[[gnu::always_inline]] inline float TLFO::sawUp(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const double amplitude = run.shape.amplitude;
    return lfo_detail::single((amplitude - 0.5 * fastAbs(lfo_detail::single(
                                                     lineAt(run.shape, accumulator) - amplitude))) *
                              level);
}

// signFactor gives 3 for d < 0, so this is A between phases 0.25 and 0.75 and 0 elsewhere.
[[gnu::always_inline]] inline float TLFO::square(TLFO&, Running& run) noexcept {
    const auto [accumulator, level] = advance(run);
    const double half = run.shape.halfAmplitude;
    return lfo_detail::single((signFactor(curveAt(run.shape, accumulator).distance) * half - half) *
                              level);
}

[[gnu::always_inline]] inline float TLFO::whiteNoise(TLFO& lfo, Running& run) noexcept {
    const float level = advanceSweep(run);
    std::array<uint32_t, 3> draws;
    lfo.random_.drawBelow(lfo_detail::kNoiseDrawBound, draws);
    const int32_t n =
        2 * static_cast<int32_t>(draws[0] + draws[1] + draws[2]) - lfo_detail::kNoiseCentre;
    const long double amplitude = run.shape.amplitude;
    return fastAbs(static_cast<float>(n * lfo_detail::kNoiseScale * amplitude * level));
}

[[gnu::always_inline]] inline float TLFO::silence(TLFO&, Running& run) noexcept {
    advanceSweep(run);
    return 0.0f;
}
