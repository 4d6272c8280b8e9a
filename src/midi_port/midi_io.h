// One MIDI input and one MIDI output device of the machine: selected by index, opened and closed on
// request, short messages written to the output and handed on from the input. Device errors are
// shown to the user through the platform's error report; no operation fails towards its caller.
//
// Threads:
// - Selecting, switching on and off, and destruction come from the owner's threads, one at a time.
// - sendShortMessage and allNotesOff may run on the audio thread at any moment, also while another
//   thread closes or reselects the output. They take no lock and never wait; a close waits instead
//   until no send is inside the platform any more, so a handle is never used while it is closed.
// - onInput runs on the platform's input thread. A close of the input waits until it has returned.
//   The handler may send through the port, but must not open, close, reset or reselect a device
//   (the platforms forbid that inside their callbacks, and the close would wait for itself);
//   such requests are for the owner to carry out on one of its own threads.
#pragma once

#include "midi_port/midi_platform.h"
#include "relaxed.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

// The owner's operation for each short message that arrives at the input, bound to its object.
struct MidiInputHandler {
    void* object = nullptr;
    void (*call)(void* object, uint32_t packedMessage) = nullptr;

    template <auto operation, typename Object> static MidiInputHandler bind(Object& target) {
        return {&target, [](void* bound, uint32_t packedMessage) {
                    (static_cast<Object*>(bound)->*operation)(packedMessage);
                }};
    }

    explicit operator bool() const noexcept { return call != nullptr; }
};

// A device name as the capability records hold it: at most midiDeviceNameCapacity characters.
struct MidiDeviceName {
    // One byte beyond the record's field, so that the text always ends.
    std::array<char, midiDeviceNameCapacity + 1> characters{};

    std::string_view text() const noexcept { return characters.data(); }
};

class TMidiIO {
public:
    explicit TMidiIO(MidiPlatform& platform) noexcept;
    // Closes the output, then the input.
    virtual ~TMidiIO();
    TMidiIO(const TMidiIO&) = delete;
    TMidiIO& operator=(const TMidiIO&) = delete;

    uint32_t inputDeviceCount() const noexcept;
    uint32_t outputDeviceCount() const noexcept;
    uint32_t inputDevice() const noexcept { return inputIndex; }
    uint32_t outputDevice() const noexcept { return outputIndex; }
    bool inputEnabled() const noexcept { return inputOpen; }
    bool outputEnabled() const noexcept { return outputOpen; }

    // An index beyond the installed devices, or the one already selected, changes nothing; an open
    // side moves to the new device.
    void selectInputDevice(uint32_t index) noexcept;
    void selectOutputDevice(uint32_t index) noexcept;

    // Empty when the platform cannot name the selected device.
    MidiDeviceName inputDeviceName() const noexcept;
    MidiDeviceName outputDeviceName() const noexcept;

    // The input opens only while onInput is attached.
    void setInputEnabled(bool on) noexcept;
    void setOutputEnabled(bool on) noexcept;

    // Dropped while the output is closed.
    void sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) noexcept;
    // Controller 123 (all notes off) on channels 0 to 15, in that order.
    void allNotesOff() noexcept;

    // Receives every short message of the open input, packed as the platform packs it.
    MidiInputHandler onInput;

private:
    void openInput() noexcept;
    void closeInput() noexcept;
    void openOutput() noexcept;
    void closeOutput() noexcept;
    using ErrorTextOperation = MidiResult (MidiPlatform::*)(MidiResult, char*, uint32_t) noexcept;
    void reportError(ErrorTextOperation errorTextOf, MidiResult result) noexcept;
    void sendPacked(uint32_t packedMessage) noexcept;
    void deliverInput(uint32_t packedMessage) noexcept;
    static void VORBEL_MIDI_CALLBACK inputCallback(MidiHandle handle, uint32_t message,
                                                   std::uintptr_t instance, std::uintptr_t param1,
                                                   std::uintptr_t param2) noexcept;

    MidiPlatform& platform;
    Relaxed<uint32_t> inputIndex = 0;
    Relaxed<uint32_t> outputIndex = 0;
    std::atomic<bool> outputOpen = false;
    std::atomic<bool> inputOpen = false;
    MidiHandle outputHandle = nullptr;
    MidiHandle inputHandle = nullptr;
    // The platform's text for the last device error.
    std::array<char, 256> errorText{};
    // Senders inside the platform's short-message call, and input callbacks inside onInput.
    std::atomic<uint32_t> sendsInFlight = 0;
    std::atomic<uint32_t> deliveriesInFlight = 0;
};
