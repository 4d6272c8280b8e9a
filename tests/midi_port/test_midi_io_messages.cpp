/*
 * Checks what passes through the port once its sides are open or closed: the packing of outgoing
 * messages, the filtering of incoming ones, and the device names. Outgoing messages are read back
 * from the fake's list of sent values, and incoming ones are pushed in with deliverInput and
 * collected by a handler. Most tests build on the fixture's port; the name test makes a fresh
 * platform and port for each case because the device lists differ.
 */
#include "midi_io_fixture.h"

#include <string_view>

namespace {

struct PackingCase {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    uint32_t packed;
};

// Status is the lowest byte, data1 the next, data2 the third: 0x90, 60 (0x3C) and 100 (0x64) give
// 0x00643C90. The last case shows that data bytes above 127 pass unmasked.
constexpr PackingCase packingCases[] = {
    {0x90, 60, 100, 0x00643C90},    {0xB0, 123, 0, 0x00007BB0}, {0xC5, 7, 0, 0x000007C5},
    {0xE0, 0x7F, 0x7F, 0x007F7FE0}, {0x80, 0, 0, 0x00000080},   {0xFF, 0xFF, 0xFF, 0x00FFFFFF},
};

TEST_F(MidiIOTest, ShortMessagesArePackedStatusFirstWithTheTopByteZero) {
    port->setOutputEnabled(true);
    platform.clearCalls();
    std::vector<uint32_t> expected;
    for (const PackingCase& test : packingCases) {
        port->sendShortMessage(test.status, test.data1, test.data2);
        expected.push_back(test.packed);
    }

    EXPECT_EQ(platform.shortMessages(), expected);
    // The output is the first thing opened here, so its handle is 1.
    EXPECT_EQ(platform.calls().front(), "shortMessage(1, 0x00643c90)") << "written to the handle";
}

// Covers both closed states: an output that has not been opened yet and one that was opened and
// closed again.
TEST_F(MidiIOTest, AClosedOutputWritesNothing) {
    port->sendShortMessage(0x90, 60, 100);
    port->allNotesOff();
    port->setOutputEnabled(true);
    port->setOutputEnabled(false);
    port->sendShortMessage(0x90, 60, 100);
    port->allNotesOff();

    EXPECT_EQ(platform.shortMessages(), std::vector<uint32_t>{});
}

TEST_F(MidiIOTest, AllNotesOffSendsController123OnEveryChannelInOrder) {
    port->setOutputEnabled(true);

    port->allNotesOff();

    std::vector<uint32_t> expected;
    for (uint32_t channel = 0; channel < 16; ++channel) {
        // Status 0xB0 plus the channel is the low byte, controller 123 (0x7B) the next, and value
        // 0 the third. Channel 9, for example, gives 0x7BB9.
        expected.push_back(0x7BB0 + channel);
    }
    EXPECT_EQ(platform.shortMessages(), expected);
}

struct InputCase {
    const char* event;
    uint32_t message;
    std::uintptr_t param1;
    bool delivered;
};

// The rows from "open" on carry the same param1 as "note on", so the message number alone must
// make the port drop them. "packed 0" has the right number and is dropped for its value.
constexpr InputCase inputCases[] = {
    {"note on", midiInputData, 0x00643C90, true},
    {"timing clock", midiInputData, 0x000000F8, true},
    {"all bytes set", midiInputData, 0x00FFFFFF, true},
    {"packed 0", midiInputData, 0, false},
    {"open", 0x3C1, 0x00643C90, false},
    {"close", 0x3C2, 0x00643C90, false},
    {"long data", 0x3C4, 0x00643C90, false},
    {"error", 0x3C5, 0x00643C90, false},
    {"long error", 0x3C6, 0x00643C90, false},
    {"more data", 0x3CC, 0x00643C90, false},
};

TEST_F(MidiIOTest, OnlyShortMessagesReachTheHandlerUnchanged) {
    attachHandler();
    port->setInputEnabled(true);
    for (const InputCase& test : inputCases) {
        SCOPED_TRACE(test.event);
        received.messages.clear();

        // True means only that an input was open, so it holds for the dropped events too. The
        // 12345 is param2, which must not show up in what the handler receives.
        ASSERT_TRUE(platform.deliverInput(test.message, test.param1, 12345));

        EXPECT_EQ(received.messages, test.delivered
                                         ? std::vector<uint32_t>{static_cast<uint32_t>(test.param1)}
                                         : std::vector<uint32_t>{});
    }
}

// Answers each message through the output, from inside the input callback.
struct Echo {
    TMidiIO* port;

    void receive(uint32_t packedMessage) {
        // Undoes the packing, lowest byte first; the casts drop the higher bits. 0x00407FB3
        // becomes status 0xB3, data 0x7F and 0x40.
        port->sendShortMessage(static_cast<uint8_t>(packedMessage),
                               static_cast<uint8_t>(packedMessage >> 8),
                               static_cast<uint8_t>(packedMessage >> 16));
    }
};

// The send happens on the same thread while the input callback is still running, so a port that
// held one lock for both directions could block itself here.
TEST_F(MidiIOTest, TheHandlerMaySendThroughThePort) {
    Echo echo{&*port};
    port->onInput = MidiInputHandler::bind<&Echo::receive>(echo);
    port->setInputEnabled(true);
    port->setOutputEnabled(true);

    platform.deliverInput(midiInputData, 0x00407FB3);

    EXPECT_EQ(platform.shortMessages(), std::vector<uint32_t>{0x00407FB3});
}

struct NameCase {
    const char* situation;
    std::vector<std::string> devices;
    uint32_t selected;
    MidiResult queryResult;
    std::string_view name;
};

// A name of 32 characters fills the record with no room for a terminator, so the port has to stop
// reading at the capacity. With no devices the selection stays 0, and the fake answers a name
// query for device 0 with badDeviceId, which must come out as an empty name.
const NameCase nameCases[] = {
    {"first device", {"Port A", "Port B"}, 0, midiNoError, "Port A"},
    {"selected device", {"Port A", "Port B"}, 1, midiNoError, "Port B"},
    {"32 characters",
     {"0123456789abcdef0123456789ABCDEF"},
     0,
     midiNoError,
     "0123456789abcdef0123456789ABCDEF"},
    {"longer than the record holds",
     {"0123456789abcdef0123456789ABCDEF-tail"},
     0,
     midiNoError,
     "0123456789abcdef0123456789ABCDEF"},
    {"no devices", {}, 0, midiNoError, ""},
    {"query fails", {"Port A"}, 0, 6, ""},
};

TEST(MidiIONames, NameOfTheSelectedDeviceOrEmpty) {
    for (const NameCase& test : nameCases) {
        SCOPED_TRACE(test.situation);
        // Both sides get the same devices, so one expected name serves for input and output. The
        // platform is declared before the port because the port refers to it and must be destroyed
        // first.
        FakeMidiPlatform platform{test.devices, test.devices};
        TMidiIO port(platform);
        port.selectInputDevice(test.selected);
        port.selectOutputDevice(test.selected);
        platform.failWith(Operation::inputDeviceName, test.queryResult);
        platform.failWith(Operation::outputDeviceName, test.queryResult);

        EXPECT_EQ(port.inputDeviceName().text(), test.name);
        EXPECT_EQ(port.outputDeviceName().text(), test.name);
    }
}

} // namespace
