#include "lv2/atom_sequence.h"

#include <cstring>

namespace lv2_atoms {

namespace {

constexpr uint32_t kShortMessageSize = 3;
// An event's header and its body, padded to eight bytes as every event in a sequence is.
constexpr uint64_t kShortEventSize = (sizeof(LV2_Atom_Event) + kShortMessageSize + 7) & ~7ull;

} // namespace

void SequenceWriter::begin(LV2_Atom_Sequence* sequence, const Urids& urids) noexcept {
    sequence_ = nullptr;
    if (sequence == nullptr || sequence->atom.size < sizeof(LV2_Atom_Sequence_Body)) {
        return;
    }
    capacity_ = sequence->atom.size;
    midiEvent_ = urids.midiEvent;
    sequence->atom.type = urids.sequence;
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = urids.frameTime;
    sequence->body.pad = 0;
    sequence_ = sequence;
    // The events follow the sequence's header, within the capacity the host gave.
    body_ = reinterpret_cast<uint8_t*>(sequence) + sizeof(LV2_Atom);
}

bool SequenceWriter::append(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) noexcept {
    if (sequence_ == nullptr) {
        return false;
    }
    const uint64_t used = sequence_->atom.size;
    if (capacity_ - used < kShortEventSize) {
        return false;
    }
    uint8_t* const place = body_ + used;
    LV2_Atom_Event header{};
    header.time.frames = frame;
    header.body.size = kShortMessageSize;
    header.body.type = midiEvent_;
    const uint8_t bytes[kShortEventSize - sizeof(LV2_Atom_Event)] = {status, data1, data2};
    std::memcpy(place, &header, sizeof header);
    std::memcpy(place + sizeof header, bytes, sizeof bytes);
    sequence_->atom.size = static_cast<uint32_t>(used + kShortEventSize);
    return true;
}

} // namespace lv2_atoms
