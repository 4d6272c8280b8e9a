// Reads an audio file block by block through libsndfile and hands out one channel (or the
// average of all), so that memory does not depend on the length of the input.
#pragma once

#include "render/options.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sf_private_tag;

namespace vorbel::render {

class AudioInput {
public:
    // The most frames that one read hands out.
    static constexpr size_t kReadFrames = 4096;

    // The path "-" is standard input, which may be a stream. Throws RenderError naming the
    // file: missing, a folder, unreadable, empty, not audio, shorter than its header declares,
    // or without the asked channel.
    AudioInput(const std::string& path, InputChannel channel);
    ~AudioInput();
    AudioInput(const AudioInput&) = delete;
    AudioInput& operator=(const AudioInput&) = delete;

    // The file's name, or "standard input".
    const std::string& shownName() const { return path_; }
    int sampleRate() const { return sampleRate_; }
    // 0 for a stream, whose length is known only at its end.
    uint64_t frames() const { return frames_; }
    // "channel 1 of 2", "the mix of 2 channels", "mono".
    std::string channelHeard() const;

    // Fills the front of out (at most kReadFrames) with the next frames; returns how many, 0 at
    // the end. Throws RenderError when the file cannot be read on.
    size_t read(std::span<float> out);

private:
    std::string path_;
    InputChannel channel_;
    sf_private_tag* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;
    uint64_t framesRead_ = 0;
    std::vector<float> interleaved_;
};

} // namespace vorbel::render
