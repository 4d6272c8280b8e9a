// The trigger on small made-up inputs whose notes are known to the sample: where a note-on goes,
// its velocity, its note-off, and how the detect and release levels, the rise and the shortest
// interval decide between one hit and two.
#include "support/noisy_bursts.h"
#include "trigger/trigger.h"
#include "trigger/trigger_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
// 1 ms at 44.1 kHz: the note-on comes this many samples after the hit begins.
constexpr int32_t kWindow = 44;
// 50 ms.
constexpr int32_t kLength = 2205;

struct Message {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    int64_t frame;
    bool operator==(const Message&) const = default;
};

class Recorder final : public MessageSink {
public:
    void send(const EngineMessage& m) override {
        messages.push_back({m.status, m.data1, m.data2, blockStart + m.frameOffset});
    }
    void setOutputValue(float) override {}
    int64_t blockStart = 0;
    std::vector<Message> messages;
};

// A plain trigger: whole band, level only, detect -20 dB, release -30 dB, velocity over -40 to
// 0 dB, note 38 on channel 10, 50 ms notes, 10 ms between hits at least.
TriggerSettings plain() {
    return {0.0f, 0.0f, 22050.0f, -20.0f, -30.0f, 0.0f, 10.0f, -40.0f, 0.0f, 1.0f, 38, 9, 50.0f};
}

// The plain trigger behind a high-pass, listening down to -40 dB (release -50 dB).
TriggerSettings highBand(float highPassHz, float riseDb = 0.0f) {
    TriggerSettings settings = plain();
    settings.highPassHz = highPassHz;
    settings.detectDb = -40.0f;
    settings.releaseDb = -50.0f;
    settings.riseDb = riseDb;
    return settings;
}

std::vector<Message> run(const TriggerSettings& settings, const std::vector<float>& input,
                         int32_t block = 512) {
    Trigger trigger;
    trigger.setSampleRate(kRate);
    applySettings(settings, trigger);
    Recorder recorder;
    for (size_t start = 0; start < input.size(); start += static_cast<size_t>(block)) {
        recorder.blockStart = static_cast<int64_t>(start);
        const auto frames =
            static_cast<int32_t>(std::min(input.size() - start, static_cast<size_t>(block)));
        trigger.process(input.data() + start, frames, recorder);
    }
    return recorder.messages;
}

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f);
}

// A click of `amplitude` at each of `frames`.
std::vector<float> clicks(std::initializer_list<int64_t> frames, float amplitude, double seconds) {
    std::vector<float> input = silence(seconds);
    for (int64_t frame : frames) {
        input[static_cast<size_t>(frame)] = amplitude;
    }
    return input;
}

// A tone from `from` to `to` (seconds): its amplitude grows from 0 over `rampSeconds` if that is
// given (as sin² does over a quarter period, with no corner that a high-pass would hear), and
// falls to 1/e every `decaySeconds` if that is. Tones of one frequency are in phase.
struct Tone {
    double from;
    double to;
    float amplitude;
    double hertz = 1000.0;
    double decaySeconds = INFINITY;
    double rampSeconds = 0.0;
};

void addTone(std::vector<float>& input, const Tone& tone) {
    for (auto i = static_cast<size_t>(tone.from * kRate); i < static_cast<size_t>(tone.to * kRate);
         ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double faded =
            std::sin(std::numbers::pi / 2.0 * std::min(1.0, (t - tone.from) / tone.rampSeconds));
        const double ramp = tone.rampSeconds > 0.0 ? faded * faded : 1.0;
        input[i] += static_cast<float>(tone.amplitude * ramp *
                                       std::exp(-(t - tone.from) / tone.decaySeconds) *
                                       std::sin(2.0 * std::numbers::pi * tone.hertz * t));
    }
}

size_t noteOns(const std::vector<Message>& messages) {
    return static_cast<size_t>(
        std::count_if(messages.begin(), messages.end(),
                      [](const Message& m) { return (m.status & 0xF0) == 0x90; }));
}

TEST(Trigger, AClickGivesOneNoteAtTheEndOfTheVelocityWindowAndItsNoteOffAfterTheLength) {
    // 0.5 is -6.02 dB: (40 - 6.02) / 40 of 126 steps above 1 is 107.06, velocity 108.
    const std::vector<Message> expected = {{0x99, 38, 108, 1000 + kWindow},
                                           {0x89, 38, 0, 1000 + kWindow + kLength}};
    for (int32_t block : {1, 64, 441, 512, 4096}) {
        EXPECT_EQ(run(plain(), clicks({1000}, 0.5f, 0.2), block), expected) << block;
    }
}

TEST(Trigger, VelocityFollowsTheRangeAndTheCurve) {
    struct Row {
        float decibels;
        float curve;
        int velocity;
    };
    const Row rows[] = {
        {-40.0f, 1.0f, 1},  {-60.0f, 1.0f, 1},  {0.0f, 1.0f, 127},
        {6.0f, 1.0f, 127},  {-28.0f, 1.0f, 39}, // 0.3 x 126 = 37.8
        {-28.0f, 2.0f, 12},                     // 0.09 x 126 = 11.34
        {-8.0f, 0.5f, 114},                     // sqrt(0.8) x 126 = 112.7
        {NAN, 1.0f, 1},
    };
    Trigger trigger;
    trigger.setVelocityLow(-40.0f);
    trigger.setVelocityHigh(0.0f);
    for (const Row& row : rows) {
        trigger.setVelocityCurve(row.curve);
        EXPECT_EQ(trigger.velocityFor(row.decibels), row.velocity)
            << row.decibels << " dB, curve " << row.curve;
    }
}

TEST(Trigger, ANewHitEndsTheSoundingNoteFirst) {
    // Clicks 40 ms apart, notes of 50 ms: the second note-on comes right after the first note's
    // note-off, on the same sample.
    const auto messages = run(plain(), clicks({1000, 2764}, 0.5f, 0.2));
    const std::vector<Message> expected = {{0x99, 38, 108, 1044},
                                           {0x89, 38, 0, 2808},
                                           {0x99, 38, 108, 2808},
                                           {0x89, 38, 0, 2808 + kLength}};
    EXPECT_EQ(messages, expected);
}

TEST(Trigger, TheShortestIntervalJoinsHitsThatComeSooner) {
    struct Row {
        float intervalMs;
        int64_t secondClick;
        size_t notes;
    };
    // A click's level (-6 dB) falls below release (-30 dB) 27.6 ms after it: 24 dB is 2.76
    // times the level's fall of 10 ms to 1/e.
    const Row rows[] = {
        {60.0f, 1000 + 1764, 1}, // 40 ms later, within the interval
        {30.0f, 1000 + 1764, 2}, // 40 ms later, after it
        {0.0f, 1000 + 882, 1},   // 20 ms later, the first still above release
    };
    for (const Row& row : rows) {
        TriggerSettings settings = plain();
        settings.shortestIntervalMs = row.intervalMs;
        EXPECT_EQ(noteOns(run(settings, clicks({1000, row.secondClick}, 0.5f, 0.3))), row.notes)
            << row.intervalMs << " ms, second click at " << row.secondClick;
    }
}

TEST(Trigger, TheReleaseLevelHoldsTheHitUntilTheSoundFallsBelowIt) {
    // A click, then a tone at -26 dB (between detect and release) and a second click on it:
    // with release at -30 dB the tone keeps the first hit open; at -24 dB it does not.
    std::vector<float> input = clicks({1000, 4000}, 0.5f, 0.3);
    addTone(input, {1000.0 / kRate, 0.2, 0.05f});
    for (const auto& [release, notes] :
         {std::pair{-30.0f, size_t{1}}, std::pair{-24.0f, size_t{2}}}) {
        TriggerSettings settings = plain();
        settings.releaseDb = release;
        EXPECT_EQ(noteOns(run(settings, input)), notes) << release << " dB";
    }
}

TEST(Trigger, TheRiseFindsAHitInARingingTailThatTheLevelCannot) {
    // A tone struck at -10 dB rings away (to 1/e in 100 ms), staying above the release level;
    // 100 ms in, a burst 12 dB above it. The level alone sees one hit; a 6 dB rise sees the
    // burst as the second.
    std::vector<float> input = silence(0.4);
    addTone(input, {0.05, 0.35, 0.316f, 1000.0, 0.1});
    addTone(input, {0.15, 0.16, 0.35f});
    TriggerSettings settings = plain();
    EXPECT_EQ(noteOns(run(settings, input)), 1u);
    settings.riseDb = 6.0f;
    const auto messages = run(settings, input);
    ASSERT_EQ(noteOns(messages), 2u);
    // The tone starts at phase 0 and first reaches -20 dB (0.1) on its 4th sample:
    // 0.316 sin(2 pi k / 44.1) >= 0.1 from k = 2.26 on.
    EXPECT_EQ(messages[0].frame, std::lround(0.05 * kRate) + 3 + kWindow);
    // The jump begins on the first sample of the louder tone that rises above the background.
    EXPECT_NEAR(static_cast<double>(messages[2].frame), 0.15 * kRate + kWindow, 12.0);
}

// The rise is how far the level stands above the loudest it was 1.5 ms before: a tone that swells
// by 12 dB over 50 ms is one hit, the same 12 dB within a millisecond is a second one.
TEST(Trigger, TheRiseIsQuickNotASlowSwell) {
    for (const auto& [rampSeconds, notes] :
         {std::pair{0.05, size_t{1}}, std::pair{0.001, size_t{2}}}) {
        std::vector<float> input = silence(0.4);
        addTone(input, {0.05, 0.3, 0.2f});
        addTone(input, {0.15, 0.3, 0.6f, 1000.0, INFINITY, rampSeconds});
        TriggerSettings settings = plain();
        settings.riseDb = 6.0f;
        EXPECT_EQ(noteOns(run(settings, input)), notes) << rampSeconds << " s";
    }
}

// A 100 Hz burst through a 2.5 kHz high-pass, with a 5 kHz partial 8 ms later: the whole input
// answers it at once. Into a 4.41 kHz ring that dies away (10 samples a cycle, so that every
// cycle's loudest sample is its crest's), the burst alone, faded in over 10 ms so that its start
// sends next to nothing through the band, gives no note: the band hears nothing new.
TEST(Trigger, TheWholeInputAnswersAHitTheBandHearsLateIfTheBandRisesToo) {
    const TriggerSettings settings = highBand(2500.0f, 4.0f);
    std::vector<float> burst = silence(0.3);
    addTone(burst, {0.15, 0.25, 0.5f, 100.0});
    std::vector<float> withPartial = burst;
    addTone(withPartial, {0.158, 0.25, 0.05f, 5000.0});
    const auto messages = run(settings, withPartial);
    ASSERT_EQ(noteOns(messages), 1u);
    // The burst starts at phase 0: its second sample, 0.5 sin(2 pi 100 / 44100), is 0.0071
    // (-43 dB); its third (0.014) reaches the detect level (0.01).
    EXPECT_EQ(messages[0].frame, std::lround(0.15 * kRate) + 2 + kWindow);

    std::vector<float> ringing = silence(0.3);
    addTone(ringing, {0.1, 0.3, 0.3f, 4410.0, 0.03});
    addTone(ringing, {0.15, 0.25, 0.5f, 100.0, INFINITY, 0.01});
    const auto inRing = run(settings, ringing);
    ASSERT_EQ(noteOns(inRing), 1u);
    EXPECT_LT(inRing[0].frame, std::lround(0.15 * kRate)); // the ring's own start
}

// A 1 kHz burst (outside a 10 kHz band) with a 12 kHz partial that grows as sin² over its ramp:
// the whole input stands at about 0.5 + 0.2 r (r the ramp's share), so that a band share of
// -12 dB (0.251) holds from r = 0.84 on, 74 % of the way through the ramp. Over 1.5 ms that is
// 1.1 ms after the rise, within the 10 ms a share may take: a hit, its note-on with the share,
// after the 1 ms velocity window that began with the rise and well within 2 ms of it. Over 30 ms
// it is 22 ms after the rise, and none.
TEST(Trigger, TheBandShareMayComeAMomentAfterTheRise) {
    TriggerSettings settings = highBand(10000.0f, 6.0f);
    settings.bandShareDb = -12.0f;
    const auto start = static_cast<int64_t>(0.05 * kRate);
    for (const auto& [rampSeconds, notes] :
         {std::pair{0.0015, size_t{1}}, std::pair{0.03, size_t{0}}}) {
        std::vector<float> input = silence(0.2);
        addTone(input, {0.05, 0.15, 0.5f});
        addTone(input, {0.05, 0.15, 0.2f, 12000.0, INFINITY, rampSeconds});
        const auto messages = run(settings, input);
        ASSERT_EQ(noteOns(messages), notes) << rampSeconds << " s";
        if (notes != 0) {
            EXPECT_GT(messages[0].frame, start + kWindow);
            EXPECT_LE(messages[0].frame, start + 2 * kWindow);
        }
    }
}

TEST(Trigger, TheBandShareIgnoresAHitThatIsMostlyOutsideTheBand) {
    // A 1 kHz burst with a faint 12 kHz partial 30 dB below it: a 10 kHz high-pass hears the
    // partial alone, at -36 dB, above the detect level of -40 dB. With a band share of -12 dB
    // the partial is too small a part of the burst to count; a lone 12 kHz burst still is.
    std::vector<float> mixedBurst = silence(0.2);
    addTone(mixedBurst, {0.05, 0.1, 0.5f});
    std::vector<float> highBurst = silence(0.2);
    for (auto* input : {&mixedBurst, &highBurst}) {
        for (auto i = static_cast<size_t>(0.05 * kRate); i < static_cast<size_t>(0.1 * kRate);
             ++i) {
            (*input)[i] += static_cast<float>(0.0158 * std::sin(2.0 * std::numbers::pi * 12000.0 *
                                                                static_cast<double>(i) / kRate));
        }
    }
    TriggerSettings settings = highBand(10000.0f);
    EXPECT_EQ(noteOns(run(settings, mixedBurst)), 1u);
    settings.bandShareDb = -12.0f;
    EXPECT_EQ(noteOns(run(settings, mixedBurst)), 0u);
    EXPECT_EQ(noteOns(run(settings, highBurst)), 1u);
}

// A 1 kHz burst whose 12 kHz partial stands 30 dB below it is no hit for a 10 kHz band with a
// band share of -12 dB; 30 ms into it a 12 kHz burst of 0.3 (0.3 / 0.8 of the whole, -8.5 dB) is:
// the detector waits only until the rejected burst has stopped growing, and answers the new one
// within the 5 ms that the latency goal allows.
TEST(Trigger, AHitPlayedIntoARejectedOneIsFound) {
    TriggerSettings settings = highBand(10000.0f, 6.0f);
    settings.bandShareDb = -12.0f;
    std::vector<float> input = silence(0.2);
    addTone(input, {0.05, 0.15, 0.5f});
    addTone(input, {0.05, 0.15, 0.0158f, 12000.0});
    EXPECT_EQ(noteOns(run(settings, input)), 0u);
    addTone(input, {0.08, 0.1, 0.3f, 12000.0});
    const auto messages = run(settings, input);
    ASSERT_EQ(noteOns(messages), 1u);
    const auto start = static_cast<int64_t>(0.08 * kRate);
    EXPECT_GE(messages[0].frame, start + kWindow);
    EXPECT_LE(messages[0].frame, start + 5 * kWindow);
}

TEST(Trigger, TheGainMakesAQuieterRecordingGiveTheSameNotes) {
    TriggerSettings settings = plain();
    const auto loud = run(settings, clicks({1000, 9000}, 0.5f, 0.3));
    settings.inputGainDb = 24.0f;
    const auto quiet = run(settings, clicks({1000, 9000}, 0.5f * 0.063095734f, 0.3));
    EXPECT_EQ(quiet, loud);
}

// The loop stops after each message and starts again where it stopped: the notes of noise bursts
// (a hit every 2000 samples, notes of 50 ms, so that each note-off meets the next note-on) are the
// same at every block size, with the band off, one filter and both.
TEST(Trigger, TheNotesDoNotDependOnTheBlockSize) {
    const std::vector<float> bursts = vorbel::test::noisyBursts(40000);
    // White noise is a small share of the snare's band.
    TriggerSettings snare = kTriggerPresets[kSnarePreset].settings;
    snare.bandShareDb = Trigger::kBandShareOffDb;
    TriggerSettings highPassOnly = plain();
    highPassOnly.highPassHz = 1000.0f;
    for (const TriggerSettings& settings : {plain(), highPassOnly, snare}) {
        const auto whole = run(settings, bursts, static_cast<int32_t>(bursts.size()));
        EXPECT_GE(noteOns(whole), 8u) << settings.highPassHz; // not a vacuous comparison
        for (int32_t block : {1, 7, 64, 512}) {
            EXPECT_EQ(run(settings, bursts, block), whole) << settings.highPassHz << ", " << block;
        }
    }
}

TEST(Trigger, ANoteChangedWhileSoundingEndsOnItsOwnNumberAndChannel) {
    Trigger trigger;
    trigger.setSampleRate(kRate);
    applySettings(plain(), trigger);
    Recorder recorder;
    std::vector<float> input = clicks({100}, 0.5f, 0.01);
    trigger.process(input.data(), static_cast<int32_t>(input.size()), recorder);
    trigger.setNote(42);
    trigger.setChannel(0);
    std::vector<float> rest = silence(0.1);
    recorder.blockStart = static_cast<int64_t>(input.size());
    trigger.process(rest.data(), static_cast<int32_t>(rest.size()), recorder);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1], (Message{0x89, 38, 0, 100 + kWindow + kLength}));
}

TEST(Trigger, ReleaseNoteEndsOnlyASoundingNote) {
    Trigger trigger;
    trigger.setSampleRate(kRate);
    applySettings(plain(), trigger);
    Recorder recorder;
    trigger.releaseNote(0, recorder);
    EXPECT_TRUE(recorder.messages.empty());
    std::vector<float> input = clicks({10}, 0.5f, 0.005);
    trigger.process(input.data(), static_cast<int32_t>(input.size()), recorder);
    EXPECT_TRUE(trigger.noteSounding());
    trigger.releaseNote(7, recorder);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1], (Message{0x89, 38, 0, 7}));
    EXPECT_FALSE(trigger.noteSounding());
}

TEST(Trigger, NonFiniteInputSpoilsOneBlockAtMost) {
    Trigger trigger;
    trigger.setSampleRate(kRate);
    applySettings(plain(), trigger);
    Recorder recorder;
    std::vector<float> bad(256, NAN);
    bad[3] = INFINITY;
    trigger.process(bad.data(), static_cast<int32_t>(bad.size()), recorder);
    trigger.releaseNote(0, recorder);
    recorder.messages.clear();
    // Well after the shortest interval, a click is a hit again.
    std::vector<float> input = clicks({2000}, 0.5f, 0.1);
    recorder.blockStart = 256;
    trigger.process(input.data(), static_cast<int32_t>(input.size()), recorder);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages[0], (Message{0x99, 38, 108, 256 + 2000 + kWindow}));
}

TEST(Trigger, EveryPresetHasItsGeneralMidiDrumNoteOnChannelTen) {
    const std::pair<TriggerPresetIndex, uint8_t> notes[] = {
        {kKickPreset, 36},    {kSnarePreset, 38},   {kClosedHatPreset, 42},
        {kOpenHatPreset, 46}, {kHighTomPreset, 48}, {kLowTomPreset, 43},
    };
    for (const auto& [preset, note] : notes) {
        EXPECT_EQ(kTriggerPresets[preset].settings.note, note) << kTriggerPresets[preset].name;
    }
    for (const TriggerPreset& preset : kTriggerPresets) {
        EXPECT_EQ(preset.settings.channel, 9) << preset.name;
    }
}

} // namespace
