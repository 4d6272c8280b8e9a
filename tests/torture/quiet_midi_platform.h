// MIDI services for an effect built into the test program: two inputs and two outputs that always
// open, input that a test delivers from a thread of its own as a MIDI driver would, and short
// messages that are checked and counted. Nothing here allocates or locks, so that it can run
// inside audio calls whose allocations are counted.
#pragma once

#include "midi_port/midi_platform.h"
#include "midi_port/short_message.h"
#include "torture/host_checks.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace torture {

class QuietMidiPlatform final : public MidiPlatform {
public:
    static constexpr uint32_t kDevices = 2;

    // Hands one packed message to the open, started input; false when there is none.
    bool deliver(uint32_t packedMessage) noexcept {
        ++deliveriesInFlight_;
        const bool delivered = inputStarted_.load();
        if (delivered) {
            inputCallback_.load()(this, midiInputData, inputInstance_.load(), packedMessage, 0);
        }
        --deliveriesInFlight_;
        return delivered;
    }

    uint64_t messagesSent() const noexcept { return messagesSent_; }
    // Null while every short message was well formed.
    const char* messageDefect() const noexcept { return messageDefect_; }
    uint64_t errorsShown() const noexcept { return errorsShown_; }

    uint32_t inputDeviceCount() noexcept override { return kDevices; }
    uint32_t outputDeviceCount() noexcept override { return kDevices; }
    MidiResult inputDeviceName(uint32_t device, char* name) noexcept override {
        return nameOf("quiet input", device, name);
    }
    MidiResult outputDeviceName(uint32_t device, char* name) noexcept override {
        return nameOf("quiet output", device, name);
    }

    MidiResult openInput(MidiHandle& handle, uint32_t, MidiInputCallback callback,
                         std::uintptr_t instance) noexcept override {
        handle = this;
        inputCallback_ = callback;
        inputInstance_ = instance;
        return midiNoError;
    }
    MidiResult startInput(MidiHandle) noexcept override {
        inputStarted_ = true;
        return midiNoError;
    }
    // As the system's reset does, it returns once no delivery is under way any more.
    MidiResult resetInput(MidiHandle) noexcept override {
        inputStarted_ = false;
        while (deliveriesInFlight_.load() != 0) {
            std::this_thread::yield();
        }
        return midiNoError;
    }
    MidiResult closeInput(MidiHandle) noexcept override { return midiNoError; }

    MidiResult openOutput(MidiHandle& handle, uint32_t) noexcept override {
        handle = this;
        return midiNoError;
    }
    MidiResult shortMessage(MidiHandle, uint32_t packedMessage) noexcept override {
        const auto bytes = unpackShortMessage(packedMessage);
        if (const char* defect = shortMessageDefect(bytes[0], bytes[1], bytes[2]);
            defect != nullptr) {
            const char* none = nullptr;
            messageDefect_.compare_exchange_strong(none, defect);
        }
        ++messagesSent_;
        return midiNoError;
    }
    MidiResult resetOutput(MidiHandle) noexcept override { return midiNoError; }
    MidiResult closeOutput(MidiHandle) noexcept override { return midiNoError; }

    MidiResult inputErrorText(MidiResult, char* text, uint32_t size) noexcept override {
        return emptyText(text, size);
    }
    MidiResult outputErrorText(MidiResult, char* text, uint32_t size) noexcept override {
        return emptyText(text, size);
    }
    void showError(const char*, const char*) noexcept override { ++errorsShown_; }

private:
    static MidiResult nameOf(const char* side, uint32_t device, char* name) noexcept {
        std::snprintf(name, midiDeviceNameCapacity, "%s %u", side, static_cast<unsigned>(device));
        return midiNoError;
    }
    static MidiResult emptyText(char* text, uint32_t size) noexcept {
        if (size > 0) {
            text[0] = '\0';
        }
        return midiNoError;
    }

    std::atomic<MidiInputCallback> inputCallback_ = nullptr;
    std::atomic<std::uintptr_t> inputInstance_ = 0;
    std::atomic<bool> inputStarted_ = false;
    std::atomic<uint32_t> deliveriesInFlight_ = 0;
    std::atomic<uint64_t> messagesSent_ = 0;
    std::atomic<const char*> messageDefect_ = nullptr;
    std::atomic<uint64_t> errorsShown_ = 0;
};

} // namespace torture
