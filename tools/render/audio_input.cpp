/*
 * Opens a file or standard input with libsndfile, checks it, and gives out one channel or the
 * average of all in blocks. The constructor first asks the file system, then libsndfile, then
 * compares the header's length with what is there, and throws at the first thing that fails. A
 * stream's length is unknown at that point, so an empty stream is only noticed by the first read.
 * The descriptor passes to libsndfile, and sf_close releases both.
 */
#include "render/audio_input.h"

#include "render/declared_length.h"
#include "render/render_error.h"
#include "render/render_summary.h"
#include "render/stop_request.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorbel::render {

namespace {

// The file system's reasons come first because libsndfile reports all of them as one of its
// own codes.
int openReadable(const std::string& path) {
    if (path == kStandardStream) {
        // libsndfile closes what it reads; standard input stays open for the rest of the run.
        const int descriptor = dup(STDIN_FILENO);
        // dup gives a second descriptor for the same open input, so closing it leaves STDIN_FILENO
        // usable.
        if (descriptor < 0) {
            throw RenderError("standard input: cannot be read (" +
                              std::string(std::strerror(errno)) + ")");
        }
        return descriptor;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw RenderError(path + ": " +
                          (errno == ENOENT ? std::string("does not exist") : std::strerror(errno)));
    }
    // Tested before opening because open with O_RDONLY succeeds on a folder.
    if (S_ISDIR(status.st_mode)) {
        throw RenderError(path + ": is a folder, not an audio file");
    }
    const int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0) {
        throw RenderError(path + ": cannot be opened (" + std::strerror(errno) + ")");
    }
    // Limited to regular files: a named pipe also shows size 0, though data may still come.
    if (S_ISREG(status.st_mode) && status.st_size == 0) {
        close(descriptor);
        throw RenderError(path + ": is empty");
    }
    return descriptor;
}

} // namespace

AudioInput::AudioInput(const std::string& path, InputChannel channel)
    : path_(path == kStandardStream ? "standard input" : path), channel_(channel) {
    const int descriptor = openReadable(path);
    // lseek fails on a pipe or terminal, so this picks out inputs that are streams.
    if (lseek(descriptor, 0, SEEK_CUR) < 0) {
        endOnStop(descriptor);
    }
    SF_INFO info{};
    // SF_TRUE hands over the descriptor, so sf_close closes it too.
    file_ = sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE);
    if (file_ == nullptr) {
        std::string reason = sf_strerror(nullptr);
        if (reason.ends_with('.')) {
            reason.pop_back();
        }
        throw RenderError(path_ + ": is not audio that can be read (" + reason + ")");
    }
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    // A stream's header cannot know how long the stream is, so its length is what arrives.
    const bool lengthKnown = info.seekable != 0 && info.frames > 0 && info.frames < SF_COUNT_MAX;
    frames_ = lengthKnown ? static_cast<uint64_t>(info.frames) : 0;
    // For a seekable file 0 frames means no audio; for a stream it only means that the length is
    // unknown. The sample rate must be positive because the durations below divide by it.
    if ((info.seekable != 0 && frames_ == 0) || channels_ <= 0 || sampleRate_ <= 0) {
        sf_close(file_);
        throw RenderError(path_ + ": contains no audio samples");
    }
    // The descriptor is still open inside file_, and the check reads with pread, which does not
    // move the position libsndfile reads from.
    if (const std::optional<uint64_t> declared = declaredFramesPastTheEnd(descriptor, frames_)) {
        // A constructor that throws gets no destructor call, so each failure after the opening
        // closes the file itself.
        sf_close(file_);
        throw RenderError(path_ + ": is cut short: it holds " +
                          durationText(static_cast<double>(frames_) / sampleRate_) +
                          " of audio, its header declares " +
                          durationText(static_cast<double>(*declared) / sampleRate_));
    }
    // Channel numbers start at 1. A mono file accepts channel 1 or the mix and refuses channel 2.
    if (!channel_.mix && channel_.number > channels_) {
        sf_close(file_);
        throw RenderError(path_ + ": has " + std::to_string(channels_) + " channel" +
                          (channels_ == 1 ? "" : "s") + ", so there is no channel " +
                          std::to_string(channel_.number) + " to read");
    }
    // Mono needs no buffer, since read() then fills the caller's span directly.
    if (channels_ > 1) {
        interleaved_.resize(kReadFrames * static_cast<size_t>(channels_));
    }
}

AudioInput::~AudioInput() {
    sf_close(file_);
}

std::string AudioInput::channelHeard() const {
    if (channels_ == 1) {
        return "mono";
    }
    if (channel_.mix) {
        return "the mix of " + std::to_string(channels_) + " channels";
    }
    return "channel " + std::to_string(channel_.number) + " of " + std::to_string(channels_);
}

// Callers repeat this until it returns 0. The span needs room for at least one frame, because a
// first read of 0 frames is reported as a file without audio.
size_t AudioInput::read(std::span<float> out) {
    const sf_count_t wanted = static_cast<sf_count_t>(std::min(out.size(), kReadFrames));
    sf_count_t got = 0;
    if (channels_ == 1) {
        got = sf_readf_float(file_, out.data(), wanted);
    } else {
        got = sf_readf_float(file_, interleaved_.data(), wanted);
        const auto stride = static_cast<size_t>(channels_);
        for (size_t frame = 0; frame < static_cast<size_t>(got); ++frame) {
            // Samples lie frame by frame: in stereo, channel 2 of frame 3 is at 3 * 2 + 1 = 7.
            const float* samples = interleaved_.data() + frame * stride;
            if (channel_.mix) {
                float sum = 0.0f;
                for (size_t c = 0; c < stride; ++c) {
                    sum += samples[c];
                }
                // Dividing by the channel count keeps the mix within the range of its channels:
                // 0.5 and -0.1 give 0.2.
                out[frame] = sum / static_cast<float>(channels_);
            } else {
                out[frame] = samples[channel_.number - 1];
            }
        }
    }
    // A short count is also the normal end of the file; only libsndfile's error code tells the two
    // apart.
    if (got < wanted && sf_error(file_) != SF_ERR_NO_ERROR) {
        throw RenderError(path_ + ": cannot be read to the end (" + sf_strerror(file_) + ")");
    }
    const auto frames = static_cast<size_t>(std::max<sf_count_t>(got, 0));
    framesRead_ += frames;
    if (frames == 0 && framesRead_ == 0) {
        throw RenderError(path_ + ": contains no audio samples");
    }
    return frames;
}

} // namespace vorbel::render
