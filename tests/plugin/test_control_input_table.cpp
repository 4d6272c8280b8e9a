// Every kind of MIDI message through both roads into the effect: host event lists and short
// messages at the hardware input. Each case compares what the effect shows after the message with
// what it showed before, changed only as the message's rule says.
#include "converter/parameter.h"
#include "plugin/test_control_input_observation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>

namespace control_input_test {
namespace {

constexpr double kSampleRate = 44100.0;
// Half of the last decimal of a value text, and a little for single precision.
constexpr double kFrequencyTextTolerance = 0.0051;
constexpr double kPhaseTextTolerance = 0.000051;

// A quarter of 440 × 2^((n - 57) / 12) Hz, worked out to 15 digits.
double tunedFrequency(int note) {
    constexpr std::pair<int, double> kFrequencies[] = {
        {0, 4.08789945782185},  {45, 55.0},  {48, 65.4063913251497},  {57, 110.0},
        {60, 130.812782650299}, {69, 220.0}, {119, 3951.06641004899},
    };
    for (const auto& [tuned, frequency] : kFrequencies) {
        if (tuned == note) {
            return frequency;
        }
    }
    ADD_FAILURE() << "no frequency worked out for note " << note;
    return 0.0;
}

float controllerValue(uint8_t data2) {
    return static_cast<float>(std::min<int>(data2, 127) / 127.0);
}

enum class Effect { none, maskOff, maskOn, restart, reset, parameter };

// For a restart whose note leaves the frequency as it was.
constexpr int kUntuned = -1;

struct ControlCase {
    std::string name;
    std::vector<MidiBytes> messages;
    Effect effect;
    // A pitch class, a controller number, or for a restart the note that tunes the oscillator.
    int target = 0;
};

// clang-format off
const ControlCase kCases[] = {
    // name                         messages, in order               effect             target
    {"note_off_ch1_61",             {{0x80, 61, 64}},                Effect::maskOff,   1},
    {"note_off_ch16_0",             {{0x8F, 0, 0}},                  Effect::maskOff,   0},
    {"note_off_ch7_127",            {{0x86, 127, 100}},              Effect::maskOff,   7},
    {"note_on_ch1_60",              {{0x90, 60, 127}},               Effect::restart,   60},
    {"note_on_ch1_57_velocity_0",   {{0x90, 57, 0}},                 Effect::restart,   57},
    {"note_on_ch1_69",              {{0x90, 69, 100}},               Effect::restart,   69},
    {"note_on_ch1_0",               {{0x90, 0, 1}},                  Effect::restart,   0},
    {"note_on_ch1_119",             {{0x90, 119, 1}},                Effect::restart,   119},
    {"note_on_ch1_120",             {{0x90, 120, 64}},               Effect::restart,   kUntuned},
    {"note_on_ch1_255",             {{0x90, 255, 64}},               Effect::restart,   kUntuned},
    {"note_on_ch1_45_then_120",     {{0x90, 45, 1}, {0x90, 120, 1}}, Effect::restart,   45},
    {"note_on_ch2_62",              {{0x91, 62, 100}},               Effect::maskOn,    2},
    {"note_on_ch2_62_velocity_0",   {{0x91, 62, 0}},                 Effect::maskOff,   2},
    {"note_on_ch16_71",             {{0x9F, 71, 1}},                 Effect::maskOn,    11},
    {"note_on_ch9_127",             {{0x98, 127, 127}},              Effect::maskOn,    7},
    {"note_on_then_off_ch3_64",     {{0x92, 64, 90}, {0x82, 64, 0}}, Effect::maskOff,   4},
    {"note_off_then_on_ch1_ch4_65", {{0x80, 65, 0}, {0x93, 65, 9}},  Effect::maskOn,    5},
    {"cc123_ch1",                   {{0xB0, 123, 0}},                Effect::reset},
    {"cc123_ch16_value_127",        {{0xBF, 123, 127}},              Effect::reset},
    {"cc7_127",                     {{0xB0, 7, 127}},                Effect::parameter, 7},
    {"cc7_200",                     {{0xB0, 7, 200}},                Effect::parameter, 7},
    {"cc7_255_ch12",                {{0xBB, 7, 255}},                Effect::parameter, 7},
    {"cc6_64",                      {{0xB0, 6, 64}},                 Effect::parameter, 6},
    {"cc6_128_ch3",                 {{0xB2, 6, 128}},                Effect::parameter, 6},
    {"cc0_0_ch2",                   {{0xB1, 0, 0}},                  Effect::parameter, 0},
    {"cc34_127_ch6",                {{0xB5, 34, 127}},               Effect::parameter, 34},
    {"cc7_10_then_20",              {{0xB0, 7, 10}, {0xB3, 7, 20}},  Effect::parameter, 7},
    {"cc40",                        {{0xB0, 40, 127}},               Effect::none},
    {"cc255",                       {{0xB0, 255, 127}},              Effect::none},
    {"data_byte_3c",                {{0x3C, 0x40, 0x7F}},            Effect::none},
    {"data_bytes_of_cc7",           {{0x07, 0x7F, 0x00}},            Effect::none},
    {"data_byte_7f",                {{0x7F, 0x07, 0x7F}},            Effect::none},
    {"poly_aftertouch_60",          {{0xA0, 60, 100}},               Effect::none},
    {"program_change_5",            {{0xC0, 5, 0}},                  Effect::none},
    {"channel_pressure_100",        {{0xD0, 100, 0}},                Effect::none},
    {"pitch_wheel_centre",          {{0xE0, 0, 64}},                 Effect::none},
    {"system_exclusive_start",      {{0xF0, 0x7D, 0x01}},            Effect::none},
    {"song_position",               {{0xF2, 7, 100}},                Effect::none},
    {"timing_clock",                {{0xF8, 0, 0}},                  Effect::none},
    {"system_reset",                {{0xFF, 0, 0}},                  Effect::none},
};
// clang-format on

std::string hex(uint8_t byte) {
    std::ostringstream text;
    text << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << int{byte};
    return text.str();
}

// Every controller number, each on another channel: 0 to 34 set their parameter, 123 resets the
// oscillator, the others do nothing.
std::vector<ControlCase> everyController() {
    std::vector<ControlCase> cases;
    for (int number = 0; number < 128; ++number) {
        const auto status = static_cast<uint8_t>(0xB0 + number % 16);
        const Effect effect = number == 123                          ? Effect::reset
                              : number <= indexOf(Parameter::output) ? Effect::parameter
                                                                     : Effect::none;
        cases.push_back({"cc" + std::to_string(number) + "_status_" + hex(status),
                         {{status, static_cast<uint8_t>(number), 100}},
                         effect,
                         number});
    }
    return cases;
}

// Every status byte of the kinds that do nothing, with data bytes that would play note 60 or set
// parameter 30 if they were taken for a note or a controller.
std::vector<ControlCase> everyIgnoredStatus() {
    std::vector<ControlCase> cases;
    for (int status = 0xA0; status <= 0xFF; ++status) {
        if ((status & 0xF0) == 0xB0) {
            continue;
        }
        const auto byte = static_cast<uint8_t>(status);
        cases.push_back({"status_" + hex(byte), {{byte, 60, 100}}, Effect::none});
        cases.push_back({"status_" + hex(byte) + "_cc30", {{byte, 30, 127}}, Effect::none});
    }
    return cases;
}

// Every channel of the note messages.
std::vector<ControlCase> everyNoteChannel() {
    std::vector<ControlCase> cases;
    for (int channel = 0; channel < 16; ++channel) {
        const auto noteOff = static_cast<uint8_t>(0x80 + channel);
        const auto noteOn = static_cast<uint8_t>(0x90 + channel);
        const auto note = static_cast<uint8_t>(48 + channel);
        cases.push_back(
            {"note_off_status_" + hex(noteOff), {{noteOff, note, 64}}, Effect::maskOff, note % 12});
        cases.push_back({"note_on_status_" + hex(noteOn),
                         {{noteOn, note, 64}},
                         channel == 0 ? Effect::restart : Effect::maskOn,
                         channel == 0 ? note : note % 12});
    }
    return cases;
}

std::vector<ControlCase> allCases() {
    std::vector<ControlCase> cases(std::begin(kCases), std::end(kCases));
    for (auto more : {everyController(), everyIgnoredStatus(), everyNoteChannel()}) {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

Observation expectedAfter(const Observation& before, const ControlCase& control) {
    Observation after = before;
    switch (control.effect) {
    case Effect::none:
        break;
    case Effect::maskOff:
    case Effect::maskOn:
        after.mask[control.target] = control.effect == Effect::maskOn ? 1.0f : 0.0f;
        break;
    case Effect::restart:
        after.emitted = 0.0f;
        if (control.target != kUntuned) {
            after.frequency = tunedFrequency(control.target);
        }
        break;
    case Effect::reset:
        after.emitted = 0.0f;
        after.phase = 0.5;
        break;
    case Effect::parameter: {
        const float value = controllerValue(control.messages.back()[2]);
        after.program[control.target] = value;
        if (control.target != indexOf(Parameter::output)) {
            after.stored[control.target] = value;
        }
        break;
    }
    }
    return after;
}

void PrintTo(const ControlCase& control, std::ostream* out) {
    *out << control.name;
}

class ControlTable : public testing::TestWithParam<std::tuple<ControlCase, Road>> {
protected:
    void SetUp() override {
        effect.openInput();
        watchTheOscillator(effect);
    }

    // The state before the message must differ from the one the message brings about, or the
    // case could not fail.
    void prepareFor(const ControlCase& control) {
        if (control.effect == Effect::maskOff || control.effect == Effect::maskOn) {
            effect.set(indexOf(scaleNoteOf(control.target)),
                       control.effect == Effect::maskOn ? 0.0f : 1.0f);
        } else if (control.effect == Effect::parameter) {
            // Both values keep the input open and the oscillator running.
            const float value = controllerValue(control.messages.back()[2]);
            effect.set(control.target, value == 1.0f ? 0.75f : 1.0f);
        }
    }

    void send(const ControlCase& control, Road road) {
        if (road == Road::hostEvents) {
            effect.sendEvents(control.messages);
            return;
        }
        for (const MidiBytes& bytes : control.messages) {
            ASSERT_TRUE(effect.deliver(bytes));
        }
    }

    EffectOnFakePorts effect;
};

TEST_P(ControlTable, ChangesOnlyWhatTheMessageStandsFor) {
    const auto& [control, road] = GetParam();
    prepareFor(control);
    const Observation before = observe(effect);
    if (control.effect != Effect::parameter) {
        ASSERT_EQ(before.emitted, 1.0f) << "the oscillator runs at full level";
        ASSERT_EQ(before.frequency, 0.0) << "and stands still";
    }

    send(control, road);
    const Observation after = observe(effect);
    const Observation expected = expectedAfter(before, control);

    EXPECT_EQ(after.stored, expected.stored);
    EXPECT_EQ(after.program, expected.program);
    if (control.effect == Effect::parameter) {
        // What else a parameter changes is the business of its application.
        return;
    }
    EXPECT_EQ(after.mask, expected.mask);
    EXPECT_EQ(after.emitted, expected.emitted);
    EXPECT_NEAR(after.frequency, expected.frequency, kFrequencyTextTolerance);
    // A restart lets the phase run on from where it was; the one sample processed since has
    // moved it by at most one step at the new frequency.
    EXPECT_NEAR(after.phase, expected.phase,
                expected.frequency / kSampleRate + kPhaseTextTolerance);
}

std::string caseName(const testing::TestParamInfo<std::tuple<ControlCase, Road>>& info) {
    const auto& [control, road] = info.param;
    return control.name + (road == Road::hostEvents ? "_host_events" : "_input_port");
}

INSTANTIATE_TEST_SUITE_P(BothRoads, ControlTable,
                         testing::Combine(testing::ValuesIn(allCases()),
                                          testing::Values(Road::hostEvents, Road::inputPort)),
                         caseName);

} // namespace
} // namespace control_input_test
