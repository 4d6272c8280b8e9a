// One instance of an LV2 bundle: the effect core over the bundle's device behind LV2 ports. The
// host's control ports carry the parameters in their plain units, which the table turns into the
// core's values; incoming MIDI goes to the core as in the VST build; every message of the device
// goes into the MIDI output sequence at the frame where the device produced it.
//
// Threads: LV2 calls run on the audio thread and activate, deactivate and the rest in the
// instantiation class, never at once, so the instance needs no synchronisation of its own.
#pragma once

#include "core/effect_core.h"
#include "lv2/atom_sequence.h"
#include "lv2/lv2_device.h"
#include "message_sink.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>

// The device of one instance, made before and ended after the core that acts on it.
class Lv2DeviceInstance {
protected:
    explicit Lv2DeviceInstance(const Lv2Device& kind) : kind_(kind), device_(*kind.create()) {}
    ~Lv2DeviceInstance() { kind_.destroy(&device_); }
    Lv2DeviceInstance(const Lv2DeviceInstance&) = delete;
    Lv2DeviceInstance& operator=(const Lv2DeviceInstance&) = delete;

    const Lv2Device& kind_;
    Device& device_;
};

class Lv2DeviceEffect : private Lv2DeviceInstance, private EffectOutput, private MessageSink {
public:
    // The instance for a host's sample rate; `map` gives the URIDs of the MIDI ports.
    Lv2DeviceEffect(double sampleRate, const LV2_URID_Map& map, const Lv2Device& device);
    virtual ~Lv2DeviceEffect() = default;

    // False for a sample rate that is not a positive finite number.
    static bool acceptsSampleRate(double sampleRate);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t frames);
    void deactivate();

    float storedValue(int32_t index) const { return core_.storedValue(index); }
    // Messages that did not fit into the host's output buffer.
    uint64_t droppedMessages() const { return droppedMessages_; }

protected:
    Device& device() { return device_; }
    const Device& device() const { return device_; }

private:
    void takeHostControls();
    void writeAllNotesOff();

    // EffectOutput: the sample rate in single precision, as the VST build has it.
    double sampleRate() const override;
    void sendAllNotesOff() override;

    // The device's messages.
    void send(const EngineMessage& message) override;
    // The core keeps the output value; run reads it for the output port.
    void setOutputValue(float) override {}

    const double sampleRate_;
    lv2_atoms::Urids urids_;

    EffectCore core_;

    // The host's buffers.
    const float* audioInput_ = nullptr;
    const LV2_Atom_Sequence* midiInput_ = nullptr;
    LV2_Atom_Sequence* midiOutput_ = nullptr;
    float* output_ = nullptr;
    std::array<const float*, kMostParameters> controls_{};

    // The value of each control that was last applied: a control takes effect when the host
    // changes it, so that a MIDI controller's value holds until then.
    std::array<float, kMostParameters> appliedControls_{};
    std::array<bool, kMostParameters> controlApplied_{};

    lv2_atoms::SequenceWriter writer_;
    // Frames of the block being run; 0 outside run.
    uint32_t blockFrames_ = 0;
    // All-notes-off asked for outside a block with a frame, which alone can carry it.
    bool notesOffPending_ = false;
    uint64_t droppedMessages_ = 0;
};
