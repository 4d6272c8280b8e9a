// What the LV2 tests share: a host's URID map, atom sequence buffers as a host lays them out, the
// MIDI a run wrote, and an input with noisy bursts.
#pragma once

#include "support/noisy_bursts.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lv2_test {

class UridMap {
public:
    UridMap() : map_{this, &UridMap::map} {}
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID urid(const char* uri) { return map(this, uri); }
    const LV2_URID_Map& map() const { return map_; }
    LV2_URID_Map* feature() { return &map_; }

private:
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
        auto& uris = static_cast<UridMap*>(handle)->uris_;
        for (size_t i = 0; i < uris.size(); ++i) {
            if (uris[i] == uri) {
                return static_cast<LV2_URID>(i + 1);
            }
        }
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }

    std::vector<std::string> uris_;
    LV2_URID_Map map_;
};

struct Midi {
    int64_t frame;
    std::array<uint8_t, 3> bytes;
    bool operator==(const Midi&) const = default;
};

// A sequence buffer of a fixed capacity, aligned as hosts align them, with room behind it that
// must stay untouched.
class SequenceBuffer {
public:
    static constexpr uint8_t kGuard = 0xA5;

    explicit SequenceBuffer(uint32_t capacity = 65536)
        : words_((sizeof(LV2_Atom) + capacity + kGuardBytes + 7) / 8), capacity_(capacity) {
        std::memset(words_.data(), kGuard, words_.size() * 8);
    }

    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words_.data()); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words_.data()); }

    // As a host does before each run of an output port: the whole body is free.
    void prepareOutput(LV2_URID chunk) {
        sequence()->atom.size = capacity_;
        sequence()->atom.type = chunk;
    }

    // An input sequence in frame time, to be filled with append.
    void prepareInput(LV2_URID sequenceType) {
        sequence()->atom.type = sequenceType;
        sequence()->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence()->body.unit = 0;
        sequence()->body.pad = 0;
    }

    // Any event, with the body's bytes as given.
    void append(int64_t frame, LV2_URID type, const std::vector<uint8_t>& body) {
        uint8_t* end = bytes() + sizeof(LV2_Atom) + sequence()->atom.size;
        LV2_Atom_Event header{};
        header.time.frames = frame;
        header.body.size = static_cast<uint32_t>(body.size());
        header.body.type = type;
        std::memcpy(end, &header, sizeof header);
        if (!body.empty()) {
            std::memcpy(end + sizeof header, body.data(), body.size());
        }
        sequence()->atom.size +=
            lv2_atom_pad_size(static_cast<uint32_t>(sizeof header + body.size()));
    }

    // The MIDI events of a written output, as any host reads them.
    std::vector<Midi> midi(LV2_URID midiEvent) {
        std::vector<Midi> out;
        LV2_ATOM_SEQUENCE_FOREACH(sequence(), event) {
            if (event->body.type == midiEvent && event->body.size == 3) {
                const auto* data = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
                out.push_back({event->time.frames, {data[0], data[1], data[2]}});
            }
        }
        return out;
    }

    // True while nothing was written past the capacity.
    bool guardIntact() const {
        const auto* guard =
            reinterpret_cast<const uint8_t*>(words_.data()) + sizeof(LV2_Atom) + capacity_;
        for (uint32_t i = 0; i < kGuardBytes; ++i) {
            if (guard[i] != kGuard) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr uint32_t kGuardBytes = 64;
    std::vector<uint64_t> words_;
    uint32_t capacity_;
};

using vorbel::test::noisyBursts;

} // namespace lv2_test
