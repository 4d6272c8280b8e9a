#include "render/audio_input.h"
#include "render/render_error.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

namespace vorbel::render {
namespace {

// Writes frames of interleaved float samples, which read back exactly.
void writeWav(const std::string& path, int channels, int sampleRate,
              const std::vector<float>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

std::vector<float> readAll(AudioInput& input) {
    std::vector<float> all;
    std::vector<float> chunk(AudioInput::kReadFrames);
    while (const size_t got = input.read(chunk)) {
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
    }
    return all;
}

class AudioInputTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
};

TEST_F(AudioInputTest, StreamsAMonoFileInPieces) {
    std::vector<float> ramp(3 * AudioInput::kReadFrames + 17);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / static_cast<float>(ramp.size());
    }
    writeWav(folder / "mono.wav", 1, 22050, ramp);
    AudioInput input(folder / "mono.wav", {});
    EXPECT_EQ(input.sampleRate(), 22050);
    EXPECT_EQ(input.frames(), ramp.size());
    EXPECT_EQ(input.channelHeard(), "mono");
    EXPECT_EQ(readAll(input), ramp);
}

TEST_F(AudioInputTest, HandsOutTheChosenChannelOrTheMix) {
    std::vector<float> stereo;
    for (size_t frame = 0; frame < AudioInput::kReadFrames + 3; ++frame) {
        stereo.push_back(0.5f);
        stereo.push_back(-0.25f);
    }
    writeWav(folder / "stereo.wav", 2, 48000, stereo);
    const std::tuple<InputChannel, float, std::string> cases[] = {
        {{false, 1}, 0.5f, "channel 1 of 2"},
        {{false, 2}, -0.25f, "channel 2 of 2"},
        {{true, 1}, 0.125f, "the mix of 2 channels"},
    };
    for (const auto& [channel, sample, heard] : cases) {
        AudioInput input(folder / "stereo.wav", channel);
        EXPECT_EQ(input.channelHeard(), heard);
        EXPECT_EQ(readAll(input), std::vector<float>(AudioInput::kReadFrames + 3, sample)) << heard;
    }
}

TEST_F(AudioInputTest, RefusesBadFilesNamingThemAndTheReason) {
    writeWav(folder / "stereo.wav", 2, 44100, {0.1f, 0.2f});
    writeWav(folder / "silent.wav", 1, 44100, {});
    folder.write("empty.wav", "");
    folder.write("notes.txt", "these are not samples\n");
    folder.write("corrupt.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20) +
                                    std::string(16, '\xFF'));
    std::filesystem::create_directory(folder.path() / "folder.wav");
    const std::tuple<std::string, InputChannel, std::string> cases[] = {
        {"missing.wav", {}, "does not exist"},
        {"folder.wav", {}, "is a folder, not an audio file"},
        {"empty.wav", {}, "is empty"},
        {"silent.wav", {}, "contains no audio samples"},
        {"notes.txt", {}, "is not audio that can be read ("},
        {"corrupt.wav", {}, "is not audio that can be read ("},
        {"stereo.wav", {false, 3}, "has 2 channels, so there is no channel 3 to read"},
    };
    for (const auto& [name, channel, reason] : cases) {
        try {
            AudioInput input(folder / name, channel);
            ADD_FAILURE() << "opened " << name;
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()).find(folder / name + ": " + reason), 0u)
                << error.what();
        }
    }
}

} // namespace
} // namespace vorbel::render
