// Reads an audio file or stream through libsndfile and hands out the one channel the plug-in
// hears (or the average of all), in large pieces decoded ahead on a thread of its own, so that
// decoding hides behind the plug-in's work and memory does not depend on the input's length.
#pragma once

#include "render/input_source.h"
#include "render/options.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct sf_private_tag;

namespace vorbel::render {

class AudioInput {
public:
    // The most frames that one piece hands out. Large, so that handing a piece over costs
    // nothing beside the work on it.
    static constexpr size_t kPieceFrames = size_t{1} << 16;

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

    // The next frames of the channel heard, at most kPieceFrames; empty at the end. They stay
    // valid, and may be changed, until the next call. Throws RenderError when the input cannot
    // be read on, or ends before the length its header declares.
    std::span<float> next();

private:
    struct Piece {
        std::vector<float> samples;
        size_t frames = 0;
        bool full = false;
        bool last = false;
        std::string error;
    };

    void decodeAhead();
    size_t decode(std::span<float> out);
    size_t decodeIntegers(std::span<float> out);
    size_t decodeFloats(std::span<float> out);
    void checkTheEnd() const;
    [[noreturn]] void refuseAsCutShort(uint64_t holds, uint64_t declares) const;

    std::string path_;
    InputChannel channel_;
    std::unique_ptr<InputSource> source_;
    sf_private_tag* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;
    // What the header of a file or stream declares, 0 where it declares nothing.
    uint64_t declared_ = 0;
    uint64_t framesRead_ = 0;
    // 16-bit integer samples are read as such and only the heard channel is converted.
    bool integers_ = false;
    std::vector<float> floats_;
    std::vector<int16_t> integerSamples_;

    std::mutex mutex_;
    std::condition_variable changed_;
    Piece pieces_[2];
    size_t handedOut_ = 0;
    bool holding_ = false;
    bool ended_ = false;
    bool stopping_ = false;
    std::thread reader_;
};

} // namespace vorbel::render
