// The converter: vorbel's device. Its state is the conversion engine with its oscillator and,
// where the binding has them, the hardware MIDI devices; its table (kConverterTable) says how each
// of its 35 parameters is shown, mapped and applied. TableDevice<Converter> puts both behind the
// effect core.
#pragma once

#include "converter/parameter.h"
#include "core/midi_devices.h"
#include "core/table_device.h"
#include "engine/engine.h"
#include "lfo/lfo.h"
#include "message_sink.h"
#include "parameters/parameter_description.h"

#include <array>
#include <cstdint>

struct Converter {
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // A new host sample rate reaches the oscillator with the next value applied.
    void prepare(double sampleRate);
    // Notes on channel 1 restart the oscillator and tune it to a quarter of the note's pitch;
    // notes on the other channels and note-offs switch the scale mask; controller 123 resets the
    // oscillator.
    void controlMessage(uint8_t status, uint8_t data1, uint8_t data2);
    void process(const float* input, int32_t frames, MessageSink& sink) noexcept {
        engine.process(input, frames, sink);
    }

    // The frequency of a note 0 to 119 (57 is 440 Hz), -1 for any other.
    static float noteToFrequency(float note);

    TLFO lfo;
    Engine engine{lfo};
    // Null where the binding has no devices.
    MidiDevices* devices = nullptr;
};

using ConverterRow = ParameterRow<Converter>;
using ConverterDevice = TableDevice<Converter>;

extern const std::array<ConverterRow, kParameterCount> kConverterTable;

// A new converter device for a binding, and its end; on a host thread. Every new one draws its
// oscillator's noise from a seed of its own, and drives the binding's MIDI devices where there
// are some.
Device* createConverterDevice();
Device* createConverterDevice(MidiDevices& devices);
void destroyConverterDevice(Device* device);

inline const ParameterDescription& descriptionOf(Parameter parameter) {
    return kConverterTable[static_cast<size_t>(indexOf(parameter))].description;
}

// The table's descriptions, for the consumers that need no rules.
inline ParameterTableView converterTable() {
    return ParameterTableView(std::span<const ConverterRow>(kConverterTable));
}
