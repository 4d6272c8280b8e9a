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
#include "lfo/lfo.h"
#include "midi_port/midi_io.h"
#include "parameters/parameter_table.h"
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

class APlugin : public AudioEffectX, private MessageSink {
public:
    static constexpr int32_t kProgramCount = 16;
    static constexpr int32_t kChannelCount = 16;

    explicit APlugin(vst::HostCallback host, MidiPlatform& midiPlatform = systemMidiPlatform());
    ~APlugin() override;

    // Parameter table and store (parameters/).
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
    void sendAllNotesOff();

    float parameterValue(int32_t index) const { return parameterValues_[index]; }
    const APluginProgram& program(int32_t index) const { return programs_[index]; }
    const Engine& engine() const { return engine_; }

private:
    void nameProgramsByIndex();
    void setupEventRecords();

    // Parameter application and read-back (parameters/): one operation per parameter each.
    using Applier = void (APlugin::*)(uint32_t index, float value);
    using Reader = float (APlugin::*)(int32_t index) const;
    static const std::array<Applier, 34> kAppliers;
    static const std::array<Reader, kParameterCount> kReaders;
    static uint32_t deviceIndex(uint32_t deviceCount, float value);
    void applyParameter(uint32_t index);
    void applyBypass(uint32_t index, float value);
    void applyMidiChannel(uint32_t index, float value);
    void applyStatusMode(uint32_t index, float value);
    void applyResolution(uint32_t index, float value);
    void applyRange(uint32_t index, float value);
    void applyAttack(uint32_t index, float value);
    void applyDecay(uint32_t index, float value);
    void applyControllerNumber(uint32_t index, float value);
    void applyPolyphony(uint32_t index, float value);
    void applyVelocity(uint32_t index, float value);
    void applyScaleNote(uint32_t index, float value);
    void applyShift(uint32_t index, float value);
    void applyNoteThreshold(uint32_t index, float value);
    void applyLfoSweep(uint32_t index, float value);
    void applyLfoFrequency(uint32_t index, float value);
    void applyLfoWaveform(uint32_t index, float value);
    void applyLfoPhase(uint32_t index, float value);
    void applyInputDevice(uint32_t index, float value);
    void applyInputEnabled(uint32_t index, float value);
    void applyOutputDevice(uint32_t index, float value);
    void applyOutputEnabled(uint32_t index, float value);
    float readStored(int32_t index) const;
    float readQuantized(int32_t index) const;
    float readBypass(int32_t index) const;
    float readMidiChannel(int32_t index) const;
    float readStatusMode(int32_t index) const;
    float readPolyphony(int32_t index) const;
    float readScaleNote(int32_t index) const;
    float readLfoSweep(int32_t index) const;
    float readLfoWaveform(int32_t index) const;
    float readLfoPhase(int32_t index) const;
    float readInputDevice(int32_t index) const;
    float readInputEnabled(int32_t index) const;
    float readOutputDevice(int32_t index) const;
    float readOutputEnabled(int32_t index) const;

    // Parameter display (parameters/parameter_display.cpp): one writer per parameter.
    using DisplayText = std::array<char, 64>;
    using DisplayWriter = void (APlugin::*)(int32_t index, char separator, DisplayText& out) const;
    static const std::array<DisplayWriter, kParameterCount> kDisplayWriters;
    static void writeNumber(double x, char separator, DisplayText& out);
    static void writeInteger(int32_t x, DisplayText& out);
    static void writeText(const char* text, DisplayText& out);
    void showBypass(int32_t index, char separator, DisplayText& out) const;
    void showMidiChannel(int32_t index, char separator, DisplayText& out) const;
    void showStatusMode(int32_t index, char separator, DisplayText& out) const;
    void showMessageRate(int32_t index, char separator, DisplayText& out) const;
    void showRangeMax(int32_t index, char separator, DisplayText& out) const;
    void showPercent(int32_t index, char separator, DisplayText& out) const;
    void showMilliseconds(int32_t index, char separator, DisplayText& out) const;
    void showController(int32_t index, char separator, DisplayText& out) const;
    void showPolyphony(int32_t index, char separator, DisplayText& out) const;
    void showVelocity(int32_t index, char separator, DisplayText& out) const;
    void showScaleNote(int32_t index, char separator, DisplayText& out) const;
    void showShift(int32_t index, char separator, DisplayText& out) const;
    void showNoteThreshold(int32_t index, char separator, DisplayText& out) const;
    void showLfoSweep(int32_t index, char separator, DisplayText& out) const;
    void showLfoAmplitude(int32_t index, char separator, DisplayText& out) const;
    void showLfoFrequency(int32_t index, char separator, DisplayText& out) const;
    void showLfoWaveform(int32_t index, char separator, DisplayText& out) const;
    void showLfoPhase(int32_t index, char separator, DisplayText& out) const;
    void showInputDevice(int32_t index, char separator, DisplayText& out) const;
    void showInputEnabled(int32_t index, char separator, DisplayText& out) const;
    void showOutputDevice(int32_t index, char separator, DisplayText& out) const;
    void showOutputEnabled(int32_t index, char separator, DisplayText& out) const;
    void showLastMessage(int32_t index, char separator, DisplayText& out) const;

    // The engine's messages, on the audio thread.
    void send(const EngineMessage& message) override;
    void meter(float pacedValue) override;
    void sendToPort(const vst::VstMidiEvent& event);
    void enqueueInputMessage(uint32_t packedMessage);
    void drainInputQueue();
    void retuneOscillator(uint8_t note);
    bool deferDeviceChange(uint32_t index);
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
