// Controllers 30 to 33 store their value at once, but the device change they ask for waits for
// the next dispatcher request from a host thread: it never happens on the input thread, where the
// platforms forbid it, nor inside process, where it could block the audio. And whatever incoming
// MIDI sends to the host leaves from the audio call.
#include "converter/parameter.h"
#include "plugin/test_control_input_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace control_input_test {
namespace {

using Calls = std::vector<std::string>;

enum class Ports { inputOpen, bothOpen, inputClosed };

struct DeviceCase {
    const char* name;
    Ports ports;
    Road road;
    MidiBytes message;
    int32_t request; // the dispatcher request that carries the change out
    Calls deviceCalls;
};

// Handles as the fake hands them out: the input opened first holds 1, the next device opened 2.
const Calls kInputMoved = {"resetInput(1)", "closeInput(1)", "openInput(1) -> 2", "startInput(2)"};
const Calls kInputClosed = {"resetInput(1)", "closeInput(1)"};
const Calls kInputOpened = {"openInput(0) -> 2", "startInput(2)"};
const Calls kOutputMoved = {"resetOutput(2)", "closeOutput(2)", "openOutput(1) -> 3"};
const Calls kOutputClosed = {"resetOutput(2)", "closeOutput(2)"};
const Calls kOutputOpened = {"openOutput(0) -> 2"};

using enum Ports;
using enum Road;
using enum vst::EffectOpcode;

// clang-format off
const DeviceCase kDeviceCases[] = {
    // name                ports        road        message          request        calls
    {"input moved",        inputOpen,   inputPort,  {0xB0, 30, 127}, effGetProgram, kInputMoved},
    {"input closed",       inputOpen,   inputPort,  {0xB3, 31, 0},   effGetVu,      kInputClosed},
    {"output opened",      inputOpen,   inputPort,  {0xB0, 33, 127}, effEditIdle,   kOutputOpened},
    {"output moved",       bothOpen,    inputPort,  {0xBF, 32, 127}, effGetProgram, kOutputMoved},
    {"output closed",      bothOpen,    inputPort,  {0xB0, 33, 0},   effIdle,       kOutputClosed},
    {"input opened",       inputClosed, hostEvents, {0xB0, 31, 127}, effGetProgram, kInputOpened},
    {"input moved",        inputOpen,   hostEvents, {0xB9, 30, 127}, effCanDo,      kInputMoved},
    {"output opened",      inputOpen,   hostEvents, {0xB0, 33, 127}, effGetVu,      kOutputOpened},
    {"output moved",       bothOpen,    hostEvents, {0xB0, 32, 127}, effGetProgram, kOutputMoved},
    {"closed input moved", inputClosed, hostEvents, {0xB0, 30, 127}, effGetProgram, {}},
};
// clang-format on

void PrintTo(const DeviceCase& device, std::ostream* out) {
    *out << device.name;
}

class DeviceControllers : public testing::TestWithParam<DeviceCase> {
protected:
    void SetUp() override {
        effect.openInput();
        const Ports ports = GetParam().ports;
        if (ports == Ports::bothOpen) {
            effect.set(indexOf(Parameter::outputEnabled), 1.0f);
        } else if (ports == Ports::inputClosed) {
            effect.set(indexOf(Parameter::inputEnabled), 0.0f);
        }
        log.clear();
    }

    // Hosts deliver events on the audio thread.
    void send(const DeviceCase& device) {
        if (device.road == Road::inputPort) {
            runAs(ThreadRole::input, [&] { ASSERT_TRUE(effect.deliver(device.message)); });
        } else {
            runAs(ThreadRole::audio, [&] { effect.sendEvents({device.message}); });
        }
    }

    // Blocks and event lists, on the audio thread: none of them may carry the change out.
    void runAudio() {
        runAs(ThreadRole::audio, [&] {
            effect.processSilence(64);
            effect.sendEvents({});
            effect.processSilence(64);
        });
    }

    void request(int32_t opcode) {
        char text[64] = {};
        runAs(ThreadRole::host, [&] { effect.dispatch(opcode, 0, 1, text); });
    }

    EffectOnFakePorts effect;
    PlatformCallLog log{effect.platform(), &isDeviceOperation};
};

TEST_P(DeviceControllers, ChangeDevicesAtTheNextRequestOnTheHostThread) {
    const DeviceCase& device = GetParam();
    const int32_t index = device.message[1];
    const float value = device.message[2] / 127.0f;

    send(device);
    runAudio();
    EXPECT_EQ(log.calls(), Calls{}) << "no device changes before the next request";
    EXPECT_EQ(effect.plugin().parameterValue(index), value) << "the value is stored at once";

    request(device.request);
    EXPECT_EQ(log.calls(), device.deviceCalls);
    const std::vector<ThreadRole> roles = log.roles();
    EXPECT_TRUE(std::all_of(roles.begin(), roles.end(), [](ThreadRole role) {
        return role == ThreadRole::host;
    })) << "device calls come from the thread of the request";
    // 127 selects the last of the two devices, or switches a port on; 0 switches it off.
    EXPECT_EQ(effect.get(index), value);
}

TEST_P(DeviceControllers, ChangeDevicesAlsoWhenTheHostReadsTheParameterFirst) {
    const DeviceCase& device = GetParam();
    const int32_t index = device.message[1];

    send(device);
    runAudio();
    // Hosts poll parameter values for their displays and automation at any time.
    effect.get(index);

    request(device.request);
    EXPECT_EQ(log.calls(), device.deviceCalls);
    EXPECT_EQ(effect.get(index), device.message[2] / 127.0f);
}

// The host's own value, set after the message and taking effect at once, is the latest word: the
// change the message asked for must not come back at the next request.
TEST_P(DeviceControllers, GiveWayToAValueTheHostSetsAfterwards) {
    const DeviceCase& device = GetParam();
    const int32_t index = device.message[1];
    const float hostValue = effect.plugin().parameterValue(index);

    send(device);
    runAudio();
    runAs(ThreadRole::host, [&] { effect.set(index, hostValue); });
    request(device.request);
    EXPECT_EQ(log.calls(), Calls{});
    EXPECT_EQ(effect.plugin().parameterValue(index), hostValue);
}

std::string deviceCaseName(const testing::TestParamInfo<DeviceCase>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + (info.param.road == Road::inputPort ? "_from_input" : "_by_host_event");
}

INSTANTIATE_TEST_SUITE_P(MidiControllers30To33, DeviceControllers, testing::ValuesIn(kDeviceCases),
                         deviceCaseName);

bool shortMessage(std::string_view call) {
    return call.substr(0, 12) == "shortMessage";
}

// A channel change from the input sends all-notes-off on every channel, to the host and the
// output port; both leave from the audio call, none from the input thread.
TEST(IncomingMidi, ReachesTheHostAndThePortOnlyFromTheAudioCall) {
    // Before the effect, which sends all-notes-off once more when it is closed.
    std::mutex guard;
    std::vector<std::pair<vorbel::ReceivedMidi, ThreadRole>> received;
    EffectOnFakePorts effect;
    effect.openInput();
    effect.set(indexOf(Parameter::outputEnabled), 1.0f);
    effect.host().onMidi([&](const vorbel::ReceivedMidi& midi) {
        const std::lock_guard lock(guard);
        received.emplace_back(midi, currentRole);
    });
    effect.host().clearRecords();
    PlatformCallLog portWrites(effect.platform(), &shortMessage);

    runAs(ThreadRole::input, [&] {
        ASSERT_TRUE(effect.deliver({0xB4, indexOf(Parameter::midiChannel), 127}));
    });
    EXPECT_TRUE(effect.host().midi().empty());
    EXPECT_EQ(portWrites.calls(), Calls{});

    runAs(ThreadRole::audio, [&] { effect.processSilence(1); });
    std::vector<MidiBytes> allNotesOff;
    for (const auto& [midi, role] : received) {
        if (midi.bytes[1] == 123) {
            allNotesOff.push_back(midi.bytes);
            EXPECT_EQ(role, ThreadRole::audio);
        }
    }
    std::vector<MidiBytes> expected;
    Calls expectedPortWrites;
    for (int channel = 0; channel < 16; ++channel) {
        expected.push_back({static_cast<uint8_t>(0xB0 + channel), 123, 0});
        char call[40];
        std::snprintf(call, sizeof call, "shortMessage(2, 0x00007bb%x)", channel);
        expectedPortWrites.push_back(call);
    }
    EXPECT_EQ(allNotesOff, expected);
    EXPECT_EQ(portWrites.calls(), expectedPortWrites);
    const std::vector<ThreadRole> roles = portWrites.roles();
    EXPECT_TRUE(std::all_of(roles.begin(), roles.end(),
                            [](ThreadRole role) { return role == ThreadRole::audio; }));
}

} // namespace
} // namespace control_input_test
