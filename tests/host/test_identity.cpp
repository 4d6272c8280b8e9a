/*
 * Asks a loaded plugin through its dispatcher for its names, capabilities, output pins and
 * version, and checks both the returned numbers and what is written into the caller's buffers.
 */
#include "host/loaded_plugin.h"

#include <cstring>
#include <ctime>

namespace vorbel::test {
namespace {

TEST_F(LoadedPlugin, NamesTheEffectAndItsVendor) {
    EXPECT_EQ(host.text(vst::effGetEffectName), "vorbel ^11-17-2003");
    EXPECT_EQ(host.text(vst::effGetProductString), "vorbel ^11-17-2003");
    EXPECT_EQ(host.text(vst::effGetVendorString), "Pemsik");
    char buffer[64];
    EXPECT_EQ(host.dispatch(vst::effGetEffectName, 0, 0, buffer), 1);
    EXPECT_EQ(host.dispatch(vst::effGetVendorString, 0, 0, buffer), 1);
    EXPECT_EQ(host.dispatch(vst::effGetProductString, 0, 0, buffer), 1);
}

struct CanDoCase {
    const char* text;
    intptr_t expected;
};

TEST_F(LoadedPlugin, CanDoAnswersExactlyItsFourCapabilities) {
    // Matching is exact: a capital R or a trailing space turns the answer from 1 into -1, and
    // unknown or empty texts also get -1, not 0.
    const CanDoCase cases[] = {
        {"receiveVstEvents", 1},    {"receiveVstMidiEvent", 1}, {"sendVstEvents", 1},
        {"sendVstMidiEvent", 1},    {"ReceiveVstEvents", -1},   {"", -1},
        {"receiveVstTimeInfo", -1}, {"sendVstEvents ", -1},     {"bypass", -1},
    };
    for (const CanDoCase& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(host.dispatch(vst::effCanDo, 0, 0, text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(LoadedPlugin, OutputPinZeroIsActiveAndStereo) {
    vst::VstPinProperties pin;
    // The pattern marks every byte, so a field the plugin leaves alone still reads 0x5A, or
    // 0x5A5A5A5A as a 32-bit integer.
    std::memset(&pin, 0x5A, sizeof pin);
    ASSERT_EQ(host.dispatch(vst::effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "vRbl 1");
    EXPECT_EQ(pin.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, 0x5A5A5A5A) << "fields other than label and flags stay";
    EXPECT_EQ(pin.shortLabel[0], 0x5A);
}

TEST_F(LoadedPlugin, OtherOutputPinsAreRefusedAndLeftUntouched) {
    // Index -1 catches a check that only tests the upper bound.
    for (int32_t index : {1, 2, -1}) {
        vst::VstPinProperties pin;
        std::memset(&pin, 0x5A, sizeof pin);
        EXPECT_EQ(host.dispatch(vst::effGetOutputProperties, index, 0, &pin), 0);
        EXPECT_EQ(pin.label[0], 0x5A);
        EXPECT_EQ(pin.flags, 0x5A5A5A5A);
    }
}

TEST_F(LoadedPlugin, VendorVersionIsTodayInTheDosDateFormat) {
    const std::time_t now = std::time(nullptr);
    const std::tm* today = std::localtime(&now);
    // Unsigned, so that shifting right by 25 brings in zeros even when the top bit is set, as it
    // is from 2044 on (2044 - 1980 = 64).
    const auto version = static_cast<uint32_t>(host.dispatch(vst::effGetVendorVersion));
    EXPECT_EQ(version >> 25, static_cast<uint32_t>(today->tm_year + 1900 - 1980));
    // Months sit in bits 21 to 24 and count from 1, while tm_mon counts from 0: March is 2 there
    // and 3 here.
    EXPECT_EQ((version >> 21) & 0xF, static_cast<uint32_t>(today->tm_mon + 1));
    EXPECT_EQ((version >> 16) & 0x1F, static_cast<uint32_t>(today->tm_mday));
    EXPECT_EQ(version & 0xFFFF, 0u);
}

} // namespace
} // namespace vorbel::test
