/*
 * Finds out whether a WAV or AIFF file was cut off, by comparing the size its sample chunk
 * declares with the bytes that follow. It checks the container's name, walks the chunks in order,
 * notes the frame layout or frame count on the way, and decides at the sample chunk. No value
 * means that nothing is known to be missing, which includes pipes, other formats and headers with
 * an open length. Reading uses pread, so the caller's file position stays where it was.
 */
#include "render/declared_length.h"

#include <array>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vorbel::render {

namespace {

// A file with more chunks before its samples is taken as something else.
constexpr int kMostChunks = 256;
// Four bytes of name and four of size; the size does not count these eight.
constexpr size_t kChunkHeaderSize = 8;
// A stream's writer cannot know the length and leaves these in the header.
constexpr uint32_t kOpenLengths[] = {0, 0xFFFFFFFF};
// WAV encodings whose frames all take the block alignment's bytes: integer and float PCM, and
// the extensible form that carries them.
constexpr uint16_t kFixedFrameEncodings[] = {0x0001, 0x0003, 0xFFFE};

enum class Container { wav, aiff };

struct Reader {
    int descriptor;
    bool bigEndian;

    // A short read counts as failure, so callers never use a partly filled buffer.
    bool at(uint64_t offset, void* out, size_t size) const {
        return pread(descriptor, out, size, static_cast<off_t>(offset)) ==
               static_cast<ssize_t>(size);
    }
    // Takes the highest byte first: the bytes 10 27 00 00 in hex give 10000 in little-endian
    // order, as do 00 00 27 10 in big-endian order. Up to four bytes fit the result.
    uint32_t number(const uint8_t* bytes, size_t size) const {
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            const size_t byte = bigEndian ? i : size - 1 - i;
            value = value << 8 | bytes[byte];
        }
        return value;
    }
};

bool isOpenLength(uint32_t size) {
    for (uint32_t open : kOpenLengths) {
        if (size == open) {
            return true;
        }
    }
    return false;
}

bool hasFixedFrames(uint16_t encoding) {
    for (uint16_t fixed : kFixedFrameEncodings) {
        if (encoding == fixed) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<uint64_t> declaredFramesPastTheEnd(int descriptor, uint64_t framesPresent) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const auto fileSize = static_cast<uint64_t>(status.st_size);
    std::array<uint8_t, 12> head{};
    // Only raw bytes are fetched here, so the byte order given to this Reader does not matter.
    if (!Reader{descriptor, false}.at(0, head.data(), head.size())) {
        return std::nullopt;
    }
    const std::string_view kind(reinterpret_cast<const char*>(head.data()), 4);
    const std::string_view form(reinterpret_cast<const char*>(head.data()) + 8, 4);
    Container container = Container::wav;
    if ((kind == "RIFF" || kind == "RIFX") && form == "WAVE") {
        container = Container::wav;
    } else if (kind == "FORM" && (form == "AIFF" || form == "AIFC")) {
        container = Container::aiff;
    } else {
        return std::nullopt;
    }
    // RIFF is little-endian; RIFX and the AIFF forms are big-endian.
    const Reader reader{descriptor, kind != "RIFF"};

    uint16_t encoding = 0;
    uint32_t blockAlign = 0;
    std::optional<uint32_t> aiffFrames;
    uint64_t offset = head.size();
    for (int chunk = 0; chunk < kMostChunks && offset + kChunkHeaderSize <= fileSize; ++chunk) {
        std::array<uint8_t, kChunkHeaderSize> header{};
        if (!reader.at(offset, header.data(), header.size())) {
            return std::nullopt;
        }
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const uint32_t size = reader.number(header.data() + 4, 4);
        const uint64_t start = offset + kChunkHeaderSize;
        std::array<uint8_t, 16> body{};
        // Fourteen bytes reach just past the block alignment, which lies at bytes 12 and 13; the
        // encoding is in bytes 0 and 1.
        if (container == Container::wav && id == "fmt " && reader.at(start, body.data(), 14)) {
            encoding = static_cast<uint16_t>(reader.number(body.data(), 2));
            blockAlign = reader.number(body.data() + 12, 2);
        } else if (container == Container::aiff && id == "COMM" &&
                   reader.at(start, body.data(), 6)) {
            // The frame count follows the two bytes of the channel count.
            aiffFrames = reader.number(body.data() + 2, 4);
        } else if (id == (container == Container::wav ? "data" : "SSND")) {
            // A sample chunk that fits in the file is complete. The sum is done in 64 bits, so a
            // size near 4 GiB does not wrap round.
            if (isOpenLength(size) || start + size <= fileSize) {
                return std::nullopt;
            }
            uint64_t declared = 0;
            if (container == Container::aiff) {
                // The count must have come before the samples, since the walk ends at this chunk.
                if (!aiffFrames) {
                    return std::nullopt;
                }
                declared = *aiffFrames;
            } else if (hasFixedFrames(encoding) && blockAlign > 0) {
                // With a block alignment of 4, a declared size of 176400 bytes makes 44100 frames.
                declared = size / blockAlign;
            } else {
                const uint64_t present = fileSize - start;
                // Compressed frames have no fixed size here, so the count is scaled by bytes: 1000
                // frames from 1000 bytes present, with 4000 declared, give an estimate of 4000.
                declared = static_cast<uint64_t>(static_cast<long double>(framesPresent) * size /
                                                 static_cast<long double>(present));
            }
            // Equal counts give no value: the bytes missing then do not amount to a whole frame.
            return declared > framesPresent ? std::optional<uint64_t>(declared) : std::nullopt;
        }
        // Chunks start at even offsets: a size of 17 is followed by one padding byte that the size
        // leaves out.
        offset = start + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace vorbel::render
