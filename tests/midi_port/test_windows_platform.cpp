// The Windows multimedia services themselves (under wine in CI, which usually has no MIDI
// devices). Only what needs no device and shows no message box is tried here.
#include "midi_port/midi_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowsMidiPlatform, ADeviceBeyondTheInstalledOnesCannotBeNamedOrOpened) {
    MidiPlatform& platform = systemMidiPlatform();
    const uint32_t inputs = platform.inputDeviceCount();
    const uint32_t outputs = platform.outputDeviceCount();

    char name[midiDeviceNameCapacity] = "untouched";
    EXPECT_NE(platform.inputDeviceName(inputs, name), midiNoError);
    EXPECT_NE(platform.outputDeviceName(outputs, name), midiNoError);
    EXPECT_STREQ(name, "untouched");

    MidiHandle handle = nullptr;
    const MidiResult result = platform.openOutput(handle, outputs);
    EXPECT_NE(result, midiNoError);
    char text[256] = {};
    EXPECT_EQ(platform.outputErrorText(result, text, 255), midiNoError);
    EXPECT_NE(std::string(text), "");
}

} // namespace
