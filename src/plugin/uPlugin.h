// The effect as a VST 2.x host sees it: one APlugin is one instance that a host opened. It
// translates the host's requests into the effect core over vorbel's converter, turns the
// engine's messages into host events and port writes, gives the converter the MIDI device port,
// and carries the port's input to the audio thread.
//
// Threads: the host's audio thread runs process and through it the engine; the host's other
// threads set parameters, select programs and ask for texts (the core's thread contract). The
// event record that the audio thread sends is its own.
#pragma once

#include "converter/converter.h"
#include "converter/midi_devices.h"
#include "core/effect_core.h"
#include "message_sink.h"
#include "midi_port/midi_io.h"
#include "plugin/input_queue.h"
#include "vst/audio_effect.h"

#include <cstdint>

using APluginProgram = EffectCore::Program;

class APlugin : public AudioEffectX,
                private EffectOutput,
                private MessageSink,
                private MidiDevices {
public:
    static constexpr int32_t kProgramCount = EffectCore::kProgramCount;
    static constexpr int32_t kChannelCount = kMidiChannelCount;

    explicit APlugin(vst::HostCallback host, MidiPlatform& midiPlatform = systemMidiPlatform());
    ~APlugin() override;

    // Parameters (plugin/parameters.cpp).
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    // The value text with a given decimal separator; the host's request uses the user's.
    void parameterDisplay(int32_t index, char separator, char* text) const;

    // Programs (plugin/programs.cpp).
    void setProgram(int32_t program) override;
    int32_t getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;

    // Audio (plugin/audio.cpp).
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

    // Identity and capabilities (plugin/identity.cpp).
    float getVu() override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    uint32_t getVendorVersion() override;
    int32_t canDo(char* text) override;

    // Lifecycle (plugin/lifecycle.cpp).
    void resume() override;

    // MIDI control (plugin/control_input.cpp).
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;
    int32_t processEvents(vst::VstEvents* events) override;
    void handleInputShortMessage(uint32_t packedMessage);
    void handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2);
    static float noteToFrequency(float note) { return Converter::noteToFrequency(note); }
    // Input messages dropped because a burst outgrew the queue.
    uint64_t droppedInputMessages() const { return inputQueue_.dropped(); }

    // All notes off on every channel, to the host and the open output (plugin/audio.cpp).
    void sendAllNotesOff() override;

    float parameterValue(int32_t index) const { return core_.storedValue(index); }
    const APluginProgram& program(int32_t index) const { return core_.program(index); }
    const Engine& engine() const { return converter_.engine; }

private:
    // EffectOutput.
    double sampleRate() const override;

    // The engine's messages, on the audio thread.
    void send(const EngineMessage& message) override;
    void setOutputValue(float value) override;
    void sendToPort(const vst::VstMidiEvent& event);
    void enqueueInputMessage(uint32_t packedMessage);
    void drainInputQueue();

    // The converter's MIDI devices: the port (plugin/midi_devices.cpp).
    uint32_t count(DeviceSide side) const override;
    uint32_t selected(DeviceSide side) const override;
    void select(DeviceSide side, uint32_t index) override;
    void name(DeviceSide side, char* text, std::size_t size) const override;
    bool enabled(DeviceSide side) const override;
    void setEnabled(DeviceSide side, bool on) override;

    // The record and list through which the audio thread hands each message to the host.
    vst::VstMidiEvent messageEvent_{};
    vst::VstEvents messageList_{};

    TMidiIO midiPort_;
    Converter converter_;
    ConverterDevice device_{kConverterTable, converter_};
    EffectCore core_{device_, *this, kParameterCount};

    // Messages from the hardware input wait here for the next audio block.
    InputQueue<4096> inputQueue_;
};

// The vendor version: a calendar date in the MS-DOS date format, 0 outside 1980 to 2107.
uint32_t packDosDate(int year, int month, int day);

// The unique identifier: the codes of "VRBL" with the first character in the lowest byte.
constexpr int32_t kUniqueId = 'V' | ('R' << 8) | ('B' << 16) | ('L' << 24);
