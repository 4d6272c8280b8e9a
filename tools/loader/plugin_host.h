// The host side of one plug-in instance, as the command-line tools drive it: answers the
// plug-in's callbacks, keeps the MIDI it receives until the host's own thread takes it, and drives
// the effect record. A callback takes no lock and allocates nothing, whatever thread makes it.
#pragma once

#include "loader/plugin_library.h"
#include "loader/received_midi_queue.h"

#include <cstdint>
#include <string>

namespace vorbel {

struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
};

class PluginHost {
public:
    // Enough for two messages on every frame of a 4096-frame block and what a few parameter
    // changes send around it.
    static constexpr uint32_t kDefaultMidiCapacity = 16384;

    explicit PluginHost(intptr_t versionAnswer = 2400, uint32_t midiCapacity = kDefaultMidiCapacity)
        : versionAnswer_(versionAnswer), midi_(midiCapacity) {}
    virtual ~PluginHost();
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

    // Hands the MIDI received since the last take to `handle`, oldest first, on the caller's
    // thread. One thread takes.
    template <typename Handler> void takeMidi(Handler&& handle) { midi_.drain(handle); }
    uint32_t midiCapacity() const { return midi_.capacity(); }
    // Messages that found the store full because nobody took them in time.
    uint64_t lostMidi() const { return midi_.dropped(); }

protected:
    // Both run on the thread of the callback, before it is answered: every call, then each MIDI
    // event it carries. The host keeps the events for takeMidi; a test host may record instead.
    virtual void called(const HostCall&) {}
    virtual void received(const ReceivedMidi& midi) { midi_.push(midi); }

private:
    static intptr_t VST_CALLBACK callback(vst::AEffect* effect, int32_t opcode, int32_t index,
                                          intptr_t value, void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr);

    intptr_t versionAnswer_;
    vst::AEffect* effect_ = nullptr;
    ReceivedMidiQueue midi_;
};

} // namespace vorbel
