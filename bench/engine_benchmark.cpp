// The cost of `process` per sample, against a loop that does nothing but the envelope recurrence
// on the same input: the follower is the one piece of work that processing cannot avoid, so the
// ratio shows what the oscillator, the pacing and the emitters add on top of it.
//
// The effect is driven through its record, as a host drives it, so that it runs in the float
// environment of the entry point (denormals flushed); the bare loop sets up the same environment.
// The host answers every event list and records nothing; the MIDI ports stay closed.
#include "answering_host.h"
#include "parameters/parameter.h"
#include "plugin/uPlugin.h"
#include "torture/quiet_midi_platform.h"
#include "vst/float_environment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
const std::vector<float>& burstSignal() {
    static const std::vector<float> signal = [] {
        std::vector<float> samples(kSignalLength);
        for (std::size_t i = 0; i < kSignalLength; ++i) {
            const std::size_t burst = i / 1024;
            const double t = static_cast<double>(i % 1024);
            const double height = 0.3 + 0.7 * static_cast<double>((burst * 7) % 10) / 9;
            samples[i] = static_cast<float>(height * std::sin(t * 0.0627) * std::exp(-t / 200));
        }
        return samples;
    }();
    return signal;
}

float envelopeCoefficient(double seconds) {
    return static_cast<float>(std::pow(0.01, 1.0 / (seconds * kSampleRate)));
}

void processBlocks(benchmark::State& state, int32_t mode, int32_t waveform, int32_t blockSize) {
    torture::QuietMidiPlatform platform;
    auto plugin = std::make_unique<APlugin>(&answeringHost, platform);
    vst::AEffect* effect = plugin->getAeffect();
    effect->setParameter(effect, indexOf(Parameter::statusMode), static_cast<float>(mode / 4.0));
    effect->setParameter(effect, indexOf(Parameter::lfoAmplitude), kLfoAmplitude);
    effect->setParameter(effect, indexOf(Parameter::lfoFrequency), kLfoFrequency);
    effect->setParameter(effect, indexOf(Parameter::lfoWaveform),
                         static_cast<float>(waveform / 8.0));
    std::vector<float> input = burstSignal();
    std::vector<float> output(static_cast<std::size_t>(blockSize));
    std::size_t offset = 0;
    for (auto _ : state) {
        float* in = input.data() + offset;
        float* out = output.data();
        effect->process(effect, &in, &out, blockSize);
        offset = (offset + static_cast<std::size_t>(blockSize)) % kSignalLength;
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// processSample's first two steps and nothing else: a = |x|, then the envelope in double,
// stored as a float.
void envelopeOnly(benchmark::State& state, int32_t blockSize) {
    const FloatEnvironmentGuard environment;
    const double attack = envelopeCoefficient(kAttackSeconds);
    const double decay = envelopeCoefficient(kDecaySeconds);
    const std::vector<float>& input = burstSignal();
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

constexpr NamedIndex kWaveforms[] = {{"sin", 0}, {"white_noise", 8}};

constexpr int32_t kBlockSizes[] = {64, 512, 4096};

// One registered loop and the bare envelope loop of the same block size that its ratio is taken
// against.
struct Case {
    std::string name;
    std::string reference;
    int32_t blockSize;
};

std::string envelopeOnlyName(int32_t blockSize) {
    return "envelope_only/" + std::to_string(blockSize);
}

std::vector<Case> registerBenchmarks() {
    std::vector<Case> cases;
    for (int32_t blockSize : kBlockSizes) {
        const std::string reference = envelopeOnlyName(blockSize);
        benchmark::RegisterBenchmark(reference.c_str(), &envelopeOnly, blockSize)
            ->Unit(benchmark::kNanosecond);
        cases.push_back({reference, reference, blockSize});
        for (const NamedIndex& mode : kModes) {
            for (const NamedIndex& waveform : kWaveforms) {
                const std::string name = std::string("process/") + mode.name + "/" + waveform.name +
                                         "/" + std::to_string(blockSize);
                benchmark::RegisterBenchmark(name.c_str(), &processBlocks, mode.index,
                                             waveform.index, blockSize)
                    ->Unit(benchmark::kNanosecond);
                cases.push_back({name, reference, blockSize});
            }
        }
    }
    return cases;
}

// Keeps the CPU time per iteration of every run, in nanoseconds, beside the usual console output.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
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
