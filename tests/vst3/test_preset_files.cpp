// The .vstpreset files that come with the bundle, read as a VST 3 host reads them: found in the
// preset folder of the plug-in's vendor and name, the header naming the bundle's class, the
// component chunk through the chunk list handed to setState. Each then converts exactly as
// vorbel-render with that preset; a damaged or foreign one is refused and changes nothing.
#include "converter/parameter.h"
#include "converter/preset_table.h"
#include "support/noisy_bursts.h"
#include "vst3/plugin_instance.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vst3_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kSampleRate = 44100;
constexpr size_t kHeaderSize = 48;
constexpr size_t kListEntrySize = 20;

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint64_t littleEndian(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint64_t>(bytes.at(at + i)) << (8 * i);
    }
    return value;
}

std::string tagAt(const std::vector<uint8_t>& bytes, size_t at) {
    return {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 4)};
}

// The class identifier as a preset file writes it: on Linux a TUID holds the four words
// big-endian, in order.
std::string classIdText(const TUID id) {
    std::string text;
    for (int i = 0; i < 16; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(uint8_t(id[i])));
        text += digits;
    }
    return text;
}

struct PresetFile {
    std::string classId;
    std::vector<uint8_t> componentState;
};

// The file as a host reads it; a failure says what is wrong.
PresetFile readPresetFile(const std::vector<uint8_t>& bytes) {
    PresetFile preset;
    EXPECT_GE(bytes.size(), kHeaderSize);
    if (bytes.size() < kHeaderSize) {
        return preset;
    }
    EXPECT_EQ(tagAt(bytes, 0), "VST3");
    EXPECT_EQ(littleEndian(bytes, 4, 4), 1u) << "version";
    preset.classId.assign(bytes.begin() + 8, bytes.begin() + 40);
    const uint64_t list = littleEndian(bytes, 40, 8);
    EXPECT_LE(list + 8, bytes.size());
    if (list + 8 > bytes.size()) {
        return preset;
    }
    EXPECT_EQ(tagAt(bytes, list), "List");
    const uint64_t entries = littleEndian(bytes, list + 4, 4);
    EXPECT_EQ(list + 8 + entries * kListEntrySize, bytes.size()) << "the list ends the file";
    int components = 0;
    for (uint64_t e = 0; e < entries; ++e) {
        const size_t at = list + 8 + e * kListEntrySize;
        const uint64_t offset = littleEndian(bytes, at + 4, 8);
        const uint64_t size = littleEndian(bytes, at + 12, 8);
        EXPECT_GE(offset, kHeaderSize);
        EXPECT_LE(offset + size, list) << "a chunk lies between the header and the list";
        if (tagAt(bytes, at) == "Comp" && offset + size <= list) {
            ++components;
            preset.componentState.assign(bytes.begin() + static_cast<long>(offset),
                                         bytes.begin() + static_cast<long>(offset + size));
        }
    }
    EXPECT_EQ(components, 1);
    return preset;
}

// Where VST 3 hosts look for the presets of the bundle's effect: VENDOR/PLUG-IN below their
// preset folder, beside which the build puts the bundle.
std::filesystem::path presetFolder() {
    IPluginFactory& factory = *builtBundle().factory();
    PFactoryInfo vendor{};
    EXPECT_EQ(factory.getFactoryInfo(&vendor), kResultOk);
    PClassInfo effect{};
    EXPECT_EQ(factory.getClassInfo(0, &effect), kResultOk);
    return std::filesystem::path(VORBEL_VST3_PRESET_FOLDER) / vendor.vendor / effect.name;
}

// A recording of noisy bursts with their tails, as a 32-bit float WAV file that vorbel-render
// reads sample for sample as the test host hands it over.
std::vector<float> writeRecording(const std::string& path) {
    std::vector<float> samples = vorbel::test::noisyBursts(3 * 44100);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Every third burst far quieter, so that the gate closes between hits.
        if ((i / 6000) % 3 == 2) {
            samples[i] *= 0.02f;
        }
    }
    std::ofstream file(path, std::ios::binary);
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            file.put(static_cast<char>(value >> (8 * i)));
        }
    };
    const auto dataSize = static_cast<uint32_t>(samples.size() * sizeof(float));
    file.write("RIFF", 4);
    put(36 + dataSize, 4);
    file.write("WAVEfmt ", 8);
    put(16, 4);
    put(3, 2); // IEEE float
    put(1, 2);
    put(static_cast<uint32_t>(kSampleRate), 4);
    put(static_cast<uint32_t>(kSampleRate) * 4, 4);
    put(4, 2);
    put(32, 2);
    file.write("data", 4);
    put(dataSize, 4);
    file.write(reinterpret_cast<const char*>(samples.data()), dataSize);
    return samples;
}

// vorbel-render's messages for the recording with the preset, each on its sample; those it sends
// once the recording has ended are left out.
std::vector<StampedMidi> renderedMidi(const std::string& recording, const char* preset,
                                      size_t length) {
    const std::string command = std::string(VORBEL_RENDER) + " '" + recording + "' --preset " +
                                preset + " --dump -o '" + recording + ".mid'";
    std::FILE* dump = popen(command.c_str(), "r");
    EXPECT_NE(dump, nullptr);
    std::vector<StampedMidi> midi;
    char line[256];
    while (dump != nullptr && std::fgets(line, sizeof line, dump) != nullptr) {
        double seconds = 0;
        unsigned status = 0;
        unsigned data1 = 0;
        unsigned data2 = 0;
        if (std::sscanf(line, "%lf %x %x %x", &seconds, &status, &data1, &data2) == 4) {
            const auto sample = static_cast<int64_t>(std::floor(seconds * kSampleRate + 0.5));
            if (sample < static_cast<int64_t>(length)) {
                midi.push_back({sample,
                                {static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                                 static_cast<uint8_t>(data2)}});
            }
        }
    }
    EXPECT_EQ(dump == nullptr ? -1 : pclose(dump), 0) << command;
    return midi;
}

// All notes off (controller 123), which taking a state or a program sends, is no part of the
// conversion: the bundle sends a burst for each program that setState fills.
std::vector<StampedMidi> withoutAllNotesOff(std::vector<StampedMidi> midi) {
    std::erase_if(midi, [](const StampedMidi& m) {
        return (m.bytes[0] & 0xF0) == 0xB0 && m.bytes[1] == 123;
    });
    return midi;
}

class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(work);
        recording = (work / "recording.wav").string();
        samples = writeRecording(recording);
    }
    void TearDown() override { std::filesystem::remove_all(work); }

    const std::filesystem::path work =
        std::filesystem::temp_directory_path() /
        ("vorbel-vstpreset-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string recording;
    std::vector<float> samples;
};

TEST_F(PresetFiles, EachPresetConvertsInTheBundleAsVorbelRenderConvertsWithIt) {
    TUID bundleClass{};
    ASSERT_TRUE(effectClassId(*builtBundle().factory(), bundleClass));
    for (const Preset& preset : presetTable()) {
        SCOPED_TRACE(preset.name);
        const std::filesystem::path path =
            presetFolder() / (std::string(preset.name) + ".vstpreset");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const PresetFile file = readPresetFile(fileBytes(path));
        EXPECT_EQ(file.classId, classIdText(bundleClass));

        PluginInstance plugin;
        ASSERT_TRUE(plugin.made());
        ASSERT_EQ(plugin.restore(file.componentState), kResultOk);
        MemoryStream forController(file.componentState);
        EXPECT_EQ(plugin.controller->setComponentState(&forController), kResultOk);
        EXPECT_EQ(plugin.state(), file.componentState) << "the preset is the state it saves";
        ASSERT_TRUE(plugin.start(kSampleRate, 512));
        ASSERT_EQ(plugin.process(samples, 512), kResultOk);
        const std::vector<StampedMidi> got = withoutAllNotesOff(plugin.takeMidi());

        const std::vector<StampedMidi> wanted =
            withoutAllNotesOff(renderedMidi(recording, preset.name, samples.size()));
        EXPECT_GT(wanted.size(), 10u) << "the recording makes the preset send";
        EXPECT_EQ(firstDifference(got, wanted), "");
    }
}

TEST_F(PresetFiles, ADamagedOrForeignPresetIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> state =
        readPresetFile(fileBytes(presetFolder() / "level-gate.vstpreset")).componentState;
    ASSERT_FALSE(state.empty());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"cut short", {state.begin(), state.end() - 1}},
        {"empty", {}},
    };
    auto changed = [&](const char* what, size_t at, uint8_t byte) {
        std::vector<uint8_t> bytes = state;
        bytes.at(at) = byte;
        cases.push_back({what, bytes});
    };
    // Another plug-in's state opens with its own tag; the version follows it.
    changed("another plug-in's", 0, 'X');
    changed("of another version", 4, 9);
    // Program 0's first value made 2.0f, past the host's 0..1.
    changed("a value out of range", 16 + 3, 0x40);

    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    const std::vector<uint8_t> before = plugin.state();
    const auto attackId = static_cast<ParamID>(indexOf(Parameter::envelopeAttack));
    const double attack = plugin.controller->getParamNormalized(attackId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(plugin.restore(c.bytes), kResultOk);
        MemoryStream forController(c.bytes);
        EXPECT_NE(plugin.controller->setComponentState(&forController), kResultOk);
        EXPECT_EQ(plugin.state(), before);
        EXPECT_EQ(plugin.controller->getParamNormalized(attackId), attack);
    }
}

} // namespace
} // namespace vst3_test
