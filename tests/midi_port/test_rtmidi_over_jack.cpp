// The RtMidi platform against a real JACK server, the one the jack fixture started
// (jack_server.sh). A second client plays the MIDI device: its ports show up among the port's
// devices, and messages travel both ways.
//
// JACK puts a new connection into effect at a later process cycle and drops what is sent before
// then, so each test first sends active sensing (0xFE) until one arrives. Active sensing is
// counted apart from the other messages, which are kept in order; what arrived before, from an
// earlier test's connection, is forgotten then.
//
// The peer clients are made once for the tests of a process, and closed one at a time after the
// graph has settled. libjack's notification thread walks a client's port list to recompute
// latencies after any change to the graph, unguarded against a port of that client being
// unregistered meanwhile: closing a peer right after another client left crashed now and then.
#include "midi_port/midi_io.h"
#include "midi_port/midi_platform_rtmidi.h"
#include "support/unavailable.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr auto arrivalLimit = std::chrono::seconds(5);
constexpr unsigned char activeSensing = 0xFE;

// A line the JACK fixture left in its state folder; empty when the fixture did not run.
std::string jackFixture(const char* file) {
    std::ifstream in(std::string(VORBEL_JACK_STATE) + "/" + file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Filled on another thread.
template <typename Message> class Arrivals {
public:
    void add(Message message, bool sensing) {
        if (sensing) {
            ++sensed;
            return;
        }
        const std::lock_guard lock(guard);
        messages.push_back(std::move(message));
    }

    // The first message not taken yet; none when nothing arrives within the limit.
    std::optional<Message> next() {
        const auto end = Clock::now() + arrivalLimit;
        while (Clock::now() < end) {
            {
                const std::lock_guard lock(guard);
                if (!messages.empty()) {
                    Message first = std::move(messages.front());
                    messages.pop_front();
                    return first;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    // Sends active sensing through send until some arrives; false when none does within the
    // limit.
    template <typename Send> bool connectedThrough(Send send) {
        sensed = 0;
        const auto end = Clock::now() + arrivalLimit;
        while (sensed == 0 && Clock::now() < end) {
            send();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::lock_guard lock(guard);
        messages.clear();
        return sensed != 0;
    }

private:
    std::atomic<int> sensed = 0;
    std::mutex guard;
    std::deque<Message> messages;
};

struct ReceivedInput : Arrivals<uint32_t> {
    void receive(uint32_t packedMessage) { add(packedMessage, packedMessage == activeSensing); }
};

struct ReceivedAtPeer : Arrivals<Bytes> {
    static void receive(double, Bytes* message, void* self) {
        static_cast<ReceivedAtPeer*>(self)->add(*message, *message == Bytes{activeSensing});
    }
};

class RtMidiOverJack : public testing::Test {
protected:
    void SetUp() override {
        const std::string status = jackFixture("status");
        if (status.empty()) {
            VORBEL_UNAVAILABLE("no JACK server: the jack fixture did not run (run the test "
                               "through ctest)");
        }
        if (status != "running") {
            VORBEL_UNAVAILABLE("no JACK server: " + status);
        }
        // Before any client exists: libjack reads it when a client opens.
        setenv("JACK_DEFAULT_SERVER", jackFixture("server").c_str(), 1);
        if (!peers) {
            peers = std::make_unique<Peers>();
        }
        platform.emplace();
        port.emplace(*platform);
        port->onInput = MidiInputHandler::bind<&ReceivedInput::receive>(received);
    }

    std::optional<uint32_t> inputIndexOf(std::string_view name) {
        return indexOf(name, &RtMidiPlatform::inputDeviceCount, &RtMidiPlatform::inputDeviceName);
    }

    std::optional<uint32_t> outputIndexOf(std::string_view name) {
        return indexOf(name, &RtMidiPlatform::outputDeviceCount, &RtMidiPlatform::outputDeviceName);
    }

    template <typename Count, typename NameOf>
    std::optional<uint32_t> indexOf(std::string_view name, Count count, NameOf nameOf) {
        for (uint32_t device = 0; device < (*platform.*count)(); ++device) {
            char deviceName[midiDeviceNameCapacity] = {};
            if ((*platform.*nameOf)(device, deviceName) == midiNoError && deviceName == name) {
                return device;
            }
        }
        return std::nullopt;
    }

    bool outputConnected() {
        return peers->atPeer.connectedThrough([&] { port->sendShortMessage(activeSensing, 0, 0); });
    }

    bool inputConnected() {
        const Bytes sensing{activeSensing};
        return received.connectedThrough([&] { peers->output.sendMessage(&sensing); });
    }

    // What the server said is the first thing to read when a JACK test fails.
    void TearDown() override {
        if (HasFailure()) {
            std::ifstream log(std::string(VORBEL_JACK_STATE) + "/jackd.log");
            std::ostringstream said;
            said << log.rdbuf();
            std::fprintf(stderr, "--- jackd said:\n%s", said.str().c_str());
        }
    }

    static void TearDownTestSuite() { peers.reset(); }

    // The MIDI device's two sides, as clients of their own.
    struct Peers {
        Peers() {
            input.setCallback(&ReceivedAtPeer::receive, &atPeer);
            input.ignoreTypes(false, false, false);
            input.openVirtualPort("receiver");
            output.openVirtualPort("sender");
        }

        ~Peers() {
            settle();
            input.closePort();
            settle();
            output.closePort();
            settle();
        }

        // Long enough for every client to have handled the notifications of the last change.
        static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

        ReceivedAtPeer atPeer;
        RtMidiIn input{RtMidi::UNIX_JACK, "vorbel-peer-in"};
        RtMidiOut output{RtMidi::UNIX_JACK, "vorbel-peer-out"};
    };
    static inline std::unique_ptr<Peers> peers;

    std::optional<RtMidiPlatform> platform;
    ReceivedInput received;
    // Declared last, so that it closes its devices while the platform still exists.
    std::optional<TMidiIO> port;
};

struct OutgoingCase {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    Bytes atPeer;
};

const OutgoingCase outgoingCases[] = {
    {0x90, 60, 100, {0x90, 60, 100}}, {0xC3, 5, 0, {0xC3, 5}},      {0xD1, 64, 0, {0xD1, 64}},
    {0xE2, 0, 64, {0xE2, 0, 64}},     {0xB0, 7, 99, {0xB0, 7, 99}}, {0xF8, 0, 0, {0xF8}},
};

TEST_F(RtMidiOverJack, AShortMessageReachesTheDeviceWithAsManyBytesAsItsStatusCallsFor) {
    const std::optional<uint32_t> device = outputIndexOf("vorbel-peer-in:receiver");
    ASSERT_TRUE(device) << "the peer's input is not among " << platform->outputDeviceCount()
                        << " outputs";
    port->selectOutputDevice(*device);
    port->setOutputEnabled(true);
    ASSERT_TRUE(port->outputEnabled());
    EXPECT_EQ(port->outputDeviceName().text(), "vorbel-peer-in:receiver");
    ASSERT_TRUE(outputConnected());

    for (const OutgoingCase& test : outgoingCases) {
        port->sendShortMessage(test.status, test.data1, test.data2);
        EXPECT_EQ(peers->atPeer.next(), test.atPeer) << "status 0x" << std::hex << int{test.status};
    }
}

TEST_F(RtMidiOverJack, ClosingTheOutputReleasesTheNotesOnEveryChannel) {
    const std::optional<uint32_t> device = outputIndexOf("vorbel-peer-in:receiver");
    ASSERT_TRUE(device);
    port->selectOutputDevice(*device);
    port->setOutputEnabled(true);
    ASSERT_TRUE(outputConnected());

    port->setOutputEnabled(false);

    for (unsigned char channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(peers->atPeer.next(),
                  (Bytes{static_cast<unsigned char>(0xB0 | channel), 123, 0}));
    }
}

struct IncomingCase {
    Bytes fromPeer;
    uint32_t packed;
};

const IncomingCase incomingCases[] = {
    {{0xB2, 7, 99}, 0x006307B2},
    {{0xC4, 9}, 0x000009C4},
    {{0x90, 60, 100}, 0x00643C90},
    {{0xF8}, 0x000000F8},
};

TEST_F(RtMidiOverJack, AShortMessageFromTheDeviceArrivesPackedAsOnWindows) {
    const std::optional<uint32_t> device = inputIndexOf("vorbel-peer-out:sender");
    ASSERT_TRUE(device) << "the peer's output is not among " << platform->inputDeviceCount()
                        << " inputs";
    port->selectInputDevice(*device);
    port->setInputEnabled(true);
    ASSERT_TRUE(port->inputEnabled());
    EXPECT_EQ(port->inputDeviceName().text(), "vorbel-peer-out:sender");
    ASSERT_TRUE(inputConnected());

    for (const IncomingCase& test : incomingCases) {
        peers->output.sendMessage(&test.fromPeer);
        EXPECT_EQ(received.next(), test.packed);
    }
}

// RtMidi itself would connect to nothing and call that a success.
TEST_F(RtMidiOverJack, OpeningADeviceBeyondTheListFails) {
    MidiHandle handle = nullptr;

    EXPECT_EQ(platform->openOutput(handle, platform->outputDeviceCount()),
              RtMidiErrorTexts::noSuchDevice);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(platform->openInput(handle, platform->inputDeviceCount(), nullptr, 0),
              RtMidiErrorTexts::noSuchDevice);
    EXPECT_EQ(handle, nullptr);
}

} // namespace
