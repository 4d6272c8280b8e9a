// A device made of a table of ParameterRow<State> and the state its rules act on: the parameter
// requests go to the rows. The state adds the MIDI control beyond the parameters and the audio,
// as `void controlMessage(uint8_t, uint8_t, uint8_t)`, `void prepare(double sampleRate)` and
// `void process(const float*, int32_t, MessageSink&) noexcept`.
#pragma once

#include "core/device.h"

#include <array>
#include <cstddef>
#include <span>

template <typename State> class TableDevice : public Device {
public:
    using Row = ParameterRow<State>;

    // Both outlive the device.
    template <std::size_t count>
    TableDevice(const std::array<Row, count>& rows, State& state) noexcept
        : rows_(rows), state_(state) {
        static_assert(count > 0 && count <= kMostParameters);
    }

    ParameterTableView table() const override { return ParameterTableView(rows_); }
    void prepare(double sampleRate) override { state_.prepare(sampleRate); }
    void apply(int32_t index, float value, ParameterContext& context) override {
        const Row& row = rows_[static_cast<size_t>(index)];
        if (row.apply != nullptr) {
            row.apply(row, state_, context, value);
        }
    }
    float read(int32_t index, const ParameterContext& context) const override {
        const Row& row = rows_[static_cast<size_t>(index)];
        return row.read(row, state_, context);
    }
    void show(int32_t index, const ParameterContext& context, char separator,
              DisplayText& out) const override {
        const Row& row = rows_[static_cast<size_t>(index)];
        row.show(row, state_, context, separator, out);
    }
    void controlMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
        state_.controlMessage(status, data1, data2);
    }
    void process(const float* input, int32_t frames, MessageSink& sink) noexcept override {
        state_.process(input, frames, sink);
    }

    State& state() noexcept { return state_; }
    const State& state() const noexcept { return state_; }

private:
    std::span<const Row> rows_;
    State& state_;
};
