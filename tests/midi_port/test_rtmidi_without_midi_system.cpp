// The RtMidi platform on a machine where neither a JACK server nor the ALSA sequencer answers:
// JACK is pointed at a server name that nobody runs, and the test skips where ALSA is present.
#include "midi_port/midi_io.h"
#include "midi_port/midi_platform_rtmidi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

class RtMidiWithoutMidiSystem : public testing::Test {
protected:
    void SetUp() override {
        if (access("/dev/snd/seq", F_OK) == 0) {
            GTEST_SKIP() << "the ALSA sequencer is available on this machine";
        }
        if (const char* server = std::getenv("JACK_DEFAULT_SERVER")) {
            previousServer = server;
        }
        setenv("JACK_DEFAULT_SERVER", "vorbel-no-such-server", 1);
        platform.emplace();
    }

    void TearDown() override {
        if (previousServer) {
            setenv("JACK_DEFAULT_SERVER", previousServer->c_str(), 1);
        } else {
            unsetenv("JACK_DEFAULT_SERVER");
        }
    }

    std::optional<std::string> previousServer;
    std::optional<RtMidiPlatform> platform;
};

std::string errorTextOf(MidiPlatform& platform, MidiResult result) {
    char text[256] = {};
    platform.outputErrorText(result, text, sizeof text);
    return text;
}

TEST_F(RtMidiWithoutMidiSystem, HasNoDevicesAndFailsToOpenWithAnExplanation) {
    EXPECT_EQ(platform->inputDeviceCount(), 0u);
    EXPECT_EQ(platform->outputDeviceCount(), 0u);
    char name[midiDeviceNameCapacity] = "untouched";
    EXPECT_NE(platform->inputDeviceName(0, name), midiNoError);
    EXPECT_NE(platform->outputDeviceName(0, name), midiNoError);
    EXPECT_STREQ(name, "untouched");

    int anything = 0;
    MidiHandle output = &anything;
    const MidiResult result = platform->openOutput(output, 0);
    EXPECT_NE(result, midiNoError);
    EXPECT_EQ(output, nullptr);
    EXPECT_NE(errorTextOf(*platform, result), "");
    EXPECT_NE(platform->closeOutput(output), midiNoError);
}

TEST_F(RtMidiWithoutMidiSystem, ThePortReportsTheFailureOnOneLineAndStaysClosed) {
    TMidiIO port(*platform);

    testing::internal::CaptureStderr();
    port.setOutputEnabled(true);
    const std::string report = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(port.outputEnabled());
    EXPECT_EQ(report, "Midi IO: No MIDI system: no JACK server is running and the ALSA sequencer "
                      "cannot be opened.\n");
}

} // namespace
