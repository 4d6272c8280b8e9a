#include "render/smf_writer.h"

#include "render/render_error.h"

#include <algorithm>

namespace vorbel::render {

namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaText = 0x01;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint64_t kTicksPerSecond =
    uint64_t{SmfWriter::kTicksPerQuarter} * 1000000 / SmfWriter::kMicrosecondsPerQuarter;
// A track name longer than this says nothing more and would need a longer length field.
constexpr size_t kLongestTrackName = 127;

void putBigEndian(std::FILE* file, uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        std::fputc(static_cast<int>((value >> shift) & 0xFF), file);
    }
}

} // namespace

VariableLength variableLength(uint32_t value) {
    size_t size = 1;
    while (size < 4 && (value >> (7 * size)) != 0) {
        ++size;
    }
    VariableLength encoded{{}, size};
    for (size_t i = 0; i < size; ++i) {
        const uint32_t group = (value >> (7 * (size - 1 - i))) & 0x7F;
        encoded.bytes[i] = static_cast<uint8_t>(group | (i + 1 < size ? 0x80 : 0));
    }
    return encoded;
}

uint64_t SmfWriter::ticksAt(uint64_t frame, int sampleRate) {
    const uint64_t rate = static_cast<uint64_t>(sampleRate);
    return (frame * kTicksPerSecond * 2 + rate) / (2 * rate);
}

SmfWriter::SmfWriter(std::FILE* file, int sampleRate, const std::string& trackName)
    : file_(file), sampleRate_(sampleRate) {
    std::fputs("MThd", file_);
    putBigEndian(file_, 6, 4);
    putBigEndian(file_, 0, 2); // format 0: one track
    putBigEndian(file_, 1, 2);
    putBigEndian(file_, kTicksPerQuarter, 2);
    std::fputs("MTrk", file_);
    trackLengthPosition_ = std::ftell(file_);
    putBigEndian(file_, 0, 4);

    const std::string name = trackName.substr(0, kLongestTrackName);
    writeDelta(0);
    const uint8_t nameHead[] = {kMeta, kMetaTrackName, static_cast<uint8_t>(name.size())};
    writeBytes(nameHead, sizeof nameHead);
    writeBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    writeDelta(0);
    const uint8_t tempo[] = {kMeta,
                             kMetaTempo,
                             3,
                             static_cast<uint8_t>(kMicrosecondsPerQuarter >> 16),
                             static_cast<uint8_t>((kMicrosecondsPerQuarter >> 8) & 0xFF),
                             static_cast<uint8_t>(kMicrosecondsPerQuarter & 0xFF)};
    writeBytes(tempo, sizeof tempo);
}

void SmfWriter::writeBytes(const uint8_t* bytes, size_t count) noexcept {
    std::fwrite(bytes, 1, count, file_);
    trackLength_ += count;
}

void SmfWriter::writeDelta(uint64_t tick) noexcept {
    uint64_t delta = tick > lastTick_ ? tick - lastTick_ : 0;
    // A gap longer than one delta can carry (seven hours) is bridged by empty text events.
    static constexpr uint8_t kEmptyText[] = {kMeta, kMetaText, 0};
    while (delta > kLongestDelta) {
        const VariableLength longest = variableLength(kLongestDelta);
        writeBytes(longest.bytes.data(), longest.size);
        writeBytes(kEmptyText, sizeof kEmptyText);
        delta -= kLongestDelta;
    }
    const VariableLength encoded = variableLength(static_cast<uint32_t>(delta));
    writeBytes(encoded.bytes.data(), encoded.size);
    lastTick_ = std::max(tick, lastTick_);
}

void SmfWriter::add(const TimedMessage& message) noexcept {
    if (kindOf(message.bytes) == MessageKind::invalid) {
        return;
    }
    writeDelta(ticksAt(message.frame, sampleRate_));
    writeBytes(message.bytes.data(), static_cast<size_t>(messageLength(message.bytes[0])));
}

void SmfWriter::finish(uint64_t endFrame) {
    writeDelta(ticksAt(endFrame, sampleRate_));
    const uint8_t endOfTrack[] = {kMeta, kMetaEndOfTrack, 0};
    writeBytes(endOfTrack, sizeof endOfTrack);
    if (trackLength_ > UINT32_MAX) {
        throw RenderError("the messages do not fit into one MIDI track (more than 4 GB)");
    }
    const long end = std::ftell(file_);
    std::fseek(file_, trackLengthPosition_, SEEK_SET);
    putBigEndian(file_, trackLength_, 4);
    std::fseek(file_, end, SEEK_SET);
}

} // namespace vorbel::render
