/*
 * Loads drum recordings with their annotated hits and scores how well a list of note-ons agrees
 * with those hits. The environment names the corpus folder, and each recording there is a WAV file
 * beside a text file of hits. A caller can merge the hits that share a step, or pick out those of
 * one instrument that stand clear of the others, before pairing hits with note-ons. The pairing
 * yields found, missed and extra entries, from which the shares and latencies are derived. Times
 * are compared as sample positions, so the sample rate given must be that of the recording.
 */
#include "support/drum_corpus.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace vorbel::corpus {

namespace {

// Ranks count from 0, and equal values share the mean of the places they occupy: {3, 1, 3} gives
// {1.5, 0, 1.5}. The values must not contain NaN, which would break the ordering the sort relies
// on.
std::vector<double> ranks(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> result(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) {
            ++j;
        }
        for (size_t k = i; k <= j; ++k) {
            result[order[k]] = (static_cast<double>(i) + static_cast<double>(j)) / 2.0;
        }
        i = j + 1;
    }
    return result;
}

std::vector<float> readSamples(const std::string& path, double& sampleRate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // No handle exists after a failed open, so the null argument asks the library for the
        // error of that open.
        throw std::runtime_error(path + ": " + sf_strerror(nullptr));
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) *
                              static_cast<size_t>(info.channels));
    // The count is in frames, not single values, which is why it is compared with info.frames
    // below.
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    // Closed before the check, so that the throw for a short file does not leave it open.
    sf_close(file);
    if (read != info.frames) {
        throw std::runtime_error(path + ": shorter than its header says");
    }
    std::vector<float> first(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < first.size(); ++i) {
        // Frames are interleaved, so stepping by the channel count keeps the first channel only.
        first[i] = frames[i * static_cast<size_t>(info.channels)];
    }
    sampleRate = info.samplerate;
    return first;
}

} // namespace

std::optional<std::string> corpusFolder() {
    const char* folder = std::getenv("VORBEL_DRUM_CORPUS");
    // An empty variable counts as unset.
    if (folder == nullptr || *folder == '\0') {
        return std::nullopt;
    }
    return std::string(folder);
}

Recording readRecording(const std::string& folder, const std::string& kit,
                        const std::string& name) {
    Recording recording;
    recording.kit = kit;
    recording.name = name;
    const std::string base = folder + "/" + kit + "/" + name;
    recording.samples = readSamples(base + ".wav", recording.sampleRate);
    std::ifstream lines(base + ".hits");
    if (!lines) {
        throw std::runtime_error(base + ".hits: cannot be read");
    }
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        // Tested before the general case, because other lines starting with # are skipped as
        // comments.
        if (line.rfind("# kind ", 0) == 0) {
            recording.kind = line.substr(7);
        } else if (!line.empty() && line[0] != '#') {
            Hit hit;
            fields >> hit.step >> hit.firstSample >> hit.instrument >> hit.peakDb;
            // Fewer than four readable fields fail here; text after the fourth is ignored.
            if (!fields) {
                throw std::runtime_error(base + ".hits: a line that is no hit: " + line);
            }
            recording.hits.push_back(hit);
        }
    }
    return recording;
}

// Only neighbours in the list are merged, so hits of one step must stand together. Hits at samples
// 100 and 90 with peaks -6 and -12 dB become one at 90 with -6 dB, their instruments joined by
// "+".
std::vector<Hit> stepHits(const std::vector<Hit>& hits) {
    std::vector<Hit> steps;
    for (const Hit& hit : hits) {
        if (!steps.empty() && steps.back().step == hit.step) {
            Hit& step = steps.back();
            step.firstSample = std::min(step.firstSample, hit.firstSample);
            step.peakDb = std::max(step.peakDb, hit.peakDb);
            step.instrument += "+" + hit.instrument;
        } else {
            steps.push_back(hit);
        }
    }
    return steps;
}

// The distance is inclusive, and close hits of the same instrument do not count. Names must match
// exactly, so a merged "a+b" is not found as "a".
std::vector<Hit> isolatedHits(const std::vector<Hit>& hits, const std::string& instrument,
                              double seconds, double sampleRate) {
    const auto reach = static_cast<int64_t>(std::llround(seconds * sampleRate));
    std::vector<Hit> isolated;
    for (const Hit& hit : hits) {
        if (hit.instrument != instrument) {
            continue;
        }
        const bool met = std::any_of(hits.begin(), hits.end(), [&](const Hit& other) {
            return other.instrument != instrument &&
                   std::llabs(other.firstSample - hit.firstSample) <= reach;
        });
        if (!met) {
            isolated.push_back(hit);
        }
    }
    return isolated;
}

std::vector<double> Figures::latencies() const {
    std::vector<double> result;
    for (const Matched& m : found) {
        // Negative when the note-on comes before the hit.
        result.push_back(static_cast<double>(m.noteOn.sample - m.hit.firstSample));
    }
    return result;
}

double Figures::foundShare() const {
    const size_t hits = found.size() + missed.size();
    return hits == 0 ? 0.0 : static_cast<double>(found.size()) / static_cast<double>(hits);
}

// Measured against the hits, not the note-ons, so it can exceed 1: three extras for two hits give
// 1.5.
double Figures::extraShare() const {
    const size_t hits = found.size() + missed.size();
    return hits == 0 ? 0.0 : static_cast<double>(extra.size()) / static_cast<double>(hits);
}

// Each hit, in list order, takes the first free note-on within its window, not the nearest one.
// The order of both lists therefore affects the pairs, and no note-on serves two hits.
Figures match(const std::vector<Hit>& hits, const std::vector<NoteOn>& noteOns, double sampleRate) {
    const auto earliest = static_cast<int64_t>(std::llround(kEarliestSeconds * sampleRate));
    const auto latest = static_cast<int64_t>(std::llround(kLatestSeconds * sampleRate));
    std::vector<bool> taken(noteOns.size(), false);
    Figures figures;
    for (const Hit& hit : hits) {
        bool found = false;
        for (size_t i = 0; i < noteOns.size() && !found; ++i) {
            const int64_t offset = noteOns[i].sample - hit.firstSample;
            if (!taken[i] && offset >= -earliest && offset <= latest) {
                taken[i] = true;
                figures.found.push_back({hit, noteOns[i]});
                found = true;
            }
        }
        if (!found) {
            figures.missed.push_back(hit);
        }
    }
    for (size_t i = 0; i < noteOns.size(); ++i) {
        if (!taken[i]) {
            figures.extra.push_back(noteOns[i]);
        }
    }
    return figures;
}

// Takes a copy because it sorts. An even count averages the middle two: {4, 1, 3, 2} gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) {
        return NAN;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Correlates the ranks, so only order matters: {1, 2, 3} against {10, 30, 20} gives 1 / sqrt(2 ×
// 2) = 0.5. Both lists must have the same length; empty or constant input divides zero by zero and
// gives NaN.
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    const std::vector<double> rx = ranks(x);
    const std::vector<double> ry = ranks(y);
    const double n = static_cast<double>(x.size());
    // Holds for both lists even with ties, since sharing places leaves the sum of the ranks
    // unchanged.
    const double mean = (n - 1.0) / 2.0;
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (size_t i = 0; i < rx.size(); ++i) {
        sxy += (rx[i] - mean) * (ry[i] - mean);
        sxx += (rx[i] - mean) * (rx[i] - mean);
        syy += (ry[i] - mean) * (ry[i] - mean);
    }
    return sxy / std::sqrt(sxx * syy);
}

} // namespace vorbel::corpus
