// The effect below every binding, for any device: it owns the stored host values, their clamping
// to 0..1, the bank of programs, the MIDI control input, the re-application of every value on
// resume and all-notes-off. A binding (VST 2.x, LV2, VST 3) translates its format's calls into
// these and delivers what the core sends through EffectOutput; it holds no rule of its own.
//
// Threads: process runs on the audio thread; parameter, program and text requests on the host's
// other threads, meanwhile. Stored values and program values are Relaxed, without a lock. MIDI
// control (handleMidiMessage) runs wherever the binding receives MIDI; a value it sets for a row
// that opens a device waits for carryOutDeferredChanges on a host thread.
#pragma once

#include "core/device.h"
#include "message_sink.h"
#include "parameters/parameter_description.h"
#include "relaxed.h"

#include <array>
#include <atomic>
#include <cstdint>

// What a binding does for the core.
class EffectOutput {
public:
    // The sample rate the host runs the effect at.
    virtual double sampleRate() const = 0;
    // Every channel's all-notes-off (allNotesOffMessage of channels 0 to 15, in order), wherever
    // and whenever the binding can send it: at once, or with the next block that has a frame.
    virtual void sendAllNotesOff() = 0;

protected:
    ~EffectOutput() = default;
};

class EffectCore final : private ParameterContext, private MessageSink {
public:
    static constexpr int32_t kProgramCount = 16;
    static constexpr int32_t kProgramNameCapacity = 52; // 51 characters and the terminating zero
    static constexpr int32_t kMaxParameters = kMostParameters;

    // `midiControlled`: controllers 0 to midiControlled - 1 set the parameter of their number
    // (the binding's choice: the parameters it lets MIDI reach). Device and output outlive the
    // core. Nothing is applied until start().
    EffectCore(Device& device, EffectOutput& output, int32_t midiControlled);
    EffectCore(const EffectCore&) = delete;
    EffectCore& operator=(const EffectCore&) = delete;

    // Every program holds the table's defaults, program i is named "program i"; then program 0
    // is selected and applied.
    void start();

    ParameterTableView table() const { return table_; }
    int32_t parameterCount() const { return table_.size(); }

    // The host's requests. setParameter clamps (NaN and negatives to 0, above 1 to 1), stores,
    // applies and writes the value into the current program; an index outside the table does
    // nothing. getParameter answers the value in effect, limited to 0..1, and the stored value
    // follows it; indices past the table read the last row, negative ones answer 0.
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);
    float storedValue(int32_t index) const override;
    // The value text (at most kNameTextLimit characters and a zero): indices past the table show
    // the last row, negative ones the empty text.
    void parameterText(int32_t index, char separator, char* text) const;
    // The empty text outside the table.
    const char* parameterName(int32_t index) const;
    const char* parameterLabel(int32_t index) const;

    // Programs: indices outside 0 to 15 change nothing and answer false.
    void setProgram(int32_t program);
    int32_t currentProgram() const { return currentProgram_; }
    // At most 51 characters are kept.
    void setProgramName(const char* name);
    struct Program {
        // Written through setParameter on whichever thread applies a value.
        std::array<Relaxed<float>, kMaxParameters> values{};
        char name[kProgramNameCapacity] = "default";
    };
    const Program& program(int32_t program) const { return programs_[program]; }

    // Applies every stored value again, as hosts switching the effect on expect; the rules see
    // resuming() meanwhile.
    void resume();

    // One MIDI message from the host or a hardware input: a controller of a parameter's index
    // sets it (its value / 127, at most 1), everything else goes to the device.
    void handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2);
    // What MIDI set for rows that open a device, on a host thread.
    void carryOutDeferredChanges();

    // On the audio thread: `frames` samples of the first input channel (nothing for 0 or less);
    // every message goes to `sink`, and the output value is stored.
    void process(const float* input, int32_t frames, MessageSink& sink) noexcept;

    Device& device() { return device_; }
    const Device& device() const { return device_; }

private:
    enum class Origin { host, midiControl, deferred };
    void storeAndApply(int32_t index, float value, Origin origin);
    void applyStored(int32_t index, Origin origin);
    bool defer(int32_t index, Origin origin);

    // ParameterContext, for the rules.
    void setStoredValue(int32_t index, float value) override;
    double sampleRate() const override;
    bool resuming() const override;
    void sendAllNotesOff() override;
    void reapply(int32_t index) override;

    // MessageSink: the device's messages pass through to the binding's sink of this block.
    void send(const EngineMessage& message) override;
    void setOutputValue(float value) override;

    Device& device_;
    EffectOutput& output_;
    const ParameterTableView table_;
    const int32_t midiControlled_;
    int32_t outputIndex_ = -1;

    std::array<Relaxed<float>, kMaxParameters> values_{};
    std::array<Program, kProgramCount> programs_{};
    Relaxed<int32_t> currentProgram_ = 0;
    Relaxed<bool> started_ = false;
    Relaxed<bool> resuming_ = false;
    MessageSink* blockSink_ = nullptr;

    // Rows that open a device, set by MIDI and not yet carried out, one bit each, with the
    // values they were set to.
    std::atomic<uint64_t> deferred_ = 0;
    std::array<Relaxed<float>, kMaxParameters> deferredValues_{};
};
