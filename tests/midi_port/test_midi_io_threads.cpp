// A close on the owner's thread must wait for a send on the audio thread, or a delivery on the
// input thread, that is already under way, and only then reset and close the handle.
#include "midi_io_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Spins with no time limit, so a condition that does not come true hangs the test instead of
// failing it.
void waitFor(const std::atomic<bool>& condition) {
    while (!condition) {
        std::this_thread::yield();
    }
}

// Lets a close that does not wait reach the platform before the blocked call is released. A close
// that waits passes however long this is.
void giveAFaultyCloseTimeToShow() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(MidiIOTest, ClosingTheOutputWaitsForASendUnderWay) {
    port->setOutputEnabled(true);
    std::atomic<bool> sending = false;
    std::atomic<bool> release = false;
    // Holds the send inside the platform call. The fake records a call after its observer returns,
    // so shortMessage enters the list only once release is set.
    platform.onCall([&](const std::string& call) {
        if (call.starts_with("shortMessage")) {
            sending = true;
            waitFor(release);
        }
    });

    std::thread audio([&] { port->sendShortMessage(0x90, 60, 100); });
    waitFor(sending);
    std::thread host([&] { port->setOutputEnabled(false); });
    // The port clears its flag before it waits for the send, so a false flag shows that the close
    // has begun. The main thread must not release the send earlier, or there would be no overlap
    // to test.
    while (port->outputEnabled()) {
        std::this_thread::yield();
    }
    giveAFaultyCloseTimeToShow();
    release = true;
    audio.join();
    host.join();

    // A close that did not wait would have recorded resetOutput(1) while the send was still held,
    // putting it ahead of shortMessage.
    EXPECT_EQ(platform.calls(), (Calls{"openOutput(0) -> 1", "shortMessage(1, 0x00643c90)",
                                       "resetOutput(1)", "closeOutput(1)"}));
}

// A delivery is not a recorded call, so the order of calls alone cannot show an overlap. The
// handler therefore raises a flag while it runs, and the observer checks that flag when the reset
// arrives.
TEST_F(MidiIOTest, ClosingTheInputWaitsForADeliveryUnderWay) {
    std::atomic<bool> handling = false;
    std::atomic<bool> release = false;
    std::atomic<bool> resetWhileHandling = false;
    // Holds pointers to the test's atomics, because a local struct cannot use the enclosing
    // function's local variables directly.
    struct BlockingHandler {
        std::atomic<bool>* handling;
        std::atomic<bool>* release;

        void receive(uint32_t) {
            *handling = true;
            waitFor(*release);
            *handling = false;
        }
    } handler{&handling, &release};
    port->onInput = MidiInputHandler::bind<&BlockingHandler::receive>(handler);
    port->setInputEnabled(true);
    platform.onCall([&](const std::string& call) {
        if (call.starts_with("resetInput") && handling) {
            resetWhileHandling = true;
        }
    });

    // Delivered from a thread of its own, since the handler blocks until release is set and the
    // main thread has to go on to set it.
    std::thread input([&] { platform.deliverInput(midiInputData, 0x00643C90); });
    waitFor(handling);
    std::thread host([&] { port->setInputEnabled(false); });
    while (port->inputEnabled()) {
        std::this_thread::yield();
    }
    giveAFaultyCloseTimeToShow();
    release = true;
    input.join();
    host.join();

    EXPECT_FALSE(resetWhileHandling);
    EXPECT_EQ(platform.calls(),
              (Calls{"openInput(0) -> 1", "startInput(1)", "resetInput(1)", "closeInput(1)"}));
}

TEST_F(MidiIOTest, NoDeliveryReachesTheHandlerOnceTheCloseHasBegun) {
    attachHandler();
    port->setInputEnabled(true);
    platform.onCall([&](const std::string& call) {
        if (call.starts_with("resetInput")) {
            // The fake forgets the input only in closeInput, so during the reset this still
            // reaches the port's callback. The port itself has to drop the message, and has to do
            // so without blocking, as this runs on the closing thread.
            platform.deliverInput(midiInputData, 0x00643C90);
        }
    });

    port->setInputEnabled(false);

    EXPECT_EQ(received.messages, std::vector<uint32_t>{});
}

// Sends from inside the reset, when the flag is already cleared but the handle is not yet closed.
// Both ways of sending must return without writing and without waiting for the close that is
// running on this same thread.
TEST_F(MidiIOTest, NoSendReachesTheDeviceOnceTheCloseHasBegun) {
    port->setOutputEnabled(true);
    platform.onCall([&](const std::string& call) {
        if (call.starts_with("resetOutput")) {
            port->sendShortMessage(0x90, 60, 100);
            port->allNotesOff();
        }
    });

    port->setOutputEnabled(false);

    EXPECT_EQ(platform.shortMessages(), std::vector<uint32_t>{});
}

} // namespace
