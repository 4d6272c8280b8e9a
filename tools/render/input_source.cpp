#include "render/input_source.h"

#include "render/options.h"
#include "render/render_error.h"
#include "render/stop_request.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vorbel::render {

namespace {

// Enough of the start of a stream to tell its format, and a WAV's encoding.
constexpr size_t kFormatBytes = 64;
// The piece a stream is copied in: the memory it takes is this, whatever its length.
constexpr size_t kCopyBytes = 1 << 16;

std::string reason(int error) {
    return std::strerror(error);
}

// A FIFO opened for reading waits in open() for a writer, where no signal reaches the run; so
// it is opened at once and waited for in poll(), which a stop request interrupts.
int openFifo(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        throw RenderError(path + ": cannot be opened (" + reason(errno) + ")");
    }
    if (!waitUnlessStopped(descriptor)) {
        close(descriptor);
        stopIfAsked();
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

// The file system's reasons come first because libsndfile reports all of them as one of its
// own codes.
int openReadable(const std::string& path) {
    if (path == kStandardStream) {
        // Standard input stays open for the rest of the run.
        const int descriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            throw RenderError("standard input: cannot be read (" + reason(errno) + ")");
        }
        return descriptor;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw RenderError(path + ": " +
                          (errno == ENOENT ? std::string("does not exist") : std::strerror(errno)));
    }
    if (S_ISDIR(status.st_mode)) {
        throw RenderError(path + ": is a folder, not an audio file");
    }
    if (S_ISFIFO(status.st_mode)) {
        return openFifo(path);
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw RenderError(path + ": cannot be opened (" + reason(errno) + ")");
    }
    if (S_ISREG(status.st_mode) && status.st_size == 0) {
        close(descriptor);
        throw RenderError(path + ": is empty");
    }
    return descriptor;
}

// Reads until out is full or the stream ends (or a stop request ends it); answers the bytes
// read, or -1 with errno.
ssize_t readFully(int descriptor, char* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t read = readUnlessStopped(descriptor, out + got, size - got);
        if (read < 0) {
            return -1;
        }
        if (read == 0) {
            break;
        }
        got += static_cast<size_t>(read);
    }
    return static_cast<ssize_t>(got);
}

bool writeFully(int descriptor, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

uint16_t littleEndian16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The WAV encodings libsndfile decodes from a stream: integer, float, A-law and mu-law PCM,
// IMA and Microsoft ADPCM, and the extensible form.
constexpr uint16_t kStreamedWavEncodings[] = {0x0001, 0x0002, 0x0003, 0x0006,
                                              0x0007, 0x0011, 0xFFFE};

// The formats libsndfile reads from a file but not from a stream: it seeks in them, or reads
// nothing, or too much.
constexpr std::string_view kFileOnlyMagic[] = {
    "fLaC", "caff", "riff", "RF64", "Creative Voice File", "ALawSoundFile**",
};

// Whether libsndfile needs the stream that starts with head as a file. What it does not know
// goes to it as a stream, which it refuses at once, instead of being copied first.
bool wantsAFile(std::string_view head) {
    for (std::string_view magic : kFileOnlyMagic) {
        if (head.starts_with(magic)) {
            return true;
        }
    }
    // HTK has no magic: its sample size and kind (2 bytes, waveform) are all that tell it.
    constexpr std::string_view kHtkWaveform("\x00\x02\x00\x00", 4);
    if (head.size() >= 12 && head.substr(8, 4) == kHtkWaveform) {
        return true;
    }
    constexpr size_t kEncodingAt = 20;
    if (head.size() < kEncodingAt + 2 || !head.starts_with("RIFF") ||
        head.substr(8, 8) != "WAVEfmt ") {
        return false;
    }
    const uint16_t encoding = littleEndian16(head, kEncodingAt);
    for (uint16_t streamed : kStreamedWavEncodings) {
        if (encoding == streamed) {
            return false;
        }
    }
    return true;
}

// An unnamed file among the temporary files, gone with its last descriptor.
int unnamedTemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    const std::string temporary = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    const int descriptor = open(temporary.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        return descriptor;
    }
    std::string pattern = temporary + "/vorbel-render-XXXXXX";
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) {
        unlink(pattern.c_str());
    }
    return named;
}

} // namespace

struct InputSource::Feed {
    std::string head;
    int from = -1;
    int to = -1;
    // Written to when the stream is to end at once.
    int wake[2] = {-1, -1};
    std::atomic<int> error = 0;
    std::thread thread;

    // The run's signals go to its other threads; a reader that went away shows as EPIPE.
    void pass() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::array<char, kCopyBytes> piece{};
        // Each piece goes on as it arrives, so that a stream is converted as it is sent.
        bool going = writeFully(to, head.data(), head.size());
        while (going) {
            const ssize_t got = readUnlessStopped(from, piece.data(), piece.size(), wake[0]);
            if (got < 0) {
                error = errno;
                break;
            }
            going = got > 0 && writeFully(to, piece.data(), static_cast<size_t>(got));
        }
        close(to);
    }
};

InputSource::InputSource(const std::string& path, const std::string& shownName)
    : shownName_(shownName) {
    original_ = openReadable(path);
    readable_ = original_;
    try {
        prepare();
    } catch (...) {
        release();
        throw;
    }
}

void InputSource::prepare() {
    struct stat status {};
    if (fstat(original_, &status) == 0 && S_ISREG(status.st_mode)) {
        return;
    }
    // A device that seeks is read as it is, as libsndfile reads it.
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode) &&
        lseek(original_, 0, SEEK_CUR) >= 0) {
        return;
    }
    std::string head(kFormatBytes, '\0');
    const ssize_t got = readFully(original_, head.data(), head.size());
    if (got < 0) {
        throw RenderError(shownName_ + ": cannot be read (" + reason(errno) + ")");
    }
    head.resize(static_cast<size_t>(got));
    stopIfAsked();
    if (head.empty()) {
        throw RenderError(shownName_ + ": is empty");
    }
    if (wantsAFile(head)) {
        const int copy = unnamedTemporaryFile();
        if (copy < 0) {
            throw RenderError(shownName_ + ": no temporary file to keep it in (" + reason(errno) +
                              ")");
        }
        readable_ = copy;
        std::array<char, kCopyBytes> piece{};
        bool written = writeFully(copy, head.data(), head.size());
        ssize_t read = 0;
        while (written && (read = readFully(original_, piece.data(), piece.size())) > 0) {
            written = writeFully(copy, piece.data(), static_cast<size_t>(read));
        }
        const int error = errno;
        stopIfAsked();
        if (read < 0) {
            throw RenderError(shownName_ + ": cannot be read (" + reason(error) + ")");
        }
        if (!written || lseek(copy, 0, SEEK_SET) != 0) {
            throw RenderError(shownName_ + ": cannot be kept in a temporary file to be read (" +
                              reason(error) + ")");
        }
        return;
    }
    auto feed = std::make_unique<Feed>();
    std::array<int, 2> pipe = {-1, -1};
    if (pipe2(pipe.data(), O_CLOEXEC) != 0 || pipe2(feed->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        close(pipe[0]);
        close(pipe[1]);
        throw RenderError(shownName_ + ": cannot be read (" + reason(error) + ")");
    }
    readable_ = pipe[0];
    feed_ = std::move(feed);
    feed_->head = std::move(head);
    feed_->from = original_;
    feed_->to = pipe[1];
    feed_->thread = std::thread([feed = feed_.get()] { feed->pass(); });
}

InputSource::~InputSource() {
    release();
}

void InputSource::release() {
    if (feed_) {
        // Woken from its wait for the stream, or finding its reader gone, the feed ends.
        endStream();
        close(readable_);
        feed_->thread.join();
        close(feed_->wake[0]);
        close(feed_->wake[1]);
    } else if (readable_ != original_) {
        close(readable_);
    }
    close(original_);
}

int InputSource::streamError() const {
    return feed_ ? feed_->error.load() : 0;
}

void InputSource::endStream() {
    if (feed_) {
        const char byte = 1;
        static_cast<void>(write(feed_->wake[1], &byte, 1));
    }
}

} // namespace vorbel::render
