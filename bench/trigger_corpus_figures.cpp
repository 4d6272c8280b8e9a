// Prints the trigger's figures on the drum corpus (VORBEL_DRUM_CORPUS, as drum_corpus.py writes
// it): hits found, missed and extra and the latencies of the kit preset on every loop at every
// level and over each kit's recordings as the goals count them, the velocities of the crescendo,
// and each drum's preset on the mixed loop with its latencies. Settings of the kit preset may be
// changed for a trial run as NAME=VALUE, those of a drum's preset as DRUM.NAME=VALUE (names as
// below, drums kick, snare and hat), so that settings are designed on the tuning kits before the
// held-out kit is ever looked at.
//
// Usage: trigger_corpus_figures [--held-out] [--missed] [[DRUM.]NAME=VALUE...]
#include "support/drum_corpus.h"
#include "trigger/trigger_on_corpus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace vorbel::corpus;

namespace {

// Set by --missed while main reads the arguments, then read by printKit and printDrums, so it must
// have its final value before the first recording is printed.
bool showMissed = false;

// The map holds pointers into `s`, so a write through an entry changes the caller's settings, and
// the map must not outlive them. The keys are the names accepted on the command line; a setting
// without an entry here cannot be changed for a trial.
std::map<std::string, float*> fields(TriggerSettings& s) {
    return {{"gain", &s.inputGainDb},
            {"highpass", &s.highPassHz},
            {"lowpass", &s.lowPassHz},
            {"detect", &s.detectDb},
            {"release", &s.releaseDb},
            {"rise", &s.riseDb},
            {"interval", &s.shortestIntervalMs},
            {"vlow", &s.velocityLowDb},
            {"vhigh", &s.velocityHighDb},
            {"curve", &s.velocityCurve},
            {"share", &s.bandShareDb}};
}

// Hits, those found and the extra note-ons, and the latencies in ms, summed over recordings.
struct Totals {
    // Found plus missed. Extra note-ons are counted apart, so their share of the hits can exceed
    // 100 %.
    size_t hits = 0;
    size_t found = 0;
    size_t extra = 0;
    std::vector<double> latencies;
};

// Returns 0 when there is nothing to count against, which avoids a division by zero; 3 of 4 gives
// 75.0.
double percent(size_t part, size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Prints one row and adds it to `totals`. The recording is run once per level, so each hit counts
// five times: a loop of 40 hits adds 200 to totals.hits.
void printKit(const TriggerSettings& kit, const Recording& recording, Totals& totals) {
    std::printf("%-20s %-10s", recording.kit.c_str(), recording.name.c_str());
    std::vector<double> all;
    // The heading that main prints names these levels in this order, so the two must change
    // together.
    for (double level : {0.0, -6.0, -12.0, -18.0, -24.0}) {
        const Figures f = kitFigures(kit, recording, level);
        std::printf(" | %3zu/%3zu/%2zu", f.found.size(), f.missed.size(), f.extra.size());
        for (double l : f.latencies()) {
            // Latencies arrive in samples and are kept in ms, so that recordings of different
            // sample rates can share one list: 441 samples at 44100 Hz become 10 ms.
            all.push_back(l / recording.sampleRate * 1000.0);
        }
        totals.hits += f.found.size() + f.missed.size();
        totals.found += f.found.size();
        totals.extra += f.extra.size();
    }
    totals.latencies.insert(totals.latencies.end(), all.begin(), all.end());
    double worst = 0.0;
    for (double l : all) {
        worst = std::max(worst, l);
    }
    std::printf(" | latency median %.2f max %.2f ms\n", median(all), worst);
    if (showMissed) {
        // The details come from one further run at kitFigures' default level; they neither cover
        // the five levels above nor enter the totals.
        const Figures f = kitFigures(kit, recording);
        for (const Hit& hit : f.missed) {
            std::printf("    missed step %d at %.3f s: %s, %.1f dBFS\n", hit.step,
                        static_cast<double>(hit.firstSample) / recording.sampleRate,
                        hit.instrument.c_str(), hit.peakDb);
        }
        for (const Matched& m : f.found) {
            const double ms = static_cast<double>(m.noteOn.sample - m.hit.firstSample) /
                              recording.sampleRate * 1000.0;
            // Found hits are listed only when slow: at 44100 Hz a note-on 300 samples after the
            // hit (6.80 ms) appears, one after 200 samples (4.54 ms) does not.
            if (ms > 5.0) {
                std::printf("    late step %d at %.3f s: %s, %.1f dBFS, %.2f ms\n", m.hit.step,
                            static_cast<double>(m.hit.firstSample) / recording.sampleRate,
                            m.hit.instrument.c_str(), m.hit.peakDb, ms);
            }
        }
        for (const NoteOn& n : f.extra) {
            std::printf("    extra at %.3f s\n",
                        static_cast<double>(n.sample) / recording.sampleRate);
        }
    }
}

// Peaks and velocities are filled in pairs, so equal positions belong to the same hit and the rank
// correlation can compare them. Missed hits have no velocity and show only in the found count.
void printCrescendo(const TriggerSettings& kit, const Recording& recording) {
    const Figures f = kitFigures(kit, recording);
    std::vector<double> peaks, velocities;
    std::printf("%-20s crescendo velocities:", recording.kit.c_str());
    for (const Matched& m : f.found) {
        peaks.push_back(m.hit.peakDb);
        velocities.push_back(m.noteOn.velocity);
        std::printf(" %d", m.noteOn.velocity);
    }
    std::printf("  (rank correlation %.3f, found %zu/%zu, extra %zu)\n",
                rankCorrelation(peaks, velocities), f.found.size(), recording.hits.size(),
                f.extra.size());
}

// The presets of the drums on the mixed loop, as the trial settings changed them.
std::map<std::string, TriggerSettings> drumSettings = {
    {"kick", kTriggerPresets[kKickPreset].settings},
    {"snare", kTriggerPresets[kSnarePreset].settings},
    {"hat", kTriggerPresets[kClosedHatPreset].settings}};

void printDrums(const Recording& recording) {
    std::map<std::string, std::vector<NoteOn>> notes;
    // All drums are triggered before any row is printed, because each row also needs the note-ons
    // of the other drums.
    for (const auto& [drum, settings] : drumSettings) {
        notes[drum] = triggerNoteOns(settings, recording.samples, recording.sampleRate);
    }
    for (const auto& [drum, unused] : drumSettings) {
        // The same hits serve the drum's own count and the cross counts, so all figures in a row
        // share the denominator printed after "own".
        const auto hits = isolatedHits(recording.hits, drum, 0.030, recording.sampleRate);
        const Figures own = match(hits, notes[drum], recording.sampleRate);
        std::vector<double> latencies;
        for (double l : own.latencies()) {
            latencies.push_back(l / recording.sampleRate * 1000.0);
        }
        std::printf("%-20s %-6s own %zu/%zu", recording.kit.c_str(), drum.c_str(), own.found.size(),
                    hits.size());
        // Counts how often another drum's preset fired on this drum's hits: in the kick row, "on
        // snare 3" beside "own 15/16" means that the snare preset answered 3 of those 16 kick
        // hits.
        for (const auto& [other, unused2] : drumSettings) {
            if (other != drum) {
                std::printf("  on %s %zu", other.c_str(),
                            match(hits, notes[other], recording.sampleRate).found.size());
            }
        }
        // With no match there is no largest element to dereference, so the latency part is left
        // out.
        if (!latencies.empty()) {
            std::printf("  latency median %.2f max %.2f ms", median(latencies),
                        *std::max_element(latencies.begin(), latencies.end()));
        }
        std::printf("\n");
        // Every matched hit is listed here with its latency, without the 5 ms limit of printKit.
        if (showMissed) {
            for (const Matched& m : own.found) {
                std::printf("    step %d at %.3f s: %.1f dBFS, %.2f ms\n", m.hit.step,
                            static_cast<double>(m.hit.firstSample) / recording.sampleRate,
                            m.hit.peakDb,
                            static_cast<double>(m.noteOn.sample - m.hit.firstSample) /
                                recording.sampleRate * 1000.0);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const auto folder = corpusFolder();
    if (!folder) {
        std::fprintf(stderr, "trigger_corpus_figures: set VORBEL_DRUM_CORPUS to the corpus\n");
        return 1;
    }
    // A copy, so trial values leave the preset table unchanged.
    TriggerSettings kit = kTriggerPresets[kKitPreset].settings;
    std::vector<std::string> kits = kTuningKits;
    for (int i = 1; i < argc; ++i) {
        // The name ends at the first '=' and the drum at the first '.': "snare.detect=-30" gives
        // drum "snare", field "detect" and value -30.
        const char* equals = std::strchr(argv[i], '=');
        const std::string name =
            equals == nullptr ? "" : std::string(argv[i], static_cast<size_t>(equals - argv[i]));
        const size_t dot = name.find('.');
        const std::string drum = dot == std::string::npos ? "" : name.substr(0, dot);
        // Looked up with count, since operator[] would add an unknown drum to the map and
        // printDrums would give it a row. "tom.gain=3" falls through and ends as an unknown
        // argument.
        if (drumSettings.count(drum) != 0) {
            auto settable = fields(drumSettings[drum]);
            const std::string field = name.substr(dot + 1);
            // Checked before the write, because operator[] on an unknown field would yield a null
            // pointer.
            if (settable.count(field) == 0) {
                std::fprintf(stderr, "trigger_corpus_figures: unknown setting %s\n", argv[i]);
                return 1;
            }
            *settable[field] = std::strtof(equals + 1, nullptr);
            continue;
        }
        // Rebuilt for each argument but pointing at the same `kit`, so changes add up and the last
        // value given for a name wins.
        auto settable = fields(kit);
        if (std::strcmp(argv[i], "--held-out") == 0) {
            // Replaces the tuning kits instead of adding to them.
            kits = {kHeldOutKit};
        } else if (std::strcmp(argv[i], "--missed") == 0) {
            showMissed = true;
        } else if (settable.count(name) != 0) {
            *settable[name] = std::strtof(equals + 1, nullptr);
        } else {
            std::fprintf(stderr, "trigger_corpus_figures: unknown argument %s\n", argv[i]);
            return 1;
        }
    }
    std::printf("found/missed/extra at 0, -6, -12, -18 and -24 dB\n");
    for (const std::string& name : kits) {
        // Fresh for each kit, so no figure carries over from the kit before.
        Totals dry, reverberant;
        for (const std::string& loop : kDryLoops) {
            printKit(kit, readRecording(*folder, name, loop), dry);
        }
        for (const std::string& loop : kReverberantLoops) {
            printKit(kit, readRecording(*folder, name, loop), reverberant);
        }
        // The crescendo counts towards the dry figures, latencies included.
        printKit(kit, readRecording(*folder, name, kCrescendo), dry);
        std::vector<double> latencies = dry.latencies;
        // Dry and reverberant latencies are pooled, so the median is taken over single note-ons
        // and not over the medians of the loops.
        latencies.insert(latencies.end(), reverberant.latencies.begin(),
                         reverberant.latencies.end());
        // Extras are set against all hits of the kit: 5 extras on 400 dry and 100 reverberant hits
        // print as 1.0 %.
        std::printf("%-20s found %.1f %% dry, %.1f %% reverberant, %.1f %% extra, latency median "
                    "%.2f ms, latest %.2f ms\n",
                    name.c_str(), percent(dry.found, dry.hits),
                    percent(reverberant.found, reverberant.hits),
                    percent(dry.extra + reverberant.extra, dry.hits + reverberant.hits),
                    median(latencies), *std::max_element(latencies.begin(), latencies.end()));
        printCrescendo(kit, readRecording(*folder, name, kCrescendo));
        printDrums(readRecording(*folder, name, "mixed"));
    }
    return 0;
}
