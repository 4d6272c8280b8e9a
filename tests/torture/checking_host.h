// The host of every torture run: one callback for all instances, as a host has one. It answers
// like a host that takes MIDI, checks every callback and every event it is handed, and keeps the
// first defect. It never allocates, so that it may be called from inside audio calls whose
// allocations are counted, and it may be called from any thread.
#pragma once

#include "vst/vst_abi.h"

#include <array>
#include <cstdint>
#include <string>

namespace torture {

intptr_t VST_CALLBACK checkingHost(vst::AEffect* effect, int32_t opcode, int32_t index,
                                   intptr_t value, void* ptr, float opt);

using MidiBytes = std::array<uint8_t, 3>;

// Tells the host the length of the block whose audio call is in progress on this thread, for as
// long as it exists: the events sent meanwhile must lie inside that block.
class BlockInProgress {
public:
    explicit BlockInProgress(int32_t frames);
    ~BlockInProgress();
    BlockInProgress(const BlockInProgress&) = delete;
    BlockInProgress& operator=(const BlockInProgress&) = delete;
};

// Forgets everything seen so far.
void resetHostRecord();
// Empty while no defect was seen; otherwise the first one, with the event at fault.
std::string hostDefect();
// MIDI events received since the last reset.
uint64_t midiEventsReceived();
// The bytes of the MIDI event received last.
MidiBytes lastMidiMessage();

} // namespace torture
