#include "plugin/uPlugin.h"

void APlugin::enqueueInputMessage(uint32_t packedMessage) {
    inputQueue_.push(packedMessage);
}

void APlugin::drainInputQueue() {
    inputQueue_.drain([this](uint32_t message) { handleInputShortMessage(message); });
}

int32_t APlugin::processEvents(vst::VstEvents* events) {
    // The record declares two entries; hosts allocate as many as they send.
    vst::VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = list[i];
        if (event != nullptr && event->type == vst::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
            handleMidiMessage(static_cast<uint8_t>(midi->midiData[0]),
                              static_cast<uint8_t>(midi->midiData[1]),
                              static_cast<uint8_t>(midi->midiData[2]));
        }
    }
    return 1;
}

void APlugin::handleInputShortMessage(uint32_t packedMessage) {
    handleMidiMessage(static_cast<uint8_t>(packedMessage), static_cast<uint8_t>(packedMessage >> 8),
                      static_cast<uint8_t>(packedMessage >> 16));
}

void APlugin::handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    core_.handleMidiMessage(status, data1, data2);
}

intptr_t APlugin::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Hosts deliver events on the audio thread; every other request comes from a host thread,
    // where a device may be opened.
    if (opcode != vst::effProcessEvents && opcode != vst::effClose) {
        core_.carryOutDeferredChanges();
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}
