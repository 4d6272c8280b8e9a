/*
 * Checks what a host meets at the plug-in's binary boundary: the entry function, the fields of the
 * returned AEffect record, the dispatcher's plain answers and the two audio callbacks. The entry
 * tests open their own hosts, because they need a refusing host or two effects at once; the others
 * use the effect that the fixture has opened. Audio is sent through the record's own function
 * pointers, as a host would do it.
 */
#include "host/loaded_plugin.h"

#include <cmath>

namespace vorbel::test {
namespace {

// The first letter sits in the lowest byte, which gives 0x4C425256. 'L' is below 0x80, so the sum
// still fits a signed 32-bit integer.
constexpr int32_t kExpectedUniqueId = 'V' + ('R' << 8) + ('B' << 16) + ('L' << 24);

TEST(Entry, HostThatAnswersVersionZeroGetsNoEffect) {
    RecordingHost refusingHost(0);
    EXPECT_EQ(refusingHost.open(builtLibrary().entry()), nullptr);
    const auto calls = refusingHost.calls();
    // Stops the test here on a wrong count, since calls[0] below needs an element.
    ASSERT_EQ(calls.size(), 1u) << "nothing may be created after the version answer 0";
    EXPECT_EQ(calls[0].opcode, vst::audioMasterVersion);
}

// Both hosts stay alive through the comparison, so equal pointers would mean shared state and not
// memory reused after a close.
TEST(Entry, EveryCallCreatesAnIndependentEffect) {
    PluginHost first;
    PluginHost second;
    vst::AEffect* a = first.open(builtLibrary().entry());
    vst::AEffect* b = second.open(builtLibrary().entry());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->object, b->object);
}

TEST_F(LoadedPlugin, RecordDeclaresTheEffect) {
    const vst::AEffect& record = *effect();
    EXPECT_EQ(record.magic, vst::kEffectMagic);
    EXPECT_EQ(record.numPrograms, 16);
    EXPECT_EQ(record.numParams, 35);
    EXPECT_EQ(record.numInputs, 1);
    EXPECT_EQ(record.numOutputs, 1);
    // Compared as a whole, so an additional flag fails as well. No double-precision flag is
    // expected, which agrees with the null processDoubleReplacing below.
    EXPECT_EQ(record.flags, vst::effFlagsCanMono | vst::effFlagsCanReplacing);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.uniqueID, kExpectedUniqueId);
    EXPECT_NE(record.object, nullptr);
    EXPECT_NE(record.dispatcher, nullptr);
    EXPECT_NE(record.process, nullptr);
    EXPECT_NE(record.processReplacing, nullptr);
    EXPECT_EQ(record.processDoubleReplacing, nullptr);
    EXPECT_NE(record.setParameter, nullptr);
    EXPECT_NE(record.getParameter, nullptr);
}

TEST_F(LoadedPlugin, UniqueIdReadsBackwardsAsFourCharacterCode) {
    // Unsigned, so that the shifts below work on plain bits. The top byte 0x4C comes out first as
    // 'L', and the closing 0 ends the string for EXPECT_STREQ.
    const auto id = static_cast<uint32_t>(effect()->uniqueID);
    const char mostSignificantFirst[] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16),
                                         static_cast<char>(id >> 8), static_cast<char>(id), 0};
    EXPECT_STREQ(mostSignificantFirst, "LBRV");
}

struct DefaultAnswer {
    int32_t opcode;
    int32_t index;
    intptr_t expected;
};

// Index 99 is far beyond the 35 parameters and still counts as automatable: the base answer does
// not depend on the index.
TEST_F(LoadedPlugin, RequestsTheEffectDoesNotOverrideGetTheBaseAnswers) {
    const DefaultAnswer cases[] = {
        {vst::effOpen, 0, 0},
        {vst::effGetVu, 0, 0},
        {vst::effEditGetRect, 0, 0},
        {vst::effEditOpen, 0, 0},
        {vst::effEditClose, 0, 0},
        {vst::effEditIdle, 0, 0},
        {vst::effGetChunk, 0, 0},
        {vst::effSetChunk, 0, 0},
        {vst::effCanBeAutomated, 0, 1},
        {vst::effCanBeAutomated, 34, 1},
        {vst::effCanBeAutomated, 99, 1},
        {vst::effGetNumProgramCategories, 0, 1},
        {vst::effGetPlugCategory, 0, 0},
        {vst::effGetVstVersion, 0, 2300},
        {vst::effGetTailSize, 0, 0},
        {vst::effIdle, 0, 0},
        {80, 0, 0},
    };
    for (const DefaultAnswer& c : cases) {
        EXPECT_EQ(host.dispatch(c.opcode, c.index), c.expected) << "opcode " << c.opcode;
    }
    // A real buffer is passed here, so the 0 cannot be put down to a missing one, which is the
    // case of the next test.
    vst::VstPinProperties pin{};
    EXPECT_EQ(host.dispatch(vst::effGetInputProperties, 0, 0, &pin), 0);
}

TEST_F(LoadedPlugin, RequestsWithoutABufferAnswerZero) {
    const int32_t textRequests[] = {
        vst::effSetProgramName,     vst::effGetProgramName,      vst::effGetParamLabel,
        vst::effGetParamDisplay,    vst::effGetParamName,        vst::effGetProgramNameIndexed,
        vst::effGetInputProperties, vst::effGetOutputProperties, vst::effGetEffectName,
        vst::effGetVendorString,    vst::effGetProductString,    vst::effCanDo,
        vst::effProcessEvents,
    };
    for (int32_t opcode : textRequests) {
        EXPECT_EQ(host.dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
    }
}

TEST_F(LoadedPlugin, CloseAnswersOne) {
    EXPECT_EQ(host.close(), 1);
}

TEST_F(LoadedPlugin, ReplacingProcessingWritesSilenceAndLeavesTheInput) {
    float input[64];
    float output[64];
    for (int i = 0; i < 64; ++i) {
        input[i] = std::sin(static_cast<float>(i) * 0.3f);
        // A value other than zero, so that silence in the output proves that processReplacing
        // wrote each sample.
        output[i] = 5.0f;
    }
    float* inputs[] = {input};
    float* outputs[] = {output};
    effect()->processReplacing(effect(), inputs, outputs, 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(output[i], 0.0f);
        // Exact equality holds because the same expression is computed again from the same index.
        EXPECT_EQ(input[i], std::sin(static_cast<float>(i) * 0.3f));
    }
    // The call above left zeros. Without this refill, an accumulating entry that wrongly wrote
    // silence could not be told from one that writes nothing.
    for (float& sample : output) {
        sample = 5.0f;
    }
    effect()->process(effect(), inputs, outputs, 64);
    for (float sample : output) {
        EXPECT_EQ(sample, 5.0f) << "the accumulating entry leaves the outputs alone";
    }
}

} // namespace
} // namespace vorbel::test
