/*
 * Decodes a sound file on a second thread and passes it to the caller through two buffers used in
 * turn. The constructor opens the input, checks the declared length and the asked channel, sizes
 * the buffers and starts the thread last. The decoding thread fills a piece and marks it full;
 * next() hands it out and frees it on the following call, so a piece belongs to one thread at a
 * time and the mutex guards the flags that say whose it is. A decoding error travels inside the
 * piece and is thrown from next(), which also checks the total length at the end.
 */
#include "render/audio_input.h"

#include "render/declared_length.h"
#include "render/render_error.h"
#include "render/render_summary.h"
#include "render/sound_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sndfile.h>

namespace vorbel::render {

namespace {

// The most samples (of all channels) one read of libsndfile decodes at once.
constexpr size_t kReadSamples = size_t{1} << 17;
// libsndfile's own scale for 16-bit samples read as floats, so that both ways give the same
// values.
constexpr float kIntegerScale = 1.0f / 32768.0f;
// A stream's header that says this many bytes of samples or more says "length unknown": sox
// writes 0x7FFFF000 into a WAV's, 0x7F000000 into an AIFF's, and libsndfile makes up larger
// ones for formats without a length.
constexpr uint64_t kOpenStreamBytes = 0x7F000000;

// The bytes of one sample as the format stores it, at least 1 (the packing encodings' samples
// take less, so their open lengths read as even more frames).
uint64_t storedSampleBytes(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 1;
    }
}

// Averages each frame's channels or picks one of them. Channel numbers count from 1: number 2 of a
// stereo input gives offset 1, so out takes samples 1, 3, 5 and so on. A number above the channel
// count would read into the following frame, which is why the constructor refuses it.
template <typename Sample>
void takeHeardChannel(const Sample* interleaved, size_t frames, size_t channels,
                      const InputChannel& heard, float scale, float* out) {
    if (heard.mix && channels > 1) {
        for (size_t frame = 0; frame < frames; ++frame) {
            const Sample* samples = interleaved + frame * channels;
            float sum = 0.0f;
            for (size_t c = 0; c < channels; ++c) {
                sum += static_cast<float>(samples[c]) * scale;
            }
            out[frame] = sum / static_cast<float>(channels);
        }
        return;
    }
    // A mix of a single channel also ends up here, as channel 0, whatever its number says.
    const size_t offset = heard.mix ? 0 : static_cast<size_t>(heard.number - 1);
    for (size_t frame = 0; frame < frames; ++frame) {
        out[frame] = static_cast<float>(interleaved[frame * channels + offset]) * scale;
    }
}

} // namespace

AudioInput::AudioInput(const std::string& path, InputChannel channel)
    : path_(path == kStandardStream ? "standard input" : path), channel_(channel) {
    source_ = std::make_unique<InputSource>(path, path_);
    SF_INFO info{};
    file_ = openSoundFile(source_->descriptor(), info);
    if (file_ == nullptr) {
        std::string reason = sf_strerror(nullptr);
        if (reason.ends_with('.')) {
            reason.pop_back();
        }
        throw RenderError(path_ + ": is not audio that can be read (" + reason + ")");
    }
    // The destructor does not run when a constructor throws, so the open handle has to be closed
    // here before the error goes on.
    try {
        sampleRate_ = info.samplerate;
        channels_ = info.channels;
        // A count of zero or of SF_COUNT_MAX is taken as no count at all and goes on as 0.
        const bool counted = info.frames > 0 && info.frames < SF_COUNT_MAX;
        const auto counting = static_cast<uint64_t>(counted ? info.frames : 0);
        if (channels_ <= 0 || sampleRate_ <= 0) {
            throw RenderError(path_ + ": contains no audio samples");
        }
        if (source_->isFile()) {
            const DeclaredLength header = declaredLength(source_->descriptor());
            if (header.pastTheEnd) {
                // libsndfile counts the frames of a block that lost its end as if it had not.
                if (*header.pastTheEnd <= counting) {
                    throw RenderError(
                        path_ +
                        ": is cut short: it ends within the last block of "
                        "the " +
                        durationText(static_cast<double>(*header.pastTheEnd) / sampleRate_) +
                        " of audio its header declares");
                }
                refuseAsCutShort(counting, *header.pastTheEnd);
            }
            // What libsndfile counts is what the header declares, or what is there where it
            // declares more; a copy of a stream has it only when its writer could tell it.
            declared_ = header.open ? 0 : counting;
            // A copy of a stream leaves frames_ at 0, and whether it is empty shows only in
            // checkTheEnd().
            if (!source_->isCopy()) {
                frames_ = counting;
                if (frames_ == 0 && !header.open) {
                    throw RenderError(path_ + ": contains no audio samples");
                }
            }
        } else if (counting < kOpenStreamBytes / (storedSampleBytes(info.format) *
                                                  static_cast<uint64_t>(channels_))) {
            // For 16-bit stereo the limit is 2130706432 / (2 * 2) = 532676608 frames. A count from
            // there on leaves declared_ at 0, so the end is not held against it.
            declared_ = counting;
        }
        if (!channel_.mix && channel_.number > channels_) {
            throw RenderError(path_ + ": has " + std::to_string(channels_) + " channel" +
                              (channels_ == 1 ? "" : "s") + ", so there is no channel " +
                              std::to_string(channel_.number) + " to read");
        }
    } catch (...) {
        sf_close(file_);
        throw;
    }
    const auto channels = static_cast<size_t>(channels_);
    integers_ = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    if (integers_) {
        // The buffer holds at least one whole frame, however many channels there are. With less,
        // decodeIntegers() would ask for 0 frames and the input would seem to have ended.
        integerSamples_.resize(std::max(kReadSamples, channels));
    } else if (channels > 1) {
        // Mono floats need no buffer of their own, as they are decoded straight into the piece.
        floats_.resize(std::max(kReadSamples, channels));
    }
    for (Piece& piece : pieces_) {
        piece.samples.resize(kPieceFrames);
    }
    // Started last, because the thread uses the file, the buffers and the pieces as soon as it
    // runs.
    reader_ = std::thread([this] { decodeAhead(); });
}

AudioInput::~AudioInput() {
    {
        // Set under the lock, so that the reader cannot check the flag, miss the change and then
        // sleep through the notification.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // A read that waits for more of a stream ends now.
    source_->endStream();
    reader_.join();
    // Only after the join, since the reader may be inside libsndfile until then.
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

// Fills pieces 0, 1, 0, 1 in the same order as next() hands them out. Decoding runs without the
// lock, which works because next() does not touch a piece's samples until it is marked full.
void AudioInput::decodeAhead() {
    for (size_t index = 0;; index ^= 1) {
        Piece& piece = pieces_[index];
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !piece.full; });
            if (stopping_) {
                return;
            }
        }
        size_t frames = 0;
        std::string error;
        // An exception that left the thread's function would end the program, so its text is kept
        // for next() to throw. The piece then counts 0 frames, even if some were decoded before
        // the failure.
        try {
            frames = decode(piece.samples);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        {
            const std::lock_guard lock(mutex_);
            piece.frames = frames;
            piece.error = std::move(error);
            // Short of a whole piece is the end: decode reads until the piece is full.
            piece.last = frames < piece.samples.size() || !piece.error.empty();
            piece.full = true;
        }
        changed_.notify_all();
        // Can be read without the lock although the piece is handed over: next() changes nothing
        // in it but the full flag.
        if (piece.last) {
            return;
        }
    }
}

// Repeats reads until the piece is full, as one read is limited by the sample buffer. With 6
// channels a read gives 131072 / 6 = 21845 frames, so a piece of 65536 takes three such reads and
// a fourth for the last frame.
size_t AudioInput::decode(std::span<float> out) {
    size_t done = 0;
    while (done < out.size()) {
        const std::span<float> rest = out.subspan(done);
        const size_t got = integers_ ? decodeIntegers(rest) : decodeFloats(rest);
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

size_t AudioInput::decodeIntegers(std::span<float> out) {
    const auto channels = static_cast<size_t>(channels_);
    const size_t wanted = std::min(out.size(), integerSamples_.size() / channels);
    const sf_count_t got =
        sf_readf_short(file_, integerSamples_.data(), static_cast<sf_count_t>(wanted));
    // Fewer frames than wanted are simply the end unless libsndfile also reports an error.
    if (got < static_cast<sf_count_t>(wanted) && sf_error(file_) != SF_ERR_NO_ERROR) {
        throw RenderError(path_ + ": cannot be read to the end (" + sf_strerror(file_) + ")");
    }
    // A negative count would turn into a huge size without the lower bound.
    const auto frames = static_cast<size_t>(std::max<sf_count_t>(got, 0));
    takeHeardChannel(integerSamples_.data(), frames, channels, channel_, kIntegerScale, out.data());
    return frames;
}

size_t AudioInput::decodeFloats(std::span<float> out) {
    const auto channels = static_cast<size_t>(channels_);
    const size_t wanted =
        channels == 1 ? out.size() : std::min(out.size(), floats_.size() / channels);
    float* into = channels == 1 ? out.data() : floats_.data();
    const sf_count_t got = sf_readf_float(file_, into, static_cast<sf_count_t>(wanted));
    if (got < static_cast<sf_count_t>(wanted) && sf_error(file_) != SF_ERR_NO_ERROR) {
        throw RenderError(path_ + ": cannot be read to the end (" + sf_strerror(file_) + ")");
    }
    const auto frames = static_cast<size_t>(std::max<sf_count_t>(got, 0));
    if (channels > 1) {
        takeHeardChannel(floats_.data(), frames, channels, channel_, 1.0f, out.data());
    }
    return frames;
}

// Gives back the piece of the previous call first, which is why a span stays valid only until the
// next call, then waits for the other one.
std::span<float> AudioInput::next() {
    std::unique_lock lock(mutex_);
    if (holding_) {
        pieces_[handedOut_].full = false;
        handedOut_ ^= 1;
        holding_ = false;
        changed_.notify_all();
    }
    // After the last piece or an error the reader fills nothing more, so waiting again would never
    // end.
    if (ended_) {
        return {};
    }
    changed_.wait(lock, [&] { return pieces_[handedOut_].full; });
    Piece& piece = pieces_[handedOut_];
    holding_ = true;
    if (!piece.error.empty()) {
        ended_ = true;
        throw RenderError(piece.error);
    }
    framesRead_ += piece.frames;
    // An input of exactly 65536 frames fills one piece that is not the last; the second holds 0
    // frames, is the last and gives the empty span. The check comes before the return, so the last
    // piece of an input that fails it is not handed out.
    if (piece.last) {
        ended_ = true;
        checkTheEnd();
    }
    return {piece.samples.data(), piece.frames};
}

// The stream's own error is asked first, because it would explain an empty or short result better
// than the checks below. A declared_ of 0 passes the length check.
void AudioInput::checkTheEnd() const {
    if (const int error = source_->streamError(); error != 0) {
        throw RenderError(path_ + ": cannot be read to the end (" + std::strerror(error) + ")");
    }
    if (framesRead_ == 0) {
        throw RenderError(path_ + ": contains no audio samples");
    }
    if (framesRead_ < declared_) {
        refuseAsCutShort(framesRead_, declared_);
    }
}

// Both lengths are in frames. The cast keeps fractions: 72000 frames at 48000 Hz are 1.5 seconds,
// not 1.
void AudioInput::refuseAsCutShort(uint64_t holds, uint64_t declares) const {
    throw RenderError(path_ + ": is cut short: it holds " +
                      durationText(static_cast<double>(holds) / sampleRate_) +
                      " of audio, its header declares " +
                      durationText(static_cast<double>(declares) / sampleRate_));
}

} // namespace vorbel::render
