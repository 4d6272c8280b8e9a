// The trigger's goals on real drum recordings (tests/support/drum_corpus.py), checked on the kit
// that no setting was designed on. Each goal is checked as stated, with no tolerance: a figure
// below its goal fails the test, which prints every figure it measured.
#include "support/drum_corpus.h"
#include "support/unavailable.h"
#include "trigger/trigger_on_corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace vorbel::corpus;

namespace {

// The found goals are lower limits and the extra goal is an upper one. Extra notes are measured
// against the number of real hits, not against the number of notes, so 100 hits allow 3 extra
// notes.
constexpr double kDryFoundGoal = 0.97;
constexpr double kReverberantFoundGoal = 0.90;
constexpr double kExtraGoal = 0.03;
constexpr double kMedianLatencyGoalSeconds = 0.002;
constexpr double kLatestLatencyGoalSeconds = 0.005;
constexpr double kRankCorrelationGoal = 0.95;
constexpr int kVelocitySpreadGoal = 80;
constexpr double kOwnNoteGoal = 0.90;
constexpr double kOtherNoteGoal = 0.10;
// Hits that another instrument's hit meets within this are left out of the per-drum count.
constexpr double kIsolationSeconds = 0.030;

const TriggerSettings& kit() {
    return kTriggerPresets[kKitPreset].settings;
}

class CorpusGoals : public ::testing::Test {
protected:
    void SetUp() override {
        // The dereference below relies on VORBEL_UNAVAILABLE leaving SetUp when there is no
        // folder.
        const auto found = corpusFolder();
        if (!found) {
            VORBEL_UNAVAILABLE("VORBEL_DRUM_CORPUS names no corpus (drum_corpus_build writes it)");
        }
        folder_ = *found;
        // One recording stands for the whole kit; the other files are not looked for here.
        if (!std::filesystem::exists(folder_ + "/" + kHeldOutKit + "/rock.wav")) {
            VORBEL_UNAVAILABLE("the drum corpus in " + folder_ +
                               " has no recordings (hydrogen-drumkits and sox build it)");
        }
    }
    Recording recording(const std::string& name) const {
        return readRecording(folder_, kHeldOutKit, name);
    }

    // Every loop of `names` at every level, the gain raised by the attenuation.
    struct Totals {
        size_t hits = 0;
        size_t found = 0;
        size_t extra = 0;
        // In seconds, one for each hit found. Missed hits have none.
        std::vector<double> latencies;
    };
    Totals totals(const std::vector<std::string>& names) const {
        Totals t;
        for (const std::string& name : names) {
            const Recording r = recording(name);
            // The recording's own level comes first, then the quieter ones. A hit therefore counts
            // once per level: with three quieter levels, a loop of 50 hits would add 200 to the
            // total.
            std::vector<double> levels = {0.0};
            levels.insert(levels.end(), kQuieterLevelsDb.begin(), kQuieterLevelsDb.end());
            for (double level : levels) {
                const Figures f = kitFigures(kit(), r, level);
                // A real hit is either found or missed, so the two together give the number of
                // hits. Extra notes answer no hit and stay out of that sum.
                t.hits += f.found.size() + f.missed.size();
                t.found += f.found.size();
                t.extra += f.extra.size();
                for (double samples : f.latencies()) {
                    // Divided by this recording's own rate, so that latencies from recordings at
                    // different rates can be pooled: 88 samples at 44100 Hz are about 2 ms.
                    t.latencies.push_back(samples / r.sampleRate);
                }
                std::printf("%s at %+.0f dB: %zu found, %zu missed, %zu extra\n", name.c_str(),
                            level, f.found.size(), f.missed.size(), f.extra.size());
            }
        }
        return t;
    }

    std::string folder_;
};

double share(size_t part, size_t whole) {
    // Without any hits the share is 0 instead of a division by zero, so a run that counted nothing
    // misses the found goal.
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

std::vector<std::string> dryRecordings() {
    // A copy, because the crescendo is added to it and kDryLoops must stay as it is for other
    // callers.
    std::vector<std::string> names = kDryLoops;
    names.push_back(kCrescendo);
    return names;
}

TEST_F(CorpusGoals, KitPresetFindsTheHitsOfDryRecordingsAtEveryLevel) {
    const Totals t = totals(dryRecordings());
    EXPECT_GE(share(t.found, t.hits), kDryFoundGoal) << t.found << " of " << t.hits;
    EXPECT_LE(share(t.extra, t.hits), kExtraGoal) << t.extra << " extra on " << t.hits;
}

TEST_F(CorpusGoals, KitPresetFindsTheHitsOfReverberantLoopsAtEveryLevel) {
    const Totals t = totals(kReverberantLoops);
    EXPECT_GE(share(t.found, t.hits), kReverberantFoundGoal) << t.found << " of " << t.hits;
    EXPECT_LE(share(t.extra, t.hits), kExtraGoal) << t.extra << " extra on " << t.hits;
}

TEST_F(CorpusGoals, KitPresetAnswersEveryHitWithinTheLatencyGoal) {
    std::vector<std::string> names = dryRecordings();
    names.insert(names.end(), kReverberantLoops.begin(), kReverberantLoops.end());
    const Totals t = totals(names);
    // The maximum of an empty list is its end, which must not be dereferenced, so the test stops
    // here when nothing was found.
    ASSERT_FALSE(t.latencies.empty());
    std::printf("latency median %.2f ms, latest %.2f ms\n", 1000.0 * median(t.latencies),
                1000.0 * *std::max_element(t.latencies.begin(), t.latencies.end()));
    EXPECT_LE(median(t.latencies), kMedianLatencyGoalSeconds);
    // The median allows single slow answers; this second limit does not, as one answer later than
    // 5 ms fails it. Missed hits do not show up in either figure and are left to the tests of the
    // found share.
    EXPECT_LE(*std::max_element(t.latencies.begin(), t.latencies.end()), kLatestLatencyGoalSeconds);
}

TEST_F(CorpusGoals, CrescendoVelocitiesFollowThePeakLevels) {
    const Recording r = recording(kCrescendo);
    const Figures f = kitFigures(kit(), r);
    std::vector<double> peaks, velocities;
    // Both lists grow together, so entry i of each belongs to the same hit, which the rank
    // correlation depends on.
    for (const Matched& m : f.found) {
        peaks.push_back(m.hit.peakDb);
        velocities.push_back(m.noteOn.velocity);
        std::printf("peak %6.1f dBFS: velocity %d\n", m.hit.peakDb, m.noteOn.velocity);
    }
    // One missed hit is tolerated, since leaving out more would make the ranking say too little. A
    // recording without hits fails here too, because the unsigned subtraction wraps to a huge
    // number.
    ASSERT_GE(f.found.size(), r.hits.size() - 1) << "too few hits to rank";
    EXPECT_GE(rankCorrelation(peaks, velocities), kRankCorrelationGoal);
    const auto [lowest, highest] = std::minmax_element(velocities.begin(), velocities.end());
    // The ranking looks only at order: velocities 60, 61 and 62 would rank perfectly but lie just
    // 2 apart. The spread makes sure that the playing dynamics also reach the velocities.
    EXPECT_GE(*highest - *lowest, kVelocitySpreadGoal);
}

// One instance per drum on the mixed loop, each with its drum's preset, counted on the hits that
// no other drum's hit meets within 30 ms.
TEST_F(CorpusGoals, EachDrumPresetAnswersItsOwnDrumOnly) {
    const Recording r = recording("mixed");
    const std::map<std::string, TriggerPresetIndex> drums = {
        {"kick", kKickPreset}, {"snare", kSnarePreset}, {"hat", kClosedHatPreset}};
    // The notes of all three presets are collected first, because each drum's hits are then
    // compared with the notes of each instance: 3 comparisons with its own preset and 6 with
    // another.
    std::map<std::string, std::vector<NoteOn>> notes;
    for (const auto& [drum, preset] : drums) {
        notes[drum] = triggerNoteOns(kTriggerPresets[preset].settings, r.samples, r.sampleRate);
    }
    for (const auto& [drum, unused] : drums) {
        // Where two drums sound together, the other drum's trigger has good reason to answer, and
        // its note would count against it here. At 44100 Hz the 30 ms are 1323 samples.
        const auto hits = isolatedHits(r.hits, drum, kIsolationSeconds, r.sampleRate);
        ASSERT_FALSE(hits.empty()) << drum;
        for (const auto& [other, notesOfOther] : notes) {
            // The share of this drum's hits that the instance answered. With 40 isolated kick
            // hits, the kick preset must answer at least 36, and the snare and hat presets at most
            // 4 each.
            const double answered = match(hits, notesOfOther, r.sampleRate).foundShare();
            if (other == drum) {
                EXPECT_GE(answered, kOwnNoteGoal) << drum;
            } else {
                EXPECT_LE(answered, kOtherNoteGoal) << drum << " hits on the " << other;
            }
        }
    }
}

} // namespace
