#include "render/declared_length.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vorbel::render {

namespace {

// A file with more chunks before its samples is taken as something else.
constexpr int kMostChunks = 256;
constexpr size_t kChunkHeaderSize = 8;
// A stream's writer cannot know the length and leaves 0 or a size near the largest in the
// header: sox writes a little under 0x7FFFF000 into a WAV it sends into a pipe, 0x7F000000 into
// an AIFF. (A file of 2 GB of samples or more that lost its end is not told from such a stream.)
constexpr uint32_t kOpenLengthsFrom = 0x7F000000;

// WAV encodings whose frames all take the block alignment's bytes: integer and float PCM,
// A-law, mu-law, and the extensible form that carries them. The others pack a number of frames
// into each block, which the format chunk's extension tells.
constexpr uint16_t kFixedFrameEncodings[] = {0x0001, 0x0003, 0x0006, 0x0007, 0xFFFE};
constexpr size_t kFormatSize = 16;
constexpr size_t kFramesPerBlockAt = 18;

// The bytes of one sample of each AU encoding whose samples are all alike.
struct AuEncoding {
    uint32_t code;
    uint32_t bytes;
};
constexpr AuEncoding kAuEncodings[] = {
    {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 8}, {27, 1},
};
constexpr size_t kAuHeaderSize = 24;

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

template <typename Table, typename Value> bool contains(const Table& table, Value value) {
    for (const auto& entry : table) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

// The frames that size bytes from start declare when they reach past the end of the file.
template <typename Frames>
DeclaredLength lengthOf(uint64_t start, uint32_t size, uint64_t fileSize, Frames frames) {
    // A size of 0 with samples after it is a stream's too.
    if (size >= kOpenLengthsFrom || (size == 0 && start < fileSize)) {
        return {true, std::nullopt};
    }
    return {false, start + size > fileSize ? frames() : std::nullopt};
}

uint64_t littleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (size_t i = 8; i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The frames a WAV format chunk's body says size bytes of samples hold; nothing when it does
// not tell.
std::optional<uint64_t> wavFrames(const Reader& reader, const uint8_t* format, uint64_t size) {
    const auto encoding = static_cast<uint16_t>(reader.number(format, 2));
    const uint32_t blockAlign = reader.number(format + 12, 2);
    // A packing encoding without its extension does not tell its frames.
    const uint32_t framesPerBlock =
        contains(kFixedFrameEncodings, encoding) ? 1 : reader.number(format + kFramesPerBlockAt, 2);
    if (blockAlign == 0 || framesPerBlock == 0) {
        return std::nullopt;
    }
    // A last block that is not whole still holds frames.
    return (size + blockAlign - 1) / blockAlign * framesPerBlock;
}

DeclaredLength auFrames(const Reader& reader, uint64_t fileSize) {
    std::array<uint8_t, kAuHeaderSize> header{};
    if (!reader.at(0, header.data(), header.size())) {
        return {};
    }
    const uint32_t start = reader.number(header.data() + 4, 4);
    const uint32_t size = reader.number(header.data() + 8, 4);
    const uint32_t encoding = reader.number(header.data() + 12, 4);
    const uint32_t channels = reader.number(header.data() + 20, 4);
    if (channels == 0) {
        return {};
    }
    return lengthOf(start, size, fileSize, [&]() -> std::optional<uint64_t> {
        for (const AuEncoding& known : kAuEncodings) {
            if (known.code == encoding) {
                return size / (known.bytes * static_cast<uint64_t>(channels));
            }
        }
        return std::nullopt;
    });
}

// WAV (RIFF, or RIFX with its numbers big-endian) and AIFF: chunks of an id and a size.
DeclaredLength chunkedFrames(const Reader& reader, bool wav, uint64_t fileSize) {
    std::array<uint8_t, kFormatSize + 4> format{};
    bool hasFormat = false;
    std::optional<uint32_t> aiffFrames;
    uint64_t offset = 12;
    for (int chunk = 0; chunk < kMostChunks && offset + kChunkHeaderSize <= fileSize; ++chunk) {
        std::array<uint8_t, kChunkHeaderSize> header{};
        if (!reader.at(offset, header.data(), header.size())) {
            return {};
        }
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const uint32_t size = reader.number(header.data() + 4, 4);
        const uint64_t start = offset + kChunkHeaderSize;
        if (wav && id == "fmt " && size >= kFormatSize) {
            format.fill(0);
            hasFormat = reader.at(start, format.data(), std::min<size_t>(size, format.size()));
        } else if (!wav && id == "COMM") {
            std::array<uint8_t, 6> common{};
            if (reader.at(start, common.data(), common.size())) {
                aiffFrames = reader.number(common.data() + 2, 4);
            }
        } else if (id == (wav ? "data" : "SSND")) {
            return lengthOf(start, size, fileSize, [&]() -> std::optional<uint64_t> {
                if (!wav) {
                    return aiffFrames;
                }
                return hasFormat ? wavFrames(reader, format.data(), size) : std::nullopt;
            });
        }
        offset = start + size + (size & 1);
    }
    return {};
}

// Sony Wave64: chunks of a 16-byte id (whose first four are the RIFF name) and a 64-bit size
// that counts its own header.
DeclaredLength wave64Frames(const Reader& reader, uint64_t fileSize) {
    constexpr size_t kHeader = 24;
    std::array<uint8_t, kFormatSize + 4> format{};
    bool hasFormat = false;
    uint64_t offset = 40;
    for (int chunk = 0; chunk < kMostChunks && offset + kHeader <= fileSize; ++chunk) {
        std::array<uint8_t, kHeader> header{};
        if (!reader.at(offset, header.data(), header.size())) {
            return {};
        }
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const uint64_t size = littleEndian64(header.data() + 16);
        if (size < kHeader) {
            return {};
        }
        const uint64_t start = offset + kHeader;
        if (id == "fmt ") {
            hasFormat = reader.at(start, format.data(), format.size());
        } else if (id == "data") {
            if (start + size - kHeader <= fileSize || !hasFormat) {
                return {};
            }
            return {false, wavFrames(reader, format.data(), size - kHeader)};
        }
        offset += (size + 7) & ~uint64_t{7};
    }
    return {};
}

// Core Audio: chunks of an id and a 64-bit big-endian size; the description tells the bytes and
// frames of a packet, and the samples' chunk (-1 bytes when its writer could not tell) begins
// with a count of edits.
DeclaredLength coreAudioFrames(const Reader& reader, uint64_t fileSize) {
    constexpr size_t kHeader = 12;
    constexpr uint64_t kEditCount = 4;
    std::array<uint8_t, 32> description{};
    bool described = false;
    uint64_t offset = 8;
    for (int chunk = 0; chunk < kMostChunks && offset + kHeader <= fileSize; ++chunk) {
        std::array<uint8_t, kHeader> header{};
        if (!reader.at(offset, header.data(), header.size())) {
            return {};
        }
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const uint64_t size = uint64_t{reader.number(header.data() + 4, 4)} << 32 |
                              reader.number(header.data() + 8, 4);
        const uint64_t start = offset + kHeader;
        if (id == "desc") {
            described = reader.at(start, description.data(), description.size());
        } else if (id == "data") {
            if (size == ~uint64_t{0}) {
                return {true, std::nullopt};
            }
            const uint32_t packetBytes = reader.number(description.data() + 16, 4);
            const uint32_t packetFrames = reader.number(description.data() + 20, 4);
            if (!described || size < kEditCount || start + size <= fileSize || packetBytes == 0) {
                return {};
            }
            return {false, (size - kEditCount) / packetBytes * packetFrames};
        }
        offset = start + size;
    }
    return {};
}

// The frames of a header of a fixed size and frames of frameBytes each, when they reach past
// the end of the file.
DeclaredLength fixedFrames(uint64_t headerSize, uint64_t frames, uint64_t frameBytes,
                           uint64_t fileSize) {
    if (frames == 0 || frameBytes == 0 || headerSize + frames * frameBytes <= fileSize) {
        return {};
    }
    return {false, frames};
}

// MATLAB 4: matrices of a 20-byte header (type, rows, columns, imaginary, name length) and a
// name; the first holds the rate, the second the samples, a channel a row. The type's digits
// tell the byte order (thousands) and the sample's kind (tens).
DeclaredLength matlab4Frames(int descriptor, uint64_t fileSize) {
    constexpr size_t kHeader = 20;
    constexpr uint64_t kSampleBytes[] = {8, 4, 4, 2, 2, 1};
    uint64_t offset = 0;
    for (int matrix = 0; matrix < 2; ++matrix) {
        std::array<uint8_t, kHeader> header{};
        if (pread(descriptor, header.data(), header.size(), static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(header.size())) {
            return {};
        }
        const Reader reader{descriptor, header[0] == 0 && header[3] != 0};
        const uint32_t type = reader.number(header.data(), 4);
        const uint64_t rows = reader.number(header.data() + 4, 4);
        const uint64_t columns = reader.number(header.data() + 8, 4);
        const uint64_t start = offset + kHeader + reader.number(header.data() + 16, 4);
        const uint32_t kind = type / 10 % 10;
        if (kind >= std::size(kSampleBytes) || rows == 0) {
            return {};
        }
        const uint64_t bytes = rows * columns * kSampleBytes[kind];
        if (matrix == 1) {
            return fixedFrames(start, columns, rows * kSampleBytes[kind], fileSize);
        }
        offset = start + bytes;
    }
    return {};
}

// MATLAB 5: after a 128-byte header, elements of a type and a byte count; the second matrix
// holds the samples, its dimensions (channels, frames) and name before them.
DeclaredLength matlab5Frames(const Reader& reader, uint64_t fileSize) {
    constexpr uint64_t kHeader = 128;
    constexpr size_t kTag = 8;
    constexpr uint32_t kMatrix = 14;
    const auto tagAt = [&](uint64_t offset, uint32_t& type, uint64_t& bytes) {
        std::array<uint8_t, kTag> tag{};
        if (!reader.at(offset, tag.data(), tag.size())) {
            return false;
        }
        type = reader.number(tag.data(), 4);
        bytes = reader.number(tag.data() + 4, 4);
        return true;
    };
    uint32_t type = 0;
    uint64_t bytes = 0;
    if (!tagAt(kHeader, type, bytes) || type != kMatrix) {
        return {};
    }
    uint64_t offset = kHeader + kTag + bytes;
    if (!tagAt(offset, type, bytes) || type != kMatrix) {
        return {};
    }
    // The flags, then the dimensions, then the name, then the samples.
    offset += kTag;
    uint64_t frames = 0;
    for (int element = 0; element < 4; ++element) {
        if (!tagAt(offset, type, bytes)) {
            return {};
        }
        // A small element packs its byte count into the type's upper half and its data into
        // the tag.
        const bool small = type >> 16 != 0;
        const uint64_t size = small ? 0 : (bytes + 7) & ~uint64_t{7};
        if (element == 1) {
            std::array<uint8_t, 8> dimensions{};
            if (small || !reader.at(offset + kTag, dimensions.data(), dimensions.size())) {
                return {};
            }
            frames = reader.number(dimensions.data() + 4, 4);
        } else if (element == 3) {
            if (small || offset + kTag + bytes <= fileSize) {
                return {};
            }
            return {false, frames};
        }
        offset += kTag + size;
    }
    return {};
}

// NIST SPHERE: a text header of "name -type value" lines, its size on the second line.
DeclaredLength sphereFrames(const Reader& reader, uint64_t fileSize) {
    constexpr size_t kMostHeader = 4096;
    std::array<char, kMostHeader + 1> text{};
    const ssize_t got = pread(reader.descriptor, text.data(), kMostHeader, 0);
    if (got <= 0) {
        return {};
    }
    const std::string_view header(text.data(), static_cast<size_t>(got));
    const auto field = [&](std::string_view name) -> uint64_t {
        const size_t at = header.find("\n" + std::string(name) + " -i ");
        return at == std::string_view::npos
                   ? 0
                   : std::strtoull(text.data() + at + name.size() + 5, nullptr, 10);
    };
    const uint64_t headerSize = std::strtoull(text.data() + 8, nullptr, 10);
    return fixedFrames(headerSize, field("sample_count"),
                       field("sample_n_bytes") * std::max<uint64_t>(field("channel_count"), 1),
                       fileSize);
}

// Audio Visual Research: the frames at byte 26, after the channels and sample size.
DeclaredLength avrFrames(const Reader& reader, uint64_t fileSize) {
    constexpr uint64_t kHeader = 128;
    std::array<uint8_t, 30> header{};
    if (!reader.at(0, header.data(), header.size())) {
        return {};
    }
    const uint64_t channels = reader.number(header.data() + 12, 2) == 0 ? 1 : 2;
    const uint64_t bytes = reader.number(header.data() + 14, 2) / 8;
    return fixedFrames(kHeader, reader.number(header.data() + 26, 4), bytes * channels, fileSize);
}

// Psion's A-law: one byte a frame, their number at byte 18.
DeclaredLength psionFrames(const Reader& reader, uint64_t fileSize) {
    constexpr uint64_t kHeader = 32;
    std::array<uint8_t, 22> header{};
    if (!reader.at(0, header.data(), header.size())) {
        return {};
    }
    return fixedFrames(kHeader, reader.number(header.data() + 18, 4), 1, fileSize);
}

} // namespace

DeclaredLength declaredLength(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    const auto fileSize = static_cast<uint64_t>(status.st_size);
    std::array<uint8_t, 16> head{};
    if (!Reader{descriptor, false}.at(0, head.data(), head.size())) {
        return {};
    }
    const std::string_view start(reinterpret_cast<const char*>(head.data()), head.size());
    const std::string_view kind(reinterpret_cast<const char*>(head.data()), 4);
    const std::string_view form(reinterpret_cast<const char*>(head.data()) + 8, 4);
    if ((kind == "RIFF" || kind == "RIFX") && form == "WAVE") {
        return chunkedFrames({descriptor, kind == "RIFX"}, true, fileSize);
    }
    if (kind == "FORM" && (form == "AIFF" || form == "AIFC")) {
        return chunkedFrames({descriptor, true}, false, fileSize);
    }
    if (kind == ".snd") {
        return auFrames({descriptor, true}, fileSize);
    }
    if (kind == "riff") {
        return wave64Frames({descriptor, false}, fileSize);
    }
    if (start.starts_with("NIST_1A")) {
        return sphereFrames({descriptor, false}, fileSize);
    }
    if (start.starts_with("MATLAB 5.0")) {
        std::array<uint8_t, 2> order{};
        Reader{descriptor, false}.at(126, order.data(), order.size());
        return matlab5Frames({descriptor, order[0] == 'M'}, fileSize);
    }
    if (kind == "caff") {
        return coreAudioFrames({descriptor, true}, fileSize);
    }
    // MATLAB 4 has no magic; libsndfile takes a file whose first matrix is named "samplerate".
    if (std::array<char, 11> name{};
        pread(descriptor, name.data(), name.size(), 20) == static_cast<ssize_t>(name.size()) &&
        std::string_view(name.data(), name.size()) == std::string_view("samplerate\0", 11)) {
        return matlab4Frames(descriptor, fileSize);
    }
    if (kind == "2BIT") {
        return avrFrames({descriptor, true}, fileSize);
    }
    if (start.starts_with("ALawSoundFile**")) {
        return psionFrames({descriptor, true}, fileSize);
    }
    return {};
}

} // namespace vorbel::render
