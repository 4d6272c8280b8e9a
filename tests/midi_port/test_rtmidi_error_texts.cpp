/*
 * Checks how RtMidiErrorTexts turns result codes into text. The port's own failures have fixed
 * texts, while remember stores a message under its RtMidi error type and returns the code by which
 * copy finds it again. Both kinds are read back through textOf, which lets a test choose the size
 * that copy is told.
 */
#include "midi_port/rtmidi_error_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The size must not exceed 256, the room in text. If copy wrote nothing, the initial word would
// come back and fail the comparison.
std::string textOf(RtMidiErrorTexts& texts, MidiResult result, uint32_t size = 256) {
    char text[256] = "untouched";
    texts.copy(result, text, size);
    return text;
}

struct FixedTextCase {
    MidiResult result;
    uint32_t size;
    std::string text;
};

// The size includes the terminating zero: 8 leaves room for seven characters, "The MID", and 1 for
// none.
const FixedTextCase fixedTextCases[] = {
    {RtMidiErrorTexts::notSent, 256, "The MIDI message could not be sent."},
    {RtMidiErrorTexts::notSent, 8, "The MID"},
    {RtMidiErrorTexts::notSent, 1, ""},
    {RtMidiErrorTexts::noSuchDevice, 256,
     "There is no MIDI port with this number; it may have gone."},
    {12345, 256, "Unknown MIDI error."},
};

TEST(RtMidiErrorTexts, OwnFailuresHaveFixedTextsCutToTheBuffer) {
    RtMidiErrorTexts texts;
    for (const FixedTextCase& test : fixedTextCases) {
        EXPECT_EQ(textOf(texts, test.result, test.size), test.text)
            << "code " << test.result << ", size " << test.size;
    }
}

TEST(RtMidiErrorTexts, AReportedFailureReadsAsRtMidisLatestMessageOfItsKind) {
    RtMidiErrorTexts texts;
    const MidiResult driver = texts.remember(RtMidiError::DRIVER_ERROR, "first driver message");
    const MidiResult device = texts.remember(RtMidiError::INVALID_DEVICE, "device message");
    EXPECT_NE(driver, midiNoError);
    EXPECT_NE(driver, device);
    EXPECT_EQ(textOf(texts, driver), "first driver message");

    // The same type gives the same code again, and the newer message replaces the older one.
    EXPECT_EQ(texts.remember(RtMidiError::DRIVER_ERROR, "second driver message"), driver);
    EXPECT_EQ(textOf(texts, driver), "second driver message");
    EXPECT_EQ(textOf(texts, device), "device message");
}

TEST(RtMidiErrorTexts, AnOverlongMessageIsCut) {
    RtMidiErrorTexts texts;
    const std::string message(400, 'x');

    const MidiResult result = texts.remember(RtMidiError::SYSTEM_ERROR, message.c_str());

    EXPECT_EQ(textOf(texts, result), std::string(255, 'x'));
}

} // namespace
