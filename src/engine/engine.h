// The conversion core: an attack/decay envelope follower on the input's magnitude, the
// oscillator's value added to it, the sum mapped into a range and, at a set interval, turned into
// one MIDI message of the selected kind. It knows no plug-in format: settings come in through
// setters that compute what the loop needs once, and every message goes to a sink together with
// the offset of its sample in the block.
//
// Threads: process runs on the audio thread; the setters may run on any other thread meanwhile.
// Everything a setter writes is Relaxed. process reads the follower's settings (coefficients,
// pacing interval, range) once per block, so a change to them takes effect from the next block
// on; the message settings (status bytes, note settings, scale mask) are read at each message.
// The follower's state and the note ring belong to the audio thread alone.
#pragma once

#include "lfo/lfo.h"
#include "message_sink.h"
#include "relaxed.h"

#include <array>
#include <cstdint>
#include <limits>

enum StatusMode : uint8_t {
    kControllerMode = 0,
    kProgramChangeMode = 1,
    kChannelPressureMode = 2,
    kPitchWheelMode = 3,
    kNoteMode = 4,
};

class Engine {
public:
    static constexpr int32_t kHeldNoteCapacity = 24;
    static constexpr int32_t kPitchClassCount = 12;

    // The oscillator is advanced once for every processed sample; it must outlive the engine.
    explicit Engine(TLFO& oscillator) noexcept : oscillator_(oscillator) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // While set, process reads nothing and nothing moves.
    void setBypass(bool on) noexcept { bypass_ = on; }
    // The envelope closes 99 % of a step (40 dB) in `seconds`; 0 follows the input at once.
    void setAttackTime(double seconds, double sampleRate) noexcept;
    void setDecayTime(double seconds, double sampleRate) noexcept;
    // A message every ceil(samples) + 1 samples; 0 on every sample.
    void setSamplesPerMessage(float samples) noexcept;
    // Paced value = (envelope + oscillator) x scale + offset, at most 1.
    void setRange(float scale, float offset) noexcept;

    // The kind of message. Until the next setChannel the engine sends nothing, so that no
    // message of the new kind goes out under the old status byte; controller mode writes the
    // controller number into the message register, note mode the velocity.
    void setStatusMode(uint8_t mode) noexcept;
    // Rebuilds the status bytes for the current mode and selects its emitter.
    void setChannel(uint8_t channel) noexcept;
    // Kept for controller mode; written into the register only while in it.
    void setControllerNumber(uint8_t number) noexcept;
    // Kept for note mode; written into the register only while in it.
    void setVelocity(uint8_t velocity) noexcept;
    // Highest ring position in use: polyphony + 1 notes sound at most.
    void setPolyphony(uint8_t polyphony) noexcept { polyphony_ = polyphony; }
    void setShift(int16_t semitones) noexcept { shift_ = semitones; }
    // Lowest note, after the shift, that sounds.
    void setNoteThreshold(uint8_t note) noexcept { noteThreshold_ = note; }
    // Pitch class 0 (C) to 11; notes of a class that is off are not sent.
    void setScaleNote(int32_t pitchClass, bool on) noexcept;

    // Runs `frames` samples of `input` (nothing for 0 or less) and hands every message to `sink`.
    void process(const float* input, int32_t frames, MessageSink& sink) noexcept;

    bool bypass() const noexcept { return bypass_; }
    float attackCoefficient() const noexcept { return attackCoefficient_; }
    float decayCoefficient() const noexcept { return decayCoefficient_; }
    float samplesPerMessage() const noexcept { return samplesPerMessage_; }
    float rangeScale() const noexcept { return rangeScale_; }
    float rangeOffset() const noexcept { return rangeOffset_; }
    uint8_t statusMode() const noexcept { return statusMode_; }
    uint8_t channel() const noexcept { return channel_; }
    uint8_t polyphony() const noexcept { return polyphony_; }
    int16_t shift() const noexcept { return shift_; }
    uint8_t noteThreshold() const noexcept { return noteThreshold_; }
    bool scaleNote(int32_t pitchClass) const noexcept { return scaleMask_[pitchClass] != 0; }
    // Status, data 1 and data 2 of the message register: the last message's bytes, with what the
    // settings have written since.
    std::array<uint8_t, 3> messageBytes() const noexcept;

    // The audio thread's state, for observers between blocks.
    float envelope() const noexcept { return envelope_; }
    int32_t sampleCounter() const noexcept { return sampleCounter_; }
    const std::array<uint8_t, kHeldNoteCapacity>& heldNotes() const noexcept { return heldNotes_; }
    uint8_t ringIndex() const noexcept { return ringIndex_; }
    uint8_t lastNote() const noexcept { return lastNote_; }

private:
    // Paced values from low up to (not including) high that the emitter has refused in this
    // block: they give it the same data byte, which changes nothing until it sends.
    struct Refusal {
        float low;
        float high;
    };
    static constexpr Refusal kNoRefusal = {std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity()};
    // One emission: the sink and the sample's offset in the block.
    struct Emission {
        MessageSink& sink;
        int32_t frameOffset;
    };
    // True when the emission restarts the pacing.
    using Emitter = bool (*)(Engine& engine, float value, const Emission& emission);
    template <bool (Engine::*emit)(float, const Emission&)>
    static bool bound(Engine& engine, float value, const Emission& emission) {
        return (engine.*emit)(value, emission);
    }

    // How the follower picks its step in this block, see processSample and process. Each has a
    // loop of its own, so that the choice is made once a block and not tested on every sample.
    enum class StepChoice : uint8_t { larger, smaller, byDirection };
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
        int32_t frameOffset;
        // 1 while the input is above the envelope, and how often that has changed.
        uint32_t rising;
        uint32_t turns;
    };
    // One block's pass through the follower, run inside the oscillator's loop.
    template <StepChoice choice> struct BlockLoop {
        Engine& engine;
        MessageSink& sink;
        const float* input;
        BlockSettings settings;
        FollowerState state;
        [[gnu::always_inline]] void operator()(float oscillator) {
            engine.processSample<choice>(input[state.frameOffset], oscillator, settings, state,
                                         sink);
        }
    };
    template <StepChoice choice>
    FollowerState runBlock(const float* input, int32_t frames, const BlockSettings& settings,
                           MessageSink& sink);
    // Inlined by force into the oscillator's loop: moving one test into it was once enough for a
    // compiler to call it instead, at 45 % more time per sample.
    template <StepChoice choice>
    [[gnu::always_inline]] void processSample(float sample, float oscillator,
                                              const BlockSettings& settings, FollowerState& state,
                                              MessageSink& sink);
    void rebuildStatusBytes() noexcept;

    bool emitNothing(float value, const Emission& emission);
    bool emitController(float value, const Emission& emission);
    bool emitProgramOrPressure(float value, const Emission& emission);
    bool emitPitchWheel(float value, const Emission& emission);
    bool emitNote(float value, const Emission& emission);
    void sendMessage(const Emission& emission);

    TLFO& oscillator_;

    // Follower and pacing settings.
    Relaxed<bool> bypass_ = false;
    Relaxed<float> attackCoefficient_ = 0.0f;
    Relaxed<float> decayCoefficient_ = 0.0f;
    Relaxed<float> samplesPerMessage_ = 0.0f;
    Relaxed<int32_t> pacingInterval_ = 0;
    Relaxed<float> rangeScale_ = 0.0f;
    Relaxed<float> rangeOffset_ = 0.0f;

    // Message settings and the message register.
    Relaxed<uint8_t> statusMode_ = kControllerMode;
    Relaxed<uint8_t> channel_ = 0;
    Relaxed<uint8_t> controllerNumber_ = 0;
    Relaxed<uint8_t> velocity_ = 0;
    Relaxed<uint8_t> status_ = 0;
    Relaxed<uint8_t> data1_ = 0;
    Relaxed<uint8_t> data2_ = 0;
    Relaxed<uint8_t> noteOffStatus_ = 0;
    Relaxed<uint8_t> polyphony_ = 0;
    Relaxed<int16_t> shift_ = 0;
    Relaxed<uint8_t> noteThreshold_ = 0;
    std::array<Relaxed<uint8_t>, kPitchClassCount> scaleMask_{};
    Relaxed<Emitter> emitter_ = &bound<&Engine::emitNothing>;

    // The audio thread's state.
    float envelope_ = 0.0f;
    int32_t sampleCounter_ = 0;
    std::array<uint8_t, kHeldNoteCapacity> heldNotes_{};
    uint8_t lastNote_ = 0;
    uint8_t ringIndex_ = 0;
    uint32_t rising_ = 0;
    // The share of samples at which the follower's direction turned, over the last blocks.
    float turnShare_ = 1.0f;
    // A member rather than part of the loop's state, whose address must not escape into the
    // emitter's call: the state stays in registers.
    Refusal refusal_ = kNoRefusal;
};
