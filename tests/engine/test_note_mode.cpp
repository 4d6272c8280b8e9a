/*
 * Checks how a paced value becomes a note and which note-off goes with it. A value passes the mask
 * of pitch classes, the shift with its limits 0 and 127, the comparison with the last note and the
 * threshold; a note that sounds then replaces the oldest one in a ring, whose note-off is sent
 * first. The tests feed one sample per note and read the messages together with the state that
 * must survive from one note to the next: ring, ring index, last note, pacing counter and meter.
 */
#include "engine_under_test.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// A channel other than 0 makes the status bytes 0x93 and 0x83, so a message that ignored the
// channel would show.
constexpr int kChannel = 3;
constexpr int kNoteVelocity = 100;

Message on(int note) {
    return midi({0x90 + kChannel, note, kNoteVelocity});
}

Message off(int note) {
    return midi({0x80 + kChannel, note, 0});
}

struct NoteSettings {
    // The highest ring position in use, not the number of notes: 0 uses one position, 2 uses
    // three.
    int polyphony = 0;
    int shift = 0;
    int threshold = 0;
    // A pitch class is the note mod 12, so {0} lets 48 and 60 through and stops 61.
    std::vector<int> allowedClasses = allPitchClasses();
};

void prepare(EngineUnderTest& engine, const NoteSettings& settings, float samplesPerMessage) {
    engine.selectMode(kNoteMode);
    engine.selectChannel(kChannel);
    engine.engine().setVelocity(kNoteVelocity);
    engine.engine().setPolyphony(static_cast<uint8_t>(settings.polyphony));
    engine.engine().setShift(static_cast<int16_t>(settings.shift));
    engine.allowPitchClasses(settings.allowedClasses);
    engine.followInputAtOnce(samplesPerMessage);
    engine.engine().setNoteThreshold(static_cast<uint8_t>(settings.threshold));
    engine.clearSent();
}

std::vector<float> notesInput(const std::vector<int>& notes) {
    std::vector<float> input;
    for (int note : notes) {
        // Half a step above the note's lower edge, so float rounding cannot tip the truncation to
        // a neighbouring note: 60 is sent in as 60.5 / 127.
        input.push_back(valueInput(note));
    }
    return input;
}

struct NoteCase {
    const char* name;
    NoteSettings settings;
    std::vector<int> notes;
    std::vector<Message> expected;
};

// One note per sample, each sample a pacing point. The ring starts as 24 notes 0 and the last
// note as 0.
const std::vector<NoteCase> kNoteCases = {
    {"the first note ends note 0", {}, {60}, {off(0), on(60)}},
    {"polyphony 0 ends each note with the next", {}, {60, 64}, {off(0), on(60), off(60), on(64)}},
    {"polyphony 2: the fourth note ends the first",
     {.polyphony = 2},
     {60, 62, 64, 65, 67},
     {off(0), on(60), off(0), on(62), off(0), on(64), off(60), on(65), off(62), on(67)}},
    {"a repeated note sends nothing", {}, {60, 60, 60}, {off(0), on(60)}},
    {"a note comes back after another",
     {},
     {60, 64, 60},
     {off(0), on(60), off(60), on(64), off(64), on(60)}},
    {"note 0 right after construction repeats the last note", {}, {0, 60}, {off(0), on(60)}},
    {"shift +12 sounds a steady 48 as 60 once", {.shift = 12}, {48, 48, 48}, {off(0), on(60)}},
    {"a shift past 127 plays 127 and repeats it", {.shift = 24}, {120, 110}, {off(0), on(127)}},
    {"a shift below 0 plays 0 and repeats it",
     {.shift = -24},
     {30, 10, 5},
     {off(0), on(6), off(6), on(0)}},
    {"below the threshold only the note-off goes and the ring stays",
     {.polyphony = 1, .threshold = 60},
     {60, 50, 50, 64, 67},
     {off(0), on(60), off(0), off(0), on(64), off(60), on(67)}},
    {"the threshold applies to the shifted note",
     {.shift = 12, .threshold = 60},
     {50, 40},
     {off(0), on(62), off(62)}},
    {"the threshold applies to the limited note",
     {.shift = -24, .threshold = 10},
     {40, 20},
     {off(0), on(16), off(16)}},
    {"a masked note sends nothing", {.allowedClasses = {0}}, {61, 60, 61, 62}, {off(0), on(60)}},
    {"the mask is read before the shift",
     {.shift = 1, .allowedClasses = {0}},
     {48, 47},
     {off(0), on(49)}},
};

// The threshold row with polyphony 1 worked through: 60 fills position 0; 50 sends the note-off of
// position 1 but neither fills it nor moves on; the second 50 repeats the last note and sends
// nothing; 64 ends the same 0 again and fills position 1; 67 wraps round and ends 60.
TEST(NoteMode, NotesGoThroughMaskShiftThresholdAndRing) {
    for (const NoteCase& test : kNoteCases) {
        SCOPED_TRACE(test.name);
        EngineUnderTest engine;
        prepare(engine, test.settings, 0.0f);

        engine.run(notesInput(test.notes));

        EXPECT_EQ(engine.sent(), test.expected);
    }
}

TEST(NoteMode, ANoteThatSendsNothingIsRetriedOnEveryFollowingSample) {
    EngineUnderTest engine;
    prepare(engine, {.allowedClasses = {0, 4}}, 3.0f);
    // Emission points at 3 and 7; 61 is masked, 60 repeats, so 64 goes out at once at 9.
    const std::vector<int> notes = {60, 60, 60, 60, 61, 61, 61, 61, 60, 64};

    const auto perSample = engine.runSampleBySample(notesInput(notes));

    // One list per sample, empty where nothing may be sent, so a message that leaves a sample
    // early or late fails the comparison.
    std::vector<std::vector<Message>> expected(notes.size());
    expected[3] = {off(0), on(60)};
    expected[9] = {off(60), on(64)};
    EXPECT_EQ(perSample, expected);
    EXPECT_EQ(engine.engine().sampleCounter(), 0);
}

TEST(NoteMode, AMaskedOrRepeatedNoteLeavesCounterAndMeterAsTheyWere) {
    for (int note : {61, 60}) {
        SCOPED_TRACE(note);
        EngineUnderTest engine;
        prepare(engine, {.allowedClasses = {0, 4}}, 3.0f);
        // The fourth 60 is sent and restarts the counter at 0; the three samples of 62 bring it to
        // 3, so the next sample is a pacing point. Both samples of the second run are therefore
        // tried and turned down, 61 by the mask and 60 as a repeat.
        engine.run(notesInput({60, 60, 60, 60, 62, 62, 62}));

        engine.run(notesInput({note, note}));

        EXPECT_EQ(engine.engine().sampleCounter(), 3);
        EXPECT_EQ(engine.meter(), valueInput(60));
        EXPECT_EQ(engine.engine().lastNote(), 60);
    }
}

TEST(NoteMode, ANoteBelowTheThresholdStillStoresTheMeterAndRestartsPacing) {
    EngineUnderTest engine;
    prepare(engine, {.polyphony = 3, .threshold = 60}, 3.0f);

    engine.run(notesInput({50, 50, 50, 50}));

    EXPECT_EQ(engine.sent(), std::vector<Message>{off(0)});
    EXPECT_EQ(engine.engine().sampleCounter(), 0);
    EXPECT_EQ(engine.meter(), valueInput(50));
    // The ring index stays while the last note becomes 50, although 50 never sounded; that is what
    // keeps a steady low note from sending its note-off again and again.
    EXPECT_EQ(engine.engine().ringIndex(), 0);
    EXPECT_EQ(engine.engine().lastNote(), 50);
}

TEST(NoteMode, TheRingHoldsTheSentNotesAtTheirPositions) {
    EngineUnderTest engine;
    prepare(engine, {.polyphony = 2, .shift = 2}, 0.0f);

    engine.run(notesInput({60, 62, 64, 65}));

    // With shift 2 the notes sound as 62, 64, 66 and 67. The first three fill positions 0 to 2 and
    // 67 wraps round to replace 62, which leaves the index at 1. Positions beyond the polyphony
    // keep their initial 0.
    std::array<uint8_t, Engine::kHeldNoteCapacity> ring{};
    ring[0] = 67;
    ring[1] = 64;
    ring[2] = 66;
    EXPECT_EQ(engine.engine().heldNotes(), ring);
    EXPECT_EQ(engine.engine().ringIndex(), 1);
    EXPECT_EQ(engine.engine().lastNote(), 67);
}

TEST(NoteMode, APolyphonyBelowTheRingIndexLetsTheRingRunOnceMoreToItsEnd) {
    EngineUnderTest engine;
    prepare(engine, {.polyphony = 3}, 0.0f);
    // Three notes leave the index at 3, which is above the polyphony of 1 set next.
    engine.run(notesInput({60, 62, 64}));
    engine.engine().setPolyphony(1);
    engine.clearSent();

    engine.run(notesInput({65, 67, 69}));

    // Position 3 is refilled, then the ring wraps to position 0 and goes on over 0 and 1.
    EXPECT_EQ(engine.sent(),
              (std::vector<Message>{off(0), on(65), off(60), on(67), off(62), on(69)}));
    EXPECT_EQ(engine.engine().ringIndex(), 0);
}

struct Interruption {
    const char* name;
    std::function<void(EngineUnderTest&)> apply;
};

// None of these clears the ring: the note-off of a position goes out when the ring comes back to
// it.
const std::vector<Interruption> kInterruptions = {
    {"polyphony set again", [](EngineUnderTest& engine) { engine.engine().setPolyphony(0); }},
    {"controller mode and back",
     [](EngineUnderTest& engine) {
         engine.selectMode(kControllerMode);
         engine.selectMode(kNoteMode);
     }},
};

TEST(NoteMode, TheRingSurvivesPolyphonyAndModeChanges) {
    for (const Interruption& interruption : kInterruptions) {
        SCOPED_TRACE(interruption.name);
        EngineUnderTest engine;
        prepare(engine, {}, 0.0f);
        engine.run(notesInput({60}));

        interruption.apply(engine);
        // Clears after the interruption, so that only the messages of the next note are compared;
        // its note-off must still name 60.
        engine.clearSent();
        engine.run(notesInput({64}));

        EXPECT_EQ(engine.sent(), (std::vector<Message>{off(60), on(64)}));
    }
}

TEST(NoteMode, NoteMessagesStoreTheirPacedValue) {
    EngineUnderTest engine;
    prepare(engine, {}, 0.0f);

    // Note 63; the host is answered round(63.5) / 127, the half going to the even 64.
    engine.run({0.5f});

    // 0.5 x 127 = 63.5 truncates to note 63, while the meter keeps 0.5 itself and not 63 / 127.
    EXPECT_EQ(engine.sent(), (std::vector<Message>{off(0), on(63)}));
    EXPECT_EQ(engine.meter(), 0.5f);
}

} // namespace
