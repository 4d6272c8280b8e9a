// The drum trigger: one note for each hit heard on the input, live, with no look-ahead.
//
// The input, raised by the input gain, passes the detector's band (band_filter.h). A peak follower
// that jumps at once and falls over a few milliseconds gives the band's level. A hit begins when
// the level reaches the detect level and, if a rise is set, also stands that many dB above the
// background: the loudest the level was up to kRiseDelaySeconds before, that loudness falling
// slowly since. The rise is thus measured over a moment's time, not against an average that
// lags behind: a hit played into the ringing or the reverberation of earlier ones counts as soon
// as its first millisecond tops what rang just before, while the tail itself, never rising that
// fast, gives nothing. With a rise set, the whole input (after the gain, before the band) is
// watched in the same way, asking kWholeRiseMarginDb more: a hit whose start the band hears
// late or faintly (a kick, or the first milliseconds of a soft snare, heard through a high band)
// is answered when the whole input shows it, provided the band too reaches a new loudest, so that
// a band still answers only what sounds in it. Every hit, found in the band or in the whole
// input, must also hold its band share, within kShareWaitSeconds of its rise; one that does not
// is no hit for this band, and the detector waits until it has stopped growing.
//
// The velocity window begins with the rise, so that waiting for the share costs no time once the
// share comes within the window. The loudest sample of the whole input (after the gain, before the
// band) from the rise on sets the velocity, so that a hit's velocity does not depend on how much of
// it the band lets through, and the note-on goes out on the window's last sample or with the
// share, whichever comes later, where the hit is recognised. A next hit may begin once the shortest
// interval has passed and the level has fallen below the release level or, with a rise set, below
// the background (the hit has stopped growing).
//
// Its note-off goes out after the note length, or at once before the next hit's note-on. It knows
// no plug-in format: settings come in through setters in plain units, every message goes to a
// sink with the offset of its sample in the block.
//
// Threads: process runs on the audio thread; the setters may run on any other thread meanwhile.
// They store plain values (Relaxed) and mark the settings changed; process works out the
// coefficients from them at the start of the next block, so that a filter never runs on half of
// an old and half of a new design. Nothing allocates, locks or calls the system.
#pragma once

#include "message_sink.h"
#include "relaxed.h"
#include "trigger/band_filter.h"

#include <array>
#include <cstdint>

class Trigger {
public:
    // The time over which the level seen decides the velocity; the note-on comes at its end.
    static constexpr double kVelocityWindowSeconds = 0.001;
    // The level falls to 1/e in kLevelFallSeconds. The rise is measured against the loudest level
    // of kRiseDelaySeconds ago and before, which falls to 1/e in kBackgroundFallSeconds: slower
    // than the level, so that the ups and downs of a ringing tail stay below it.
    static constexpr double kLevelFallSeconds = 0.010;
    static constexpr double kRiseDelaySeconds = 0.0015;
    static constexpr double kBackgroundFallSeconds = 0.050;
    // How much more the whole input's rise must be than the band's.
    static constexpr float kWholeRiseMarginDb = 2.0f;
    // A hit begins with its rise; its band share may come this long after (the band's part of a
    // kick or a snare grows more slowly than the whole drum), and the note-on comes with the
    // share if the velocity window is over by then.
    static constexpr double kShareWaitSeconds = 0.010;
    // Room for the rise delay's levels up to 4 times 192 kHz.
    static constexpr int32_t kRiseDelayCapacity = 1152;
    static constexpr float kBandShareOffDb = -48.0f;

    Trigger() noexcept = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    void setSampleRate(double hertz) noexcept;
    void setInputGain(float decibels) noexcept;
    // At or below 0 Hz the high-pass is off; at or above half the sample rate the low-pass is.
    void setHighPass(float hertz) noexcept;
    void setLowPass(float hertz) noexcept;
    void setDetectLevel(float decibels) noexcept;
    void setReleaseLevel(float decibels) noexcept;
    // 0 dB or less: the level alone decides, in the band only.
    void setRise(float decibels) noexcept;
    // A hit counts only if the band's level stands at most this many dB below the whole input's:
    // the hat's band hears a snare's wires too, but they are a small part of the snare. At or
    // below kBandShareOffDb any share counts.
    void setBandShare(float decibels) noexcept;
    void setShortestInterval(float milliseconds) noexcept;
    // The levels that give velocity 1 and 127; between them the velocity follows
    // ((level - low) / (high - low)) ^ curve.
    void setVelocityLow(float decibels) noexcept;
    void setVelocityHigh(float decibels) noexcept;
    void setVelocityCurve(float exponent) noexcept;
    void setNote(uint8_t note) noexcept;
    // 0 to 15.
    void setChannel(uint8_t channel) noexcept;
    void setNoteLength(float milliseconds) noexcept;

    // Runs `frames` samples of `input` (nothing for 0 or less) and hands every message to `sink`.
    void process(const float* input, int32_t frames, MessageSink& sink) noexcept;
    // Sends the note-off of a sounding note now, at `frameOffset`.
    void releaseNote(int32_t frameOffset, MessageSink& sink) noexcept;
    // Back to silence: followers, filters and the hit under way; a sounding note stays, for
    // releaseNote.
    void reset() noexcept;

    float inputGain() const noexcept { return inputGainDb_; }
    float highPass() const noexcept { return highPassHz_; }
    float lowPass() const noexcept { return lowPassHz_; }
    float detectLevel() const noexcept { return detectDb_; }
    float releaseLevel() const noexcept { return releaseDb_; }
    float rise() const noexcept { return riseDb_; }
    float bandShare() const noexcept { return bandShareDb_; }
    float shortestInterval() const noexcept { return shortestIntervalMs_; }
    float velocityLow() const noexcept { return velocityLowDb_; }
    float velocityHigh() const noexcept { return velocityHighDb_; }
    float velocityCurve() const noexcept { return velocityCurve_; }
    uint8_t note() const noexcept { return note_; }
    uint8_t channel() const noexcept { return channel_; }
    float noteLength() const noexcept { return noteLengthMs_; }
    bool noteSounding() const noexcept { return held_.sounding; }

    // The velocity (1 to 127) of a hit whose loudest level in the window was `decibels`.
    uint8_t velocityFor(float decibels) const noexcept;

private:
    // What process uses, worked out from the plain values when they change.
    struct Derived {
        float gain = 1.0f;
        float detect = 0.0f;
        float release = 0.0f;
        float riseRatio = 0.0f;
        float wholeRiseRatio = 0.0f;
        float shareRatio = 0.0f;
        float levelFall = 0.0f;
        float backgroundFall = 0.0f;
        int32_t riseDelay = 1;
        int32_t shareWait = 1;
        int32_t velocityWindow = 1;
        int32_t shortestInterval = 0;
        int32_t noteLength = 1;
    };
    enum class Phase : uint8_t { armed, measuring, holding, rejected };
    // The detector's state from one sample to the next.
    struct Detector {
        float level = 0.0f;
        float background = 0.0f;
        float whole = 0.0f;
        float wholeBackground = 0.0f;
        float windowPeak = 0.0f;
        int32_t windowLeft = 0;
        // Samples for which the band share may still come, and whether it came.
        int32_t shareLeft = 0;
        bool shared = false;
        // Where the levels of kRiseDelaySeconds ago are in pastLevels_, and those of now go.
        int32_t delayIndex = 0;
        int32_t sinceHit = 0;
        // Samples until the sounding note's note-off, or -1 when none sounds.
        int32_t noteOffIn = -1;
        Phase phase = Phase::armed;
    };
    struct PastLevels {
        float band = 0.0f;
        float whole = 0.0f;
    };
    // Where a scan stopped: after the sample of a message, or at the end of its samples.
    struct Scan {
        Detector detector;
        int32_t frames = 0;
        bool noteOff = false;
        bool noteOn = false;
    };
    struct HeldNote {
        bool sounding = false;
        uint8_t offStatus = 0;
        uint8_t note = 0;
        int32_t remaining = 0;
    };

    void changed() noexcept { version_ = version_ + 1; }
    void update() noexcept;
    void clearPastLevels() noexcept;
    void noteOn(float peak, int32_t frameOffset, MessageSink& sink) noexcept;
    template <int sections>
    static Scan scan(const Derived& d, const float* input, int32_t frames, Detector detector,
                     BandFilter& band, PastLevels* past) noexcept;
    // scan for the band's number of active sections: none, one filter or both.
    static Scan scanWith(int sections, const Derived& d, const float* input, int32_t frames,
                         Detector detector, BandFilter& band, PastLevels* past) noexcept;

    Relaxed<float> sampleRate_ = 44100.0f;
    Relaxed<float> inputGainDb_ = 0.0f;
    Relaxed<float> highPassHz_ = 0.0f;
    Relaxed<float> lowPassHz_ = 20000.0f;
    Relaxed<float> detectDb_ = -30.0f;
    Relaxed<float> releaseDb_ = -40.0f;
    Relaxed<float> riseDb_ = 0.0f;
    Relaxed<float> bandShareDb_ = kBandShareOffDb;
    Relaxed<float> shortestIntervalMs_ = 50.0f;
    Relaxed<float> velocityLowDb_ = -40.0f;
    Relaxed<float> velocityHighDb_ = 0.0f;
    Relaxed<float> velocityCurve_ = 1.0f;
    Relaxed<uint8_t> note_ = 38;
    Relaxed<uint8_t> channel_ = 9;
    Relaxed<float> noteLengthMs_ = 50.0f;
    Relaxed<uint32_t> version_ = 1;

    // The audio thread's state.
    uint32_t appliedVersion_ = 0;
    Derived derived_;
    BandFilter band_;
    Detector detector_;
    // The levels of the last rise delay, the oldest at detector_.delayIndex.
    std::array<PastLevels, kRiseDelayCapacity> pastLevels_{};
    HeldNote held_;
};
