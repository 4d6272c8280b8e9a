// The drum trigger's cost per sample beside LSP's trigger-midi-mono (Debian's lsp-plugins-vst, at
// its defaults), on the same drum recording, at blocks of 512 and 64, in one run; the ratios are
// printed at the end. Timings are compared within the run only, never against a bound.
//
// Both plug-ins are loaded from their files and driven through their exported entries, as a host
// drives them: the built vorbel-trigger.so at its defaults, the kit preset. Beside them runs the
// trigger's engine alone at the kit preset, in the float environment that the entry sets, so that
// what the binding and the effect core add to the engine shows in the same run. Each case runs
// kRounds times, the cases taking turns, so that a machine that slows down or speeds up meanwhile
// weighs on all of them alike; the ratios are those of the medians.
//
// The recording is the held-out kit's rock loop of the drum corpus (VORBEL_DRUM_CORPUS, which the
// test run writes into the build folder).
#include "collecting_reporter.h"
#include "loader/plugin_library.h"
#include "support/drum_corpus.h"
#include "trigger/trigger.h"
#include "trigger/trigger_settings.h"
#include "vst/float_environment.h"
#include "vst/vst_abi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr const char* kLspTrigger = "/usr/lib/vst/lsp-plugins/trigger-midi-mono.so";
constexpr int32_t kBlockSizes[] = {512, 64};
constexpr int kRounds = 5;
// Wider than any parameter name a plug-in writes.
constexpr size_t kNameBufferSize = 256;
// The automated case's moves: 16 steps of 0.01 in host value, then back to the start.
constexpr int32_t kAutomationSteps = 16;
constexpr float kAutomationStep = 0.01f;
// The trigger's parameter that the automated case moves: it changes no coefficient of the
// engine, so that the case shows what a value costs on its way through the entry and the core.
constexpr const char* kAutomatedParameter = "velocity curve";
constexpr const char* kNotAutomated = nullptr;
// VST 2.4, as a host answers audioMasterVersion.
constexpr intptr_t kHostVersion = 2400;

intptr_t VST_CALLBACK quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == 1 ? kHostVersion : 0;
}

const std::vector<float>& recording() {
    static const std::vector<float> samples = [] {
        const auto folder = vorbel::corpus::corpusFolder();
        const std::string path = folder ? *folder : VORBEL_DEFAULT_DRUM_CORPUS;
        try {
            return vorbel::corpus::readRecording(path, vorbel::corpus::kHeldOutKit, "rock").samples;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s (run the tests first, or set VORBEL_DRUM_CORPUS)\n",
                         error.what());
            std::exit(1);
        }
    }();
    return samples;
}

// Whole blocks of the recording, over and over.
class Blocks {
public:
    explicit Blocks(int32_t size) : size_(static_cast<size_t>(size)) {}
    const float* next() {
        const std::vector<float>& samples = recording();
        if (offset_ + size_ > samples.size()) {
            offset_ = 0;
        }
        const float* block = samples.data() + offset_;
        offset_ += size_;
        return block;
    }

private:
    size_t size_;
    size_t offset_ = 0;
};

// The index of the effect's parameter called `name`, or -1.
int32_t parameterNamed(vst::AEffect* effect, const char* name) {
    for (int32_t i = 0; i < effect->numParams; ++i) {
        char text[kNameBufferSize] = {};
        effect->dispatcher(effect, vst::effGetParamName, i, 0, text, 0.0f);
        if (std::string(text) == name) {
            return i;
        }
    }
    return -1;
}

// The plug-in of the library at `path`, opened, at the rate and block size, switched on. With
// `automated`, the parameter of that name moves before every block, as a host playing automation
// sets it: a ramp over a small range of host values, over and over.
void pluginCost(benchmark::State& state, const char* path, int32_t blockSize,
                const char* automated) {
    std::string error;
    const auto library = vorbel::PluginLibrary::open(path, error);
    if (!library) {
        state.SkipWithError((std::string(path) + ": " + error).c_str());
        return;
    }
    vst::AEffect* effect = library->entry()(&quietHost);
    if (effect == nullptr) {
        state.SkipWithError((std::string(path) + " made no effect").c_str());
        return;
    }
    effect->dispatcher(effect, vst::effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr,
                       static_cast<float>(kSampleRate));
    effect->dispatcher(effect, vst::effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    // Its first input hears the recording; every other channel is silence or is written.
    const auto frames = static_cast<size_t>(blockSize);
    std::vector<std::vector<float>> channels(
        static_cast<size_t>(std::max(effect->numInputs, 1) + std::max(effect->numOutputs, 1)),
        std::vector<float>(frames, 0.0f));
    std::vector<float*> inputs, outputs;
    for (int32_t i = 0; i < std::max(effect->numInputs, 1); ++i) {
        inputs.push_back(channels[static_cast<size_t>(i)].data());
    }
    for (int32_t i = 0; i < std::max(effect->numOutputs, 1); ++i) {
        outputs.push_back(channels[inputs.size() + static_cast<size_t>(i)].data());
    }
    const int32_t automatedIndex = automated != nullptr ? parameterNamed(effect, automated) : -1;
    if (automated != nullptr && automatedIndex < 0) {
        state.SkipWithError((std::string(path) + " has no parameter " + automated).c_str());
        return;
    }
    const float automationStart =
        automatedIndex >= 0 ? effect->getParameter(effect, automatedIndex) : 0.0f;
    Blocks blocks(blockSize);
    int32_t step = 0;
    for (auto _ : state) {
        if (automatedIndex >= 0) {
            step = (step + 1) % kAutomationSteps;
            effect->setParameter(effect, automatedIndex,
                                 automationStart + kAutomationStep * static_cast<float>(step));
        }
        std::copy_n(blocks.next(), frames, inputs[0]);
        effect->processReplacing(effect, inputs.data(), outputs.data(), blockSize);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

// Counts the engine's messages, so that sending them costs what a host's cheapest answer costs.
class CountingSink final : public MessageSink {
public:
    void send(const EngineMessage&) override { ++messages_; }
    void setOutputValue(float) override {}
    int64_t messages() const { return messages_; }

private:
    int64_t messages_ = 0;
};

// The engine at the kit preset over the same blocks, without the entry, the binding or the core;
// the float environment is set once for the whole run, so that none of the entry's cost counts.
void engineCost(benchmark::State& state, int32_t blockSize) {
    FloatEnvironmentGuard environment;
    Trigger trigger;
    trigger.setSampleRate(kSampleRate);
    applySettings(kTriggerPresets[kKitPreset].settings, trigger);
    CountingSink sink;
    const auto frames = static_cast<size_t>(blockSize);
    std::vector<float> input(frames, 0.0f);
    Blocks blocks(blockSize);
    for (auto _ : state) {
        std::copy_n(blocks.next(), frames, input.data());
        trigger.process(input.data(), blockSize, sink);
    }
    benchmark::DoNotOptimize(sink.messages());
    state.SetItemsProcessed(state.iterations() * blockSize);
}

std::string caseName(const char* what, int32_t blockSize) {
    return std::string(what) + "/" + std::to_string(blockSize);
}

constexpr const char* kPlugin = "vorbel_trigger";
constexpr const char* kAutomatedPlugin = "vorbel_trigger_automated";
constexpr const char* kEngine = "vorbel_trigger_engine";
constexpr const char* kLsp = "lsp_trigger_midi_mono";

} // namespace

int main(int argc, char** argv) {
    recording();
    for (int round = 0; round < kRounds; ++round) {
        for (int32_t blockSize : kBlockSizes) {
            benchmark::RegisterBenchmark(caseName(kPlugin, blockSize).c_str(), &pluginCost,
                                         VORBEL_TRIGGER_PLUGIN, blockSize, kNotAutomated);
            benchmark::RegisterBenchmark(caseName(kAutomatedPlugin, blockSize).c_str(), &pluginCost,
                                         VORBEL_TRIGGER_PLUGIN, blockSize, kAutomatedParameter);
            benchmark::RegisterBenchmark(caseName(kEngine, blockSize).c_str(), &engineCost,
                                         blockSize);
            benchmark::RegisterBenchmark(caseName(kLsp, blockSize).c_str(), &pluginCost,
                                         kLspTrigger, blockSize, kNotAutomated);
        }
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ncost of the trigger per sample against LSP's trigger-midi-mono "
                "(medians of %d rounds):\n",
                kRounds);
    for (int32_t blockSize : kBlockSizes) {
        const double plugin = reporter.medianOf(caseName(kPlugin, blockSize));
        const double automatedPlugin = reporter.medianOf(caseName(kAutomatedPlugin, blockSize));
        const double engine = reporter.medianOf(caseName(kEngine, blockSize));
        const double lsp = reporter.medianOf(caseName(kLsp, blockSize));
        if (plugin > 0.0 && engine > 0.0 && lsp > 0.0) {
            std::printf("  block %4d: plug-in %.3f, engine alone %.3f; the entry, binding and "
                        "core %+.1f %% of the plug-in\n",
                        blockSize, plugin / lsp, engine / lsp, 100.0 * (plugin - engine) / plugin);
        }
        if (plugin > 0.0 && automatedPlugin > 0.0) {
            std::printf("              with the %s automated in every block: %.3f of the "
                        "plug-in's cost without\n",
                        kAutomatedParameter, automatedPlugin / plugin);
        }
    }
    benchmark::Shutdown();
    return 0;
}
