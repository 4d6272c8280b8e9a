// Streams the messages into a Standard MIDI File, format 0, while the input is rendered; the
// track length is patched in at the end, so no message is held in memory.
//
// Timing: one tempo event at the start and a fixed number of ticks per quarter note (the grid);
// each message sits on the tick nearest to its sample. Every message carries its own status byte
// (no running status).
#pragma once

#include "render/message_sink.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vorbel::render {

struct MidiGrid {
    uint32_t microsecondsPerQuarter;
    uint16_t ticksPerQuarter;

    double tickSeconds() const { return microsecondsPerQuarter / 1e6 / ticksPerQuarter; }
    double beatsPerMinute() const { return 60e6 / microsecondsPerQuarter; }
};

// What a DAW uses: fine enough at every usual tempo.
constexpr uint16_t kBaseTicksPerQuarter = 960;
// Half a tick is the furthest a message can be moved from its sample.
constexpr double kLongestDefaultTickSeconds = 0.002;

// The grid of tempo (beats per minute, kSlowestTempo to kFastestTempo) and ticksPerQuarter; with
// none given, kBaseTicksPerQuarter or the smallest multiple of it whose tick is no longer than
// kLongestDefaultTickSeconds.
MidiGrid midiGridFor(double tempo, std::optional<int> ticksPerQuarter);

class SmfWriter final : public MessageSink {
public:
    // The longest delta time a variable-length quantity can carry.
    static constexpr uint32_t kLongestDelta = 0x0FFFFFFF;

    // Writes the header and the start of the track at the file's current position. The file
    // must be seekable.
    SmfWriter(std::FILE* file, int sampleRate, const std::string& trackName, MidiGrid grid);

    // Skips messages that a MIDI file cannot hold (MessageKind::invalid).
    void add(const TimedMessage& message) noexcept override;
    // Writes the end of the track at endFrame and the track length. Throws RenderError when the
    // track outgrows what its length field can express.
    void finish(uint64_t endFrame) override;

    static uint64_t ticksAt(uint64_t frame, int sampleRate, MidiGrid grid);

private:
    void writeDelta(uint64_t tick) noexcept;
    void writeBytes(const uint8_t* bytes, size_t count) noexcept;

    std::FILE* file_;
    int sampleRate_;
    MidiGrid grid_;
    long trackLengthPosition_;
    uint64_t trackLength_ = 0;
    uint64_t lastTick_ = 0;
};

// The variable-length quantity of a MIDI file: 7 bits a byte, most significant first, the high
// bit set on all but the last. value must not exceed SmfWriter::kLongestDelta.
struct VariableLength {
    std::array<uint8_t, 4> bytes;
    size_t size;
};
VariableLength variableLength(uint32_t value);

} // namespace vorbel::render
