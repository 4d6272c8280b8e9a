/*
 * Writes small sound files into a temporary folder, opens them through AudioInput and compares the
 * samples, the channel text or the RenderError message with what the file should give. Most files
 * come from libsndfile itself and are then cut or overwritten byte by byte where a test needs a
 * damaged one. Accepted files are drained piece by piece into one vector and compared whole, while
 * refused ones must throw from the constructor with a message that starts with the file's path.
 * One test goes below AudioInput, to openSoundFile and the descriptor it is given.
 */
#include "render/audio_input.h"
#include "render/render_error.h"
#include "render/sound_file.h"

#include "temporary_folder.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sndfile.h>
#include <unistd.h>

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
    // A failed ASSERT leaves this helper, not the test that called it, so the test runs on and may
    // fail again on the missing file.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // libsndfile counts frames here, not samples: four stereo samples are two frames.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

// Calls next() until it hands out an empty piece, which marks the end, and appends each piece
// before asking for the next. A piece may be shorter than kPieceFrames but not longer.
std::vector<float> readAll(AudioInput& input) {
    std::vector<float> all;
    for (std::span<float> piece = input.next(); !piece.empty(); piece = input.next()) {
        EXPECT_LE(piece.size(), AudioInput::kPieceFrames);
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

// GoogleTest builds a new fixture for each test, so every test has a folder of its own and file
// names can repeat between tests.
class AudioInputTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
};

// A descriptor libsndfile is given stays its owner's whether the audio opens or not: closed under
// the owner, its number would go to another worker's file, which the owner's close then ends.
TEST_F(AudioInputTest, LibsndfileLeavesTheDescriptorItReadsOpenWhetherItReadsAudioOrNot) {
    const std::string good = (folder.path() / "good.wav").string();
    writeWav(good, 1, 8000, {0.25f, -0.5f});
    const std::string text = (folder.path() / "text.wav").string();
    std::ofstream(text) << "no audio\n";
    for (const auto& [path, audio] : {std::pair{good, true}, std::pair{text, false}}) {
        SCOPED_TRACE(path);
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        SF_INFO info{};
        SNDFILE* file = openSoundFile(descriptor, info);
        // Both outcomes are wanted: the text file must give null, and even then the descriptor has
        // to survive.
        EXPECT_EQ(file != nullptr, audio);
        if (file != nullptr) {
            sf_close(file);
        }
        // Asked after sf_close, because that call would close the descriptor if libsndfile had
        // taken it over. F_GETFD changes nothing and gives -1 for a number that is no longer open.
        EXPECT_NE(fcntl(descriptor, F_GETFD), -1) << "the owner's descriptor was closed";
        close(descriptor);
    }
}

TEST_F(AudioInputTest, StreamsAMonoFileInPieces) {
    // The 17 extra frames make the length no multiple of a piece, so the end of the file falls
    // inside one. Rising values let a lost, repeated or swapped piece show up in the comparison.
    std::vector<float> ramp(3 * AudioInput::kPieceFrames + 17);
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
    // Three frames more than a piece, so that picking or mixing channels must also hold past the
    // first piece's end.
    for (size_t frame = 0; frame < AudioInput::kPieceFrames + 3; ++frame) {
        stereo.push_back(0.5f);
        stereo.push_back(-0.25f);
    }
    writeWav(folder / "stereo.wav", 2, 48000, stereo);
    // The levels are exact in binary, and so is their mix, (0.5 - 0.25) / 2 = 0.125, which is why
    // the samples can be compared for equality. Channel numbers count from 1.
    const std::tuple<InputChannel, float, std::string> cases[] = {
        {{false, 1}, 0.5f, "channel 1 of 2"},
        {{false, 2}, -0.25f, "channel 2 of 2"},
        {{true, 1}, 0.125f, "the mix of 2 channels"},
    };
    for (const auto& [channel, sample, heard] : cases) {
        AudioInput input(folder / "stereo.wav", channel);
        EXPECT_EQ(input.channelHeard(), heard);
        EXPECT_EQ(readAll(input), std::vector<float>(AudioInput::kPieceFrames + 3, sample))
            << heard;
    }
}

TEST_F(AudioInputTest, RefusesBadFilesNamingThemAndTheReason) {
    writeWav(folder / "stereo.wav", 2, 44100, {0.1f, 0.2f});
    writeWav(folder / "silent.wav", 1, 44100, {});
    folder.write("empty.wav", "");
    folder.write("notes.txt", "these are not samples\n");
    // The length 20 is passed because the literal holds zero bytes, at which a plain C string
    // would end. The format chunk declares 0x10 = 16 bytes, and the 16 bytes of 0xFF fill it with
    // nonsense.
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
            // Position 0 means the message begins with this text. What follows is left open, such
            // as the detail after the bracket in "can be read (".
            EXPECT_EQ(std::string(error.what()).find(folder / name + ": " + reason), 0u)
                << error.what();
        }
    }
}

// Writes a mono file, so frames and samples are the same number; `format` joins container and
// encoding, as libsndfile expects.
void writeSilence(const std::string& path, int format, int sampleRate, sf_count_t frames) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<float> silence(static_cast<size_t>(frames), 0.0f);
    sf_writef_float(file, silence.data(), frames);
    sf_close(file);
}

// The file's first bytes: what a copy that stopped early, or a full disk, leaves.
void keepFirstBytes(const std::string& path, uintmax_t bytes) {
    // The header stays as written, so it goes on declaring the full length.
    std::filesystem::resize_file(path, bytes);
}

// One format, and where to cut its file. The count runs from the start of the file, so the rows
// add the header's size to that of the samples; 0 stands for half the file.
struct CutCase {
    const char* name;
    int format;
    // The bytes kept after the header: 0.34 s of 16-bit mono at 8000 Hz is 5440 bytes.
    uintmax_t keptSampleBytes;
    const char* reason;
};

// The headers are those libsndfile writes: 44 bytes before a WAV's samples, 54 before an
// AIFF's, 80 before a float WAV's (with its fact and peak chunks).
TEST_F(AudioInputTest, RefusesAFileCutShorterThanItsHeaderDeclares) {
    // Each row with a count keeps 2720 frames, and 2720 / 8000 = 0.340 s: 5440 bytes at 16 bits,
    // 10880 as floats. The ADPCM row checks the message only up to its first figure.
    const CutCase cases[] = {
        {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44 + 5440,
         "is cut short: it holds 0.340 s of audio, its header declares 12.000 s"},
        {"pcm.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 54 + 5440,
         "is cut short: it holds 0.340 s of audio, its header declares 12.000 s"},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 80 + 4 * 2720,
         "is cut short: it holds 0.340 s of audio, its header declares 12.000 s"},
        // Half of the samples, by bytes: the frames are told by the compression's own blocks.
        {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0, "is cut short: it holds "},
    };
    for (const CutCase& c : cases) {
        const std::string path = folder / c.name;
        writeSilence(path, c.format, 8000, 8000 * 12);
        // The whole file must open first; otherwise a refusal below could come from the format
        // instead of the cut.
        EXPECT_NO_THROW(AudioInput(path, {})) << c.name << " before it was cut";
        const uintmax_t size = std::filesystem::file_size(path);
        keepFirstBytes(path, c.keptSampleBytes > 0 ? c.keptSampleBytes : size / 2);
        try {
            AudioInput input(path, {});
            ADD_FAILURE() << "opened " << c.name;
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()).find(path + ": " + c.reason), 0u) << error.what();
        }
    }
}

// GSM 6.10 packs 320 frames into each block of 65 bytes; a file cut right after its data
// chunk's header holds none of them.
TEST_F(AudioInputTest, RefusesACompressedFileCutRightAfterItsDataHeader) {
    const std::string path = folder / "gsm.wav";
    writeSilence(path, SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 8000 * 2);
    const std::string bytes = test::readFile(path);
    const size_t data = bytes.find("data");
    // Without this check, npos + 8 would wrap round to 7 and cut the file inside its RIFF header.
    ASSERT_NE(data, std::string::npos);
    // Eight bytes are the chunk's name and its size field, four each, so the declared size
    // survives while no sample does.
    keepFirstBytes(path, data + 8);
    try {
        AudioInput input(path, {});
        ADD_FAILURE() << "opened the cut file";
    } catch (const RenderError& error) {
        // The whole message can be compared here: 2 s are 16000 frames, exactly 50 blocks of 320,
        // so no padding of a last block alters the declared length.
        EXPECT_EQ(std::string(error.what()),
                  path + ": is cut short: it holds 0.000 s of audio, its header declares 2.000 s");
    }
}

// 16-bit samples are read as integers and only the heard channel converted: the values must be
// those libsndfile gives as floats.
TEST_F(AudioInputTest, SixteenBitSamplesReadAsLibsndfileReadsThemAsFloats) {
    const std::string path = folder / "pcm16.wav";
    // One and a half pieces, so the conversion runs across a piece boundary as well.
    constexpr sf_count_t kFrames = 3 * AudioInput::kPieceFrames / 2;
    std::vector<short> written(2 * kFrames);
    for (size_t i = 0; i < written.size(); ++i) {
        // Spreads the values over the 16-bit range, starting at its lowest: i = 0 gives -32768, i
        // = 1 gives -24849. The multiplier is odd, so no value returns within 65536 samples. The
        // subtraction wraps in size_t, and the cast to short brings back the negative number.
        written[i] = static_cast<short>((i * 7919) % 65536 - 32768);
    }
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_short(file, written.data(), kFrames);
    sf_close(file);

    std::vector<float> asFloats(written.size());
    file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_EQ(sf_readf_float(file, asFloats.data(), kFrames), kFrames);
    sf_close(file);
    // Exact equality is fair for the mix too: the sum of two 16-bit samples needs at most 17 bits,
    // which a float holds without rounding, and halving loses nothing.
    for (const InputChannel channel :
         {InputChannel{false, 1}, InputChannel{false, 2}, InputChannel{true, 1}}) {
        std::vector<float> expected;
        for (size_t frame = 0; frame < static_cast<size_t>(kFrames); ++frame) {
            const float left = asFloats[2 * frame];
            const float right = asFloats[2 * frame + 1];
            expected.push_back(channel.mix ? (left + right) / 2.0f
                                           : (channel.number == 1 ? left : right));
        }
        AudioInput input(path, channel);
        EXPECT_EQ(readAll(input), expected) << input.channelHeard();
    }
}

TEST_F(AudioInputTest, TakesAHeaderThatLeavesTheLengthOpenAsItStands) {
    const std::string path = folder / "stream.wav";
    writeSilence(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 8000);
    // What a writer that cannot seek back leaves in the RIFF and data sizes.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // In the 44-byte header the RIFF size stands at byte 4 and the data size at byte 40; both
    // become 0xFFFFFFFF.
    for (std::streamoff at : {4, 40}) {
        file.seekp(at);
        file.write("\xFF\xFF\xFF\xFF", 4);
    }
    // Closing flushes the new sizes to disk before AudioInput opens the file.
    file.close();
    AudioInput input(path, {});
    // The declared size is far beyond the file's end, yet this is not refused as cut short: the
    // 8000 frames present are all read.
    EXPECT_EQ(readAll(input).size(), 8000u);
}

} // namespace
} // namespace vorbel::render
