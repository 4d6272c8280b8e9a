// The effect: one APlugin is one instance that a host opened. It adapts the conversion engine,
// the oscillator, the MIDI device port and the parameter table to the VST 2.x base: it owns them,
// turns the engine's messages into host events and port writes, and carries the MIDI control
// input.
//
// Threads: the host's audio thread runs process and through it the engine; the host's other
// threads set parameters, select programs and ask for texts. Everything that one side writes and
// the other reads is Relaxed, without a lock; the engine reads its follower settings once per
// block, so a change to them takes effect from the next block on. The event record that the audio
// thread sends is its own.
#pragma once

#include "engine/engine.h"
#include "engine_target/engine_target.h"
#include "lfo/lfo.h"
#include "midi_port/midi_io.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_target.h"
#include "plugin/input_queue.h"
#include "relaxed.h"
#include "vst/audio_effect.h"

#include <array>
#include <cstdint>

// One program of the bank: a complete set of parameter values and a name.
class APluginProgram {
public:
    static constexpr int32_t kNameCapacity = 52; // 51 characters and the terminating zero

    APluginProgram();

    // Written through setParameter on whichever thread applies a value.
    std::array<Relaxed<float>, kParameterCount> values;
    char name[kNameCapacity];
};

class APlugin : public AudioEffectX, private MessageSink, private EngineTarget {
public:
    static constexpr int32_t kProgramCount = 16;
    static constexpr int32_t kChannelCount = 16;

    explicit APlugin(vst::HostCallback host, MidiPlatform& midiPlatform = systemMidiPlatform());
    ~APlugin() override;

    // Parameters, through the table (plugin/parameter_store.cpp).
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    // The value text with a given decimal separator; the host's request uses the user's.
    void parameterDisplay(int32_t index, char separator, char* text) const;

    // Programs (plugin/programs.cpp).
    void setProgram(int32_t program) override;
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
    void setScaleMask(uint8_t note, bool on);
    static float noteToFrequency(float note);
    // Input messages dropped because a burst outgrew the queue.
    uint64_t droppedInputMessages() const { return inputQueue_.dropped(); }

    // All notes off on every channel, to the host and the open output (plugin/audio.cpp).
    void sendAllNotesOff() override;

    float parameterValue(int32_t index) const { return parameterValues_[index]; }
    const APluginProgram& program(int32_t index) const { return programs_[index]; }
    const Engine& engine() const { return engine_; }

private:
    void nameProgramsByIndex();
    void setupEventRecords();

    // Where a value to apply comes from: the host (and everything inside the effect), the MIDI
    // control input, or a host thread that carries out a device change that MIDI asked for.
    enum class Origin { host, midiControl, deferredDeviceChange };
    void storeAndApply(int32_t index, float value, Origin origin);
    void applyParameter(Parameter parameter, Origin origin);
    void reapplyAfterStatusMode();

    // What the parameter table drives beyond the engine and the oscillator
    // (plugin/parameter_target.cpp).
    float storedValue(Parameter parameter) const override;
    void setStoredValue(Parameter parameter, float value) override;
    float sampleRate() const override;
    bool resuming() const override;
    uint32_t deviceCount(DeviceSide side) const override;
    uint32_t device(DeviceSide side) const override;
    void selectDevice(DeviceSide side, uint32_t index) override;
    void deviceName(DeviceSide side, char* text, std::size_t size) const override;
    bool deviceEnabled(DeviceSide side) const override;
    void setDeviceEnabled(DeviceSide side, bool on) override;

    // The engine's messages, on the audio thread.
    void send(const EngineMessage& message) override;
    void meter(float pacedValue) override;
    void sendToPort(const vst::VstMidiEvent& event);
    void enqueueInputMessage(uint32_t packedMessage);
    void drainInputQueue();
    void retuneOscillator(uint8_t note);
    bool deferDeviceChange(Parameter parameter, Origin origin);
    void carryOutDeviceChanges();

    // Parameter values: entry 34 holds the last emitted value.
    std::array<Relaxed<float>, kParameterCount> parameterValues_{};

    // The record and list through which the audio thread hands each message to the host.
    vst::VstMidiEvent messageEvent_{};
    vst::VstEvents messageList_{};

    Relaxed<bool> resuming_ = false;
    Relaxed<bool> initialized_ = false;

    TMidiIO midiPort_;
    TLFO lfo_;
    Engine engine_{lfo_};

    std::array<APluginProgram, kProgramCount> programs_;

    // Messages from the hardware input wait here for the next audio block.
    InputQueue<4096> inputQueue_;
    // Parameters 30 to 33 that MIDI set and a host thread has still to apply, one bit each.
    std::atomic<uint32_t> pendingDeviceChanges_ = 0;
    std::array<Relaxed<float>, 4> pendingDeviceValues_{};
};

// The vendor version: a calendar date in the MS-DOS date format, 0 outside 1980 to 2107.
uint32_t packDosDate(int year, int month, int day);

// The unique identifier: the codes of "VRBL" with the first character in the lowest byte.
constexpr int32_t kUniqueId = 'V' | ('R' << 8) | ('B' << 16) | ('L' << 24);
