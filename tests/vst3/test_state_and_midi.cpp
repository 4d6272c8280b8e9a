// The saved state (programs, names, the current program; refused whole when short, foreign or
// corrupt), and MIDI: notes and controllers in, legacy controller events and the output value
// out.
#include "converter/parameter.h"
#include "support/noisy_bursts.h"
#include "vst3/plugin_instance.h"
#include "vst3_interfaces/text_utf16.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vst3_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using vorbel::test::noisyBursts;

ParamID idOf(Parameter parameter) {
    return static_cast<ParamID>(indexOf(parameter));
}

// The first argument, 1, is the ID of the program list. The buffer starts zeroed and the call's
// result is not looked at, so a call that writes nothing gives an empty name.
std::string programName(PluginInstance& plugin, int32 program) {
    String128 name{};
    plugin.unitInfo->getProgramName(1, program, name);
    return vst3_text::narrow(name);
}

// Program 3 selected with a changed attack; what a host saves with a project.
std::vector<uint8_t> editedState() {
    PluginInstance plugin;
    EXPECT_TRUE(plugin.start());
    // Both changes fall on sample 0, and the program change goes in first: the tests below expect
    // the attack of 0.5 in program 3 and the old value still in program 0.
    plugin.inputChanges.add(plugin.programParameter(), 0, 3.0 / 15);
    plugin.inputChanges.add(idOf(Parameter::envelopeAttack), 0, 0.5);
    // A block has to run before the state is read, since queued changes are delivered with it.
    EXPECT_EQ(plugin.process(std::vector<float>(64, 0.0f), 64), kResultOk);
    return plugin.state();
}

// Overwrites four bytes with the word, lowest byte first, as the state stores its numbers:
// 0x40000000 becomes 00 00 00 40.
void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
    // A state too short for the word is a fault of the test's own, said as such.
    if (bytes.size() < at + 4) {
        ADD_FAILURE() << "no word at byte " << at << " of a state of " << bytes.size();
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

TEST(State, AProjectReopensAsItWasSaved) {
    const std::vector<uint8_t> saved = editedState();
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    ASSERT_EQ(plugin.restore(saved), kResultOk);
    EXPECT_EQ(plugin.state(), saved);
    // No block has run yet, so these values can come from the restored state alone.
    EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(plugin.programParameter()), 3.0 / 15);
    EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(idOf(Parameter::envelopeAttack)), 0.5);
    EXPECT_EQ(programName(plugin, 3), "program 3");

    // The other programs kept their own values.
    ASSERT_TRUE(plugin.start());
    plugin.inputChanges.add(plugin.programParameter(), 0, 0.0);
    ASSERT_EQ(plugin.process(std::vector<float>(64, 0.0f), 64), kResultOk);
    const std::vector<StampedChange> changes = plugin.takeChanges();
    // Without this flag the loop would also pass if the attack were never reported.
    bool attackReported = false;
    for (const StampedChange& change : changes) {
        if (change.id == idOf(Parameter::envelopeAttack)) {
            attackReported = true;
            // The reported value is a double, so it is narrowed to float before it is compared
            // with the float 0.01.
            EXPECT_FLOAT_EQ(static_cast<float>(change.value), 0.01f);
        }
    }
    EXPECT_TRUE(attackReported) << "program 0's attack goes back to the host";
}

TEST(State, AShortForeignOrCorruptStateIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> saved = editedState();
    // Tag, version, value count and current program, then program 0's first value.
    constexpr size_t kVersionAt = 4;
    constexpr size_t kCountAt = 8;
    constexpr size_t kProgramAt = 12;
    constexpr size_t kFirstValueAt = 16;
    // Thirty values of four bytes follow the first 16 bytes, so program 0's name begins at byte
    // 136. That byte holds its length, and its letters start at 137.
    constexpr size_t kFirstNameAt = kFirstValueAt + 4 * 30;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts fall at different places: nothing at all, inside the tag, before the value count,
    // inside the first value at byte 18, halfway, and one byte before the end.
    for (size_t length :
         {size_t{0}, size_t{3}, kCountAt, kFirstValueAt + 2, saved.size() / 2, saved.size() - 1}) {
        cases.push_back({"short", {saved.begin(), saved.begin() + static_cast<long>(length)}});
    }
    // Every case starts from a fresh copy of the good state, so each holds a single fault and a
    // refusal can be put down to it.
    auto changed = [&](const char* what, auto change) {
        std::vector<uint8_t> bytes = saved;
        change(bytes);
        cases.push_back({what, bytes});
    };
    changed("another device's tag", [](auto& b) { b[0] = 'X'; });
    changed("another version", [&](auto& b) { putWord(b, kVersionAt, 2); });
    // The count is one below the 30 in use, and the program number in the next case is one past
    // the last index, 15, so both test the edge of what is accepted.
    changed("another value count", [&](auto& b) { putWord(b, kCountAt, 29); });
    changed("a program past the bank", [&](auto& b) { putWord(b, kProgramAt, 16); });
    // Read as a float, 0x40000000 is 2.0, and 0xBF800000 in the next case is -1.0.
    changed("a value above 1", [&](auto& b) { putWord(b, kFirstValueAt, 0x40000000); });
    changed("a value below 0", [&](auto& b) { putWord(b, kFirstValueAt, 0xBF800000); });
    // 0x7FC00000 is a quiet NaN. Comparisons with it are false, so a check that merely asks
    // whether a value is below 0 or above 1 would let it through.
    changed("a value that is no number", [&](auto& b) { putWord(b, kFirstValueAt, 0x7FC00000); });
    // This replaces the length byte and not a letter.
    changed("a name too long", [&](auto& b) { b[kFirstNameAt] = 52; });
    // Two bytes past the length is the second letter; a zero there would end the text before its
    // stated length.
    changed("a zero in a name", [&](auto& b) { b[kFirstNameAt + 2] = 0; });

    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    // One plug-in goes through all the cases, so a refused state that left something behind would
    // show up in the comparisons that follow.
    const std::vector<uint8_t> before = plugin.state();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        EXPECT_NE(plugin.restore(c.bytes), kResultOk);
        EXPECT_EQ(plugin.state(), before);
        // The controller reads a component state through its own call, so it has to refuse the
        // bytes separately. A new stream makes it start from the first byte.
        MemoryStream stream(c.bytes);
        EXPECT_NE(plugin.controller->setComponentState(&stream), kResultOk);
        // The expected value is the float 0.01 widened to double, which differs from the double
        // 0.01 by more than this comparison allows.
        EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(idOf(Parameter::envelopeAttack)),
                         0.01f);
    }
    // The same plug-in still accepts the unchanged bytes, so the refusals above came from the
    // changes made to them.
    EXPECT_EQ(plugin.restore(saved), kResultOk) << "the state itself is taken";
}

TEST(Midi, ControllerModeSendsLegacyControllersAndTheOutputValueOnTheirSamples) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.start());
    // Channels count from 0 in steps of 1/15, so this is channel index 2 and the status byte
    // becomes 0xB2; 7.0 / 127 likewise selects controller 7.
    plugin.inputChanges.add(idOf(Parameter::midiChannel), 0, 2.0 / 15);
    plugin.inputChanges.add(idOf(Parameter::controllerNumber), 0, 7.0 / 127);
    plugin.inputChanges.add(idOf(Parameter::resolution), 0, 0.999);
    ASSERT_EQ(plugin.process(noisyBursts(8000), 500), kResultOk);
    const std::vector<StampedMidi> midi = plugin.takeMidi();
    const std::vector<StampedChange> changes = plugin.takeChanges();
    size_t outputPoints = 0;
    for (const StampedChange& change : changes) {
        if (change.id != idOf(Parameter::output)) {
            continue;
        }
        ++outputPoints;
        // Each new output value belongs to a controller message on its sample.
        const auto message = std::find_if(midi.begin(), midi.end(), [&](const StampedMidi& m) {
            return m.sample == change.sample && m.bytes[0] == 0xB2 && m.bytes[1] == 7;
        });
        // Fatal, because the line after it reads through the iterator.
        ASSERT_NE(message, midi.end()) << "sample " << change.sample;
        // The fraction is cut off and not rounded: an output of 0.5 gives 63.5 and so the data
        // byte 63.
        EXPECT_EQ(message->bytes[2], static_cast<uint8_t>(std::trunc(change.value * 127)));
    }
    // The loop would pass without a single output change, so a minimum number of them is required.
    EXPECT_GT(outputPoints, 10u);
}

TEST(Midi, EveryKindOfMessageGoesOutAsItsEvent) {
    struct Case {
        float mode;
        uint8_t status;
    };
    // The modes lie a quarter apart and map to program change, channel pressure, pitch bend and
    // note-on. The low four bits are 0 because the channel is left at its default.
    for (const Case& c :
         {Case{0.25f, 0xC0}, Case{0.5f, 0xD0}, Case{0.75f, 0xE0}, Case{1.0f, 0x90}}) {
        SCOPED_TRACE(c.mode);
        PluginInstance plugin;
        ASSERT_TRUE(plugin.start());
        plugin.inputChanges.add(idOf(Parameter::statusMode), 0, c.mode);
        ASSERT_EQ(plugin.process(noisyBursts(8000), 512), kResultOk);
        const std::vector<StampedMidi> midi = plugin.takeMidi();
        // One match is enough, since other messages may go out too, such as the all-notes-off that
        // comes with the change to note mode.
        EXPECT_TRUE(std::any_of(midi.begin(), midi.end(),
                                [&](const StampedMidi& m) { return m.bytes[0] == c.status; }));
        EXPECT_EQ(plugin.foreignEvents(), 0);
    }
}

TEST(Midi, NotesOnOtherChannelsSwitchTheScaleAndTheHostHearsOfIt) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.start());
    Event note{};
    note.type = Event::kNoteOnEvent;
    // Channel index 1, pitch 62, no detuning, velocity 100 of 127, no length and no note ID. Pitch
    // 62 is a D, as 62 modulo 12 is 2, which is why noteD is looked for below.
    note.noteOn = {1, 62, 0.0f, 100.0f / 127, 0, -1};
    plugin.inputEvents.addEvent(note);
    ASSERT_EQ(plugin.process(std::vector<float>(64, 0.0f), 64), kResultOk);
    const std::vector<StampedChange> changes = plugin.takeChanges();
    const auto d = std::find_if(changes.begin(), changes.end(), [](const StampedChange& c) {
        return c.id == idOf(Parameter::noteD);
    });
    ASSERT_NE(d, changes.end());
    EXPECT_EQ(d->value, 1.0);
    EXPECT_EQ(plugin.controller->getParamNormalized(idOf(Parameter::noteD)), 1.0);

    note.type = Event::kNoteOffEvent;
    // The note-off comes on channel 0 although the note-on came on channel 1, and the D is still
    // expected to go back to 0.
    note.noteOff = {0, 62, 0.0f, -1, 0.0f};
    plugin.inputEvents.addEvent(note);
    ASSERT_EQ(plugin.process(std::vector<float>(64, 0.0f), 64), kResultOk);
    EXPECT_EQ(plugin.controller->getParamNormalized(idOf(Parameter::noteD)), 0.0);
}

} // namespace
} // namespace vst3_test
