/*
 * Checks turning each side on and off: which platform calls are made, in which order, and what
 * inputEnabled and outputEnabled say afterwards. The fake's recorded calls are compared as a
 * whole, so an extra or misplaced call fails a test as surely as an absent one. Closing is
 * exercised both through the setters and through destruction of the port. Failed opens run from a
 * table with a fresh platform and port for each row.
 */
#include "midi_io_fixture.h"

namespace {

TEST_F(MidiIOTest, SwitchingASideToTheStateItIsInMakesNoCall) {
    attachHandler();
    port->setInputEnabled(false);
    port->setOutputEnabled(false);
    // Both sides start closed, so switching them off has nothing to release.
    EXPECT_EQ(platform.calls(), Calls{});

    port->setInputEnabled(true);
    port->setOutputEnabled(true);
    port->setInputEnabled(true);
    port->setOutputEnabled(true);
    // Each side appears once although it was switched on twice; a second open would take another
    // handle and leave the first one unclosed.
    EXPECT_EQ(platform.calls(),
              (Calls{"openInput(0) -> 1", "startInput(1)", "openOutput(0) -> 2"}));
    EXPECT_TRUE(port->inputEnabled());
    EXPECT_TRUE(port->outputEnabled());
}

TEST_F(MidiIOTest, TheInputOpensOnTheSelectedDeviceWithThePortsCallback) {
    attachHandler();
    port->selectInputDevice(1);
    port->setInputEnabled(true);

    // The fake calls exactly the callback and instance that openInput was given, so a message that
    // arrives in received shows that the pair leads back to this port and its handler.
    ASSERT_TRUE(platform.deliverInput(midiInputData, 0x00643C90));
    EXPECT_EQ(received.messages, std::vector<uint32_t>{0x00643C90});
}

// An input with nobody to receive its messages is not opened at all, and no error is shown.
TEST_F(MidiIOTest, EnablingTheInputWithoutAHandlerDoesNothing) {
    port->setInputEnabled(true);

    EXPECT_FALSE(port->inputEnabled());
    EXPECT_EQ(platform.calls(), Calls{});
}

// What each side's flag says while the platform resets it.
struct FlagsAtReset {
    // Empty until the reset is seen, so a reset that does not happen fails the comparison with
    // false instead of passing as a cleared flag.
    std::optional<bool> input;
    std::optional<bool> output;
};

TEST_F(MidiIOTest, ClosingClearsTheFlagThenResetsThenCloses) {
    openBoth();
    FlagsAtReset flags;
    // The observer runs inside the reset call, on the closing thread, so it reads the flags at the
    // moment the platform is asked to reset.
    platform.onCall([&](const std::string& call) {
        if (call.starts_with("resetInput")) {
            flags.input = port->inputEnabled();
        }
        if (call.starts_with("resetOutput")) {
            flags.output = port->outputEnabled();
        }
    });

    port->setInputEnabled(false);
    port->setOutputEnabled(false);

    EXPECT_EQ(platform.calls(),
              (Calls{"resetInput(1)", "closeInput(1)", "resetOutput(2)", "closeOutput(2)"}));
    EXPECT_EQ(flags.input, false);
    EXPECT_EQ(flags.output, false);
}

TEST_F(MidiIOTest, DestructionClosesTheOutputFirstThenTheInput) {
    openBoth();

    // Resetting the optional destroys the port while the fixture's platform lives on, so its
    // recorded calls can still be read. openBoth gave the input handle 1 and the output handle 2.
    port.reset();

    EXPECT_EQ(platform.calls(),
              (Calls{"resetOutput(2)", "closeOutput(2)", "resetInput(1)", "closeInput(1)"}));
}

// The handler alone, with no side opened, must not lead to a reset or close of a handle that was
// never obtained.
TEST_F(MidiIOTest, DestructionWithBothSidesClosedMakesNoCall) {
    attachHandler();

    port.reset();

    EXPECT_EQ(platform.calls(), Calls{});
}

// The input field selects the side under test, and calls is the full sequence expected from
// switching it on.
struct FailureCase {
    const char* failing;
    Operation operation;
    MidiResult code;
    bool input;
    Calls calls;
};

// A failed open still hands out handle 1, and the port must close it after showing the error. When
// startInput fails the input is really open by then, yet the release is the same: a close with no
// reset before it.
const FailureCase failureCases[] = {
    {"output open",
     Operation::openOutput,
     4,
     false,
     {"openOutput(1) -> 1", "outputErrorText(4, 255)", R"(showError("output error 4", "Midi IO"))",
      "closeOutput(1)"}},
    {"input open",
     Operation::openInput,
     2,
     true,
     {"openInput(1) -> 1", "inputErrorText(2, 255)", R"(showError("input error 2", "Midi IO"))",
      "closeInput(1)"}},
    {"input start",
     Operation::startInput,
     6,
     true,
     {"openInput(1) -> 1", "startInput(1)", "inputErrorText(6, 255)",
      R"(showError("input error 6", "Midi IO"))", "closeInput(1)"}},
};

TEST(MidiIOFailures, AFailedOpenIsShownAndReleasedAndLeavesTheSideClosed) {
    for (const FailureCase& test : failureCases) {
        SCOPED_TRACE(test.failing);
        FakeMidiPlatform platform{{"In A", "In B"}, {"Out A", "Out B"}};
        ReceivedInput received;
        TMidiIO port(platform);
        port.onInput = MidiInputHandler::bind<&ReceivedInput::receive>(received);
        // These two send the steps below to the side the row is about, so inputs and outputs share
        // one test body.
        const auto setEnabled = [&](bool on) {
            test.input ? port.setInputEnabled(on) : port.setOutputEnabled(on);
        };
        const auto enabled = [&] {
            return test.input ? port.inputEnabled() : port.outputEnabled();
        };
        // Device 1 rather than the default 0, so that a failure which put the selection back to 0
        // would be noticed below.
        port.selectInputDevice(1);
        port.selectOutputDevice(1);
        platform.failWith(test.operation, test.code);
        platform.clearCalls();

        setEnabled(true);

        EXPECT_EQ(platform.calls(), test.calls);
        EXPECT_FALSE(enabled());
        EXPECT_EQ(test.input ? port.inputDevice() : port.outputDevice(), 1u);

        platform.clearCalls();
        // The failed handle was released when the open failed, so a second close here would
        // release it twice.
        setEnabled(false);
        EXPECT_EQ(platform.calls(), Calls{}) << "a closed side has nothing to close";

        // The same port is used again, so this also shows that the failure left nothing behind
        // that blocks a later open.
        platform.failWith(test.operation, midiNoError);
        setEnabled(true);
        EXPECT_TRUE(enabled()) << "the side opens once the device works";
    }
}

} // namespace
