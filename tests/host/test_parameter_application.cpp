// Each parameter takes effect: the read-back answers the effective value, and the MIDI that the
// host receives, while setting values and while audio is processed, shows the derived state.
#include "converter/parameter.h"
#include "host/host_helpers.h"

#include <cstdint>
#include <limits>
#include <set>

namespace vorbel::test {
namespace {

class ParameterApplication : public HostedPlugin {};

struct ReadBack {
    Parameter parameter;
    float value;
    float answer;
};

TEST_F(ParameterApplication, ReadBackAnswersTheValueInEffect) {
    const ReadBack cases[] = {
        {Parameter::bypass, 0.5f, 0.0f},                  // Round(0.5) = 0: bypass stays off
        {Parameter::bypass, 0.50000006f, 1.0f},           // the next float above 0.5
        {Parameter::midiChannel, 0.5f, 8.0f / 15},        // Round(7.5) = 8
        {Parameter::midiChannel, 1.0f, 1.0f},             // channel 15
        {Parameter::midiChannel, 0.03f, 0.0f},            // Round(0.45) = 0
        {Parameter::statusMode, 0.125f, 0.0f},            // Round(0.5) = 0
        {Parameter::statusMode, 0.375f, 0.5f},            // Round(1.5) = 2
        {Parameter::statusMode, 0.625f, 0.5f},            // Round(2.5) = 2
        {Parameter::statusMode, 0.875f, 1.0f},            // Round(3.5) = 4
        {Parameter::resolution, 0.7f, 0.7f},              // stored
        {Parameter::envelopeAttack, 0.0f, 0.0f},          // stored, although the envelope uses 1 ms
        {Parameter::controllerNumber, 0.5f, 64.0f / 127}, // Round(63.5) = 64
        {Parameter::controllerNumber, 7.0f / 127, 7.0f / 127},
        {Parameter::notePolyphony, 1.0f, 1.0f},       // polyphony 23
        {Parameter::notePolyphony, 0.5f, 12.0f / 23}, // Round(11.5) = 12
        {Parameter::noteVelocity, 0.3f, 38.0f / 127}, // Round(38.1) = 38
        {Parameter::noteC, 0.5f, 0.0f},               // exactly 0.5 is off
        {Parameter::noteCSharp, 0.50000006f, 1.0f},
        {Parameter::noteDSharp, 0.0f, 0.0f}, // d#, on in program 0, switched off
        {Parameter::noteB, 1.0f, 1.0f},
        {Parameter::shift, 0.3f, 0.3f},           // stored
        {Parameter::noteThreshold, 0.3f, 0.3f},   // stored
        {Parameter::lfoSweep, 0.3f, 0.3f},        // sweep time 3 s / 10
        {Parameter::lfoAmplitude, 0.3f, 0.3f},    // stored
        {Parameter::lfoFrequency, 0.3f, 0.3f},    // stored
        {Parameter::lfoWaveform, 0.5f, 0.5f},     // waveform Round(4) = 4 of 8
        {Parameter::lfoWaveform, 0.0625f, 0.0f},  // Round(0.5) = 0
        {Parameter::lfoWaveform, 0.1875f, 0.25f}, // Round(1.5) = 2
        {Parameter::lfoWaveform, 1.0f, 1.0f},
        {Parameter::lfoPhase, 0.3f, 0.3f}, // the phase, standing while no audio runs
        {Parameter::lfoPhase, 1.0f, 0.0f}, // phase 1 is phase 0
        {Parameter::outputEnabled, 0.0f, 0.0f},
    };
    for (const ReadBack& c : cases) {
        plugin.set(indexOf(c.parameter), c.value);
        EXPECT_FLOAT_EQ(plugin.get(indexOf(c.parameter)), c.answer)
            << "index " << indexOf(c.parameter) << " set " << c.value;
        EXPECT_FLOAT_EQ(plugin.get(indexOf(c.parameter)), c.answer)
            << "a second read-back answers the same";
    }
}

TEST_F(ParameterApplication, ReadBackWithAnIndexBelowZeroAnswersZeroAndChangesNothing) {
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.feed(steady(0.3f, 3)); // an output value that a read of 34 would quantize
    plugin.set(indexOf(Parameter::bypass), 1.0f); // so that a read of parameter 0 would answer 1
    std::vector<float> before;
    for (int32_t i = 0; i < kParameterCount; ++i) {
        before.push_back(plugin.get(i));
    }
    plugin.host.clearRecords();
    for (int32_t index : {-1, -35, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(plugin.get(index), 0.0f) << "index " << index;
    }
    for (int32_t i = 0; i < kParameterCount; ++i) {
        EXPECT_EQ(plugin.get(i), before[static_cast<size_t>(i)]) << "index " << i;
    }
    EXPECT_TRUE(plugin.host.calls().empty());
}

struct Bypass {
    float value;
    bool bypassed;
};

TEST_F(ParameterApplication, BypassTakesEffectAboveOneHalf) {
    const Bypass cases[] = {
        {0.5f, false}, {0.50000006f, true}, {0.49f, false},
        {0.75f, true}, {1.0f, true},        {0.0f, false},
    };
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    for (const Bypass& c : cases) {
        plugin.set(indexOf(Parameter::bypass), c.value);
        EXPECT_EQ(plugin.feed(steady(0.5f, 4)).size(), c.bypassed ? 0u : 4u)
            << "bypass " << c.value;
        EXPECT_EQ(plugin.get(indexOf(Parameter::bypass)), c.bypassed ? 1.0f : 0.0f)
            << "bypass " << c.value;
    }
}

struct ChannelChange {
    float value;
    uint8_t channel;
    int bursts;
};

TEST_F(ParameterApplication, ChannelChangesOnlyWhenTheRoundedValueDiffers) {
    const ChannelChange cases[] = {
        {0.03f, 0, 0}, // Round(0.45) = 0, the channel in use
        {0.2f, 3, 1},  // Round(3)
        {0.21f, 3, 0}, // Round(3.15)
        {0.5f, 8, 1},  // Round(7.5) = 8
        {0.54f, 8, 0}, // Round(8.1)
        {1.0f, 15, 1}, {0.0f, 0, 1},
    };
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    for (const ChannelChange& c : cases) {
        plugin.host.clearRecords();
        plugin.set(indexOf(Parameter::midiChannel), c.value);
        EXPECT_EQ(bytesOf(plugin.host.midi()), allNotesOffBursts(c.bursts)) << "value " << c.value;
        EXPECT_EQ(plugin.host.calls().size(), 16u * static_cast<size_t>(c.bursts));
        const auto midi = plugin.feed(steady(0.5f, 1));
        ASSERT_EQ(midi.size(), 1u);
        EXPECT_EQ(int{midi[0].bytes[0]}, 0xB0 + c.channel) << "value " << c.value;
        EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::midiChannel)), c.channel / 15.0f);
    }
}

struct StatusMode {
    float value;
    std::set<int> statusBytes;
};

TEST_F(ParameterApplication, StatusModeAndChannelMakeTheStatusBytes) {
    const StatusMode cases[] = {
        {0.0f, {0xB2}},       {0.25f, {0xC2}},  {0.5f, {0xD2}},   {0.75f, {0xE2}},
        {1.0f, {0x82, 0x92}}, {0.125f, {0xB2}}, {0.375f, {0xD2}}, {0.875f, {0x82, 0x92}},
    };
    for (const StatusMode& c : cases) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::midiChannel), 2.0f / 15);
        instance.set(indexOf(Parameter::resolution), 1.0f);
        instance.set(indexOf(Parameter::statusMode), c.value);
        std::set<int> received;
        for (const StampedMidi& midi : instance.feed(steady(0.5f, 200))) {
            received.insert(midi.bytes[0]);
        }
        EXPECT_EQ(received, c.statusBytes) << "status msg " << c.value;
    }
}

TEST_F(ParameterApplication, EveryStatusModeChangeSendsAllNotesOffTwice) {
    for (float mode : {0.0f, 0.25f, 1.0f, 1.0f, 0.75f, 0.0f}) {
        plugin.host.clearRecords();
        plugin.set(indexOf(Parameter::statusMode), mode);
        EXPECT_EQ(opcodesOf(plugin.host.calls()),
                  std::vector<int32_t>(32, vst::audioMasterProcessEvents));
        EXPECT_EQ(bytesOf(plugin.host.midi()), allNotesOffBursts(2)) << "status msg " << mode;
    }
}

TEST_F(ParameterApplication, ReturningToControllerModeWritesTheControllerNumberAgain) {
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.set(indexOf(Parameter::controllerNumber), 7.0f / 127);
    const auto controllerNumber = [this](int count) {
        return int{plugin.feed(steady(0.5f, count)).back().bytes[1]};
    };
    EXPECT_EQ(controllerNumber(1), 7);
    plugin.set(indexOf(Parameter::statusMode),
               0.25f); // program changes carry the value in the first data byte
    EXPECT_NE(controllerNumber(50), 7);
    plugin.set(indexOf(Parameter::statusMode), 0.0f);
    EXPECT_EQ(controllerNumber(1), 7);
}

TEST_F(ParameterApplication, EnteringNoteModeWritesTheVelocity) {
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.set(indexOf(Parameter::noteVelocity), 0.5f); // applies nothing in controller mode
    plugin.set(indexOf(Parameter::statusMode), 1.0f);
    int noteOns = 0;
    for (const StampedMidi& midi : plugin.feed(steady(0.8f, 200))) {
        if (midi.bytes[0] == 0x90) {
            ++noteOns;
            EXPECT_EQ(int{midi.bytes[2]}, 64) << "Round(0.5 x 126) + 1";
        }
    }
    EXPECT_GT(noteOns, 0);
}

struct Pacing {
    float resolution;
    std::vector<int64_t> firstStamps;
};

TEST_F(ParameterApplication, ResolutionSetsTheSamplesPerMessage) {
    const Pacing cases[] = {
        {1.0f, {0, 1, 2, 3}},       // 0 samples per message: every sample
        {0.99f, {444, 889, 1334}},  // 443.20: every ceil + 1 = 445 samples
        {0.9999f, {5, 11, 17, 23}}, // 4.41: every 6 samples
    };
    for (const Pacing& c : cases) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::resolution), c.resolution);
        const int64_t last = c.firstStamps.back();
        std::vector<int64_t> stamps;
        for (const StampedMidi& midi : instance.feed(steady(0.2f, static_cast<int>(last) + 1))) {
            stamps.push_back(midi.sample);
        }
        EXPECT_EQ(stamps, c.firstStamps) << "resolution " << c.resolution;
    }
}

TEST_F(ParameterApplication, ResolutionZeroWaitsOneHundredTwentyEightSecondsOfSamples) {
    plugin.set(indexOf(Parameter::resolution), 0.0f);
    // 128 x 44100 = 5644800 samples per message: the first message on sample 5644800.
    EXPECT_EQ(plugin.feedInBlocks(0.2f, 5644800), 0u);
    const auto midi = plugin.feed(steady(0.2f, 1));
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_EQ(midi[0].sample, 5644800);
}

struct EnvelopeTimes {
    float attack;
    float decay;
};

TEST_F(ParameterApplication, AttackAndDecaySetTheEnvelopeCoefficients) {
    const EnvelopeTimes cases[] = {
        {0.0f, 0.03f},  // attack at its floor of 1 ms
        {0.001f, 0.0f}, // decay at its floor of 1 ms
        {0.01f, 0.03f}, // program 0's times
        {0.2f, 0.5f},
    };
    const std::vector<float> input = concatenated(steady(0.8f, 800), steady(0.0f, 800));
    for (const EnvelopeTimes& c : cases) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::resolution), 1.0f);
        instance.set(indexOf(Parameter::envelopeAttack), c.attack);
        instance.set(indexOf(Parameter::envelopeDecay), c.decay);
        rules::Engine engine({.resolution = 1.0f, .attack = c.attack, .decay = c.decay});
        const auto expected = rules::continuousMessages(engine, input, [](float value) {
            return MidiBytes{0xB0, 0, static_cast<uint8_t>(rules::truncated(value, 127))};
        });
        EXPECT_EQ(instance.feed(input), expected) << "attack " << c.attack << " decay " << c.decay;
    }
}

struct Range {
    float max;
    float min;
    float lfoAmp;
    float input;
    int lastValue;
};

// The oscillator is set to a square wave standing in its upper half (phase 0.5, frequency 0, no
// sweep), so that it adds exactly its amplitude to every sample.
TEST_F(ParameterApplication, RangeAndOscillatorAmplitudeMapTheEnvelope) {
    const Range cases[] = {
        // offset 0, scale 1, amplitude = amp: v = amp
        {0.25f, 0.0f, 0.6f, 0.0f, 76},
        // offset 0.1, scale 0.5, amplitude 2 amp - 0.2: v = amp
        {0.125f, 0.1f, 0.6f, 0.0f, 76},
        // amplitude max(0.1 - 0.2, 0) = 0: v = offset 0.1
        {0.125f, 0.1f, 0.05f, 0.0f, 12},
        // offset 0.4, scale 2: v = 0.2 x 2 + 0.4
        {0.5f, 0.4f, 0.0f, 0.2f, 101},
        // 4 max = min: offset 0, scale 0.8: v = 0.75 x 0.8
        {0.2f, 0.8f, 0.0f, 0.75f, 76},
        // offset -0.8, scale 4 x 0.8 - 16 x 0.1 = 1.6: v = 0.75 x 1.6 - 0.8
        {0.1f, 0.8f, 0.0f, 0.75f, 50},
        // amplitude |0.8 - 0.1| x 0.25 x 1 = 0.175: v = (0.75 + 0.175) x 1.6 - 0.8
        {0.1f, 0.8f, 1.0f, 0.75f, 86},
        // offset 1, max limited to 0.25, scale 1: v = 1 from silence
        {0.6f, 1.0f, 0.0f, 0.0f, 127},
        // empty range: scale 0, offset 0, oscillator silent
        {0.0f, 0.0f, 1.0f, 0.75f, 0},
    };
    for (const Range& c : cases) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::lfoSweep), 0.0f);
        instance.set(indexOf(Parameter::lfoFrequency), 0.0f);
        instance.set(indexOf(Parameter::lfoWaveform), 0.875f); // square
        instance.set(indexOf(Parameter::lfoPhase), 0.5f);
        instance.set(indexOf(Parameter::resolution), 1.0f);
        instance.set(indexOf(Parameter::envelopeAttack), 0.0f);
        // Range max last: once range min 1 has limited it, applying any of the three again
        // starts from the limited value.
        instance.set(indexOf(Parameter::lfoAmplitude), c.lfoAmp);
        instance.set(indexOf(Parameter::rangeMin), c.min);
        instance.set(indexOf(Parameter::rangeMax), c.max);
        const auto midi = instance.feed(steady(c.input, 1000));
        ASSERT_EQ(midi.size(), 1000u);
        EXPECT_EQ(int{midi.back().bytes[2]}, c.lastValue)
            << "max " << c.max << " min " << c.min << " amp " << c.lfoAmp;
    }
}

TEST_F(ParameterApplication, RangeMinOneLimitsTheLiveMaxWhileTheProgramKeepsIt) {
    plugin.set(indexOf(Parameter::rangeMin), 1.0f);
    plugin.set(indexOf(Parameter::rangeMax), 0.6f);
    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::rangeMax)), 0.25f);
    plugin.set(indexOf(Parameter::rangeMin), 0.0f);
    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::rangeMax)), 0.25f)
        << "the limit stays until range max is applied again";
    plugin.selectProgram(1);
    plugin.selectProgram(0);
    EXPECT_FLOAT_EQ(plugin.get(indexOf(Parameter::rangeMax)), 0.6f)
        << "program 0 kept the value that was set";
}

int lastNoteOn(const std::vector<StampedMidi>& midi) {
    int note = -1;
    for (const StampedMidi& message : midi) {
        if (message.bytes[0] == 0x90) {
            note = message.bytes[1];
        }
    }
    return note;
}

struct Shift {
    float value;
    int settledNote;
};

TEST_F(ParameterApplication, ShiftMovesTheNotesByUpToTwoOctaves) {
    // A steady 0.8 settles on note trunc(0.8 x 127) = 101, an f, which program 0's mask lets
    // through; the shift is Round((v - 0.5) x 48).
    const Shift cases[] = {{0.0f, 77},  {0.25f, 89},  {0.3f, 91},
                           {0.5f, 101}, {0.75f, 113}, {1.0f, 125}};
    for (const Shift& c : cases) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::statusMode), 1.0f);
        instance.set(indexOf(Parameter::resolution), 1.0f);
        instance.set(indexOf(Parameter::envelopeAttack), 0.0f);
        instance.set(indexOf(Parameter::shift), c.value);
        EXPECT_EQ(lastNoteOn(instance.feed(steady(0.8f, 1000))), c.settledNote)
            << "shift " << c.value;
    }
}

struct Threshold {
    float level;
    std::vector<int> noteOns;
};

TEST_F(ParameterApplication, ThresholdOneHalfStartsAtNoteThirtyTwo) {
    // Threshold Round(0.5^2 x 127) = Round(31.75) = 32. The levels settle on notes 31 (g) and
    // 32 (g#), both in program 0's mask; every note on the way up lies below them.
    const Threshold cases[] = {{31.5f / 127, {}}, {32.5f / 127, {32}}};
    for (const Threshold& c : cases) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::statusMode), 1.0f);
        instance.set(indexOf(Parameter::resolution), 1.0f);
        instance.set(indexOf(Parameter::noteThreshold), 0.5f);
        std::vector<int> noteOns;
        for (const StampedMidi& midi : instance.feed(steady(c.level, 3000))) {
            if (midi.bytes[0] == 0x90) {
                noteOns.push_back(midi.bytes[1]);
            }
        }
        EXPECT_EQ(noteOns, c.noteOns) << "level " << c.level;
    }
}

TEST_F(ParameterApplication, PolyphonyIsReadBackInTwentyThirdsAndSilencesEveryChannel) {
    const ReadBack cases[] = {
        {Parameter::notePolyphony, 1.0f, 1.0f},       {Parameter::notePolyphony, 1.0f, 1.0f},
        {Parameter::notePolyphony, 0.5f, 12.0f / 23}, {Parameter::notePolyphony, 0.3f, 7.0f / 23},
        {Parameter::notePolyphony, 0.0f, 0.0f},
    };
    for (const ReadBack& c : cases) {
        plugin.host.clearRecords();
        plugin.set(indexOf(c.parameter), c.value);
        EXPECT_EQ(bytesOf(plugin.host.midi()), allNotesOffBursts(1)) << "polyphony " << c.value;
        EXPECT_FLOAT_EQ(plugin.get(indexOf(c.parameter)), c.answer);
    }
}

struct OutputValue {
    float rangeMin;
    int controllerValue;
    float readBack;
};

TEST_F(ParameterApplication, OutputIsReadBackInStepsOfOne127th) {
    // Silence maps onto the range offset, min: trunc(v x 127) goes out, Round(v x 127) / 127 is
    // read back, also for any index above 34.
    const OutputValue cases[] = {{0.3f, 38, 38.0f / 127}, {0.5f, 63, 64.0f / 127}};
    for (const OutputValue& c : cases) {
        plugin.set(indexOf(Parameter::resolution), 1.0f);
        plugin.set(indexOf(Parameter::rangeMin), c.rangeMin);
        const auto midi = plugin.feed(steady(0.0f, 1));
        ASSERT_EQ(midi.size(), 1u);
        EXPECT_EQ(int{midi[0].bytes[2]}, c.controllerValue);
        for (int32_t index : {34, 40, 1000}) {
            EXPECT_FLOAT_EQ(plugin.get(index), c.readBack) << "min " << c.rangeMin;
        }
    }
}

} // namespace
} // namespace vorbel::test
