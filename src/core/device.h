// What the effect core needs of a device: its table, the rules of its rows over its own state,
// the MIDI control it answers beyond its parameters, and its audio processing. A device is its
// parameter table, its engine and its programs; TableDevice (core/table_device.h) makes one of a
// table of ParameterRow<State> and the state they act on.
#pragma once

#include "message_sink.h"
#include "parameters/parameter_description.h"

#include <cstdint>

// A device's table has at most this many rows.
inline constexpr int32_t kMostParameters = 64;

class Device {
public:
    virtual ParameterTableView table() const = 0;

    // Called before every application of a value, with the binding's sample rate: what follows
    // the sample rate catches up here.
    virtual void prepare(double sampleRate) = 0;
    // Brings the stored host value of one parameter into effect (the row's rule).
    virtual void apply(int32_t index, float value, ParameterContext& context) = 0;
    // The host value in effect, before it is limited to 0..1.
    virtual float read(int32_t index, const ParameterContext& context) const = 0;
    virtual void show(int32_t index, const ParameterContext& context, char separator,
                      DisplayText& out) const = 0;

    // A MIDI message that sets no parameter (anything but a controller of a parameter's index):
    // notes, other controllers. The device may answer it or pass it over.
    virtual void controlMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;

    // Runs `frames` samples (at least 1) of the first input channel; every message goes to `sink`.
    // On the audio thread; allocates nothing, takes no lock.
    virtual void process(const float* input, int32_t frames, MessageSink& sink) noexcept = 0;

protected:
    ~Device() = default;
};
