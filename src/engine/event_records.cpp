/*
 * Builds the MIDI events the plugin emits and hands them to the host as one-entry VST lists;
 * messages and note-offs also go to the MIDI port as three raw bytes while its output is enabled.
 * The message and note-off records are members, rewritten for each send. setupEventRecords must
 * run before either is sent, because it sets their type and size and points the lists at them.
 */
#include "plugin/uPlugin.h"

namespace {

constexpr uint8_t kAllNotesOffController = 123;

void prepareMidiEvent(vst::VstMidiEvent& event) {
    event = vst::VstMidiEvent{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(vst::VstMidiEvent);
}

// The list keeps the event's address, so the event must outlive it, and later changes to its bytes
// show through the list without another call.
void listOne(vst::VstEvents& list, vst::VstMidiEvent& event) {
    list.numEvents = 1;
    list.reserved = 0;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
}

} // namespace

void APlugin::setupEventRecords() {
    prepareMidiEvent(messageEvent_);
    prepareMidiEvent(noteOffEvent_);
    listOne(messageList_, messageEvent_);
    listOne(noteOffList_, noteOffEvent_);
    // Counting from 0, a pacing interval of 3 holds back three samples and lets the fourth reach
    // the emitter.
    envelope_ = 0.0f;
    sampleCounter_ = 0;
}

void APlugin::sendToPort(const vst::VstMidiEvent& event) {
    if (midiPort_.outputEnabled()) {
        midiPort_.sendShortMessage(static_cast<uint8_t>(event.midiData[0]),
                                   static_cast<uint8_t>(event.midiData[1]),
                                   static_cast<uint8_t>(event.midiData[2]));
    }
}

void APlugin::sendMessageEvent() {
    messageEvent_.midiData[0] = static_cast<char>(messageBytes_.status.load());
    messageEvent_.midiData[1] = static_cast<char>(messageBytes_.data1.load());
    messageEvent_.midiData[2] = static_cast<char>(messageBytes_.data2.load());
    messageEvent_.deltaFrames = eventFrame_;
    sendVstEventsToHost(&messageList_);
    sendToPort(messageEvent_);
}

void APlugin::sendNoteOff(uint8_t note) {
    noteOffEvent_.midiData[0] = static_cast<char>(noteOffStatus_.load());
    noteOffEvent_.midiData[1] = static_cast<char>(note);
    noteOffEvent_.midiData[2] = 0;
    noteOffEvent_.deltaFrames = eventFrame_;
    sendVstEventsToHost(&noteOffList_);
    sendToPort(noteOffEvent_);
}

// Parameter changes send this from host threads while the audio thread may send it too, so each
// call builds its event on its own stack instead of sharing one record.
void APlugin::sendAllNotesOff() {
    vst::VstMidiEvent event;
    prepareMidiEvent(event);
    event.midiData[1] = static_cast<char>(kAllNotesOffController);
    vst::VstEvents list;
    listOne(list, event);
    for (int32_t channel = 0; channel < kChannelCount; ++channel) {
        // The low four bits carry the channel, so channel 3 gives 0xB3.
        event.midiData[0] = static_cast<char>(0xB0 + channel);
        sendVstEventsToHost(&list);
    }
    midiPort_.allNotesOff();
}
