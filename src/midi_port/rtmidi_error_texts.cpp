/*
 * Turns failures into result codes and codes back into text. remember stores a message in the slot
 * of its kind and returns a code that carries the slot's index; copy searches the fixed texts
 * first, then the slots. The mutex guards the slots, as one thread may report while another reads.
 */
#include "midi_port/rtmidi_error_texts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

struct FixedText {
    MidiResult result;
    const char* text;
};

constexpr FixedText fixedTexts[] = {
    {RtMidiErrorTexts::unexpectedFailure, "The MIDI system failed unexpectedly."},
    {RtMidiErrorTexts::noSuchDevice, "There is no MIDI port with this number; it may have gone."},
    {RtMidiErrorTexts::invalidHandle, "The MIDI port is not open."},
    {RtMidiErrorTexts::noMidiSystem,
     "No MIDI system: no JACK server is running and the ALSA sequencer cannot be opened."},
    {RtMidiErrorTexts::noMemory, "There is not enough memory to open the MIDI port."},
    {RtMidiErrorTexts::notSent, "The MIDI message could not be sent."},
};

constexpr const char* unknownText = "Unknown MIDI error.";

// size must be at least 1, as size - 1 would wrap at zero; a 300-character message in a 256-byte
// slot keeps 255.
void copyCut(std::string_view source, char* target, std::size_t size) noexcept {
    const std::size_t length = std::min(source.size(), size - 1);
    std::memcpy(target, source.data(), length);
    target[length] = '\0';
}

} // namespace

MidiResult RtMidiErrorTexts::remember(RtMidiError::Type kind, const char* message) noexcept {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= kindCount) {
        return unexpectedFailure;
    }
    auto& latest = latestMessages[index];
    // Locking a mutex can throw, and an exception leaving a noexcept function would end the
    // program.
    try {
        const std::lock_guard lock(guard);
        copyCut(message, latest.data(), latest.size());
    } catch (...) {
        return unexpectedFailure;
    }
    // Kind 3 becomes 0x103, and copy subtracts 0x100 to find slot 3 again.
    return firstReportedKind + static_cast<MidiResult>(index);
}

MidiResult RtMidiErrorTexts::copy(MidiResult result, char* text, uint32_t size) noexcept {
    if (size == 0) {
        return unknownResult;
    }
    for (const FixedText& fixed : fixedTexts) {
        if (fixed.result == result) {
            copyCut(fixed.text, text, size);
            return midiNoError;
        }
    }
    if (result >= firstReportedKind && result - firstReportedKind < kindCount) {
        try {
            const std::lock_guard lock(guard);
            // A kind not yet reported gives an empty text, still with midiNoError.
            copyCut(latestMessages[result - firstReportedKind].data(), text, size);
        } catch (...) {
            return unexpectedFailure;
        }
        return midiNoError;
    }
    copyCut(unknownText, text, size);
    return unknownResult;
}
