#include "midi_port/midi_io.h"

#include "message_sink.h"
#include "midi_port/short_message.h"

#include <thread>

namespace {

// The room handed to the platform's error texts; the buffer keeps one byte to spare.
constexpr uint32_t errorTextLength = 255;

// Only the owner's threads wait here, never the audio or the input thread.
void waitUntilNoneInFlight(const std::atomic<uint32_t>& inFlight) noexcept {
    while (inFlight.load() != 0) {
        std::this_thread::yield();
    }
}

} // namespace

TMidiIO::TMidiIO(MidiPlatform& midiPlatform) noexcept : platform(midiPlatform) {}

TMidiIO::~TMidiIO() {
    setOutputEnabled(false);
    setInputEnabled(false);
}

uint32_t TMidiIO::inputDeviceCount() const noexcept {
    return platform.inputDeviceCount();
}

uint32_t TMidiIO::outputDeviceCount() const noexcept {
    return platform.outputDeviceCount();
}

void TMidiIO::selectInputDevice(uint32_t index) noexcept {
    if (index >= platform.inputDeviceCount() || index == inputIndex) {
        return;
    }
    const bool wasOpen = inputOpen;
    setInputEnabled(false);
    inputIndex = index;
    if (wasOpen) {
        setInputEnabled(true);
    }
}

void TMidiIO::selectOutputDevice(uint32_t index) noexcept {
    if (index >= platform.outputDeviceCount() || index == outputIndex) {
        return;
    }
    const bool wasOpen = outputOpen;
    setOutputEnabled(false);
    outputIndex = index;
    if (wasOpen) {
        setOutputEnabled(true);
    }
}

// The result of the query is not looked at: a failed query writes nothing, which leaves the name
// empty.
MidiDeviceName TMidiIO::inputDeviceName() const noexcept {
    MidiDeviceName name;
    platform.inputDeviceName(inputIndex, name.characters.data());
    return name;
}

MidiDeviceName TMidiIO::outputDeviceName() const noexcept {
    MidiDeviceName name;
    platform.outputDeviceName(outputIndex, name.characters.data());
    return name;
}

void TMidiIO::setInputEnabled(bool on) noexcept {
    if (on == inputOpen) {
        return;
    }
    if (on) {
        openInput();
    } else {
        closeInput();
    }
}

void TMidiIO::setOutputEnabled(bool on) noexcept {
    if (on == outputOpen) {
        return;
    }
    if (on) {
        openOutput();
    } else {
        closeOutput();
    }
}

void TMidiIO::openInput() noexcept {
    if (!onInput) {
        return;
    }
    MidiResult result = platform.openInput(inputHandle, inputIndex, &TMidiIO::inputCallback,
                                           reinterpret_cast<std::uintptr_t>(this));
    if (result == midiNoError) {
        result = platform.startInput(inputHandle);
    }
    if (result == midiNoError) {
        inputOpen = true;
        return;
    }
    reportError(&MidiPlatform::inputErrorText, result);
    platform.closeInput(inputHandle);
}

// The flag goes first so that no new delivery enters onInput; the reset stops the device before
// it is closed.
void TMidiIO::closeInput() noexcept {
    inputOpen = false;
    waitUntilNoneInFlight(deliveriesInFlight);
    platform.resetInput(inputHandle);
    platform.closeInput(inputHandle);
}

void TMidiIO::openOutput() noexcept {
    const MidiResult result = platform.openOutput(outputHandle, outputIndex);
    if (result == midiNoError) {
        outputOpen = true;
        return;
    }
    reportError(&MidiPlatform::outputErrorText, result);
    platform.closeOutput(outputHandle);
}

// The flag goes first so that no new send reaches the handle, and the reset waits for the sends
// that are already under way.
void TMidiIO::closeOutput() noexcept {
    outputOpen = false;
    waitUntilNoneInFlight(sendsInFlight);
    platform.resetOutput(outputHandle);
    platform.closeOutput(outputHandle);
}

void TMidiIO::reportError(ErrorTextOperation errorTextOf, MidiResult result) noexcept {
    (platform.*errorTextOf)(result, errorText.data(), errorTextLength);
    platform.showError(errorText.data(), midiErrorCaption);
}

void TMidiIO::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) noexcept {
    sendPacked(packShortMessage(status, data1, data2));
}

void TMidiIO::allNotesOff() noexcept {
    for (int32_t channel = 0; channel < kMidiChannelCount; ++channel) {
        const EngineMessage message = allNotesOffMessage(channel);
        sendPacked(packShortMessage(message.status, message.data1, message.data2));
    }
}

// Counted before the flag is read, so that a close that clears the flag afterwards sees the count.
void TMidiIO::sendPacked(uint32_t packedMessage) noexcept {
    sendsInFlight.fetch_add(1);
    if (outputOpen.load()) {
        platform.shortMessage(outputHandle, packedMessage);
    }
    sendsInFlight.fetch_sub(1);
}

void TMidiIO::deliverInput(uint32_t packedMessage) noexcept {
    deliveriesInFlight.fetch_add(1);
    if (inputOpen.load() && onInput) {
        onInput.call(onInput.object, packedMessage);
    }
    deliveriesInFlight.fetch_sub(1);
}

// Opening, closing, long data and errors are of no interest; neither is the time stamp.
void VORBEL_MIDI_CALLBACK TMidiIO::inputCallback(MidiHandle, uint32_t message,
                                                 std::uintptr_t instance, std::uintptr_t param1,
                                                 std::uintptr_t) noexcept {
    if (message != midiInputData || param1 == 0) {
        return;
    }
    reinterpret_cast<TMidiIO*>(instance)->deliverInput(static_cast<uint32_t>(param1));
}
