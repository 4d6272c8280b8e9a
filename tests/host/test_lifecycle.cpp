// What a host sees of the effect's life: the callbacks of construction, switching off and on,
// program changes, closing, and two instances side by side.
#include "converter/parameter.h"
#include "host/host_helpers.h"

#include <string>
#include <utility>

namespace vorbel::test {
namespace {

using OpcodeAndValue = std::pair<int32_t, intptr_t>;

std::vector<OpcodeAndValue> opcodesAndValues(const std::vector<HostCall>& calls) {
    std::vector<OpcodeAndValue> result;
    for (const HostCall& call : calls) {
        result.emplace_back(call.opcode, call.value);
    }
    return result;
}

void appendProcessEvents(std::vector<OpcodeAndValue>& calls, int count) {
    calls.insert(calls.end(), static_cast<size_t>(count), {vst::audioMasterProcessEvents, 0});
}

// Applying the default values of a program from a state in which MIDI channel 0 is in use: the
// channel (parameter 1) is already in use and sends nothing; the status mode (2) sends one burst
// and a second one through the channel it applies again; polyphony (9), input device (30) and
// output device (32) send one each. Five bursts of sixteen deliveries.
constexpr int kBurstsPerApplication = 5;
constexpr int kDeliveriesPerApplication = kBurstsPerApplication * 16;

std::vector<float> readBackAll(const PluginInstance& instance) {
    std::vector<float> values;
    for (int32_t i = 0; i < kParameterCount; ++i) {
        values.push_back(instance.get(i));
    }
    return values;
}

TEST(Construction, VersionFirstThenTwoApplicationsAroundOneRequestForMidi) {
    RecordingHost host;
    ASSERT_NE(host.open(builtLibrary().entry()), nullptr);

    // Program 0 is applied by its selection and again by the resume that asks for MIDI.
    std::vector<OpcodeAndValue> expected = {{vst::audioMasterVersion, 0}};
    appendProcessEvents(expected, kDeliveriesPerApplication);
    expected.emplace_back(vst::audioMasterWantMidi, 1);
    appendProcessEvents(expected, kDeliveriesPerApplication);
    EXPECT_EQ(opcodesAndValues(host.calls()), expected);
    EXPECT_EQ(bytesOf(host.midi()), allNotesOffBursts(2 * kBurstsPerApplication));
}

class Lifecycle : public HostedPlugin {};

TEST_F(Lifecycle, SwitchingOffChangesNothing) {
    plugin.selectProgram(4);
    plugin.set(indexOf(Parameter::midiChannel), 0.4f);
    plugin.set(indexOf(Parameter::envelopeAttack), 0.3f);
    const std::vector<float> before = readBackAll(plugin);
    plugin.host.clearRecords();

    EXPECT_EQ(plugin.host.dispatch(vst::effMainsChanged, 0, 0), 0);
    EXPECT_TRUE(plugin.host.calls().empty());
    EXPECT_EQ(readBackAll(plugin), before);
    EXPECT_EQ(plugin.host.dispatch(vst::effGetProgram), 4);
}

TEST_F(Lifecycle, SwitchingOnAsksForMidiOnceMoreAndAppliesEveryValueAgain) {
    plugin.selectProgram(5);
    plugin.set(indexOf(Parameter::midiChannel),
               0.27f); // channel Round(4.05) = 4, which the resume finds in use
    plugin.set(indexOf(Parameter::statusMode), 0.25f);
    plugin.set(indexOf(Parameter::lfoAmplitude), 0.4f);
    const std::vector<float> before = readBackAll(plugin);
    plugin.host.clearRecords();

    EXPECT_EQ(plugin.host.dispatch(vst::effMainsChanged, 0, 1), 0);
    std::vector<OpcodeAndValue> expected = {{vst::audioMasterWantMidi, 1}};
    appendProcessEvents(expected, kDeliveriesPerApplication);
    EXPECT_EQ(opcodesAndValues(plugin.host.calls()), expected);
    EXPECT_EQ(readBackAll(plugin), before);
    EXPECT_EQ(plugin.host.dispatch(vst::effGetProgram), 5);
}

std::vector<int> noteOnVelocities(const std::vector<StampedMidi>& midi) {
    std::vector<int> velocities;
    for (const StampedMidi& message : midi) {
        if ((message.bytes[0] & 0xF0) == 0x90) {
            velocities.push_back(message.bytes[2]);
        }
    }
    return velocities;
}

TEST_F(Lifecycle, SwitchingOnAppliesTheValuesThatWereReadBack) {
    plugin.set(indexOf(Parameter::statusMode), 1.0f);
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    // Velocity Round(v x 126) + 1 with v x 127 = 64.4: Round(63.89) + 1 = 65. Read back, v
    // becomes 64/127, which gives Round(63.496) + 1 = 64.
    plugin.set(indexOf(Parameter::noteVelocity), 64.4f / 127);
    const auto loud = noteOnVelocities(plugin.feed(steady(0.8f, 300)));
    ASSERT_FALSE(loud.empty());
    EXPECT_EQ(loud, std::vector<int>(loud.size(), 65));

    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::noteVelocity)), 64.0f / 127);
    plugin.switchOn();
    const auto quieter = noteOnVelocities(plugin.feed(steady(0.5f, 300)));
    ASSERT_FALSE(quieter.empty());
    EXPECT_EQ(quieter, std::vector<int>(quieter.size(), 64));
}

// lfo freq 0.5 gives 0.5^6 x sr / 2 = sr / 128: the phase moves by 1/128 of a cycle per sample.
void runOscillator(const PluginInstance& instance) {
    instance.set(indexOf(Parameter::lfoAmplitude), 0.5f);
    instance.set(indexOf(Parameter::lfoFrequency), 0.5f);
}

TEST_F(Lifecycle, SwitchingOnLeavesTheOscillatorPhaseRunningWhileAProgramChangeSetsIt) {
    runOscillator(plugin);
    plugin.feed(steady(0.0f, 16));
    plugin.switchOn();
    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::lfoPhase)), 0.5f + 16.0f / 128)
        << "the phase ran on from 0.5";
    plugin.selectProgram(0);
    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::lfoPhase)), 0.5f) << "the program's phase";
}

// Neither switching off nor switching on restarts the envelope, the pacing or the oscillator: an
// instance that is switched off and on in the middle of the audio sends what one left alone sends.
TEST_F(Lifecycle, SwitchingOffAndOnLeavesTheConversionRunning) {
    PluginInstance untouched;
    ASSERT_TRUE(untouched.opened());
    for (const PluginInstance* instance : {&plugin, &untouched}) {
        runOscillator(*instance);
        instance->set(indexOf(Parameter::resolution), 0.999f);
    }
    const std::vector<float> first = steady(0.3f, 700);
    const std::vector<float> second = concatenated(steady(0.6f, 500), steady(0.0f, 500));
    std::vector<StampedMidi> switched = plugin.feed(first);
    plugin.switchOff();
    plugin.switchOn();
    const auto afterSwitching = plugin.feed(second);
    switched.insert(switched.end(), afterSwitching.begin(), afterSwitching.end());

    const std::vector<StampedMidi> expected = untouched.feed(concatenated(first, second));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(switched, expected);
}

std::vector<int64_t> stampsOf(const std::vector<StampedMidi>& midi) {
    std::vector<int64_t> stamps;
    for (const StampedMidi& message : midi) {
        stamps.push_back(message.sample);
    }
    return stamps;
}

TEST_F(Lifecycle, NewSampleRateReachesThePacingWhenSwitchedOn) {
    plugin.setSampleRate(48000.0f);
    // Resolution 0.99 at 44100 Hz: 443.20 samples per message, one message every ceil + 1 = 445
    // samples, the first on sample 444.
    EXPECT_EQ(stampsOf(plugin.feed(steady(0.0f, 1400))), (std::vector<int64_t>{444, 889, 1334}));
    plugin.switchOn();
    // At 48000 Hz: 482.39 samples per message, every 484 samples from the last message on.
    EXPECT_EQ(stampsOf(plugin.feed(steady(0.0f, 1400))), (std::vector<int64_t>{1818, 2302, 2786}));
}

TEST_F(Lifecycle, NewSampleRateReachesTheOscillatorWhenSwitchedOn) {
    runOscillator(plugin);
    plugin.setSampleRate(48000.0f);
    plugin.switchOn();
    // The frequency, sr / 128, and the oscillator's own rate both follow: still 1/128 of a cycle
    // per sample.
    plugin.feed(steady(0.0f, 16));
    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::lfoPhase)), 0.5f + 16.0f / 128);
}

TEST_F(Lifecycle, NewSampleRateReachesTheEnvelopeWhenSwitchedOn) {
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.setSampleRate(48000.0f);
    plugin.switchOn();
    const std::vector<float> input = concatenated(steady(0.8f, 600), steady(0.0f, 600));

    rules::Engine at48000({.resolution = 1.0f, .sampleRate = 48000.0});
    const auto expected = rules::continuousMessages(at48000, input, [](float value) {
        return MidiBytes{0xB0, 0, static_cast<uint8_t>(rules::truncated(value, 127))};
    });
    rules::Engine at44100({.resolution = 1.0f});
    ASSERT_NE(expected, rules::continuousMessages(at44100, input, [](float value) {
                  return MidiBytes{0xB0, 0, static_cast<uint8_t>(rules::truncated(value, 127))};
              }));
    EXPECT_EQ(plugin.feed(input), expected);
}

TEST_F(Lifecycle, ClosingSilencesEveryChannelAndAnswersOne) {
    plugin.set(indexOf(Parameter::statusMode), 1.0f);
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.feed(steady(0.8f, 100));
    plugin.host.clearRecords();

    EXPECT_EQ(plugin.host.close(), 1);
    EXPECT_EQ(opcodesAndValues(plugin.host.calls()),
              std::vector<OpcodeAndValue>(16, {vst::audioMasterProcessEvents, 0}));
    EXPECT_EQ(bytesOf(plugin.host.midi()), allNotesOffBursts(1));
}

TEST(TwoInstances, ShareNoState) {
    PluginInstance changed;
    PluginInstance other;
    ASSERT_TRUE(changed.opened());
    ASSERT_TRUE(other.opened());
    const std::vector<float> otherBefore = readBackAll(other);
    other.host.clearRecords();

    changed.selectProgram(7);
    changed.set(indexOf(Parameter::midiChannel), 1.0f);
    changed.set(indexOf(Parameter::statusMode), 1.0f);
    changed.set(indexOf(Parameter::resolution), 1.0f);
    changed.set(indexOf(Parameter::envelopeAttack), 0.5f);
    char name[] = "lead";
    changed.host.dispatch(vst::effSetProgramName, 0, 0, name);
    changed.feed(steady(0.8f, 200));

    EXPECT_TRUE(other.host.calls().empty());
    EXPECT_EQ(readBackAll(other), otherBefore);
    EXPECT_EQ(other.host.dispatch(vst::effGetProgram), 0);
    other.selectProgram(7);
    EXPECT_EQ(other.host.text(vst::effGetProgramName), "program 7");
    EXPECT_FLOAT_EQ(other.get(indexOf(Parameter::envelopeAttack)), 0.01f);
    // Program 0's controller mode on channel 1 with resolution 0.99: the first message on 444.
    const auto midi = other.feed(steady(0.8f, 445));
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_EQ(int{midi[0].bytes[0]}, 0xB0);
    EXPECT_EQ(int{midi[0].bytes[1]}, 0);
}

struct ProgramEdits {
    intptr_t program;
    float channel;
    float statusMode;
    float controller;
    float velocity;
    float attack;
};

void edit(const PluginInstance& instance, const ProgramEdits& edits) {
    instance.selectProgram(edits.program);
    instance.set(indexOf(Parameter::midiChannel), edits.channel);
    instance.set(indexOf(Parameter::statusMode), edits.statusMode);
    instance.set(indexOf(Parameter::controllerNumber), edits.controller);
    instance.set(indexOf(Parameter::noteVelocity), edits.velocity);
    instance.set(indexOf(Parameter::envelopeAttack), edits.attack);
}

void expectEdits(const PluginInstance& instance, const ProgramEdits& edits) {
    const std::string program = "program " + std::to_string(edits.program);
    EXPECT_EQ(instance.host.dispatch(vst::effGetProgram), edits.program);
    EXPECT_FLOAT_EQ(instance.get(indexOf(Parameter::midiChannel)), edits.channel) << program;
    EXPECT_FLOAT_EQ(instance.get(indexOf(Parameter::statusMode)), edits.statusMode) << program;
    EXPECT_FLOAT_EQ(instance.get(indexOf(Parameter::controllerNumber)), edits.controller)
        << program;
    EXPECT_FLOAT_EQ(instance.get(indexOf(Parameter::noteVelocity)), edits.velocity) << program;
    EXPECT_FLOAT_EQ(instance.get(indexOf(Parameter::envelopeAttack)), edits.attack) << program;
}

TEST_F(Lifecycle, ProgramSwitchBringsBackEachProgramsOwnEdits) {
    // Values that read back unchanged: channels n/15, modes m/4, controllers and velocities k/127.
    const ProgramEdits edits[] = {
        {1, 4.0f / 15, 0.75f, 30.0f / 127, 90.0f / 127, 0.2f},
        {2, 9.0f / 15, 0.0f, 20.0f / 127, 1.0f, 0.3f},
        {3, 11.0f / 15, 1.0f, 0.0f, 64.0f / 127, 0.4f},
    };
    const ProgramEdits programZero = {0, 0.0f, 0.0f, 0.0f, 1.0f, 0.01f};
    for (const ProgramEdits& program : edits) {
        edit(plugin, program);
    }
    for (const ProgramEdits& program :
         {edits[0], edits[1], edits[2], programZero, edits[1], edits[0], edits[2], edits[1]}) {
        plugin.selectProgram(program.program);
        expectEdits(plugin, program);
    }
    // Program 2 is in controller mode on channel 10: its messages carry controller 20.
    const auto midi = plugin.feed(steady(0.8f, 445));
    ASSERT_FALSE(midi.empty());
    EXPECT_EQ(int{midi.back().bytes[0]}, 0xB9);
    EXPECT_EQ(int{midi.back().bytes[1]}, 20);
}

} // namespace
} // namespace vorbel::test
