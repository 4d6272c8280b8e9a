// What hostile input costs per sample against normal input: each row processes a block of normal
// samples (dying notes) and a block of its own kind in turn, timing both in the same iterations,
// and shows the ns per sample of its kind, of the normal blocks beside it, and the ratio of the
// two. Denormal and NaN input must stay within twice the cost of normal input: hosts hand over
// both, and the effect runs on the audio thread, where a slow block is a dropout.
//
// The effect is driven through its record, as a host drives it, so that it runs in the float
// environment of the entry point. The oscillator runs; the host takes every event list.
#include "converter/parameter.h"
#include "plugin/uPlugin.h"
#include "torture/checking_host.h"
#include "torture/hostile_input.h"
#include "torture/quiet_midi_platform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using torture::SampleKind;

constexpr int32_t kBlockSize = 512;
constexpr std::size_t kSignalLength = 1 << 16;

// Notes of 440 Hz that die away, one every 4096 samples: what a host plays, with the envelope
// rising and falling.
std::vector<float> notes() {
    std::vector<float> samples(kSignalLength);
    for (std::size_t i = 0; i < kSignalLength; ++i) {
        const double t = static_cast<double>(i % 4096);
        samples[i] = static_cast<float>(0.8 * std::sin(t * 2 * 3.14159265358979 * 440 / 44100) *
                                        std::exp(-t / 1000));
    }
    return samples;
}

double secondsOfBlock(vst::AEffect* effect, float* input, float* output) {
    const auto start = std::chrono::steady_clock::now();
    effect->process(effect, &input, &output, kBlockSize);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void inputOfKind(benchmark::State& state, SampleKind kind) {
    torture::QuietMidiPlatform platform;
    auto plugin = std::make_unique<APlugin>(&torture::checkingHost, platform);
    vst::AEffect* effect = plugin->getAeffect();
    effect->setParameter(effect, indexOf(Parameter::lfoAmplitude), 0.5f);
    effect->setParameter(effect, indexOf(Parameter::lfoFrequency), 0.3f);
    torture::Random random(1117);
    std::vector<float> normal = notes();
    std::vector<float> hostile =
        kind == SampleKind::normal ? notes() : torture::samplesOf(kind, kSignalLength, random);
    std::vector<float> output(kBlockSize);
    double normalSeconds = 0.0;
    double kindSeconds = 0.0;
    std::size_t offset = 0;
    for (auto _ : state) {
        normalSeconds += secondsOfBlock(effect, normal.data() + offset, output.data());
        const double seconds = secondsOfBlock(effect, hostile.data() + offset, output.data());
        kindSeconds += seconds;
        state.SetIterationTime(seconds);
        offset = (offset + kBlockSize) % kSignalLength;
    }
    const double samples = static_cast<double>(state.iterations()) * kBlockSize;
    state.counters["ns_per_sample"] = kindSeconds / samples * 1e9;
    state.counters["normal_ns_per_sample"] = normalSeconds / samples * 1e9;
    state.counters["x_normal"] = kindSeconds / normalSeconds;
}

void registerRows() {
    for (SampleKind kind : torture::kSampleKinds) {
        benchmark::RegisterBenchmark(
            (std::string("input/") + torture::sampleKindName(kind)).c_str(), &inputOfKind, kind)
            ->UseManualTime()
            ->Unit(benchmark::kNanosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    registerRows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
