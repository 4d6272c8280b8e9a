// The operating system's MIDI services as the port uses them. The operations follow the Windows
// multimedia calls one for one (result codes, handles, an input callback with an instance value),
// so the port reads the same on every system and a test can stand in for the services.
//
// No operation throws; failures come back as result codes.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define VORBEL_MIDI_CALLBACK __stdcall
#else
#define VORBEL_MIDI_CALLBACK
#endif

// An open input or output device; pointer-sized and meaningful only to the platform that made it.
using MidiHandle = void*;

// 0 for success, otherwise a code that the platform's error texts explain.
using MidiResult = uint32_t;
inline constexpr MidiResult midiNoError = 0;

// Message code with which a short message arrives at the input callback (winmm's MIM_DATA).
inline constexpr uint32_t midiInputData = 0x3C3;

// The caption of every device error the user is shown.
inline constexpr const char* midiErrorCaption = "Midi IO";

// Room for a device name in the capability records (szPname): the name is NUL-terminated when
// shorter than this.
inline constexpr std::size_t midiDeviceNameCapacity = 32;

// Called on the platform's own thread for each event of an open input: the input's handle, the
// message code, the instance value given at opening, and two message parameters (for a short
// message the packed message and a time stamp).
using MidiInputCallback = void(VORBEL_MIDI_CALLBACK*)(MidiHandle handle, uint32_t message,
                                                      std::uintptr_t instance,
                                                      std::uintptr_t param1, std::uintptr_t param2);

class MidiPlatform {
public:
    virtual ~MidiPlatform() = default;

    virtual uint32_t inputDeviceCount() noexcept = 0;
    virtual uint32_t outputDeviceCount() noexcept = 0;

    // Writes the device's name into name[0 .. midiDeviceNameCapacity); writes nothing on failure.
    virtual MidiResult inputDeviceName(uint32_t device, char* name) noexcept = 0;
    virtual MidiResult outputDeviceName(uint32_t device, char* name) noexcept = 0;

    // The handle is written even when opening fails, and the matching close call releases it.
    // Input reaches callback only between startInput and resetInput.
    virtual MidiResult openInput(MidiHandle& handle, uint32_t device, MidiInputCallback callback,
                                 std::uintptr_t instance) noexcept = 0;
    virtual MidiResult startInput(MidiHandle handle) noexcept = 0;
    virtual MidiResult resetInput(MidiHandle handle) noexcept = 0;
    virtual MidiResult closeInput(MidiHandle handle) noexcept = 0;

    // The handle is written even when opening fails, as for the input.
    virtual MidiResult openOutput(MidiHandle& handle, uint32_t device) noexcept = 0;
    // The packed message: status in bits 0-7, first data byte in 8-15, second in 16-23.
    virtual MidiResult shortMessage(MidiHandle handle, uint32_t packedMessage) noexcept = 0;
    // Silences every note that the output may still be holding.
    virtual MidiResult resetOutput(MidiHandle handle) noexcept = 0;
    virtual MidiResult closeOutput(MidiHandle handle) noexcept = 0;

    // Writes at most size - 1 characters and a NUL.
    virtual MidiResult inputErrorText(MidiResult result, char* text, uint32_t size) noexcept = 0;
    virtual MidiResult outputErrorText(MidiResult result, char* text, uint32_t size) noexcept = 0;

    // Tells the user; may block until the user has seen it.
    virtual void showError(const char* text, const char* caption) noexcept = 0;
};

// The MIDI services of the machine the process runs on.
MidiPlatform& systemMidiPlatform() noexcept;
