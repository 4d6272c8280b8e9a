// The effect core for a device it has never seen: a three-knob stand-in with a table of its own,
// so that what the core owns (stored values, clamping, programs, MIDI control, deferral, resume,
// the output value) is shown apart from vorbel's converter.
#include "core/effect_core.h"
#include "core/table_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// What the stand-in was told, in order.
struct Knobs {
    // One "symbol=value" entry for each call of an apply rule, so a test can check the order as
    // well as the values.
    std::vector<std::string> applied;
    std::vector<std::array<uint8_t, 3>> passedOn;
    float sampleRate = 0;
    // Latched: once a rule has run during a resume, this stays true.
    bool resumedOnce = false;

    void prepare(double rate) { sampleRate = static_cast<float>(rate); }
    void controlMessage(uint8_t status, uint8_t data1, uint8_t data2) {
        passedOn.push_back({status, data1, data2});
    }
    // Two messages a block: one at its first frame, one at its last; the output shows 0.75.
    void process(const float*, int32_t frames, MessageSink& sink) noexcept {
        sink.send({0x90, 60, 100, 0});
        // The offset follows the block's length: 7 in a block of 8 frames.
        sink.send({0x80, 60, 0, frames - 1});
        sink.setOutputValue(0.75f);
    }
};

using Row = ParameterRow<Knobs>;

// The apply rule of the level and port rows, and the first half of applyMode. std::to_string
// writes six decimals, hence "level=0.500000" in the expectations.
void record(const Row& row, Knobs& knobs, ParameterContext& context, float value) {
    knobs.applied.push_back(std::string(row.description.symbol) + "=" + std::to_string(value));
    knobs.resumedOnce |= context.resuming();
}

// Choosing the mode applies the level again, as a host would.
void applyMode(const Row& row, Knobs& knobs, ParameterContext& context, float value) {
    // Recorded before the reapply, so that the log shows the mode first and the level it causes
    // second.
    record(row, knobs, context, value);
    context.reapply(0);
}

float readStored(const Row& row, const Knobs&, const ParameterContext& context) {
    return context.storedValue(row.description.index);
}

// Reads back twice the stored value, so that the core's limit to 1 shows.
float readDoubled(const Row& row, const Knobs&, const ParameterContext& context) {
    // A stored 0.3 reads as 0.6; a stored 0.6 gives 1.2, which the core has to cut to 1.
    return 2 * context.storedValue(row.description.index);
}

void show(const Row& row, const Knobs&, const ParameterContext& context, char, DisplayText& out) {
    std::snprintf(out.data(), out.size(), "%s %.2f", row.description.name,
                  static_cast<double>(context.storedValue(row.description.index)));
}

constexpr std::array<const char*, 2> kModes = {"soft", "hard"};

// clang-format off
const std::array<Row, 4> kKnobs = {{
    {{0, "level",  "level",  " % ", nullptr, Unit::percent, Mapping::linear, 0, 100, 0.5f, {},     {}, nullptr, kNoFlags},     record,    readDoubled, show},
    {{1, "mode",   "mode",   "",    nullptr, Unit::none,    Mapping::choice, 0, 1,   0.0f, kModes, {}, nullptr, kNoFlags},     applyMode, readStored,  show},
    {{2, "port",   "port",   "",    nullptr, Unit::none,    Mapping::toggle, 0, 1,   0.0f, {},     {}, nullptr, kOpensDevice}, record,    readStored,  show},
    {{3, "output", "output", "",    nullptr, Unit::none,    Mapping::linear, 0, 1,   0.0f, {},     {}, nullptr, kOutputOnly},  nullptr,   readStored,  show},
}};
// clang-format on

class Output final : public EffectOutput, public MessageSink {
public:
    // Differs from common rates, so the value that reaches Knobs::prepare must have come from
    // here.
    double sampleRate() const override { return 32000; }
    void sendAllNotesOff() override { ++notesOff; }
    void send(const EngineMessage& message) override { sent.push_back(message); }
    void setOutputValue(float value) override { shown = value; }

    int notesOff = 0;
    std::vector<EngineMessage> sent;
    // Outside the range 0 to 1, so a value that was never handed on cannot pass for a real one.
    float shown = -1;
};

class EffectCoreTest : public testing::Test {
protected:
    // Every test starts with the defaults already applied and logged, which is why several clear
    // the log first.
    EffectCoreTest() { core.start(); }

    // Members are built in the order declared: the device refers to the knobs, and the core to the
    // device and the output, so the core has to stay last.
    Knobs knobs;
    TableDevice<Knobs> device{kKnobs, knobs};
    Output output;
    // MIDI reaches the first three parameters.
    EffectCore core{device, output, 3};
};

// Three rules leave four entries, since the mode's rule runs the level's again. The output row has
// no apply rule and leaves none.
TEST_F(EffectCoreTest, StartsWithTheDefaultsOfProgramZeroApplied) {
    EXPECT_EQ(core.currentProgram(), 0);
    EXPECT_STREQ(core.program(15).name, "program 15");
    // The mode applies the level again after it.
    EXPECT_EQ(knobs.applied, (std::vector<std::string>{"level=0.500000", "mode=0.000000",
                                                       "level=0.500000", "port=0.000000"}));
    EXPECT_EQ(knobs.sampleRate, 32000.0f);
}

TEST_F(EffectCoreTest, ClampsStoresAndKeepsTheValueInTheCurrentProgram) {
    // Pairs of the value given and the value expected: too high, too low, not a number, and in
    // range.
    const std::pair<float, float> cases[] = {
        {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.3f, 0.3f}};
    for (const auto& [given, stored] : cases) {
        core.setParameter(0, given);
        EXPECT_EQ(core.storedValue(0), stored) << given;
        EXPECT_EQ(core.program(0).values[0], stored) << given;
    }
    knobs.applied.clear();
    // Indices 4 and -1 lie just outside the four rows, so no rule may run.
    core.setParameter(4, 0.5f);
    core.setParameter(-1, 0.5f);
    EXPECT_TRUE(knobs.applied.empty());
    // The output is the device's: a host writes only the program's copy.
    core.setParameter(3, 0.4f);
    EXPECT_EQ(core.storedValue(3), 0.0f);
    EXPECT_EQ(core.program(0).values[3], 0.4f);
}

TEST_F(EffectCoreTest, ReadsBackWhatIsInEffectWithinZeroToOne) {
    core.setParameter(0, 0.3f);
    // The order of these reads matters, because each one stores its result: 0.3 reads as 0.6, and
    // the next read doubles that 0.6 and is limited to 1.
    EXPECT_EQ(core.getParameter(0), 0.6f);
    EXPECT_EQ(core.storedValue(0), 0.6f) << "the stored value follows";
    EXPECT_EQ(core.program(0).values[0], 0.3f) << "the program keeps what was set";
    EXPECT_EQ(core.getParameter(0), 1.0f);
    EXPECT_EQ(core.getParameter(-3), 0.0f);
    EXPECT_EQ(core.getParameter(9), core.getParameter(3)) << "past the table, the last row";
    char text[64];
    core.parameterText(9, '.', text);
    EXPECT_STREQ(text, "output 0.00");
    // A negative index yields an empty text, whereas one past the table shows the last row.
    core.parameterText(-1, '.', text);
    EXPECT_STREQ(text, "");
}

TEST_F(EffectCoreTest, ProgramsKeepTheirOwnValuesAndNames) {
    core.setProgram(3);
    core.setParameter(0, 0.9f);
    core.setProgramName("a name longer than the fifty-one characters that a program name holds");
    core.setProgram(0);
    // Switching back loads program 0's own level, still the default, and not the 0.9 set in
    // program 3.
    EXPECT_EQ(core.storedValue(0), 0.5f);
    core.setProgram(3);
    EXPECT_EQ(core.storedValue(0), 0.9f);
    EXPECT_EQ(std::string(core.program(3).name).size(), 51u);
    // The programs run from 0 to 15, so 16 is ignored and program 3 stays current.
    core.setProgram(16);
    EXPECT_EQ(core.currentProgram(), 3);
}

TEST_F(EffectCoreTest, ControllersSetTheirParameterAndTheRestGoesToTheDevice) {
    // The controller number is the parameter's index, and the channel in the status byte's low
    // half plays no part: 0xB5 works like 0xB0.
    core.handleMidiMessage(0xB5, 0, 127);
    EXPECT_EQ(core.storedValue(0), 1.0f);
    core.handleMidiMessage(0xB0, 0, 200);
    EXPECT_EQ(core.storedValue(0), 1.0f) << "a value above 127 counts as 127";
    core.handleMidiMessage(0xB0, 0, 64);
    EXPECT_EQ(core.storedValue(0), static_cast<float>(64 / 127.0));
    core.handleMidiMessage(0xB0, 3, 10); // beyond what MIDI reaches
    // A note-on whose first data byte is 0 must not be taken for controller 0.
    core.handleMidiMessage(0x90, 0, 10);
    EXPECT_EQ(knobs.passedOn, (std::vector<std::array<uint8_t, 3>>{{0xB0, 3, 10}, {0x90, 0, 10}}));
}

TEST_F(EffectCoreTest, AValueThatOpensADeviceWaitsForAHostThreadWhenMidiSetsIt) {
    knobs.applied.clear();
    // Parameter 2 carries kOpensDevice: its value is stored at once, but its rule waits for
    // carryOutDeferredChanges.
    core.handleMidiMessage(0xB0, 2, 127);
    EXPECT_TRUE(knobs.applied.empty());
    EXPECT_EQ(core.storedValue(2), 1.0f);
    core.carryOutDeferredChanges();
    EXPECT_EQ(knobs.applied, std::vector<std::string>{"port=1.000000"});
    // A host's own value replaces what MIDI asked for before it.
    core.handleMidiMessage(0xB0, 2, 0);
    core.setParameter(2, 1.0f);
    // Drops what setParameter itself logged, so an entry that appears afterwards could come only
    // from the MIDI change still waiting.
    knobs.applied.clear();
    core.carryOutDeferredChanges();
    EXPECT_TRUE(knobs.applied.empty());
}

TEST_F(EffectCoreTest, ResumeAppliesEveryValueAgainWhileTheRulesSeeIt) {
    knobs.applied.clear();
    // The start has already run the rules, but it does not count as resuming.
    EXPECT_FALSE(knobs.resumedOnce);
    core.resume();
    EXPECT_TRUE(knobs.resumedOnce);
    // The same four calls as at the start: level, mode, level again, port.
    EXPECT_EQ(knobs.applied.size(), 4u);
}

TEST_F(EffectCoreTest, MessagesPassToTheBlocksSinkAndTheOutputValueIsKept) {
    const std::array<float, 8> input{};
    core.process(input.data(), 8, output);
    ASSERT_EQ(output.sent.size(), 2u);
    EXPECT_EQ(output.sent[1].frameOffset, 7);
    EXPECT_EQ(output.shown, 0.75f);
    // The value shown goes two ways: to the block's sink and into the stored value of the output
    // row.
    EXPECT_EQ(core.storedValue(3), 0.75f);
    // Had the device run, its two messages would have raised the count to 4.
    core.process(input.data(), 0, output);
    EXPECT_EQ(output.sent.size(), 2u) << "a block of no frames runs nothing";
}

} // namespace
