// Result codes of the RtMidi platform and their texts. A failure of our own has a fixed text; a
// failure that RtMidi reports gets the code of its kind, whose text is RtMidi's latest message of
// that kind.
#pragma once

#include "midi_port/midi_platform.h"

#include <RtMidi.h>

#include <array>
#include <mutex>

class RtMidiErrorTexts {
public:
    static constexpr MidiResult unexpectedFailure = 1;
    static constexpr MidiResult noSuchDevice = 2;
    static constexpr MidiResult invalidHandle = 5;
    static constexpr MidiResult noMidiSystem = 6;
    static constexpr MidiResult noMemory = 7;
    static constexpr MidiResult notSent = 8;
    static constexpr MidiResult unknownResult = 9;

    // The code for a failure that RtMidi reported with this message.
    MidiResult remember(RtMidiError::Type kind, const char* message) noexcept;

    // Writes the text of result, cut to size - 1 characters.
    MidiResult copy(MidiResult result, char* text, uint32_t size) noexcept;

private:
    static constexpr MidiResult firstReportedKind = 0x100;
    static constexpr std::size_t kindCount = RtMidiError::THREAD_ERROR + 1;

    std::mutex guard;
    std::array<std::array<char, 256>, kindCount> latestMessages{};
};
