// The MIDI services of Linux through RtMidi: the MIDI ports of a running JACK server, otherwise
// those of the ALSA sequencer. Devices are RtMidi's ports in RtMidi's order; a machine with
// neither has no devices, and opening fails. Nothing RtMidi throws or reports gets past this
// layer: it all becomes result codes, whose texts are RtMidi's messages. Only a system that is
// there is handed to RtMidi, so that a machine without one prints nothing.
#pragma once

#include "midi_port/midi_platform.h"
#include "midi_port/rtmidi_error_texts.h"

#include <RtMidi.h>

#include <memory>
#include <mutex>

class RtMidiPlatform final : public MidiPlatform {
public:
    // Chooses between JACK and ALSA once, for the platform's whole life. A sequencer that is
    // there but cannot be opened is reported, on standard error as every device error is.
    RtMidiPlatform() noexcept;
    ~RtMidiPlatform() override;

    uint32_t inputDeviceCount() noexcept override;
    uint32_t outputDeviceCount() noexcept override;
    MidiResult inputDeviceName(uint32_t device, char* name) noexcept override;
    MidiResult outputDeviceName(uint32_t device, char* name) noexcept override;

    MidiResult openInput(MidiHandle& handle, uint32_t device, MidiInputCallback callback,
                         std::uintptr_t instance) noexcept override;
    MidiResult startInput(MidiHandle handle) noexcept override;
    MidiResult resetInput(MidiHandle handle) noexcept override;
    MidiResult closeInput(MidiHandle handle) noexcept override;

    MidiResult openOutput(MidiHandle& handle, uint32_t device) noexcept override;
    MidiResult shortMessage(MidiHandle handle, uint32_t packedMessage) noexcept override;
    MidiResult resetOutput(MidiHandle handle) noexcept override;
    MidiResult closeOutput(MidiHandle handle) noexcept override;

    MidiResult inputErrorText(MidiResult result, char* text, uint32_t size) noexcept override;
    MidiResult outputErrorText(MidiResult result, char* text, uint32_t size) noexcept override;

    // One line on standard error: "<caption>: <text>".
    void showError(const char* text, const char* caption) noexcept override;

private:
    // The clients that count and name the ports, kept so that a name shown many times a second
    // does not connect to the MIDI system each time.
    struct Listers;

    RtMidi::Api api = RtMidi::UNSPECIFIED;
    RtMidiErrorTexts errorTexts;
    // RtMidi's objects are not safe for use from two threads at once.
    std::mutex listing;
    // None when the machine has no MIDI system.
    std::unique_ptr<Listers> listers;
};
