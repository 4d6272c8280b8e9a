#include "trigger/trigger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr int32_t kLowestVelocity = 1;
constexpr int32_t kHighestVelocity = 127;

float amplitude(double decibels) {
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

// One operation on two floats, evaluated in double and stored as a float, gives the float
// operation's own result: double carries more than twice float's precision, so rounding twice
// agrees with rounding once. Written in float, these are the formulas in double.
float exactProduct(float a, float b) {
    return a * b;
}

float exactSum(float a, float b) {
    return a + b;
}

float exactDifference(float a, float b) {
    return a - b;
}

// A whole number of samples, at least `least`; a NaN or negative time gives `least`.
int32_t samples(double seconds, double sampleRate, int32_t least) {
    const double count = std::round(seconds * sampleRate);
    if (!(count > least)) {
        return least;
    }
    return count < 1e9 ? static_cast<int32_t>(count) : 1000000000;
}

// The factor per sample of a fall to 1/e in `seconds`.
float fallFactor(double seconds, double sampleRate) {
    return static_cast<float>(std::exp(-1.0 / (seconds * sampleRate)));
}

} // namespace

void Trigger::setSampleRate(double hertz) noexcept {
    sampleRate_ = static_cast<float>(hertz);
    changed();
}

void Trigger::setInputGain(float decibels) noexcept {
    inputGainDb_ = decibels;
    changed();
}

void Trigger::setHighPass(float hertz) noexcept {
    highPassHz_ = hertz;
    changed();
}

void Trigger::setLowPass(float hertz) noexcept {
    lowPassHz_ = hertz;
    changed();
}

void Trigger::setDetectLevel(float decibels) noexcept {
    detectDb_ = decibels;
    changed();
}

void Trigger::setReleaseLevel(float decibels) noexcept {
    releaseDb_ = decibels;
    changed();
}

void Trigger::setRise(float decibels) noexcept {
    riseDb_ = decibels;
    changed();
}

void Trigger::setBandShare(float decibels) noexcept {
    bandShareDb_ = decibels;
    changed();
}

void Trigger::setShortestInterval(float milliseconds) noexcept {
    shortestIntervalMs_ = milliseconds;
    changed();
}

void Trigger::setVelocityLow(float decibels) noexcept {
    velocityLowDb_ = decibels;
}

void Trigger::setVelocityHigh(float decibels) noexcept {
    velocityHighDb_ = decibels;
}

void Trigger::setVelocityCurve(float exponent) noexcept {
    velocityCurve_ = exponent;
}

void Trigger::setNote(uint8_t note) noexcept {
    note_ = static_cast<uint8_t>(note & 0x7F);
}

void Trigger::setChannel(uint8_t channel) noexcept {
    channel_ = static_cast<uint8_t>(channel & 0x0F);
}

void Trigger::setNoteLength(float milliseconds) noexcept {
    noteLengthMs_ = milliseconds;
    changed();
}

uint8_t Trigger::velocityFor(float decibels) const noexcept {
    const double low = velocityLowDb_.load();
    const double span = double{velocityHighDb_.load()} - low;
    double position = span > 0.0 ? (double{decibels} - low) / span : 1.0;
    // NaN (a NaN level) falls to the lowest velocity with the clamp's first comparison.
    position = position > 0.0 ? std::min(position, 1.0) : 0.0;
    const auto shaped =
        static_cast<float>(std::pow(position, std::max(0.01, double{velocityCurve_.load()})));
    const double steps = std::round(double{shaped} * (kHighestVelocity - kLowestVelocity));
    return static_cast<uint8_t>(kLowestVelocity + static_cast<int32_t>(steps));
}

void Trigger::update() noexcept {
    appliedVersion_ = version_;
    const double rate = sampleRate_ > 0.0f ? double{sampleRate_.load()} : 44100.0;
    derived_.gain = amplitude(inputGainDb_.load());
    derived_.detect = amplitude(detectDb_.load());
    derived_.release = amplitude(releaseDb_.load());
    derived_.riseRatio = riseDb_ > 0.0f ? amplitude(riseDb_.load()) : 0.0f;
    derived_.shareRatio =
        bandShareDb_ > kBandShareOffDb ? amplitude(std::min(0.0f, bandShareDb_.load())) : 0.0f;
    derived_.backgroundFallStep = 1.0f - fallFactor(kBackgroundFallSeconds, rate);
    derived_.levelFall = fallFactor(kLevelFallSeconds, rate);
    derived_.backgroundRiseStep = 1.0f - fallFactor(kBackgroundRiseSeconds, rate);
    derived_.velocityWindow = samples(kVelocityWindowSeconds, rate, 1);
    derived_.shortestInterval = samples(double{shortestIntervalMs_.load()} / 1000.0, rate, 0);
    derived_.noteLength = samples(double{noteLengthMs_.load()} / 1000.0, rate, 1);
    const int sections = band_.activeSections();
    band_.design(highPassHz_.load(), lowPassHz_.load(), rate);
    if (band_.activeSections() != sections) {
        band_.reset();
    }
}

void Trigger::noteOn(float peak, int32_t frameOffset, MessageSink& sink) noexcept {
    releaseNote(frameOffset, sink);
    const uint8_t channel = channel_;
    const uint8_t note = note_;
    const auto decibels = static_cast<float>(20.0 * std::log10(double{peak}));
    sink.send({static_cast<uint8_t>(kNoteOn | channel), note, velocityFor(decibels), frameOffset});
    held_ = {true, static_cast<uint8_t>(kNoteOff | channel), note, derived_.noteLength};
}

void Trigger::releaseNote(int32_t frameOffset, MessageSink& sink) noexcept {
    if (held_.sounding) {
        sink.send({held_.offStatus, held_.note, 0, frameOffset});
        held_.sounding = false;
    }
}

void Trigger::reset() noexcept {
    band_.reset();
    level_ = 0.0f;
    wide_ = 0.0f;
    background_ = 0.0f;
    windowPeak_ = 0.0f;
    phase_ = Phase::armed;
    windowLeft_ = 0;
    sinceHit_ = 0;
}

void Trigger::process(const float* input, int32_t frames, MessageSink& sink) noexcept {
    if (version_ != appliedVersion_) {
        update();
    }
    // The loop works on locals, written back once: the sink's calls would otherwise make the
    // compiler reload and store the members on every sample.
    const Derived d = derived_;
    float level = level_;
    float wide = wide_;
    float background = background_;
    Phase phase = phase_;
    float windowPeak = windowPeak_;
    int32_t windowLeft = windowLeft_;
    int32_t sinceHit = sinceHit_;
    int32_t noteOffIn = held_.sounding ? held_.remaining : -1;
    for (int32_t frame = 0; frame < frames; ++frame) {
        const float gained = exactProduct(input[frame], d.gain);
        const float loudness = std::fabs(gained);
        level = std::max(std::fabs(band_.process(gained)), exactProduct(level, d.levelFall));
        wide = std::max(loudness, exactProduct(wide, d.levelFall));
        const float step = level > background ? d.backgroundRiseStep : d.backgroundFallStep;
        // Three single operations, each stored as its own formula: the background's recurrence
        // then waits for three float operations a sample instead of a round trip through double.
        background = exactSum(background, exactProduct(exactDifference(level, background), step));
        sinceHit = std::min(sinceHit + 1, d.shortestInterval + 1);
        if (noteOffIn >= 0 && --noteOffIn <= 0) {
            releaseNote(frame, sink);
            noteOffIn = -1;
        }
        switch (phase) {
        case Phase::armed:
            if (level >= d.detect &&
                (d.riseRatio == 0.0f || level >= exactProduct(background, d.riseRatio)) &&
                level >= exactProduct(wide, d.shareRatio)) {
                phase = Phase::measuring;
                windowPeak = loudness;
                windowLeft = d.velocityWindow;
                sinceHit = 0;
            }
            break;
        case Phase::measuring:
            windowPeak = std::max(windowPeak, loudness);
            if (--windowLeft <= 0) {
                noteOn(windowPeak, frame, sink);
                noteOffIn = d.noteLength;
                phase = Phase::holding;
            }
            break;
        case Phase::holding:
            if (sinceHit >= d.shortestInterval &&
                (level < d.release || (d.riseRatio != 0.0f && level < background))) {
                phase = Phase::armed;
            }
            break;
        }
    }
    held_.remaining = noteOffIn;
    phase_ = phase;
    windowLeft_ = windowLeft;
    sinceHit_ = sinceHit;
    // Once a block: a NaN that reached the followers is gone by the next, and a silent input
    // brings them to exact zero instead of a long denormal tail.
    level_ = std::isfinite(level) && level > 1e-15f ? level : 0.0f;
    wide_ = std::isfinite(wide) && wide > 1e-15f ? wide : 0.0f;
    background_ = std::isfinite(background) && background > 1e-15f ? background : 0.0f;
    windowPeak_ = std::isfinite(windowPeak) ? windowPeak : 0.0f;
    band_.settle();
}
