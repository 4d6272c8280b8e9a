// The effect: one APlugin is one instance that a host opened. Its operations are spread over the
// subsystem folders (plugin/, parameters/, engine/); this header holds the whole object so that
// a reader sees every member in one place.
//
// Threads: the host's audio thread runs process and the emitters; the host's other threads set
// parameters, select programs and ask for texts. Everything that one side writes and the other
// reads is Relaxed, so a change takes effect from the next sample on without a lock. State that
// only the audio thread touches (envelope, pacing counter, note ring, the event records it sends)
// is plain.
#pragma once

#include "engine/input_queue.h"
#include "lfo/lfo.h"
#include "midi_port/midi_io.h"
#include "parameters/parameter_table.h"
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

// The status byte and the two data bytes of the message event. Parameter application writes
// some of them, the emitters the others; the record that goes to the host is filled from them
// on the audio thread only.
struct MessageBytes {
    Relaxed<uint8_t> status;
    Relaxed<uint8_t> data1;
    Relaxed<uint8_t> data2;
};

enum StatusMode : uint8_t {
    kControllerMode = 0,
    kProgramChangeMode = 1,
    kChannelPressureMode = 2,
    kPitchWheelMode = 3,
    kNoteMode = 4,
};

class APlugin : public AudioEffectX {
public:
    static constexpr int32_t kProgramCount = 16;
    static constexpr int32_t kChannelCount = 16;
    static constexpr int32_t kHeldNoteCapacity = 24;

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

    // Audio (engine/process.cpp).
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

    // MIDI control (engine/control_input.cpp).
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;
    int32_t processEvents(vst::VstEvents* events) override;
    void handleInputShortMessage(uint32_t packedMessage);
    void handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2);
    void setScaleMask(uint8_t note, bool on);
    static float noteToFrequency(float note);
    // Input messages dropped because a burst outgrew the queue.
    uint64_t droppedInputMessages() const { return inputQueue_.dropped(); }

    // All notes off on every channel, to the host and the open output (engine/event_records.cpp).
    void sendAllNotesOff();

    float parameterValue(int32_t index) const { return parameterValues_[index]; }
    const APluginProgram& program(int32_t index) const { return programs_[index]; }

private:
    // The current emitter: one operation of this effect, called with the paced value.
    using Emitter = void (*)(APlugin& plugin, const float& value);
    template <void (APlugin::*emit)(const float&)>
    static void bound(APlugin& plugin, const float& value) {
        (plugin.*emit)(value);
    }

    void nameProgramsByIndex();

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

    // Engine (engine/).
    struct BlockSettings {
        double attack;
        double decay;
        int32_t pacingInterval;
        double rangeScale;
        double rangeOffset;
    };
    struct FollowerState {
        float envelope;
        int32_t sampleCounter;
    };
    // One block's pass through the follower, run inside the oscillator's loop.
    struct BlockLoop {
        APlugin& plugin;
        const float* input;
        BlockSettings settings;
        FollowerState state;
        int32_t frame = 0;
        void operator()(float oscillator) {
            plugin.processSample(input[frame], frame, oscillator, settings, state);
            ++frame;
        }
    };
    BlockSettings blockSettings() const;
    static int32_t pacingInterval(float samplesPerMessage);
    void processSample(float sample, int32_t frame, float oscillator, const BlockSettings& settings,
                       FollowerState& state);
    void setupEventRecords();
    void emitNothing(const float& value);
    void emitController(const float& value);
    void emitProgramOrPressure(const float& value);
    void emitPitchWheel(const float& value);
    void emitNote(const float& value);
    void sendMessageEvent();
    void sendNoteOff(uint8_t note);
    void sendToPort(const vst::VstMidiEvent& event);
    void finishMessage(const float& value);
    void enqueueInputMessage(uint32_t packedMessage);
    void drainInputQueue();
    void retuneOscillator(uint8_t note);
    bool deferDeviceChange(uint32_t index);
    void carryOutDeviceChanges();

    friend class EngineProbe; // lets the engine's tests set derived state directly

    // Parameter values: entry 34 holds the last emitted value.
    std::array<Relaxed<float>, kParameterCount> parameterValues_{};

    // Derived state, computed when a parameter is applied and read on every sample.
    Relaxed<float> rangeScale_ = 0.0f;
    Relaxed<float> rangeOffset_ = 0.0f;
    Relaxed<float> samplesPerMessage_ = 0.0f;
    Relaxed<float> attackCoefficient_ = 0.0f;
    Relaxed<float> decayCoefficient_ = 0.0f;

    float envelope_ = 0.0f;

    vst::VstMidiEvent messageEvent_{};
    vst::VstMidiEvent noteOffEvent_{};
    MessageBytes messageBytes_;
    Relaxed<uint8_t> noteOffStatus_ = 0;

    Relaxed<uint8_t> noteThreshold_ = 0;
    Relaxed<uint8_t> midiChannel_ = 0;
    Relaxed<uint8_t> statusMode_ = 0;
    Relaxed<uint8_t> polyphony_ = 0;

    int32_t sampleCounter_ = 0;
    // Where in the current block the emitter's message was produced: hosts place each event at
    // its deltaFrames, so without it every message would land on the block's first sample.
    int32_t eventFrame_ = 0;

    Relaxed<int16_t> shift_ = 0;
    std::array<uint8_t, kHeldNoteCapacity> heldNotes_{};
    uint8_t lastNote_ = 0;
    uint8_t ringIndex_ = 0;

    vst::VstEvents messageList_{};
    vst::VstEvents noteOffList_{};

    Relaxed<bool> bypass_ = false;
    Relaxed<bool> resuming_ = false;
    Relaxed<bool> initialized_ = false;

    Relaxed<Emitter> currentEmitter_ = &bound<&APlugin::emitNothing>;

    TMidiIO midiPort_;
    TLFO lfo_;

    std::array<Relaxed<uint8_t>, 12> noteScaleMask_{};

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
