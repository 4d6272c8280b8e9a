// The per-sample operations. Each loads the fields it needs once, evaluates its formula in double
// and rounds to single precision wherever the shape is defined on a float (every fastAbs argument).
#include "lfo/fmaths.h"
#include "lfo/lfo.h"

namespace {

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

} // namespace

const std::array<TLFO::Waveform, TLFO::kWaveformCount> TLFO::waveforms_ = {{
    {"sin", &sine},
    {"|sin|", &rectifiedSine},
    {"bounce", &bounce},
    {"tri-sin", &triangleSine},
    {"triangle", &triangle},
    {"saw down", &sawDown},
    {"saw up", &sawUp},
    {"sqr", &square},
    {"white noise", &whiteNoise},
}};

TLFO::Step TLFO::advance() noexcept {
    const auto sum = static_cast<uint32_t>(phaseAccumulator_.load()) +
                     static_cast<uint32_t>(phaseIncrement_.load());
    const auto accumulator = static_cast<int32_t>(sum);
    phaseAccumulator_ = accumulator;
    return {accumulator, advanceSweep()};
}

// L' = c L - c + 1, i.e. 1 - L' = c (1 - L). Stored in single precision, so a long sweep can
// settle a few ten-thousandths below 1 and keep being updated without visible change.
float TLFO::advanceSweep() noexcept {
    const float level = sweepLevel_;
    if (level >= 1.0f) {
        return level;
    }
    const double coefficient = sweepCoefficient_.load();
    const float next = single(coefficient * level - coefficient + 1.0);
    sweepLevel_ = next;
    return next;
}

// x runs over [-S, S) with the cycle; d = |x| - S/2 runs from -S/2 at phase 0.5 to S/2 at
// phase 0, a triangle that the parabolas below bend into sine-like shapes.
TLFO::Curve TLFO::curveAt(int32_t accumulator) const noexcept {
    const double halfSpan = halfCurveSpan_.load();
    const float position = single(accumulator * static_cast<double>(curveStep_.load()));
    return {curveSpan_.load(), halfSpan, position, single(fastAbs(position) - halfSpan)};
}

// y runs over [-A, A) with the cycle.
float TLFO::lineAt(int32_t accumulator) const noexcept {
    return single(accumulator * static_cast<double>(amplitudeStep_.load()));
}

// d (S - |d|) is a parabola through +-A, so this is A at phase 0 and 0 at phase 0.5.
float TLFO::sine(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const double half = lfo.halfAmplitude_.load();
    const float d = curve.distance;
    return single((0.5 * d * (curve.span - fastAbs(d)) + half) * level);
}

float TLFO::rectifiedSine(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const float d = curve.distance;
    return single(fastAbs(single(d * (curve.span - fastAbs(d)))) * static_cast<double>(level));
}

float TLFO::bounce(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const long double e = static_cast<long double>(curve.position) - curve.halfSpan;
    return fastAbs(static_cast<float>(kBounceHeight * level * e * (curve.span - e)));
}

// Like sine but with S - d: the negative half of the parabola overshoots below 0 and is folded.
float TLFO::triangleSine(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const Curve curve = lfo.curveAt(accumulator);
    const double half = lfo.halfAmplitude_.load();
    const float d = curve.distance;
    return fastAbs(single((0.5 * d * (curve.span - d) + half) * level));
}

float TLFO::triangle(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double amplitude = lfo.amplitude_.load();
    return single((amplitude - fastAbs(lfo.lineAt(accumulator))) * level);
}

float TLFO::sawDown(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double amplitude = lfo.amplitude_.load();
    return single(fastAbs(single(lfo.lineAt(accumulator) - amplitude)) * 0.5 * level);
}

float TLFO::sawUp(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double amplitude = lfo.amplitude_.load();
    return single((amplitude - 0.5 * fastAbs(single(lfo.lineAt(accumulator) - amplitude))) * level);
}

// signFactor gives 3 for d < 0, so this is A between phases 0.25 and 0.75 and 0 elsewhere.
float TLFO::square(TLFO& lfo) noexcept {
    const auto [accumulator, level] = lfo.advance();
    const double half = lfo.halfAmplitude_.load();
    return single((signFactor(lfo.curveAt(accumulator).distance) * half - half) * level);
}

float TLFO::whiteNoise(TLFO& lfo) noexcept {
    const float level = lfo.advanceSweep();
    std::array<uint32_t, 3> draws;
    lfo.random_.drawBelow(kNoiseDrawBound, draws);
    const int32_t n = 2 * static_cast<int32_t>(draws[0] + draws[1] + draws[2]) - kNoiseCentre;
    const long double amplitude = lfo.amplitude_.load();
    return fastAbs(static_cast<float>(n * kNoiseScale * amplitude * level));
}

float TLFO::silence(TLFO& lfo) noexcept {
    lfo.advanceSweep();
    return 0.0f;
}
