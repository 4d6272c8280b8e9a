// The RtMidi objects behind the RtMidi platform's handles, with what they report.
#pragma once

#include "midi_port/midi_platform.h"
#include "midi_port/short_message.h"

#include <RtMidi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

inline constexpr const char* rtMidiClientName = "vorbel";

// Once a callback is installed, RtMidi reports to it instead of throwing (and instead of printing
// warnings). This keeps what one RtMidi object reported, without allocating, as a report can come
// from the audio thread's send.
struct RtMidiErrorReport {
    bool warned = false;
    bool failed = false;
    RtMidiError::Type kind = RtMidiError::UNSPECIFIED;
    std::array<char, 256> message{};

    template <typename Midi> void listenTo(Midi& midi) { midi.setErrorCallback(&record, this); }

    static void record(RtMidiError::Type type, const std::string& text, void* report) noexcept {
        auto& self = *static_cast<RtMidiErrorReport*>(report);
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
            self.warned = true;
            return;
        }
        self.failed = true;
        self.kind = type;
        const std::size_t length = std::min(text.size(), self.message.size() - 1);
        std::memcpy(self.message.data(), text.data(), length);
        self.message[length] = '\0';
    }
};

struct RtMidiOpenInput {
    RtMidiOpenInput(RtMidi::Api api, MidiInputCallback inputCallback, std::uintptr_t inputInstance)
        : midi(api, rtMidiClientName), callback(inputCallback), instance(inputInstance) {
        report.listenTo(midi);
    }

    // Short messages only, packed as winmm delivers them. RtMidi's time stamps are not carried
    // over: nothing above this layer reads them.
    static void receive(double, std::vector<unsigned char>* message, void* self) noexcept {
        auto& input = *static_cast<RtMidiOpenInput*>(self);
        if (!input.started.load() || message->empty() || message->size() > 3) {
            return;
        }
        input.callback(&input, midiInputData, input.instance,
                       packShortMessage(message->data(), message->size()), 0);
    }

    // Declared before midi, which reports into it until midi is gone.
    RtMidiErrorReport report;
    RtMidiIn midi;
    MidiInputCallback callback;
    std::uintptr_t instance;
    std::atomic<bool> started = false;
};

struct RtMidiOpenOutput {
    explicit RtMidiOpenOutput(RtMidi::Api api) : midi(api, rtMidiClientName) {
        report.listenTo(midi);
    }

    RtMidiErrorReport report;
    RtMidiOut midi;
};
