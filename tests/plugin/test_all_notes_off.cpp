/*
 * Checks what sendAllNotesOff sends and leaves alone: controller 123 on each of the sixteen
 * channels, to the host and, once the output is open, to the port as well, with the held notes
 * unchanged. Expected lists are compared with the recorder's merged sequence, so order counts too.
 */
#include "plugin/plugin_under_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kAllNotesOffController = 123;

std::vector<Message> allNotesOff(Route route) {
    std::vector<Message> messages;
    for (int channel = 0; channel < 16; ++channel) {
        messages.push_back({route, {0xB0 + channel, kAllNotesOffController, 0}});
    }
    return messages;
}

TEST(AllNotesOff, WithTheOutputClosedOnlyTheHostHearsSixteenChannels) {
    PluginUnderTest engine;

    engine.plugin().sendAllNotesOff();

    EXPECT_EQ(engine.sent(), allNotesOff(Route::host));
    EXPECT_EQ(engine.deliveries().size(), 16u);
}

TEST(AllNotesOff, WithTheOutputOpenTheHostHearsItFirstThenThePort) {
    PluginUnderTest engine;
    engine.openOutputPort();
    // Moves the recorder's port mark past whatever opening the port may have sent.
    engine.clearSent();

    engine.plugin().sendAllNotesOff();

    // All sixteen host messages must precede the first port write; alternating per channel would
    // fail.
    std::vector<Message> expected = allNotesOff(Route::host);
    const std::vector<Message> port = allNotesOff(Route::port);
    expected.insert(expected.end(), port.begin(), port.end());
    EXPECT_EQ(engine.sent(), expected);
}

TEST(AllNotesOff, TheNoteStateStaysAsItWas) {
    PluginUnderTest engine;
    engine.selectMode(kNoteMode);
    engine.selectPolyphony(2);
    engine.allowPitchClasses(allPitchClasses());
    engine.followInputAtOnce();
    // Each sample is its own value here, so two samples play two notes, 60 then 64.
    engine.run({valueInput(60), valueInput(64)});
    const auto ring = engine.plugin().engine().heldNotes();

    engine.plugin().sendAllNotesOff();

    EXPECT_EQ(engine.plugin().engine().heldNotes(), ring);
    EXPECT_EQ(engine.plugin().engine().ringIndex(), 2);
    EXPECT_EQ(engine.plugin().engine().lastNote(), 64);
}

} // namespace
