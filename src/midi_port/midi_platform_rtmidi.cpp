#include "midi_port/midi_platform_rtmidi.h"

#include "message_sink.h"
#include "midi_port/device_name.h"
#include "midi_port/midi_system_probe.h"
#include "midi_port/rtmidi_clients.h"
#include "midi_port/short_message.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>

namespace {

constexpr const char* inputPortName = "input";
constexpr const char* outputPortName = "output";

// RtMidi takes its JACK port away as soon as its process callback has taken the queued messages,
// which can be before the server handed that cycle's messages to the connected ports: the notes
// released on closing then never arrive and keep sounding. Whatever was sent before this wait has
// been delivered once the server has run a cycle, which takes 85 ms at 4096 frames and 48 kHz.
// Only the owner's thread closes, never the audio thread.
constexpr auto jackDeliveryTime = std::chrono::milliseconds(100);

// RtMidi throws from its constructors and from the standard library underneath.
template <typename Operation>
MidiResult guarded(RtMidiErrorTexts& errorTexts, Operation&& operation) noexcept {
    try {
        return operation();
    } catch (const RtMidiError& error) {
        return errorTexts.remember(error.getType(), error.what());
    } catch (const std::bad_alloc&) {
        return RtMidiErrorTexts::noMemory;
    } catch (...) {
        return RtMidiErrorTexts::unexpectedFailure;
    }
}

MidiResult outcome(RtMidiErrorTexts& errorTexts, const RtMidiErrorReport& report) noexcept {
    return report.failed ? errorTexts.remember(report.kind, report.message.data()) : midiNoError;
}

template <typename Midi> MidiResult nameOf(Midi& midi, uint32_t device, char* name) {
    if (device >= midi.getPortCount()) {
        return RtMidiErrorTexts::noSuchDevice;
    }
    const std::string portName = midi.getPortName(device);
    if (portName.empty()) {
        return RtMidiErrorTexts::noSuchDevice;
    }
    cutDeviceName(portName, name);
    return midiNoError;
}

} // namespace

struct RtMidiPlatform::Listers {
    explicit Listers(RtMidi::Api api)
        : inputs(api, rtMidiClientName), outputs(api, rtMidiClientName) {
        inputReport.listenTo(inputs);
        outputReport.listenTo(outputs);
    }

    RtMidiErrorReport inputReport;
    RtMidiErrorReport outputReport;
    RtMidiIn inputs;
    RtMidiOut outputs;
};

// A machine without MIDI is normal and says nothing; a sequencer that is there but fails says so
// once, as the platform is made once for the process.
RtMidiPlatform::RtMidiPlatform() noexcept {
    guarded(errorTexts, [&] {
        if (jackServerAnswers()) {
            api = RtMidi::UNIX_JACK;
        } else if (const AlsaSequencerCheck alsa = checkAlsaSequencer(); alsa.opens) {
            api = RtMidi::LINUX_ALSA;
        } else {
            if (!alsa.problem.empty()) {
                const std::string text =
                    "the ALSA sequencer cannot be opened (" + alsa.problem + "); no MIDI devices.";
                showError(text.c_str(), midiErrorCaption);
            }
            return midiNoError;
        }
        listers = std::make_unique<Listers>(api);
        return midiNoError;
    });
}

RtMidiPlatform::~RtMidiPlatform() = default;

uint32_t RtMidiPlatform::inputDeviceCount() noexcept {
    uint32_t count = 0;
    guarded(errorTexts, [&] {
        const std::lock_guard lock(listing);
        count = listers ? listers->inputs.getPortCount() : 0;
        return midiNoError;
    });
    return count;
}

uint32_t RtMidiPlatform::outputDeviceCount() noexcept {
    uint32_t count = 0;
    guarded(errorTexts, [&] {
        const std::lock_guard lock(listing);
        count = listers ? listers->outputs.getPortCount() : 0;
        return midiNoError;
    });
    return count;
}

MidiResult RtMidiPlatform::inputDeviceName(uint32_t device, char* name) noexcept {
    return guarded(errorTexts, [&] {
        const std::lock_guard lock(listing);
        return listers ? nameOf(listers->inputs, device, name) : RtMidiErrorTexts::noMidiSystem;
    });
}

MidiResult RtMidiPlatform::outputDeviceName(uint32_t device, char* name) noexcept {
    return guarded(errorTexts, [&] {
        const std::lock_guard lock(listing);
        return listers ? nameOf(listers->outputs, device, name) : RtMidiErrorTexts::noMidiSystem;
    });
}

// Each open device has a client of its own, whose port connects to the device's port.
MidiResult RtMidiPlatform::openInput(MidiHandle& handle, uint32_t device,
                                     MidiInputCallback callback, std::uintptr_t instance) noexcept {
    handle = nullptr;
    if (!listers) {
        return RtMidiErrorTexts::noMidiSystem;
    }
    return guarded(errorTexts, [&] {
        auto input = std::make_unique<RtMidiOpenInput>(api, callback, instance);
        // RtMidi would connect to nothing and call that a success.
        if (device >= input->midi.getPortCount()) {
            return RtMidiErrorTexts::noSuchDevice;
        }
        input->midi.setCallback(&RtMidiOpenInput::receive, input.get());
        // System exclusive is long data elsewhere, which the port ignores; clock and active
        // sensing are short messages there as well.
        input->midi.ignoreTypes(true, false, false);
        input->midi.openPort(device, inputPortName);
        const MidiResult result = outcome(errorTexts, input->report);
        if (result == midiNoError) {
            handle = input.release();
        }
        return result;
    });
}

MidiResult RtMidiPlatform::startInput(MidiHandle handle) noexcept {
    if (handle == nullptr) {
        return RtMidiErrorTexts::invalidHandle;
    }
    static_cast<RtMidiOpenInput*>(handle)->started = true;
    return midiNoError;
}

MidiResult RtMidiPlatform::resetInput(MidiHandle handle) noexcept {
    if (handle == nullptr) {
        return RtMidiErrorTexts::invalidHandle;
    }
    static_cast<RtMidiOpenInput*>(handle)->started = false;
    return midiNoError;
}

// Destroying the client stops RtMidi's input thread (ALSA) or the client's process thread (JACK)
// before it returns, so the callback is not running any more afterwards.
MidiResult RtMidiPlatform::closeInput(MidiHandle handle) noexcept {
    if (handle == nullptr) {
        return RtMidiErrorTexts::invalidHandle;
    }
    delete static_cast<RtMidiOpenInput*>(handle);
    return midiNoError;
}

MidiResult RtMidiPlatform::openOutput(MidiHandle& handle, uint32_t device) noexcept {
    handle = nullptr;
    if (!listers) {
        return RtMidiErrorTexts::noMidiSystem;
    }
    return guarded(errorTexts, [&] {
        auto output = std::make_unique<RtMidiOpenOutput>(api);
        if (device >= output->midi.getPortCount()) {
            return RtMidiErrorTexts::noSuchDevice;
        }
        output->midi.openPort(device, outputPortName);
        const MidiResult result = outcome(errorTexts, output->report);
        if (result == midiNoError) {
            handle = output.release();
        }
        return result;
    });
}

// Called from the audio thread: no lock and no allocation, so a failure gets a fixed code rather
// than a remembered message.
MidiResult RtMidiPlatform::shortMessage(MidiHandle handle, uint32_t packedMessage) noexcept {
    if (handle == nullptr) {
        return RtMidiErrorTexts::invalidHandle;
    }
    auto& output = *static_cast<RtMidiOpenOutput*>(handle);
    const auto bytes = unpackShortMessage(packedMessage);
    output.report.failed = false;
    try {
        output.midi.sendMessage(bytes.data(), shortMessageLength(bytes[0]));
    } catch (...) {
        return RtMidiErrorTexts::notSent;
    }
    return output.report.failed ? RtMidiErrorTexts::notSent : midiNoError;
}

// What a reset means to a MIDI device: every note released, on every channel.
MidiResult RtMidiPlatform::resetOutput(MidiHandle handle) noexcept {
    MidiResult result = midiNoError;
    for (int32_t channel = 0; channel < kMidiChannelCount && result == midiNoError; ++channel) {
        const EngineMessage message = allNotesOffMessage(channel);
        result =
            shortMessage(handle, packShortMessage(message.status, message.data1, message.data2));
    }
    return result;
}

MidiResult RtMidiPlatform::closeOutput(MidiHandle handle) noexcept {
    if (handle == nullptr) {
        return RtMidiErrorTexts::invalidHandle;
    }
    auto* output = static_cast<RtMidiOpenOutput*>(handle);
    if (output->midi.getCurrentApi() == RtMidi::UNIX_JACK && output->midi.isPortOpen()) {
        std::this_thread::sleep_for(jackDeliveryTime);
    }
    delete output;
    return midiNoError;
}

MidiResult RtMidiPlatform::inputErrorText(MidiResult result, char* text, uint32_t size) noexcept {
    return errorTexts.copy(result, text, size);
}

MidiResult RtMidiPlatform::outputErrorText(MidiResult result, char* text, uint32_t size) noexcept {
    return errorTexts.copy(result, text, size);
}

void RtMidiPlatform::showError(const char* text, const char* caption) noexcept {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

MidiPlatform& systemMidiPlatform() noexcept {
    static RtMidiPlatform platform;
    return platform;
}
