// Streams the messages into a Standard MIDI File, format 0, while the input is rendered; the
// track length is patched in at the end, so no message is held in memory.
//
// Timing: 5000 ticks per quarter note at the MIDI default tempo of 120 beats per minute make one
// tick 0.1 ms, so a reader that ignores the tempo event still gets the times right. Every
// message carries its own status byte (no running status).
#pragma once

#include "render/message_sink.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorbel::render {

class SmfWriter final : public MessageSink {
public:
    static constexpr uint16_t kTicksPerQuarter = 5000;
    static constexpr uint32_t kMicrosecondsPerQuarter = 500000;
    // The longest delta time a variable-length quantity can carry.
    static constexpr uint32_t kLongestDelta = 0x0FFFFFFF;

    // Writes the header and the start of the track at the file's current position. The file
    // must be seekable.
    SmfWriter(std::FILE* file, int sampleRate, const std::string& trackName);

    // Skips messages that a MIDI file cannot hold (MessageKind::invalid).
    void add(const TimedMessage& message) noexcept override;
    // Writes the end of the track at endFrame and the track length. Throws RenderError when the
    // track outgrows what its length field can express.
    void finish(uint64_t endFrame) override;

    static uint64_t ticksAt(uint64_t frame, int sampleRate);

private:
    void writeDelta(uint64_t tick) noexcept;
    void writeBytes(const uint8_t* bytes, size_t count) noexcept;

    std::FILE* file_;
    int sampleRate_;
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
