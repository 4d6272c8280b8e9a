// Input that a careless effect does not survive: samples and parameter values that break
// arithmetic, and event lists as a host builds them, with MIDI of every kind, bytes out of range
// and events that are not MIDI at all.
#pragma once

#include "vst/vst_abi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace torture {

using Random = std::mt19937;

template <typename T> T uniform(Random& random, T low, T high) {
    return std::uniform_int_distribution<T>(low, high)(random);
}

// clang-format off
inline const std::array<float, 17> kHostileValues = {
    std::numeric_limits<float>::quiet_NaN(),     -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::signaling_NaN(), std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),     std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),          1e30f,
    -1e30f,                                      std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),   1e-40f,
    -1e-39f,                                     std::numeric_limits<float>::min(),
    0.0f,                                        -0.0f,
    2.0f,
};
// clang-format on

enum class SampleKind { normal, notANumber, infinite, denormal, huge, mixed };

inline constexpr std::array<SampleKind, 6> kSampleKinds = {
    SampleKind::normal,   SampleKind::notANumber, SampleKind::infinite,
    SampleKind::denormal, SampleKind::huge,       SampleKind::mixed,
};

const char* sampleKindName(SampleKind kind);

// Normal samples lie in -1..1; the others are of their kind throughout, with both signs;
// mixed ones draw from kHostileValues and normal samples alike.
std::vector<float> samplesOf(SampleKind kind, std::size_t frames, Random& random);

// A parameter value as hosts send it, now and then one of kHostileValues.
float randomParameterValue(Random& random);
// A parameter index, now and then one outside the table.
int32_t randomParameterIndex(Random& random);

// The three bytes of one MIDI message from a host: any status, also data bytes above 127,
// with the controllers and notes that the effect reacts to drawn more often.
std::array<uint8_t, 3> randomMidiBytes(Random& random);

// Audio, video, parameter and trigger events, and types that no host has defined yet.
inline constexpr std::array<int32_t, 6> kForeignEventTypes = {2, 3, 4, 5, 7, 8};

// The record that hosts use for system-exclusive events.
struct HostSysexEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    intptr_t reserved1;
    char* sysexDump;
    intptr_t reserved2;
};
inline constexpr int32_t kSysexEventType = 6;

// An event list laid out as a host lays it out: the list's header followed by room for as many
// pointers as it has events. The events live in the list, so it cannot be copied.
class HostEventList {
public:
    static constexpr int32_t kCapacity = 64;

    HostEventList() = default;
    HostEventList(const HostEventList&) = delete;
    HostEventList& operator=(const HostEventList&) = delete;

    void clear() { header_.numEvents = 0; }
    void addMidi(const std::array<uint8_t, 3>& bytes, int32_t deltaFrames);
    void addSysex(int32_t deltaFrames);
    // An event of a type that the effect does not know.
    void addForeign(int32_t type, int32_t deltaFrames);
    // Replaced by random events: mostly MIDI, some system-exclusive and foreign ones.
    void fillRandomly(Random& random, int32_t frames);

    vst::VstEvents* list() { return reinterpret_cast<vst::VstEvents*>(&header_); }

private:
    struct Header {
        int32_t numEvents = 0;
        intptr_t reserved = 0;
        vst::VstEvent* events[kCapacity] = {};
    };
    static_assert(offsetof(Header, events) == offsetof(vst::VstEvents, events));

    // The storage of each kind has one record per position in the list.
    template <typename Event> Event& append(std::array<Event, kCapacity>& storage) {
        Event& event = storage[static_cast<std::size_t>(header_.numEvents)];
        header_.events[header_.numEvents++] = reinterpret_cast<vst::VstEvent*>(&event);
        return event;
    }

    Header header_;
    std::array<vst::VstMidiEvent, kCapacity> midi_{};
    std::array<HostSysexEvent, kCapacity> sysex_{};
    std::array<vst::VstEvent, kCapacity> foreign_{};
    std::array<char, 8> sysexDump_ = {'\xF0', 0x7E, 0x7F, 0x09, 0x01, '\xF7'};
};

} // namespace torture
