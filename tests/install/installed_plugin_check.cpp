// A host for an installed plug-in, the way each format's hosts find and run it: the VST 2.x
// library through the host loader from the file a host scans, the LV2 bundle through lilv from
// the folders on LV2_PATH (lilv's own list when it is not set). Each instance runs one block of a
// loud tone at a message on every sample and must send its controller on every sample.
//
// Usage: installed_plugin_check vst LIBRARY
//        installed_plugin_check lv2 BUNDLE-FOLDER   (the folder lilv must find the plug-in in)
// Exit status 0 when the plug-in ran, 1 otherwise, with the reason on standard error.
#include "loader/plugin_host.h"
#include "lv2/lilv_host.h"
#include "converter/parameter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlock = 512;
constexpr double kSampleRate = 48000.0;
// The LV2 build's resolution that stands for every sample.
constexpr float kEverySampleLv2 = 192000.0f;
// Program 0 sends controller 0 on channel 1 (and, switching on, all-notes-off on every channel).
constexpr uint8_t kControllerOnChannel1 = 0xB0;
constexpr uint8_t kDefaultController = 0;

std::vector<float> loudTone() {
    std::vector<float> block(kBlock);
    for (uint32_t i = 0; i < kBlock; ++i) {
        block[i] = static_cast<float>(0.9 * std::sin(2.0 * M_PI * 440.0 * i / kSampleRate));
    }
    return block;
}

int fail(const std::string& where, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), reason.c_str());
    return 1;
}

template <typename Messages> int judge(const std::string& where, const Messages& messages) {
    size_t controllers = 0;
    for (const auto& message : messages) {
        const bool level =
            message.bytes[0] == kControllerOnChannel1 && message.bytes[1] == kDefaultController;
        controllers += level ? 1 : 0;
    }
    if (controllers != kBlock) {
        return fail(where, "one block sent " + std::to_string(controllers) + " controllers, not " +
                               std::to_string(kBlock));
    }
    std::printf("%s: one block, %zu controllers\n", where.c_str(), controllers);
    return 0;
}

int runVst(const std::string& file) {
    std::string error;
    auto library = vorbel::PluginLibrary::open(file, error);
    if (!library) {
        return fail(file, error);
    }
    vorbel::PluginHost host;
    vst::AEffect* effect = host.open(library->entry());
    if (effect == nullptr) {
        return fail(file, "the entry point gave no effect");
    }
    host.dispatch(vst::effOpen);
    host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    host.dispatch(vst::effSetBlockSize, 0, kBlock);
    effect->setParameter(effect, static_cast<int32_t>(Parameter::resolution), 1.0f);
    host.dispatch(vst::effMainsChanged, 0, 1);
    std::vector<float> input = loudTone();
    std::vector<float> output(kBlock);
    float* inputs[] = {input.data()};
    float* outputs[] = {output.data()};
    effect->processReplacing(effect, inputs, outputs, kBlock);
    std::vector<vorbel::ReceivedMidi> received;
    host.takeMidi([&](const vorbel::ReceivedMidi& midi) { received.push_back(midi); });
    const int status = judge(file + " (VST 2.x)", received);
    host.close();
    return status;
}

int runLv2(const std::filesystem::path& expectedBundle) {
    const std::string where = expectedBundle.string() + " (LV2)";
    lv2_test::LilvBundle world{lv2_test::LilvBundle::AllInstalled{}};
    if (world.plugin() == nullptr) {
        return fail(where, std::string("lilv finds no ") + lv2_test::kPluginUri);
    }
    const char* bundleUri = lilv_node_as_uri(lilv_plugin_get_bundle_uri(world.plugin()));
    char* bundlePath = lilv_file_uri_parse(bundleUri, nullptr);
    const std::filesystem::path found = bundlePath != nullptr ? bundlePath : "";
    lilv_free(bundlePath);
    std::error_code sameError;
    if (!std::filesystem::equivalent(found, expectedBundle, sameError)) {
        return fail(where, "lilv found the plug-in in " + found.string());
    }
    lv2_test::RunningPlugin plugin(world, kSampleRate);
    if (!plugin.instantiated()) {
        return fail(where, "lilv cannot instantiate it");
    }
    plugin.control("resolution") = kEverySampleLv2;
    plugin.activate();
    return judge(where, plugin.run(loudTone(), kBlock));
}

} // namespace

int main(int argc, char** argv) {
    const std::string format = argc == 3 ? argv[1] : "";
    if (format == "vst") {
        return runVst(argv[2]);
    }
    if (format == "lv2") {
        return runLv2(argv[2]);
    }
    std::fprintf(stderr, "usage: installed_plugin_check vst LIBRARY | lv2 BUNDLE-FOLDER\n");
    return 2;
}
