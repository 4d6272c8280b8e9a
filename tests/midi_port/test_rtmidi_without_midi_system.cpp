// The RtMidi platform on a machine where neither a JACK server nor the ALSA sequencer answers:
// JACK is pointed at a server name that nobody runs, and ALSA at a configuration without a
// sequencer, which is what it finds on a machine without one.
#include "midi_port/midi_io.h"
#include "midi_port/midi_platform_rtmidi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Changes the environment of the whole process, so previous keeps what TearDown needs to put it
// back for later tests.
class RtMidiWithoutMidiSystem : public testing::Test {
protected:
    void SetUp() override {
        replace("JACK_DEFAULT_SERVER", "vorbel-no-such-server");
        // The temporary stream creates an empty file and closes it within this statement, so the
        // path exists before ALSA is pointed at it.
        std::ofstream{noSequencer};
        replace("ALSA_CONFIG_PATH", noSequencer);
        testing::internal::CaptureStderr();
        // Both variables are set by now, so the constructor already runs without a MIDI system,
        // and the capture around it catches what the libraries print.
        platform.emplace();
        printedWhileMade = testing::internal::GetCapturedStderr();
    }

    void TearDown() override {
        for (const auto& [name, value] : previous) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that was unset is removed again, since an empty value is not the same
                // as none.
                unsetenv(name.c_str());
            }
        }
        unlink(noSequencer.c_str());
    }

    // Call this once per name: TearDown restores from front to back, so a second entry would bring
    // back the first replacement instead of the original. The old value is copied before setenv,
    // which may invalidate the pointer from getenv.
    void replace(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        previous.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // one file.
    const std::string noSequencer = "/tmp/vorbel-no-sequencer-" + std::to_string(getpid());
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
    std::string printedWhileMade;
    std::optional<RtMidiPlatform> platform;
};

std::string errorTextOf(MidiPlatform& platform, MidiResult result) {
    char text[256] = {};
    platform.outputErrorText(result, text, sizeof text);
    return text;
}

TEST_F(RtMidiWithoutMidiSystem, HasNoDevicesAndFailsToOpenWithAnExplanation) {
    EXPECT_EQ(printedWhileMade, "");
    EXPECT_EQ(platform->inputDeviceCount(), 0u);
    EXPECT_EQ(platform->outputDeviceCount(), 0u);
    char name[midiDeviceNameCapacity] = "untouched";
    EXPECT_NE(platform->inputDeviceName(0, name), midiNoError);
    EXPECT_NE(platform->outputDeviceName(0, name), midiNoError);
    EXPECT_STREQ(name, "untouched");

    int anything = 0;
    // Starts non-null, so the check for nullptr below proves that a failed open clears the handle.
    MidiHandle output = &anything;
    const MidiResult result = platform->openOutput(output, 0);
    EXPECT_NE(result, midiNoError);
    EXPECT_EQ(output, nullptr);
    EXPECT_NE(errorTextOf(*platform, result), "");
    EXPECT_NE(platform->closeOutput(output), midiNoError);
}

TEST_F(RtMidiWithoutMidiSystem, ThePortReportsTheFailureOnOneLineAndStaysClosed) {
    // Made before the capture starts, so report holds only what is printed while the output is
    // being enabled.
    TMidiIO port(*platform);

    testing::internal::CaptureStderr();
    port.setOutputEnabled(true);
    const std::string report = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(port.outputEnabled());
    EXPECT_EQ(report, "Midi IO: No MIDI system: no JACK server is running and the ALSA sequencer "
                      "cannot be opened.\n");
}

} // namespace
