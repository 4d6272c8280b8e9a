// The atom sequences of the MIDI ports, read and written within the sizes that the buffers
// declare: a host's buffer may hold anything, and nothing outside it is ever touched.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace lv2_atoms {

struct Urids {
    LV2_URID sequence = 0;
    LV2_URID frameTime = 0;
    LV2_URID midiEvent = 0;
};

// A three-byte MIDI message at a frame of the block.
struct ShortMessage {
    int64_t frame;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// Calls `handle` for each three-byte MIDI event of `sequence` whose frame lies within the block,
// in order. Everything else is passed over: other atom types, events of another length, events
// before the block or at or after its end, and whatever follows an event that claims more bytes
// than the sequence holds.
template <typename Handler>
void forEachShortMessage(const LV2_Atom_Sequence* sequence, const Urids& urids, uint32_t frames,
                         Handler&& handle) {
    if (sequence == nullptr || sequence->atom.type != urids.sequence ||
        sequence->atom.size < sizeof(LV2_Atom_Sequence_Body)) {
        return;
    }
    // Beat times carry no frame; a sequence in them is not one this plug-in can place.
    if (sequence->body.unit != 0 && sequence->body.unit != urids.frameTime) {
        return;
    }
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence->body);
    const uint64_t size = sequence->atom.size;
    uint64_t offset = sizeof(LV2_Atom_Sequence_Body);
    while (offset + sizeof(LV2_Atom_Event) <= size) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + offset);
        const uint64_t eventSize = sizeof(LV2_Atom_Event) + uint64_t{event->body.size};
        if (eventSize > size - offset) {
            return;
        }
        const int64_t frame = event->time.frames;
        if (event->body.type == urids.midiEvent && event->body.size == 3 && frame >= 0 &&
            frame < int64_t{frames}) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(event + 1);
            handle(ShortMessage{frame, bytes[0], bytes[1], bytes[2]});
        }
        offset += (eventSize + 7) & ~uint64_t{7};
    }
}

// Fills an output sequence whose atom size the host set to the capacity of its body.
class SequenceWriter {
public:
    // Starts an empty sequence; a null buffer or one too small for the sequence header takes
    // nothing.
    void begin(LV2_Atom_Sequence* sequence, const Urids& urids) noexcept;
    // False when the message did not fit and was dropped.
    bool append(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) noexcept;
    // Ends the block: nothing is written after it.
    void end() noexcept { sequence_ = nullptr; }
    bool open() const noexcept { return sequence_ != nullptr; }

private:
    LV2_Atom_Sequence* sequence_ = nullptr;
    uint8_t* body_ = nullptr;
    uint64_t capacity_ = 0;
    LV2_URID midiEvent_ = 0;
};

} // namespace lv2_atoms
