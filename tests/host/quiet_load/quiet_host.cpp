// A host as plain as they come, for what loading the plug-in prints: it opens two instances of
// the library given, switches them on, feeds them noise, reads every parameter's text, closes
// them and unloads the library. It prints nothing on standard error unless the library will not
// load, so whatever appears there comes from the plug-in. Standard output gets the text that the
// first instance shows for its output device, if it has that parameter (the converter; the
// trigger drives no device).
//
// Usage: quiet_host PLUGIN-LIBRARY [--output-on]
//   --output-on   switches the first instance's hardware MIDI output on, as a user would.
#include "loader/plugin_host.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t outputDeviceParameter = 32;
constexpr int32_t midiOutputParameter = 33;
constexpr int instances = 2;
constexpr int32_t blockSize = 512;
constexpr int blocks = 16;
constexpr float sampleRate = 48000.0f;

void switchOn(const vorbel::PluginHost& host) {
    host.dispatch(vst::effOpen);
    host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    host.dispatch(vst::effSetBlockSize, 0, blockSize);
    host.dispatch(vst::effMainsChanged, 0, 1);
}

// Noise from a fixed linear congruential generator, loud enough to make messages.
void feedNoise(const vorbel::PluginHost& host) {
    std::vector<float> input(blockSize);
    std::vector<float> output(blockSize);
    float* inputs[] = {input.data()};
    float* outputs[] = {output.data()};
    uint32_t state = 1;
    for (int block = 0; block < blocks; ++block) {
        for (float& sample : input) {
            state = state * 1664525u + 1013904223u;
            sample = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
        }
        host.effect()->process(host.effect(), inputs, outputs, blockSize);
    }
}

void readEveryText(const vorbel::PluginHost& host) {
    for (int32_t index = 0; index < host.effect()->numParams; ++index) {
        host.text(vst::effGetParamName, index);
        host.text(vst::effGetParamDisplay, index);
        host.text(vst::effGetParamLabel, index);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--output-on") != 0)) {
        std::fprintf(stderr, "usage: %s PLUGIN-LIBRARY [--output-on]\n", argv[0]);
        return 2;
    }
    std::string error;
    auto library = vorbel::PluginLibrary::open(argv[1], error);
    if (!library) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string outputDevice;
    {
        std::array<vorbel::PluginHost, instances> hosts;
        for (vorbel::PluginHost& host : hosts) {
            if (host.open(library->entry()) == nullptr) {
                std::fprintf(stderr, "%s: the entry point returned no effect\n", argv[1]);
                return 1;
            }
            switchOn(host);
        }
        if (argc == 3) {
            hosts[0].effect()->setParameter(hosts[0].effect(), midiOutputParameter, 1.0f);
        }
        for (vorbel::PluginHost& host : hosts) {
            feedNoise(host);
            readEveryText(host);
        }
        if (hosts[0].effect()->numParams > outputDeviceParameter) {
            outputDevice = hosts[0].text(vst::effGetParamDisplay, outputDeviceParameter);
        }
        for (vorbel::PluginHost& host : hosts) {
            host.dispatch(vst::effMainsChanged, 0, 0);
            host.close();
        }
    }
    library.reset();
    std::printf("output device: %s\n", outputDevice.c_str());
    return 0;
}
