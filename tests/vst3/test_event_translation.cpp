// Engine messages as the events of the output bus, and note events of the input bus as MIDI.
#include "vst3/event_translation.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Each message's four fields are status, two data bytes and the frame offset, and the offset must
// come out as the event's sampleOffset. The channel is the low nibble of the status, so 0xB3 gives
// channel 3.
TEST(EventTranslation, EachKindOfMessageBecomesItsEventAtItsOffset) {
    struct Case {
        EngineMessage message;
        uint16 type;
        uint8 controlNumber;
        int8 value;
        int8 value2;
    };
    // Program change and channel pressure carry a single data byte, so the 99 in their second byte
    // must be dropped and value2 stay 0. Pitch bend keeps both 7-bit halves, low one in value,
    // high one in value2.
    const Case cases[] = {
        {{0xB3, 7, 100, 5}, Event::kLegacyMIDICCOutEvent, 7, 100, 0},
        {{0xC4, 42, 99, 6}, Event::kLegacyMIDICCOutEvent, kCtrlProgramChange, 42, 0},
        {{0xD5, 77, 99, 7}, Event::kLegacyMIDICCOutEvent, kAfterTouch, 77, 0},
        {{0xE6, 0x12, 0x40, 8}, Event::kLegacyMIDICCOutEvent, kPitchBend, 0x12, 0x40},
    };
    for (const Case& c : cases) {
        const auto event = vst3_events::outputEvent(c.message);
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->type, c.type);
        EXPECT_EQ(event->sampleOffset, c.message.frameOffset);
        EXPECT_EQ(event->midiCCOut.controlNumber, c.controlNumber);
        EXPECT_EQ(event->midiCCOut.channel, c.message.status & 0x0F);
        EXPECT_EQ(event->midiCCOut.value, c.value);
        EXPECT_EQ(event->midiCCOut.value2, c.value2);
    }
    // 0xF8 is a system message without a channel, so it has no event and the result is empty.
    EXPECT_FALSE(vst3_events::outputEvent({0xF8, 0, 0, 0}).has_value());
}

TEST(EventTranslation, NotesKeepChannelPitchAndEveryVelocity) {
    for (int velocity = 0; velocity < 128; ++velocity) {
        const auto on = vst3_events::outputEvent({0x92, 60, static_cast<uint8_t>(velocity), 3});
        ASSERT_TRUE(on.has_value());
        EXPECT_EQ(on->type, Event::kNoteOnEvent);
        EXPECT_EQ(on->noteOn.channel, 2);
        EXPECT_EQ(on->noteOn.pitch, 60);
        // The event holds velocity as a fraction of 127: 64 becomes about 0.504, and rounding
        // after the multiplication absorbs the float error.
        EXPECT_EQ(std::lround(on->noteOn.velocity * 127), velocity);
        EXPECT_EQ(on->noteOn.noteId, -1);
        const auto back = vst3_events::inputMessage(*on);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->status, 0x92);
        EXPECT_EQ(back->data1, 60);
        EXPECT_EQ(back->data2, velocity);
    }
    // Channel 15 is the highest, so a nibble cut short would show here.
    const auto off = vst3_events::outputEvent({0x8F, 61, 0, 0});
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->type, Event::kNoteOffEvent);
    const auto back = vst3_events::inputMessage(*off);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->status, 0x8F);
}

TEST(EventTranslation, InputOutsideTheChannelsAndPitchesOrOfOtherKindsIsPassedOver) {
    Event event{};
    event.type = Event::kNoteOnEvent;
    // 16 and, below, 128 are the first values past the channel range 0..15 and the pitch range
    // 0..127.
    event.noteOn = {16, 60, 0.0f, 1.0f, 0, -1};
    EXPECT_FALSE(vst3_events::inputMessage(event).has_value());
    event.noteOn = {0, 128, 0.0f, 1.0f, 0, -1};
    EXPECT_FALSE(vst3_events::inputMessage(event).has_value());
    // A NaN velocity has no defined conversion to an integer, so the note must still arrive, with
    // velocity 0.
    event.noteOn = {0, 60, 0.0f, std::nanf(""), 0, -1};
    ASSERT_TRUE(vst3_events::inputMessage(event).has_value());
    EXPECT_EQ(vst3_events::inputMessage(event)->data2, 0);
    // The note fields are still filled in, so the type alone has to cause the refusal.
    event.type = Event::kPolyPressureEvent;
    EXPECT_FALSE(vst3_events::inputMessage(event).has_value());
}

} // namespace
