/*
 * Stands in for a system without MIDI devices: it counts none, refuses to open, start or send, and
 * lets resets and closes succeed. A caller such as TMidiIO therefore runs its usual paths, and a
 * failed open ends in an error text on stderr.
 */
#include "midi_port/absent_midi_platform.h"

#include <cstdio>

namespace {

// The one failure there is: a device was asked for, and there is none.
constexpr MidiResult kNoDevice = 1;
constexpr const char* kNoDeviceText = "this plug-in drives no MIDI device.";

class AbsentMidiPlatform final : public MidiPlatform {
public:
    uint32_t inputDeviceCount() noexcept override { return 0; }
    uint32_t outputDeviceCount() noexcept override { return 0; }
    // The buffer is left untouched, so a caller that wants an empty name must clear it beforehand,
    // as MidiDeviceName does.
    MidiResult inputDeviceName(uint32_t, char*) noexcept override { return kNoDevice; }
    MidiResult outputDeviceName(uint32_t, char*) noexcept override { return kNoDevice; }

    MidiResult openInput(MidiHandle& handle, uint32_t, MidiInputCallback,
                         std::uintptr_t) noexcept override {
        // Leaves the caller a null handle, which its close after the failed open then passes back
        // harmlessly.
        handle = nullptr;
        return kNoDevice;
    }
    MidiResult startInput(MidiHandle) noexcept override { return kNoDevice; }
    MidiResult resetInput(MidiHandle) noexcept override { return midiNoError; }
    MidiResult closeInput(MidiHandle) noexcept override { return midiNoError; }

    MidiResult openOutput(MidiHandle& handle, uint32_t) noexcept override {
        handle = nullptr;
        return kNoDevice;
    }
    MidiResult shortMessage(MidiHandle, uint32_t) noexcept override { return kNoDevice; }
    MidiResult resetOutput(MidiHandle) noexcept override { return midiNoError; }
    MidiResult closeOutput(MidiHandle) noexcept override { return midiNoError; }

    MidiResult inputErrorText(MidiResult, char* text, uint32_t size) noexcept override {
        return copyText(text, size);
    }
    MidiResult outputErrorText(MidiResult, char* text, uint32_t size) noexcept override {
        return copyText(text, size);
    }
    void showError(const char* text, const char* caption) noexcept override {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }

private:
    // The result code plays no part, as there is one text. It is cut to fit with its NUL, and a
    // size of 0 writes nothing.
    static MidiResult copyText(char* text, uint32_t size) noexcept {
        if (size > 0) {
            std::snprintf(text, size, "%s", kNoDeviceText);
        }
        return midiNoError;
    }
};

} // namespace

// Created on the first call and shared by all callers, which works because the object holds no
// state.
MidiPlatform& absentMidiPlatform() noexcept {
    static AbsentMidiPlatform platform;
    return platform;
}
