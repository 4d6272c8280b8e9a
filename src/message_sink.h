// The messages an engine makes and where they go: the header that the engines, the effect core
// and the bindings share.
#pragma once

#include <cstdint>

// One MIDI message as an engine produced it: the three bytes and the sample it belongs to,
// counted from the start of the block.
struct EngineMessage {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    int32_t frameOffset;
};

// Called on the audio thread from within an engine's processing.
class MessageSink {
public:
    // Each message in the order the engine makes them.
    virtual void send(const EngineMessage& message) = 0;
    // The value the output parameter shows from now on: the converter's paced value of every
    // emission that restarts its pacing, after its messages.
    virtual void setOutputValue(float value) = 0;

protected:
    ~MessageSink() = default;
};

inline constexpr int32_t kMidiChannelCount = 16;

// The status of each channel message on the first channel; the channel is added to it.
inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kControlChange = 0xB0;
inline constexpr uint8_t kProgramChange = 0xC0;
inline constexpr uint8_t kChannelPressure = 0xD0;
inline constexpr uint8_t kPitchWheel = 0xE0;
inline constexpr uint8_t kAllNotesOffController = 123;

// Controller 123 on channel `channel` (0 to 15), at the start of the block.
constexpr EngineMessage allNotesOffMessage(int32_t channel) noexcept {
    return {static_cast<uint8_t>(kControlChange + channel), kAllNotesOffController, 0, 0};
}
