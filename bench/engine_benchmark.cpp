// The cost of `process` per sample, against a loop that does nothing but the envelope recurrence
// on the same input: the follower is the one piece of work that processing cannot avoid, so the
// ratio shows what the oscillator, the pacing and the emitters add on top of it.
//
// Three inputs: smooth sine bursts, decaying noise bursts (where the input's magnitude jumps above
// and below the envelope from one sample to the next, as in a drum recording) and a drum pattern
// mixed from the samples of a Hydrogen drum kit (Debian's hydrogen-drumkits; skipped with a
// message where it is not installed).
//
// The built plug-in is loaded from its file and driven through its record, as a host drives it,
// so that it runs in the float environment of the entry point (denormals flushed); the bare loop
// sets up the same environment. The host is the tests' checking host, which counts the events it
// is handed and allocates nothing; the MIDI ports stay closed.
#include "converter/parameter.h"
#include "loader/plugin_library.h"
#include "torture/checking_host.h"
#include "vst/float_environment.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kLfoAmplitude = 0.5f;
constexpr float kLfoFrequency = 0.3f;
// The program defaults of envelope attack and decay, in seconds.
constexpr double kAttackSeconds = 0.01;
constexpr double kDecaySeconds = 0.03;
constexpr double kSampleRate = 44100.0;
// A whole number of the largest block, so that blocks never straddle the end.
constexpr std::size_t kSignalLength = 1 << 16;

// Sine bursts of changing height that die away, so that the follower rises and falls on every
// burst and spends long stretches in its decay.
std::vector<float> sineBursts() {
    std::vector<float> samples(kSignalLength);
    for (std::size_t i = 0; i < kSignalLength; ++i) {
        const std::size_t burst = i / 1024;
        const double t = static_cast<double>(i % 1024);
        const double height = 0.3 + 0.7 * static_cast<double>((burst * 7) % 10) / 9;
        samples[i] = static_cast<float>(height * std::sin(t * 0.0627) * std::exp(-t / 200));
    }
    return samples;
}

// White noise bursts that die away with `decay` samples, every `spacing` samples; with
// `varying` at the heights of the sine bursts, else all at 0.9.
std::vector<float> noiseBursts(uint32_t seed, std::size_t spacing, double decay, bool varying) {
    std::vector<float> samples(kSignalLength);
    uint32_t state = seed;
    for (std::size_t i = 0; i < kSignalLength; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
        const std::size_t burst = i / spacing;
        const double t = static_cast<double>(i % spacing);
        const double height = varying ? 0.3 + 0.7 * static_cast<double>((burst * 7) % 10) / 9 : 0.9;
        samples[i] = static_cast<float>(height * noise * std::exp(-t / decay));
    }
    return samples;
}

constexpr const char* kDrumKit = "/usr/share/hydrogen/data/drumkits/ColomboAcousticDrumkit";
// Kick, hi-hat, snare, hi-hat, an eighth note apart at 120 beats per minute.
constexpr std::array<const char*, 4> kDrumPattern = {
    "bassdrum-4mics-br-stereo-normal3.flac",
    "hihat-closed-1.flac",
    "snare-opaque-2mics_normal-shot1.flac",
    "hihat-closed-4.flac",
};
constexpr std::size_t kHitSpacing = 11025;

// The first channel of an audio file; empty when it cannot be read.
std::vector<float> firstChannel(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> channel;
    for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels)) {
        channel.push_back(frames[i]);
    }
    return channel;
}

// The drum pattern, each hit ringing on under the next ones; empty without the kit.
std::vector<float> drumRecording() {
    std::vector<std::vector<float>> hits;
    for (const char* name : kDrumPattern) {
        hits.push_back(firstChannel(std::string(kDrumKit) + "/" + name));
        if (hits.back().empty()) {
            return {};
        }
    }
    std::vector<float> mix(kSignalLength, 0.0f);
    for (std::size_t start = 0, hit = 0; start < kSignalLength; start += kHitSpacing, ++hit) {
        const std::vector<float>& sound = hits[hit % hits.size()];
        for (std::size_t i = 0; i < sound.size() && start + i < kSignalLength; ++i) {
            mix[start + i] += 0.5f * sound[i];
        }
    }
    return mix;
}

const std::map<std::string, std::vector<float>>& inputs() {
    static const std::map<std::string, std::vector<float>> signals = [] {
        std::map<std::string, std::vector<float>> all = {
            {"sine_bursts", sineBursts()},
            // The follower's choice between attack and decay changes at random from one sample
            // to the next.
            {"noise_bursts", noiseBursts(20031117, 1024, 200, true)},
            // Long steady stretches between hits a quarter second apart, where note mode meets
            // the same note sample after sample.
            {"quarter_second_bursts", noiseBursts(1117, 11025, 1500, false)}};
        std::vector<float> drums = drumRecording();
        if (drums.empty()) {
            std::fprintf(stderr, "drum recording skipped: %s is not installed\n", kDrumKit);
        } else {
            all.emplace("drum_recording", std::move(drums));
        }
        return all;
    }();
    return signals;
}

// The library of this build, or the one that VORBEL_PLUGIN names, so that two builds can be
// compared against the same bare loop.
vorbel::PluginEntry builtPluginEntry() {
    static const std::unique_ptr<vorbel::PluginLibrary> library = [] {
        const char* chosen = std::getenv("VORBEL_PLUGIN");
        const std::string path = chosen != nullptr ? chosen : VORBEL_PLUGIN_FILE;
        std::string error;
        auto opened = vorbel::PluginLibrary::open(path, error);
        if (!opened) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            std::exit(1);
        }
        return opened;
    }();
    return library->entry();
}

float envelopeCoefficient(double seconds) {
    return static_cast<float>(std::pow(0.01, 1.0 / (seconds * kSampleRate)));
}

struct Oscillator {
    const char* name;
    int32_t waveform;
    // The host value of the frequency: 0.3 is 16 Hz at 44.1 kHz, 0.1 one cycle in 45 s.
    float frequency;
};

void processBlocks(benchmark::State& state, const std::vector<float>* signal, int32_t mode,
                   const Oscillator* oscillator, int32_t blockSize) {
    vst::AEffect* effect = builtPluginEntry()(&torture::checkingHost);
    effect->setParameter(effect, indexOf(Parameter::statusMode), static_cast<float>(mode / 4.0));
    effect->setParameter(effect, indexOf(Parameter::lfoAmplitude), kLfoAmplitude);
    effect->setParameter(effect, indexOf(Parameter::lfoFrequency), oscillator->frequency);
    effect->setParameter(effect, indexOf(Parameter::lfoWaveform),
                         static_cast<float>(oscillator->waveform / 8.0));
    std::vector<float> input = *signal;
    std::vector<float> output(static_cast<std::size_t>(blockSize));
    std::size_t offset = 0;
    for (auto _ : state) {
        float* in = input.data() + offset;
        float* out = output.data();
        effect->process(effect, &in, &out, blockSize);
        offset = (offset + static_cast<std::size_t>(blockSize)) % kSignalLength;
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

// processSample's first two steps and nothing else: a = |x|, then the envelope in double,
// stored as a float.
void envelopeOnly(benchmark::State& state, const std::vector<float>* signal, int32_t blockSize) {
    const FloatEnvironmentGuard environment;
    const double attack = envelopeCoefficient(kAttackSeconds);
    const double decay = envelopeCoefficient(kDecaySeconds);
    const std::vector<float>& input = *signal;
    float envelope = 0.0f;
    std::size_t offset = 0;
    for (auto _ : state) {
        const float* in = input.data() + offset;
        for (int32_t i = 0; i < blockSize; ++i) {
            const float level = std::fabs(in[i]);
            const double coefficient = level > envelope ? attack : decay;
            envelope = static_cast<float>((double{envelope} - level) * coefficient + level);
        }
        benchmark::DoNotOptimize(envelope);
        offset = (offset + static_cast<std::size_t>(blockSize)) % kSignalLength;
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

struct NamedIndex {
    const char* name;
    int32_t index;
};

constexpr NamedIndex kModes[] = {
    {"controller", 0}, {"program", 1}, {"pressure", 2}, {"pitch_wheel", 3}, {"note", 4},
};

constexpr Oscillator kOscillators[] = {
    {"sin", 0, kLfoFrequency},
    {"slow_sin", 0, 0.1f},
    {"white_noise", 8, kLfoFrequency},
};

constexpr int32_t kBlockSizes[] = {64, 512, 4096};

// One registered loop and the bare envelope loop of the same block size that its ratio is taken
// against.
struct Case {
    std::string name;
    std::string reference;
    int32_t blockSize;
};

std::vector<Case> registerBenchmarks() {
    std::vector<Case> cases;
    for (const auto& [input, signal] : inputs()) {
        for (int32_t blockSize : kBlockSizes) {
            const std::string reference =
                "envelope_only/" + input + "/" + std::to_string(blockSize);
            benchmark::RegisterBenchmark(reference.c_str(), &envelopeOnly, &signal, blockSize)
                ->Unit(benchmark::kNanosecond);
            cases.push_back({reference, reference, blockSize});
            for (const NamedIndex& mode : kModes) {
                for (const Oscillator& oscillator : kOscillators) {
                    const std::string name = "process/" + input + "/" + mode.name + "/" +
                                             oscillator.name + "/" + std::to_string(blockSize);
                    benchmark::RegisterBenchmark(name.c_str(), &processBlocks, &signal, mode.index,
                                                 &oscillator, blockSize)
                        ->Unit(benchmark::kNanosecond);
                    cases.push_back({name, reference, blockSize});
                }
            }
        }
    }
    return cases;
}

// Google Benchmark 1.8 replaced a run's error flag by the reason it was skipped.
template <typename BenchmarkRun> bool ranToTheEnd(const BenchmarkRun& run) {
    if constexpr (requires { run.skipped; }) {
        return !static_cast<bool>(run.skipped);
    } else {
        return !run.error_occurred;
    }
}

// Keeps the CPU time per iteration of every run, in nanoseconds, beside the usual console output.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && ranToTheEnd(run)) {
                nanoseconds[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
            }
        }
    }

    std::map<std::string, std::vector<double>> nanoseconds;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printSummary(const std::vector<Case>& cases, const CollectingReporter& reporter) {
    std::printf("\n%-40s %12s %14s\n", "case", "ns/sample", "x envelope");
    for (const Case& test : cases) {
        const auto measured = reporter.nanoseconds.find(test.name);
        const auto reference = reporter.nanoseconds.find(test.reference);
        if (measured == reporter.nanoseconds.end() || reference == reporter.nanoseconds.end()) {
            continue;
        }
        const double perSample = median(measured->second) / test.blockSize;
        const double referencePerSample = median(reference->second) / test.blockSize;
        std::printf("%-40s %12.3f %14.2f\n", test.name.c_str(), perSample,
                    perSample / referencePerSample);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<Case> cases = registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(cases, reporter);
    return 0;
}
