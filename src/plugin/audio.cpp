#include "plugin/uPlugin.h"

#include <algorithm>

void APlugin::process(float** inputs, float**, int32_t sampleFrames) {
    // Input from the hardware port takes effect here, between blocks, and whatever it sends to
    // the host goes out from the audio call, where hosts accept events.
    drainInputQueue();
    if (sampleFrames <= 0 || inputs == nullptr || inputs[0] == nullptr) {
        return;
    }
    core_.process(inputs[0], sampleFrames, *this);
}

void APlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    process(inputs, outputs, sampleFrames);
    // The host may hand the same buffer as input and output, so silence comes after reading.
    if (sampleFrames > 0 && outputs != nullptr && outputs[0] != nullptr) {
        std::fill_n(outputs[0], sampleFrames, 0.0f);
    }
}

// One host call per message, then the same bytes to the open output.
void APlugin::send(const EngineMessage& message) {
    messageEvent_.midiData[0] = static_cast<char>(message.status);
    messageEvent_.midiData[1] = static_cast<char>(message.data1);
    messageEvent_.midiData[2] = static_cast<char>(message.data2);
    // Hosts place each event at its deltaFrames; without it every message would land on the
    // block's first sample.
    messageEvent_.deltaFrames = message.frameOffset;
    sendVstEventsToHost(&messageList_);
    sendToPort(messageEvent_);
}

// The core keeps the output value; a VST 2.x host reads it back as a parameter.
void APlugin::setOutputValue(float) {}

void APlugin::sendToPort(const vst::VstMidiEvent& event) {
    if (midiPort_.outputEnabled()) {
        midiPort_.sendShortMessage(static_cast<uint8_t>(event.midiData[0]),
                                   static_cast<uint8_t>(event.midiData[1]),
                                   static_cast<uint8_t>(event.midiData[2]));
    }
}

// Parameter changes send this from host threads while the audio thread may send it too, so each
// call builds its event on its own stack instead of sharing one record.
void APlugin::sendAllNotesOff() {
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(vst::VstMidiEvent);
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    for (int32_t channel = 0; channel < kMidiChannelCount; ++channel) {
        const EngineMessage message = allNotesOffMessage(channel);
        event.midiData[0] = static_cast<char>(message.status);
        event.midiData[1] = static_cast<char>(message.data1);
        event.midiData[2] = static_cast<char>(message.data2);
        sendVstEventsToHost(&list);
    }
    midiPort_.allNotesOff();
}
