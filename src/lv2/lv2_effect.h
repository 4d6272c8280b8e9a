// One instance of the LV2 build: the conversion engine and its oscillator behind LV2 ports. The
// host's control ports set the parameters in the units that the port layout gives them, incoming
// MIDI remote-controls the effect as in the VST build, and every message of the engine goes into
// the MIDI output sequence at the frame where the engine produced it.
//
// Threads: LV2 calls run on the audio thread and activate, deactivate and the rest in the
// instantiation class, never at once, so the instance needs no synchronisation of its own.
#pragma once

#include "engine/engine.h"
#include "engine_target/engine_target.h"
#include "lfo/lfo.h"
#include "lv2/atom_sequence.h"
#include "lv2/port_layout.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_target.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>

class Lv2Effect final : private MessageSink, private EngineTarget {
public:
    static constexpr int32_t kChannelCount = 16;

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

    float parameterValue(Parameter parameter) const { return values_[indexOf(parameter)]; }
    const Engine& engine() const { return engine_; }
    const TLFO& oscillator() const { return lfo_; }
    // Messages that did not fit into the host's output buffer.
    uint64_t droppedMessages() const { return droppedMessages_; }

private:
    void takeHostControls();
    void handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2);
    void storeAndApply(Parameter parameter, float value);
    void applyParameter(Parameter parameter);
    void writeAllNotesOff();

    // The engine's messages.
    void send(const EngineMessage& message) override;
    void meter(float pacedValue) override;

    // What the parameter table drives beyond the engine and the oscillator.
    float storedValue(Parameter parameter) const override;
    void setStoredValue(Parameter parameter, float value) override;
    float sampleRate() const override;
    bool resuming() const override;
    void sendAllNotesOff() override;
    // An LV2 host routes MIDI itself: there are no devices.
    uint32_t deviceCount(DeviceSide) const override { return 0; }
    uint32_t device(DeviceSide) const override { return 0; }
    void selectDevice(DeviceSide, uint32_t) override {}
    void deviceName(DeviceSide, char* text, std::size_t size) const override;
    bool deviceEnabled(DeviceSide) const override { return false; }
    void setDeviceEnabled(DeviceSide, bool) override {}

    const double sampleRate_;
    lv2_atoms::Urids urids_;

    TLFO lfo_;
    Engine engine_{lfo_};
    std::array<float, kParameterCount> values_{};
    bool resuming_ = false;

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
    // All-notes-off asked for outside run, which alone can write to the output.
    bool notesOffPending_ = false;
    uint64_t droppedMessages_ = 0;
};
