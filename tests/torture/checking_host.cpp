/*
 * Answers the callbacks that effects make to their host and records what they send: the first
 * defect, the count of well-formed MIDI events and the bytes of the last one. checkingHost hands
 * an event list to receive, which judges each event with eventDefect and either reports it or
 * counts it. The record is shared by all threads through atomics, while the block length that
 * offsets are judged by belongs to one thread and is set by a living BlockInProgress.
 */
#include "torture/checking_host.h"

#include "torture/host_checks.h"

#include <atomic>
#include <cstdio>

namespace torture {

namespace {

constexpr intptr_t kHostVersion = 2400;

std::atomic<bool> defectSeen = false;
std::atomic<const char*> firstDefect = nullptr;
std::atomic<int32_t> defectOpcode = 0;
std::atomic<uint32_t> defectBytes = 0;
std::atomic<uint64_t> eventsReceived = 0;
std::atomic<uint32_t> lastMessage = 0;
// The frames of the audio call in progress on this thread; 0 outside one.
thread_local int32_t blockFrames = 0;

// Puts the first byte lowest, so 90 3C 64 becomes 0x643C90. The casts to uint8_t keep a negative
// char from spreading its sign into the other bytes.
uint32_t packed(const vst::VstMidiEvent& event) {
    return static_cast<uint32_t>(static_cast<uint8_t>(event.midiData[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(event.midiData[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(event.midiData[2])) << 16;
}

void report(const char* defect, int32_t opcode, uint32_t bytes = 0) {
    // The exchange answers false to one caller only until the next reset, so later or simultaneous
    // reports do not overwrite the first.
    if (!defectSeen.exchange(true)) {
        firstDefect = defect;
        defectOpcode = opcode;
        defectBytes = bytes;
    }
}

// Lists carry as many pointers as they have events; the declared two are only the minimum.
void receive(const vst::VstEvents& list) {
    // The count bounds the reads below, so a list with a negative or too large count is refused
    // whole, before any of its pointers is read.
    if (list.numEvents < 0 || list.numEvents > kMostEventsPerList) {
        report("an event list with an implausible number of events", vst::audioMasterProcessEvents);
        return;
    }
    vst::VstEvent* const* events = list.events;
    for (int32_t i = 0; i < list.numEvents; ++i) {
        if (const char* defect = eventDefect(events[i], blockFrames); defect != nullptr) {
            // Only a record of the MIDI type has MIDI bytes to show; a null or foreign event is
            // reported with zeros.
            const bool midi = events[i] != nullptr && events[i]->type == vst::kVstMidiType;
            report(defect, vst::audioMasterProcessEvents,
                   midi ? packed(*reinterpret_cast<const vst::VstMidiEvent*>(events[i])) : 0);
            // A bad event is neither counted nor kept as the last message, but the rest of the
            // list is still checked.
            continue;
        }
        lastMessage = packed(*reinterpret_cast<const vst::VstMidiEvent*>(events[i]));
        ++eventsReceived;
    }
}

} // namespace

BlockInProgress::BlockInProgress(int32_t frames) {
    blockFrames = frames;
}

BlockInProgress::~BlockInProgress() {
    // Goes back to 0, not to an earlier length, so these objects must not be nested on one thread.
    blockFrames = 0;
}

intptr_t VST_CALLBACK checkingHost(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t,
                                   void* ptr, float) {
    // Comes before the check of the effect, so that the version can be asked for with a null
    // effect.
    if (opcode == vst::audioMasterVersion) {
        return kHostVersion;
    }
    // The host tells its instances apart by the record, so every other callback must name one.
    if (effect == nullptr || effect->magic != vst::kEffectMagic) {
        report("a host callback that names no effect", opcode);
        return 0;
    }
    switch (opcode) {
    case vst::audioMasterWantMidi:
        return 1;
    case vst::audioMasterProcessEvents:
        if (ptr == nullptr) {
            report("events handed to the host without a list", opcode);
            return 0;
        }
        receive(*static_cast<const vst::VstEvents*>(ptr));
        return 1;
    default:
        return 0;
    }
}

void resetHostRecord() {
    defectSeen = false;
    firstDefect = nullptr;
    defectOpcode = 0;
    defectBytes = 0;
    eventsReceived = 0;
    lastMessage = 0;
}

std::string hostDefect() {
    if (!defectSeen) {
        return {};
    }
    char bytes[16];
    const uint32_t event = defectBytes;
    std::snprintf(bytes, sizeof bytes, "%02X %02X %02X", event & 0xFFu, (event >> 8) & 0xFFu,
                  (event >> 16) & 0xFFu);
    return std::string(firstDefect.load()) + " (host callback " +
           std::to_string(defectOpcode.load()) + ", event " + bytes + ")";
}

uint64_t midiEventsReceived() {
    return eventsReceived;
}

MidiBytes lastMidiMessage() {
    const uint32_t message = lastMessage;
    return {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
            static_cast<uint8_t>(message >> 16)};
}

} // namespace torture
