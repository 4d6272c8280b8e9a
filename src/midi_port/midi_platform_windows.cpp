// The Windows multimedia MIDI services and the message box, one call each.
#include "midi_port/midi_platform.h"

#include <windows.h>

#include <mmsystem.h>

#include <cstring>

namespace {

// These sizes hold for the ANSI structures only: the device name takes 32 bytes in each, and the
// output one has four more 16-bit fields.
static_assert(sizeof(MIDIINCAPSA) == 44 && sizeof(MIDIOUTCAPSA) == 52);
// The name methods copy midiDeviceNameCapacity bytes out of szPname, so a larger capacity would
// read past the field.
static_assert(sizeof(MIDIINCAPSA::szPname) == midiDeviceNameCapacity);
// Codes and messages cross this layer untranslated, which works only while both sides use the same
// numbers.
static_assert(MIM_DATA == midiInputData && MMSYSERR_NOERROR == midiNoError);

// The casts check nothing: a handle from openInput belongs to the input methods, one from
// openOutput to the output methods.
HMIDIIN inputOf(MidiHandle handle) noexcept {
    return static_cast<HMIDIIN>(handle);
}
HMIDIOUT outputOf(MidiHandle handle) noexcept {
    return static_cast<HMIDIOUT>(handle);
}

class WindowsMidiPlatform final : public MidiPlatform {
public:
    uint32_t inputDeviceCount() noexcept override { return midiInGetNumDevs(); }
    uint32_t outputDeviceCount() noexcept override { return midiOutGetNumDevs(); }

    MidiResult inputDeviceName(uint32_t device, char* name) noexcept override {
        MIDIINCAPSA capabilities{};
        const MMRESULT result = midiInGetDevCapsA(device, &capabilities, sizeof capabilities);
        if (result == MMSYSERR_NOERROR) {
            // Copies the whole field with its terminator, so name must have room for
            // midiDeviceNameCapacity bytes; on failure it is left untouched.
            std::memcpy(name, capabilities.szPname, midiDeviceNameCapacity);
        }
        return result;
    }

    MidiResult outputDeviceName(uint32_t device, char* name) noexcept override {
        MIDIOUTCAPSA capabilities{};
        const MMRESULT result = midiOutGetDevCapsA(device, &capabilities, sizeof capabilities);
        if (result == MMSYSERR_NOERROR) {
            std::memcpy(name, capabilities.szPname, midiDeviceNameCapacity);
        }
        return result;
    }

    // The callback has winmm's own signature, so winmm calls it directly.
    MidiResult openInput(MidiHandle& handle, uint32_t device, MidiInputCallback callback,
                         std::uintptr_t instance) noexcept override {
        HMIDIIN input = nullptr;
        const MMRESULT result = midiInOpen(&input, device, reinterpret_cast<DWORD_PTR>(callback),
                                           instance, CALLBACK_FUNCTION);
        // Assigned whether or not the open succeeded, so callers go by the result, not by the
        // handle.
        handle = input;
        return result;
    }

    MidiResult startInput(MidiHandle handle) noexcept override {
        // An opened input delivers no data until this call.
        return midiInStart(inputOf(handle));
    }
    MidiResult resetInput(MidiHandle handle) noexcept override {
        return midiInReset(inputOf(handle));
    }
    MidiResult closeInput(MidiHandle handle) noexcept override {
        return midiInClose(inputOf(handle));
    }

    MidiResult openOutput(MidiHandle& handle, uint32_t device) noexcept override {
        HMIDIOUT output = nullptr;
        // CALLBACK_NULL: winmm reports nothing back about an output.
        const MMRESULT result = midiOutOpen(&output, device, 0, 0, CALLBACK_NULL);
        handle = output;
        return result;
    }

    MidiResult shortMessage(MidiHandle handle, uint32_t packedMessage) noexcept override {
        // The status is in the lowest byte: 0x007F3C90 sends 90 3C 7F, a note-on for note 60 at
        // velocity 127.
        return midiOutShortMsg(outputOf(handle), packedMessage);
    }
    MidiResult resetOutput(MidiHandle handle) noexcept override {
        return midiOutReset(outputOf(handle));
    }
    MidiResult closeOutput(MidiHandle handle) noexcept override {
        return midiOutClose(outputOf(handle));
    }

    MidiResult inputErrorText(MidiResult result, char* text, uint32_t size) noexcept override {
        return midiInGetErrorTextA(result, text, size);
    }
    MidiResult outputErrorText(MidiResult result, char* text, uint32_t size) noexcept override {
        return midiOutGetErrorTextA(result, text, size);
    }

    void showError(const char* text, const char* caption) noexcept override {
        // Blocks the calling thread until the user closes the box, which has no owner window.
        MessageBoxA(nullptr, text, caption, MB_ICONERROR);
    }
};

} // namespace

MidiPlatform& systemMidiPlatform() noexcept {
    // Built on the first call, even if several threads make it at once, and shared by all callers.
    static WindowsMidiPlatform platform;
    return platform;
}
