#include "loader/plugin_host.h"

#include <algorithm>
#include <iterator>

namespace vorbel {

namespace {
// The plug-in calls back while its entry point runs, before the host could store itself in the
// record's user field.
thread_local PluginHost* hostBeingOpened = nullptr;
} // namespace

PluginHost::~PluginHost() {
    // An open that gave no effect, or an earlier close, leaves null here, and close must not run
    // on it.
    if (effect_ != nullptr) {
        close();
    }
}

vst::AEffect* PluginHost::open(PluginEntry entry) {
    hostBeingOpened = this;
    effect_ = entry(&PluginHost::callback);
    hostBeingOpened = nullptr;
    if (effect_ != nullptr) {
        // From here on callbacks find the host through the record, on whatever thread they arrive.
        effect_->user = this;
    }
    return effect_;
}

intptr_t PluginHost::close() {
    // The pointer is dropped only after effClose returns, because dispatch needs it for the call.
    intptr_t result = dispatch(vst::effClose);
    effect_ = nullptr;
    return result;
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) const {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginHost::text(int32_t opcode, int32_t index) const {
    // Larger than any text a plug-in may write, and filled so that a missing terminator shows.
    char buffer[512];
    // An opcode for which the plug-in writes nothing thus gives an empty string.
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

intptr_t VST_CALLBACK PluginHost::callback(vst::AEffect* effect, int32_t opcode, int32_t index,
                                           intptr_t value, void* ptr, float) {
    // The user field comes first, so an open effect reaches its own host even while this thread is
    // opening another one.
    PluginHost* host = effect != nullptr && effect->user != nullptr
                           ? static_cast<PluginHost*>(effect->user)
                           : hostBeingOpened;
    if (host == nullptr) {
        return opcode == vst::audioMasterVersion ? 2400 : 0;
    }
    return host->answer(opcode, index, value, ptr);
}

intptr_t PluginHost::answer(int32_t opcode, int32_t index, intptr_t value, void* ptr) {
    called({opcode, index, value});
    if (opcode == vst::audioMasterProcessEvents && ptr != nullptr) {
        const auto* events = static_cast<const vst::VstEvents*>(ptr);
        // The record declares two entries; a list holds as many as it was made for.
        vst::VstEvent* const* list = events->events;
        for (int32_t i = 0; i < events->numEvents; ++i) {
            const vst::VstEvent* event = list[i];
            if (event != nullptr && event->type == vst::kVstMidiType) {
                const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
                received({{static_cast<uint8_t>(midi->midiData[0]),
                           static_cast<uint8_t>(midi->midiData[1]),
                           static_cast<uint8_t>(midi->midiData[2])},
                          midi->deltaFrames});
            }
        }
    }
    switch (opcode) {
    case vst::audioMasterVersion:
        return versionAnswer_;
    case vst::audioMasterProcessEvents:
    case vst::audioMasterWantMidi:
        return 1;
    default:
        return 0;
    }
}

} // namespace vorbel
