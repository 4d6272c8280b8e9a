// The drum corpus that drum_corpus.py writes, read back for tests and benchmarks in C++, and the
// figures of a detector's note-ons against its known hits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorbel::corpus {

// Hits that a detector of the whole kit cannot tell apart: those of one grid step.
struct Hit {
    int32_t step;
    int64_t firstSample;
    std::string instrument;
    double peakDb;
};

struct Recording {
    std::string kit;
    std::string name;
    std::string kind; // "dry", "reverberant" or "crescendo"
    double sampleRate = 0.0;
    std::vector<float> samples;
    std::vector<Hit> hits;
};

// Kits and recordings as drum_corpus.py names them.
inline const std::vector<std::string> kTuningKits = {"Millo_MultiLayered3", "BJA_Pacific"};
inline const std::string kHeldOutKit = "The_Black_Pearl_1.0";
inline const std::vector<std::string> kDryLoops = {"rock", "funk", "mixed"};
inline const std::vector<std::string> kReverberantLoops = {"room", "hall"};
inline const std::string kCrescendo = "crescendo";
inline const std::vector<double> kQuieterLevelsDb = {-6.0, -12.0, -18.0, -24.0};

// The folder the test run wrote the corpus into (VORBEL_DRUM_CORPUS), or nothing.
std::optional<std::string> corpusFolder();
// The recording and its hits; throws std::runtime_error naming the file it could not read.
Recording readRecording(const std::string& folder, const std::string& kit, const std::string& name);

// The hits of each step as one: its earliest first sample, its loudest peak.
std::vector<Hit> stepHits(const std::vector<Hit>& hits);
// Hits of `instrument` that no hit of another instrument meets within `seconds`.
std::vector<Hit> isolatedHits(const std::vector<Hit>& hits, const std::string& instrument,
                              double seconds, double sampleRate);

struct NoteOn {
    int64_t sample;
    uint8_t note;
    uint8_t velocity;
};

// A note-on counts for a hit from kEarliestSeconds before its first sample to kLatestSeconds
// after it, each note-on for one hit at most.
constexpr double kEarliestSeconds = 0.030;
constexpr double kLatestSeconds = 0.060;

struct Matched {
    Hit hit;
    NoteOn noteOn;
};
struct Figures {
    std::vector<Matched> found;
    std::vector<Hit> missed;
    std::vector<NoteOn> extra;
    // Seconds from each found hit's first sample to its note-on.
    std::vector<double> latencies() const;
    double foundShare() const;
    double extraShare() const;
};
// Each hit, in time order, takes the earliest note-on in its window that no hit took before.
Figures match(const std::vector<Hit>& hits, const std::vector<NoteOn>& noteOns, double sampleRate);

double median(std::vector<double> values);
// Spearman's rank correlation, ties ranked by their mean rank.
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

} // namespace vorbel::corpus
