/*
 * Turns a stream of timed messages into a one-track MIDI file. The constructor writes the header
 * with a zero where the track length belongs, add appends an event for each valid message, and
 * finish, called once after the last add, closes the track and fills in the length. Frames become
 * ticks in ticksAt, and lastTick_ is carried from event to event because the file stores gaps, not
 * times. trackLength_ grows in writeBytes, so whatever follows the length field must be written
 * through it.
 */
#include "render/smf_writer.h"

#include "render/render_error.h"

#include <algorithm>
#include <cmath>

namespace vorbel::render {

namespace {

// A meta event is written as kMeta, its type, a length and then that many bytes of data.
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaText = 0x01;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
// A track name longer than this says nothing more and would need a longer length field.
constexpr size_t kLongestTrackName = 127;

// Writes the lowest bytes of value, highest first: 960 in two bytes is 0x03 0xC0.
void putBigEndian(std::FILE* file, uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        std::fputc(static_cast<int>((value >> shift) & 0xFF), file);
    }
}

} // namespace

VariableLength variableLength(uint32_t value) {
    size_t size = 1;
    // Counts the groups of 7 bits needed, at least one so that 0 still takes a byte. For 200, 200
    // >> 7 is 1 and 200 >> 14 is 0, giving two groups, 1 and 72, written as 0x81 0x48.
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

MidiGrid midiGridFor(double tempo, std::optional<int> ticksPerQuarter) {
    // The file stores whole microseconds, so 140 bpm becomes 428571. The ticks are worked out from
    // this rounded value too, which keeps them in step with the tempo event.
    const auto microseconds = static_cast<uint32_t>(std::lround(60e6 / tempo));
    if (ticksPerQuarter) {
        return {microseconds, static_cast<uint16_t>(*ticksPerQuarter)};
    }
    const double quarterSeconds = microseconds / 1e6;
    // At 120 bpm, 0.5 / 0.002 / 960 is 0.26, rounded up to 1: 960 ticks. At 20 bpm a quarter note
    // lasts 3 s, which gives 1.5625, rounded up to 2: 1920 ticks of 1.5625 ms.
    const double multiple =
        std::ceil(quarterSeconds / kLongestDefaultTickSeconds / kBaseTicksPerQuarter);
    return {microseconds, static_cast<uint16_t>(kBaseTicksPerQuarter * std::max(multiple, 1.0))};
}

uint64_t SmfWriter::ticksAt(uint64_t frame, int sampleRate, MidiGrid grid) {
    // frame / rate seconds, in quarters of microsecondsPerQuarter, in ticks: exact in 128 bits
    // for any length of input, rounded to the nearest tick.
    __extension__ using Wide = unsigned __int128;
    const Wide numerator = Wide{frame} * 1000000u * grid.ticksPerQuarter;
    const Wide denominator = Wide{static_cast<uint64_t>(sampleRate)} * grid.microsecondsPerQuarter;
    // Adding half the denominator before dividing rounds to nearest, and doubling both sides keeps
    // that half a whole number. Frame 48000 at 48000 Hz, 120 bpm and 960 ticks gives 1920.
    return static_cast<uint64_t>((2 * numerator + denominator) / (2 * denominator));
}

SmfWriter::SmfWriter(std::FILE* file, int sampleRate, const std::string& trackName, MidiGrid grid)
    : file_(file), sampleRate_(sampleRate), grid_(grid) {
    std::fputs("MThd", file_);
    putBigEndian(file_, 6, 4);
    putBigEndian(file_, 0, 2); // format 0: one track
    putBigEndian(file_, 1, 2);
    putBigEndian(file_, grid_.ticksPerQuarter, 2);
    std::fputs("MTrk", file_);
    // finish comes back to this position. The header and the length field go through putBigEndian
    // and are not counted in trackLength_.
    trackLengthPosition_ = std::ftell(file_);
    putBigEndian(file_, 0, 4);

    const std::string name = trackName.substr(0, kLongestTrackName);
    writeDelta(0);
    const uint8_t nameHead[] = {kMeta, kMetaTrackName, static_cast<uint8_t>(name.size())};
    writeBytes(nameHead, sizeof nameHead);
    writeBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    writeDelta(0);
    // The tempo takes three bytes, highest first: 500000 microseconds is 0x07 0xA1 0x20.
    const uint8_t tempo[] = {kMeta,
                             kMetaTempo,
                             3,
                             static_cast<uint8_t>(grid_.microsecondsPerQuarter >> 16),
                             static_cast<uint8_t>((grid_.microsecondsPerQuarter >> 8) & 0xFF),
                             static_cast<uint8_t>(grid_.microsecondsPerQuarter & 0xFF)};
    writeBytes(tempo, sizeof tempo);
}

void SmfWriter::writeBytes(const uint8_t* bytes, size_t count) noexcept {
    std::fwrite(bytes, 1, count, file_);
    trackLength_ += count;
}

void SmfWriter::writeDelta(uint64_t tick) noexcept {
    // A tick before the last one gets a gap of 0, since a delta cannot be negative; lastTick_
    // never moves back either.
    uint64_t delta = tick > lastTick_ ? tick - lastTick_ : 0;
    // A gap longer than one delta can carry (seven hours) is bridged by empty text events.
    static constexpr uint8_t kEmptyText[] = {kMeta, kMetaText, 0};
    // After the loop at most kLongestDelta is left, so the cast to 32 bits below loses nothing.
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
    writeDelta(ticksAt(message.frame, sampleRate_, grid_));
    writeBytes(message.bytes.data(), static_cast<size_t>(messageLength(message.bytes[0])));
}

void SmfWriter::finish(uint64_t endFrame) {
    // The gap up to endFrame makes the track last as long as the input, even when the last message
    // comes much earlier.
    writeDelta(ticksAt(endFrame, sampleRate_, grid_));
    const uint8_t endOfTrack[] = {kMeta, kMetaEndOfTrack, 0};
    writeBytes(endOfTrack, sizeof endOfTrack);
    if (trackLength_ > UINT32_MAX) {
        throw RenderError("the messages do not fit into one MIDI track (more than 4 GB)");
    }
    // The end is remembered so that the file position is back behind the track once the length has
    // been written.
    const long end = std::ftell(file_);
    std::fseek(file_, trackLengthPosition_, SEEK_SET);
    putBigEndian(file_, trackLength_, 4);
    std::fseek(file_, end, SEEK_SET);
}

} // namespace vorbel::render
