#include "trigger/trigger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLowestVelocity = 1;
constexpr int32_t kHighestVelocity = 127;

float amplitude(double decibels) {
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

// One operation on two floats, evaluated in double and stored as a float, gives the float
// operation's own result: double carries more than twice float's precision, so rounding twice
// agrees with rounding once. Written in float, this is the formula in double.
float exactProduct(float a, float b) {
    return a * b;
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
    // Hosts hand the rate on again and again (the effect core before every value it applies),
    // and a change works out every coefficient again: only a rate the trigger does not have yet
    // counts as one.
    const auto rate = static_cast<float>(hertz);
    if (rate == sampleRate_) {
        return;
    }
    sampleRate_ = rate;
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
    const bool rise = riseDb_ > 0.0f;
    derived_.riseRatio = rise ? amplitude(riseDb_.load()) : 0.0f;
    derived_.wholeRiseRatio =
        rise ? amplitude(double{riseDb_.load()} + kWholeRiseMarginDb) : INFINITY;
    derived_.shareRatio =
        bandShareDb_ > kBandShareOffDb ? amplitude(std::min(0.0f, bandShareDb_.load())) : 0.0f;
    derived_.levelFall = fallFactor(kLevelFallSeconds, rate);
    derived_.backgroundFall = fallFactor(kBackgroundFallSeconds, rate);
    const int32_t riseDelay = std::min(samples(kRiseDelaySeconds, rate, 1), kRiseDelayCapacity);
    if (riseDelay != derived_.riseDelay) {
        // The levels kept were of another length of time.
        derived_.riseDelay = riseDelay;
        clearPastLevels();
    }
    derived_.shareWait = samples(kShareWaitSeconds, rate, 1);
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
    detector_ = {};
    clearPastLevels();
}

void Trigger::clearPastLevels() noexcept {
    pastLevels_.fill({});
    detector_.delayIndex = 0;
}

// The band and the detector over `frames` samples, up to and including the first that sends a
// message. It calls nothing and works on copies, so that the states stay in registers: a call
// would make the compiler keep them in memory, in the way of every sample's recurrences.
template <int sections>
Trigger::Scan Trigger::scan(const Derived& d, const float* input, int32_t frames, Detector s,
                            BandFilter& shared, PastLevels* pastLevels) noexcept {
    auto band = shared.run<sections>();
    for (int32_t frame = 0; frame < frames; ++frame) {
        const float gained = exactProduct(input[frame], d.gain);
        const float loudness = std::fabs(gained);
        s.level = std::max(std::fabs(band.process(gained)), exactProduct(s.level, d.levelFall));
        s.whole = std::max(loudness, exactProduct(s.whole, d.levelFall));
        // The levels of the rise delay ago leave the delay, those of now enter it. In this order
        // of the operands a NaN that reached the delay is passed over.
        PastLevels& past = pastLevels[s.delayIndex];
        s.background = std::max(exactProduct(s.background, d.backgroundFall), past.band);
        s.wholeBackground = std::max(exactProduct(s.wholeBackground, d.backgroundFall), past.whole);
        past = {s.level, s.whole};
        s.delayIndex = s.delayIndex + 1 == d.riseDelay ? 0 : s.delayIndex + 1;
        s.sinceHit = std::min(s.sinceHit + 1, d.shortestInterval + 1);
        bool noteOff = false;
        if (s.noteOffIn >= 0 && --s.noteOffIn <= 0) {
            noteOff = true;
            s.noteOffIn = -1;
        }
        bool noteOn = false;
        switch (s.phase) {
        case Phase::armed: {
            // With no rise set, the band's rise ratio is 0 and its condition always holds, the
            // whole input's is infinite and never does.
            const bool inBand =
                s.level >= d.detect && s.level >= exactProduct(s.background, d.riseRatio);
            const bool inWhole = s.whole >= d.detect && s.level >= s.background &&
                                 s.whole >= exactProduct(s.wholeBackground, d.wholeRiseRatio);
            if (inBand || inWhole) {
                s.phase = Phase::measuring;
                s.windowPeak = loudness;
                s.windowLeft = d.velocityWindow;
                s.shareLeft = d.shareWait;
                s.shared = s.level >= exactProduct(s.whole, d.shareRatio);
                s.sinceHit = 0;
            }
            break;
        }
        case Phase::measuring:
            s.windowPeak = std::max(s.windowPeak, loudness);
            s.shared = s.shared || s.level >= exactProduct(s.whole, d.shareRatio);
            --s.windowLeft;
            --s.shareLeft;
            if (s.windowLeft <= 0 && s.shared) {
                noteOn = true;
                s.noteOffIn = d.noteLength;
                s.phase = Phase::holding;
            } else if (s.shareLeft <= 0) {
                s.phase = Phase::rejected;
            }
            break;
        case Phase::rejected:
            // Not this band's hit: the next rise may be, once this one has stopped growing.
            if ((s.level < s.background && s.whole < s.wholeBackground) || s.level < d.release) {
                s.phase = Phase::armed;
            }
            break;
        case Phase::holding:
            if (s.sinceHit >= d.shortestInterval &&
                (s.level < d.release || (d.riseRatio != 0.0f && s.level < s.background))) {
                s.phase = Phase::armed;
            }
            break;
        }
        if (noteOff || noteOn) {
            shared.keep(band);
            return {s, frame + 1, noteOff, noteOn};
        }
    }
    shared.keep(band);
    return {s, frames, false, false};
}

Trigger::Scan Trigger::scanWith(int sections, const Derived& d, const float* input, int32_t frames,
                                Detector detector, BandFilter& band,
                                PastLevels* pastLevels) noexcept {
    constexpr int kOneFilter = BandFilter::kSections / 2;
    switch (sections) {
    case 0:
        return scan<0>(d, input, frames, detector, band, pastLevels);
    case kOneFilter:
        return scan<kOneFilter>(d, input, frames, detector, band, pastLevels);
    default:
        return scan<BandFilter::kSections>(d, input, frames, detector, band, pastLevels);
    }
}

void Trigger::process(const float* input, int32_t frames, MessageSink& sink) noexcept {
    if (version_ != appliedVersion_) {
        update();
    }
    const Derived d = derived_;
    Detector detector = detector_;
    detector.noteOffIn = held_.sounding ? held_.remaining : -1;
    for (int32_t done = 0; done < frames;) {
        const Scan result = scanWith(band_.activeSections(), d, input + done, frames - done,
                                     detector, band_, pastLevels_.data());
        detector = result.detector;
        done += result.frames;
        if (result.noteOff) {
            releaseNote(done - 1, sink);
        }
        if (result.noteOn) {
            noteOn(detector.windowPeak, done - 1, sink);
        }
    }
    held_.remaining = detector.noteOffIn;
    // Once a block: a NaN that reached the followers is gone by the next, and a silent input
    // brings them to exact zero instead of a long denormal tail.
    const auto settled = [](float value) {
        return std::isfinite(value) && value > 1e-15f ? value : 0.0f;
    };
    if (!std::isfinite(detector.level) || !std::isfinite(detector.whole)) {
        // An infinite level in the delay would hold the background up beyond this block, and
        // a hit it began would still wait for a share it can never hold.
        pastLevels_.fill({});
        if (detector.phase == Phase::measuring) {
            detector.phase = Phase::armed;
        }
    }
    detector.level = settled(detector.level);
    detector.background = settled(detector.background);
    detector.whole = settled(detector.whole);
    detector.wholeBackground = settled(detector.wholeBackground);
    detector.windowPeak = std::isfinite(detector.windowPeak) ? detector.windowPeak : 0.0f;
    detector_ = detector;
    band_.settle();
}
