/*
 * Checks how the port picks its devices: which indices it accepts and what a change does to a side
 * that is already open. The table test runs on closed ports and looks at the selection alone,
 * while the fixture tests compare the exact sequence of platform calls. In those sequences the
 * handle numbers tell the old device from the new one, since every open takes the next number.
 */
#include "midi_io_fixture.h"

namespace {

std::vector<std::string> deviceNames(uint32_t count) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        names.push_back("Device " + std::to_string(i));
    }
    return names;
}

struct SelectionCase {
    uint32_t deviceCount;
    uint32_t selectedBefore;
    uint32_t requested;
    uint32_t selectedAfter;
};

// An index is valid below the device count. With 3 devices, 2 is accepted, while 3 and 4294967295,
// the largest uint32_t, leave the earlier selection in place. With no devices every request leaves
// 0, which then names no device.
constexpr SelectionCase selectionCases[] = {
    {0, 0, 0, 0}, {0, 0, 1, 0},           {0, 0, 4294967295u, 0}, {1, 0, 0, 0},
    {1, 0, 1, 0}, {3, 0, 1, 1},           {3, 0, 2, 2},           {3, 0, 3, 0},
    {3, 2, 3, 2}, {3, 2, 4294967295u, 2}, {3, 2, 0, 0},
};

TEST(MidiIOSelection, TakesOnlyIndicesOfInstalledDevicesAndOpensNothing) {
    for (const SelectionCase& test : selectionCases) {
        SCOPED_TRACE(testing::Message() << test.deviceCount << " devices, " << test.selectedBefore
                                        << " selected, " << test.requested << " requested");
        FakeMidiPlatform platform{deviceNames(test.deviceCount), deviceNames(test.deviceCount)};
        TMidiIO port(platform);
        port.selectInputDevice(test.selectedBefore);
        port.selectOutputDevice(test.selectedBefore);
        // Drops the count queries made while setting up, so that the comparison below sees those
        // of the tested requests alone.
        platform.clearCalls();

        port.selectInputDevice(test.requested);
        port.selectOutputDevice(test.requested);

        EXPECT_EQ(port.inputDevice(), test.selectedAfter);
        EXPECT_EQ(port.outputDevice(), test.selectedAfter);
        // One count query per request, refused or not, and no open or close.
        EXPECT_EQ(platform.calls(), (Calls{"inputDeviceCount", "outputDeviceCount"}));
        EXPECT_FALSE(port.inputEnabled());
        EXPECT_FALSE(port.outputEnabled());
    }
}

// The selection is made before openBoth, so device 1 is the one open on each side. Asking for it
// again still costs a count query but must not interrupt the open handle.
TEST_F(MidiIOTest, SelectingTheSelectedDeviceDoesNotReopenIt) {
    port->selectInputDevice(1);
    port->selectOutputDevice(1);
    openBoth();

    port->selectInputDevice(1);
    port->selectOutputDevice(1);

    EXPECT_EQ(platform.calls(), (Calls{"inputDeviceCount", "outputDeviceCount"}));
    EXPECT_TRUE(port->inputEnabled());
    EXPECT_TRUE(port->outputEnabled());
}

TEST_F(MidiIOTest, SelectingAnotherOutputWhileOpenClosesTheOldOneAndOpensTheNewOne) {
    port->setOutputEnabled(true);
    platform.clearCalls();

    port->selectOutputDevice(2);

    // Reset and close both name the old handle 1 before handle 2 is opened, so the two devices are
    // not held at the same time.
    EXPECT_EQ(platform.calls(), (Calls{"outputDeviceCount", "resetOutput(1)", "closeOutput(1)",
                                       "openOutput(2) -> 2"}));
    EXPECT_TRUE(port->outputEnabled());
    EXPECT_EQ(port->outputDevice(), 2u);
}

TEST_F(MidiIOTest, SelectingAnotherInputWhileOpenClosesTheOldOneAndOpensTheNewOne) {
    // Without a handler the input would not open, and there would be nothing to switch.
    attachHandler();
    port->setInputEnabled(true);
    platform.clearCalls();

    port->selectInputDevice(2);

    // An input needs one step more than an output: the new handle must also be started before it
    // delivers.
    EXPECT_EQ(platform.calls(), (Calls{"inputDeviceCount", "resetInput(1)", "closeInput(1)",
                                       "openInput(2) -> 2", "startInput(2)"}));
    EXPECT_TRUE(port->inputEnabled());
    EXPECT_EQ(port->inputDevice(), 2u);
}

TEST_F(MidiIOTest, AFailedReopenLeavesTheSideClosedWithTheNewDeviceSelected) {
    port->setOutputEnabled(true);
    // Set after the first open has succeeded, so that only the reopening fails.
    platform.failWith(Operation::openOutput, 4);
    platform.clearCalls();

    port->selectOutputDevice(1);

    // The old handle 1 is already gone when the new open fails, so there is no falling back to
    // device 0. Handle 2 is closed although its open failed, but it is not reset. The 255 is the
    // buffer size the port passes for the error text.
    EXPECT_EQ(platform.calls(),
              (Calls{"outputDeviceCount", "resetOutput(1)", "closeOutput(1)", "openOutput(1) -> 2",
                     "outputErrorText(4, 255)", R"(showError("output error 4", "Midi IO"))",
                     "closeOutput(2)"}));
    EXPECT_FALSE(port->outputEnabled());
    EXPECT_EQ(port->outputDevice(), 1u);
}

TEST_F(MidiIOTest, TheSelectionOutlivesClosingAndReopening) {
    attachHandler();
    port->selectInputDevice(2);
    port->selectOutputDevice(1);

    port->setInputEnabled(true);
    port->setOutputEnabled(true);
    port->setInputEnabled(false);
    port->setOutputEnabled(false);
    platform.clearCalls();
    port->setInputEnabled(true);
    port->setOutputEnabled(true);

    // Handles 1 and 2 went to the first pair of opens and clearCalls does not restart the count,
    // so 3 and 4 show that these are new opens. The devices, 2 and 1, are still those selected at
    // the start.
    EXPECT_EQ(platform.calls(),
              (Calls{"openInput(2) -> 3", "startInput(3)", "openOutput(1) -> 4"}));
}

} // namespace
