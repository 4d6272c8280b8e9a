// What the tools' host costs per block, against the recording host of the tests (a lock and a
// heap allocation in every callback) that vorbel-render used to run on. The built plug-in runs
// through its entry on noise at block 512, in controller mode and in note mode, at the programs'
// resolution and at full resolution (a message on nearly every sample); after each block the
// tools' host hands its MIDI over and the recording host forgets its record, as vorbel-render
// does. The ratio of the two hosts on the same case is the figure: time per sample.
#include "converter/parameter.h"
#include "loader/plugin_library.h"
#include "support/noise.h"
#include "support/recording_host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBlockSize = 512;
constexpr std::size_t kSignalLength = 1 << 16;
constexpr float kNoteMode = 1.0f;
constexpr float kControllerMode = 0.0f;
constexpr float kFullResolution = 1.0f;

vorbel::PluginEntry builtPluginEntry() {
    static const std::unique_ptr<vorbel::PluginLibrary> library = [] {
        std::string error;
        auto opened = vorbel::PluginLibrary::open(VORBEL_PLUGIN_FILE, error);
        if (!opened) {
            std::fprintf(stderr, "%s: %s\n", VORBEL_PLUGIN_FILE, error.c_str());
            std::exit(1);
        }
        return opened;
    }();
    return library->entry();
}

void handOver(vorbel::PluginHost& host, uint64_t& messages) {
    host.takeMidi([&](const vorbel::ReceivedMidi&) { ++messages; });
}

void handOver(vorbel::RecordingHost& host, uint64_t& messages) {
    messages += host.midi().size();
    host.clearRecords();
}

template <typename Host>
void processBlocks(benchmark::State& state, float mode, bool fullResolution) {
    Host host;
    vst::AEffect* effect = host.open(builtPluginEntry());
    effect->setParameter(effect, indexOf(Parameter::statusMode), mode);
    if (fullResolution) {
        effect->setParameter(effect, indexOf(Parameter::resolution), kFullResolution);
    }
    host.dispatch(vst::effMainsChanged, 0, 1);
    uint64_t messages = 0;
    handOver(host, messages);
    messages = 0;
    std::vector<float> input = vorbel::test::uniformNoise(kSignalLength, 12345);
    std::vector<float> output(kBlockSize);
    std::size_t offset = 0;
    for (auto _ : state) {
        float* in = input.data() + offset;
        float* out = output.data();
        effect->process(effect, &in, &out, kBlockSize);
        handOver(host, messages);
        offset = (offset + kBlockSize) % kSignalLength;
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
    state.counters["messages_per_block"] =
        static_cast<double>(messages) / static_cast<double>(state.iterations());
    host.dispatch(vst::effMainsChanged, 0, 0);
    host.close();
}

void toolsHost(benchmark::State& state, float mode, bool fullResolution) {
    processBlocks<vorbel::PluginHost>(state, mode, fullResolution);
}

void recordingHost(benchmark::State& state, float mode, bool fullResolution) {
    processBlocks<vorbel::RecordingHost>(state, mode, fullResolution);
}

BENCHMARK_CAPTURE(toolsHost, controller, kControllerMode, false);
BENCHMARK_CAPTURE(recordingHost, controller, kControllerMode, false);
BENCHMARK_CAPTURE(toolsHost, controller_full_resolution, kControllerMode, true);
BENCHMARK_CAPTURE(recordingHost, controller_full_resolution, kControllerMode, true);
BENCHMARK_CAPTURE(toolsHost, note, kNoteMode, false);
BENCHMARK_CAPTURE(recordingHost, note, kNoteMode, false);
BENCHMARK_CAPTURE(toolsHost, note_full_resolution, kNoteMode, true);
BENCHMARK_CAPTURE(recordingHost, note_full_resolution, kNoteMode, true);

} // namespace

BENCHMARK_MAIN();
