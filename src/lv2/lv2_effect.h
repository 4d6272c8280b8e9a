// One instance of the LV2 build: the effect core over vorbel's converter behind LV2 ports. The
// host's control ports carry the parameters in their plain units, which the table turns into
// the core's values; incoming MIDI goes to the core as in the VST build; every message of the
// engine goes into the MIDI output sequence at the frame where the engine produced it.
//
// Threads: LV2 calls run on the audio thread and activate, deactivate and the rest in the
// instantiation class, never at once, so the instance needs no synchronisation of its own.
#pragma once

#include "converter/converter.h"
#include "core/effect_core.h"
#include "lv2/atom_sequence.h"
#include "lv2/port_layout.h"
#include "message_sink.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>

class Lv2Effect final : private EffectOutput, private MessageSink {
public:
    // The instance for a host's sample rate; `map` gives the URIDs of the MIDI ports.
    Lv2Effect(double sampleRate, const LV2_URID_Map& map);
    Lv2Effect(const Lv2Effect&) = delete;
    Lv2Effect& operator=(const Lv2Effect&) = delete;

    // False for a sample rate that is not a positive finite number.
    static bool acceptsSampleRate(double sampleRate);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t frames);
    void deactivate();

    float parameterValue(Parameter parameter) const {
        return core_.storedValue(indexOf(parameter));
    }
    const Engine& engine() const { return converter_.engine; }
    const TLFO& oscillator() const { return converter_.lfo; }
    // Messages that did not fit into the host's output buffer.
    uint64_t droppedMessages() const { return droppedMessages_; }

private:
    void takeHostControls();
    void writeAllNotesOff();

    // EffectOutput: the sample rate in single precision, as the VST build has it.
    double sampleRate() const override;
    void sendAllNotesOff() override;

    // The engine's messages.
    void send(const EngineMessage& message) override;
    // The core keeps the output value; run reads it for the output port.
    void setOutputValue(float) override {}

    const double sampleRate_;
    lv2_atoms::Urids urids_;

    // An LV2 host routes MIDI itself: the converter has no devices.
    Converter converter_;
    ConverterDevice device_{kConverterTable, converter_};
    EffectCore core_{device_, *this, lv2_ports::kControlCount};

    // The host's buffers.
    const float* audioInput_ = nullptr;
    const LV2_Atom_Sequence* midiInput_ = nullptr;
    LV2_Atom_Sequence* midiOutput_ = nullptr;
    float* output_ = nullptr;
    std::array<const float*, lv2_ports::kControlCount> controls_{};

    // The value of each control that was last applied: a control takes effect when the host
    // changes it, so that a MIDI controller's value holds until then.
    std::array<float, lv2_ports::kControlCount> appliedControls_{};
    std::array<bool, lv2_ports::kControlCount> controlApplied_{};

    lv2_atoms::SequenceWriter writer_;
    // Frames of the block being run; 0 outside run.
    uint32_t blockFrames_ = 0;
    // All-notes-off asked for outside a block with a frame, which alone can carry it.
    bool notesOffPending_ = false;
    uint64_t droppedMessages_ = 0;
};
