// What every consumer knows of one parameter of a device, in the units its users see: the
// symbol (LV2 ports, the command line), the name and label a VST 2.x host shows, the plain unit
// and bounds, the value a fresh program holds, and the mapping between the host's 0..1 value and
// the plain value. A device's table is an array of ParameterRow (below), which adds the rules
// that bring a value into effect, read it back and write its text; the generic consumers (the
// effect core, the LV2 description, the command line, every binding) see only this part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Host text limits, not counting the terminating zero.
inline constexpr int32_t kNameTextLimit = 35;
inline constexpr int32_t kLabelTextLimit = 23;

// A value text as it is built: far longer than a host will receive.
using DisplayText = std::array<char, 64>;

// The unit of a plain value. Each unit's symbol and the spellings people write for it are in
// parameters/units.h.
enum class Unit : uint8_t {
    none,
    hertz,
    percent,
    milliseconds,
    seconds,
    semitones,
    // A MIDI note number, written as a number or a note name ("C3").
    midiNote,
    // A MIDI channel 1 to 16.
    channel,
};

// How the host value v in 0..1 becomes the plain value p, and back. Each kind's forward and
// inverse are written once, in parameters/parameter_mapping.h.
enum class Mapping : uint8_t {
    // p = lower + v × (upper - lower).
    linear,
    // p = lower + Round(v × (upper - lower)): one step per unit.
    stepped,
    // Messages per second, 1 / ((1 - v^(1/128)) × 128); v = 1 (a message on every sample) is
    // the upper bound.
    messageRate,
    // p = Round(v² × upper).
    squared,
    // Hertz, (v + 10^-24)^6 × sr / 2: the bounds are fractions of the sample rate.
    fractionOfSampleRate,
    // p = Round(v × (count - 1)), the index of one of `choices`.
    choice,
    // p = 0 or 1: on above one half.
    toggle,
};

enum ParameterFlag : uint8_t {
    kNoFlags = 0,
    // The effect writes it (the last output value); a host only reads it.
    kOutputOnly = 1 << 0,
    // Applying it may open or close a device, which MIDI control on the audio thread must not:
    // a value that MIDI sets is carried out later on a host thread.
    kOpensDevice = 1 << 1,
    // A named value is shown with its number, as "[10] Pan".
    kNumberedNames = 1 << 2,
};

struct ParameterDescription {
    // The parameter's index in the host's parameter interface: row i of a table has index i.
    int32_t index;
    // Letters, digits and "_": the LV2 port symbol and the command line's short name.
    const char* symbol;
    // The name and the unit label a VST 2.x host shows, exactly.
    const char* name;
    const char* label;
    // Another spelling of the name that people write ("note polyphony"), or null.
    const char* alsoWritten;
    Unit unit;
    Mapping mapping;
    // Plain bounds; for fractionOfSampleRate, fractions of the sample rate.
    double lower;
    double upper;
    // The host value of a fresh program. It stays the stored 0..1 value, which hosts and stored
    // programs see: a stepped default between two steps (a note threshold of 0.2) has no plain
    // value that gives it back.
    float hostDefault;
    // The texts of a choice or a toggle, index by index; empty for a number.
    std::span<const char* const> choices;
    // The same choices in full words, as people write them ("square" for "sqr"); empty where the
    // texts are words already.
    std::span<const char* const> choiceWords;
    // The name of one whole plain value where it has one ("mono", a controller's name), else
    // null; null for a row without named values.
    const char* (*valueName)(int32_t plain);
    uint8_t flags;

    bool has(ParameterFlag flag) const noexcept { return (flags & flag) != 0; }
};

// The descriptions of a table's rows, whatever the device: row i is the parameter of index i.
class ParameterTableView {
public:
    template <typename Row>
    explicit ParameterTableView(std::span<const Row> rows) noexcept
        : first_(reinterpret_cast<const char*>(&rows.front().description)),
          count_(static_cast<int32_t>(rows.size())), stride_(sizeof(Row)) {}

    int32_t size() const noexcept { return count_; }
    const ParameterDescription& operator[](int32_t index) const noexcept {
        return *reinterpret_cast<const ParameterDescription*>(first_ + index * stride_);
    }
    bool contains(int32_t index) const noexcept { return index >= 0 && index < count_; }

private:
    const char* first_;
    int32_t count_;
    std::ptrdiff_t stride_;
};

// What the rules of a device's table may ask of the effect that owns the stored values.
class ParameterContext {
public:
    // The stored host value of a parameter, and a change of it that the current program does not
    // take over (a value that application limits).
    virtual float storedValue(int32_t index) const = 0;
    virtual void setStoredValue(int32_t index, float value) = 0;
    virtual double sampleRate() const = 0;
    // True while every value is applied again on resume.
    virtual bool resuming() const = 0;
    // Ends every sounding note on every channel, wherever the binding sends messages.
    virtual void sendAllNotesOff() = 0;
    // Applies a parameter again from its stored value, as a host setting it would (the current
    // program takes it over).
    virtual void reapply(int32_t index) = 0;

protected:
    ~ParameterContext() = default;
};

// One row of a device's table: the description and the rules over the device's state.
template <typename State> struct ParameterRow {
    // Brings the stored host value `value` into effect. Null for a value nothing applies.
    using Apply = void (*)(const ParameterRow& row, State& state, ParameterContext& context,
                           float value);
    // The host value in effect, before it is limited to 0..1.
    using Read = float (*)(const ParameterRow& row, const State& state,
                           const ParameterContext& context);
    // The value text, with `separator` as the decimal separator.
    using Show = void (*)(const ParameterRow& row, const State& state,
                          const ParameterContext& context, char separator, DisplayText& out);

    ParameterDescription description;
    Apply apply;
    Read read;
    Show show;
};
