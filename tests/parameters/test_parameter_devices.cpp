// Parameters 30 to 33 select and switch the MIDI devices. The effect runs on a fake platform with
// named devices, driven through its record by a recording host, so that both what the platform is
// asked to do and what the host receives can be seen in order.
#include "converter/parameter.h"
#include "midi_port/fake_midi_platform.h"
#include "plugin/uPlugin.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

// The host is given a plain function that receives nothing but the callback, so the platform
// reaches that function through this pointer. It must be set before host.open.
FakeMidiPlatform* platformOfNextEffect = nullptr;

vst::AEffect* VST_CALLBACK openOnPlatformOfNextEffect(vst::HostCallback host) {
    return (new APlugin(host, *platformOfNextEffect))->getAeffect();
}

// The platform outlives the effect, which closes its devices when the host closes it.
class EffectOnFakePlatform {
public:
    EffectOnFakePlatform(Names inputs, Names outputs)
        : platform(std::move(inputs), std::move(outputs)) {
        platformOfNextEffect = &platform;
        host.open(&openOnPlatformOfNextEffect);
        platform.clearCalls();
        host.clearRecords();
    }

    void set(int32_t index, float value) const {
        host.effect()->setParameter(host.effect(), index, value);
    }
    float get(int32_t index) const { return host.effect()->getParameter(host.effect(), index); }

    // What the port asked of the platform, without the device counts it looks up on the way.
    Calls deviceCalls() const {
        Calls calls;
        for (const std::string& call : platform.calls()) {
            if (call != "inputDeviceCount" && call != "outputDeviceCount") {
                calls.push_back(call);
            }
        }
        return calls;
    }

    void clearRecords() {
        platform.clearCalls();
        host.clearRecords();
    }

    // Declared before host, so it is destroyed after it; the other way round the effect could
    // close its devices on a platform that is gone.
    FakeMidiPlatform platform;
    vorbel::RecordingHost host;
};

class DeviceParameters : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(effect.host.effect(), nullptr); }

    EffectOnFakePlatform effect{{"In A", "In B", "In C"}, {"Out A", "Out B", "Out C"}};
};

// Controller 123 on channels 0 to 15 of the output with the given handle.
Calls allNotesOffOnHandle(int handle) {
    Calls calls;
    for (int channel = 0; channel < 16; ++channel) {
        char packed[16];
        // Status in the low byte, controller above it, value 0 above that: 123 is 0x7b, so channel
        // 0 gives 0x00007bb0 and channel 15 gives 0x00007bbf.
        std::snprintf(packed, sizeof packed, "0x%08x",
                      static_cast<unsigned>(0xB0 + channel + (123 << 8)));
        calls.push_back("shortMessage(" + std::to_string(handle) + ", " + packed + ")");
    }
    return calls;
}

Calls concatenated(Calls first, const Calls& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// device is the one selected after the step; an index of -1 keeps the one before. The rows
// therefore hold only in their order, on one effect that starts at device 0: 0.1 stays on device
// 2, chosen by the 1.0 ahead of it.
struct Selection {
    float value;
    int device;
};

// Three devices: index Round(3 v - 1); below 1/6 the index is -1, which selects nothing.
const Selection kSelections[] = {
    {1.0f, 2},  {0.1f, 2},  // Round(-0.7) = -1
    {0.16f, 2},             // Round(-0.52) = -1
    {0.17f, 0},             // Round(-0.49) = 0
    {0.5f, 0},              // Round(0.5) = 0
    {0.6f, 1},  {0.75f, 1}, // Round(1.25) = 1
    {1.0f, 2},
};

// Switching the output on opens device 0 as handle 1. Each selection first sends all notes off to
// the open handle, even when the device stays the same; a change of device then resets, closes and
// opens.
TEST_F(DeviceParameters, OutputDeviceIsTheRoundedShareOfTheDevices) {
    effect.set(indexOf(Parameter::outputEnabled), 1.0f);
    int handle = 1;
    int selected = 0;
    for (const Selection& c : kSelections) {
        effect.clearRecords();
        effect.set(indexOf(Parameter::outputDevice), c.value);
        Calls expected = allNotesOffOnHandle(handle);
        if (c.device != selected) {
            // old is the handle being closed, and handle moves on to the one the platform gives
            // next. The first row closes 1 and opens device 2 as 2; 0.17 closes 2 and opens device
            // 0 as 3.
            const std::string old = std::to_string(handle++);
            expected.insert(expected.end(), {"resetOutput(" + old + ")", "closeOutput(" + old + ")",
                                             "openOutput(" + std::to_string(c.device) + ") -> " +
                                                 std::to_string(handle)});
            selected = c.device;
        }
        EXPECT_EQ(effect.deviceCalls(), expected) << "value " << c.value;
        EXPECT_FLOAT_EQ(effect.get(indexOf(Parameter::outputDevice)),
                        static_cast<float>(c.device) / 2)
            << "value " << c.value;
    }
}

TEST_F(DeviceParameters, InputDeviceIsTheRoundedShareOfTheDevices) {
    for (const Selection& c : kSelections) {
        effect.clearRecords();
        effect.set(indexOf(Parameter::inputDevice), c.value);
        // The output is closed here as well, so the all notes off that a selection sends does not
        // show up among the platform's calls.
        EXPECT_TRUE(effect.deviceCalls().empty()) << "a closed input opens nothing";
        EXPECT_FLOAT_EQ(effect.get(indexOf(Parameter::inputDevice)),
                        static_cast<float>(c.device) / 2)
            << "value " << c.value;
    }
}

TEST_F(DeviceParameters, EverySelectionSilencesAllChannelsBeforeTheDeviceChanges) {
    effect.set(indexOf(Parameter::outputEnabled), 1.0f);
    size_t hostEventsAtReset = 0;
    // Notes how many events the host has when the old output is reset. The count stays 0 if no
    // reset comes, which fails the last check.
    effect.platform.onCall([this, &hostEventsAtReset](const std::string& call) {
        if (call.rfind("resetOutput", 0) == 0) {
            hostEventsAtReset = effect.host.midi().size();
        }
    });
    // Handle 1 stays open until the last step: 30 leaves the output device alone, and 0.1 selects
    // nothing. Index 32 with 1.0 closes it, after a clearRecords, so the count at the reset
    // belongs to that step alone.
    for (int32_t index : {30, 32}) {
        for (float value : {0.1f, 1.0f}) {
            effect.clearRecords();
            effect.set(index, value);
            EXPECT_EQ(effect.host.midi().size(), 16u) << "index " << index << " value " << value;
            const Calls calls = effect.deviceCalls();
            // With fewer than sixteen calls, begin() + 16 would lie past the end.
            ASSERT_GE(calls.size(), 16u);
            EXPECT_EQ(Calls(calls.begin(), calls.begin() + 16), allNotesOffOnHandle(1));
        }
    }
    // The output is still open and is reset when the effect closes, after hostEventsAtReset is
    // gone; the hook that refers to it has to go first.
    effect.platform.onCall({});
    EXPECT_EQ(hostEventsAtReset, 16u) << "the host heard all sixteen before the old output closed";
}

struct Switching {
    float value;
    bool open;
};

TEST_F(DeviceParameters, OutputSwitchOpensAndClosesTheSelectedDevice) {
    // Round(0.8) = 1, so the switch must open device 1, not the initial 0.
    effect.set(indexOf(Parameter::outputDevice), 0.6f);
    effect.clearRecords();
    const Switching cases[] = {
        {0.5f, false}, // Round(0.5) = 0
        {0.51f, true}, {1.0f, true}, {0.4f, false}, {0.0f, false},
    };
    // One entry for each case: a value that leaves the switch as it was asks nothing of the
    // platform. Switching off resets and closes at once, without the sixteen short messages of a
    // selection.
    const Calls expected[] = {
        {}, {"openOutput(1) -> 1"}, {}, {"resetOutput(1)", "closeOutput(1)"}, {},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        effect.clearRecords();
        effect.set(indexOf(Parameter::outputEnabled), cases[i].value);
        EXPECT_EQ(effect.deviceCalls(), expected[i]) << "value " << cases[i].value;
        EXPECT_EQ(effect.get(indexOf(Parameter::outputEnabled)), cases[i].open ? 1.0f : 0.0f)
            << "value " << cases[i].value;
    }
}

// The same layout as the platform's short messages: bytes 0x90, 60, 100 become 0x00643C90.
uint32_t packed(const vorbel::ReceivedMidi& midi) {
    return midi.bytes[0] | midi.bytes[1] << 8 | midi.bytes[2] << 16;
}

TEST_F(DeviceParameters, OpenOutputReceivesEveryMessageTheHostReceives) {
    effect.set(indexOf(Parameter::outputEnabled), 1.0f);
    effect.set(indexOf(Parameter::resolution), 1.0f);
    effect.clearRecords();
    std::vector<float> input(300, 0.7f);
    float* inputs[] = {input.data()};
    std::vector<float> output(input.size());
    float* outputs[] = {output.data()};
    vst::AEffect* record = effect.host.effect();
    record->process(record, inputs, outputs, 150);
    effect.set(indexOf(Parameter::statusMode), 1.0f); // note mode: note-offs as well as note-ons
    // The second block goes on where the first ended, and the two together use all 300 samples.
    inputs[0] = input.data() + 150;
    record->process(record, inputs, outputs, 150);

    std::vector<uint32_t> toHost;
    for (const vorbel::ReceivedMidi& midi : effect.host.midi()) {
        toHost.push_back(packed(midi));
    }
    // Keeps the comparison from passing on two lists that are both empty or short.
    ASSERT_GT(toHost.size(), 150u + 32u);
    EXPECT_EQ(effect.platform.shortMessages(), toHost);
}

TEST_F(DeviceParameters, ClosingTheEffectSilencesTheOutputBeforeClosingIt) {
    effect.set(indexOf(Parameter::outputEnabled), 1.0f);
    effect.clearRecords();
    EXPECT_EQ(effect.host.close(), 1);
    EXPECT_EQ(effect.deviceCalls(),
              concatenated(allNotesOffOnHandle(1), {"resetOutput(1)", "closeOutput(1)"}));
    EXPECT_EQ(effect.host.midi().size(), 16u);
}

struct ReadBack {
    size_t devices;
    float value;
    float answer;
};

TEST(DeviceReadBack, IsTheSelectedDeviceOverTheHighestIndex) {
    const ReadBack cases[] = {
        {0, 1.0f, 0.0f}, // nothing to select
        {1, 1.0f, 0.0f}, // device 0 of one: no step between devices
        {3, 1.0f, 1.0f}, {3, 0.6f, 0.5f}, {3, 0.1f, 0.0f},
    };
    // Each row needs its own number of devices and so its own effect. With three devices, 0.6
    // selects Round(0.8) = 1 and reads back as 1/2; 0.1 selects nothing, so the initial device 0
    // answers 0.
    for (const ReadBack& c : cases) {
        Names names;
        for (size_t i = 0; i < c.devices; ++i) {
            names.push_back("Device " + std::to_string(i));
        }
        EffectOnFakePlatform effect(names, names);
        ASSERT_NE(effect.host.effect(), nullptr);
        effect.set(indexOf(Parameter::inputDevice), c.value);
        effect.set(indexOf(Parameter::outputDevice), c.value);
        EXPECT_FLOAT_EQ(effect.get(indexOf(Parameter::inputDevice)), c.answer)
            << c.devices << " devices, value " << c.value;
        EXPECT_FLOAT_EQ(effect.get(indexOf(Parameter::outputDevice)), c.answer)
            << c.devices << " devices, value " << c.value;
    }
}

} // namespace
