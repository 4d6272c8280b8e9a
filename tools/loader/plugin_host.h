// The host side of one plug-in instance: answers the plug-in's callbacks, keeps the MIDI it
// receives, and drives the effect record. Used by the command-line tools and the host-level tests.
#pragma once

#include "loader/plugin_library.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vorbel {

struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
};

struct ReceivedMidi {
    std::array<uint8_t, 3> bytes;
    int32_t deltaFrames;
};

class PluginHost {
public:
    explicit PluginHost(intptr_t versionAnswer = 2400) : versionAnswer_(versionAnswer) {}
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Calls the entry point with this host's callback; null when the plug-in refused.
    vst::AEffect* open(PluginEntry entry);
    // effClose; the record is gone afterwards.
    intptr_t close();

    vst::AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    std::string text(int32_t opcode, int32_t index = 0) const;

    // Called for every MIDI event the plug-in sends, on the thread that sends it.
    void onMidi(std::function<void(const ReceivedMidi&)> handler) { midiHandler_ = handler; }

    std::vector<HostCall> calls() const;
    std::vector<ReceivedMidi> midi() const;
    void clearRecords();

private:
    static intptr_t VST_CALLBACK callback(vst::AEffect* effect, int32_t opcode, int32_t index,
                                          intptr_t value, void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr);

    intptr_t versionAnswer_;
    vst::AEffect* effect_ = nullptr;
    std::function<void(const ReceivedMidi&)> midiHandler_;
    mutable std::mutex recordsMutex_;
    std::vector<HostCall> calls_;
    std::vector<ReceivedMidi> midi_;
};

} // namespace vorbel
