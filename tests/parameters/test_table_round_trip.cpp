// Every row of the converter's table, through its mapping and back: what a host stores, what the
// plain value reads, and what a setting writes are each other's inverses.
#include "converter/converter.h"
#include "core/effect_core.h"
#include "parameters/parameter_mapping.h"
#include "parameters/written_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 48000;

// Host values that a host stores: the steps of a whole-number kind, spread values otherwise.
std::vector<float> hostValuesOf(const ParameterDescription& row) {
    if (isWholeNumber(row)) {
        const double steps = row.mapping == Mapping::choice
                                 ? static_cast<double>(row.choices.size()) - 1.0
                             : row.mapping == Mapping::toggle  ? 1.0
                             : row.mapping == Mapping::squared ? 0.0
                                                               : row.upper - row.lower;
        std::vector<float> values;
        if (steps > 0) {
            for (int i = 0; i <= static_cast<int>(steps); ++i) {
                values.push_back(static_cast<float>(i / steps));
            }
        } else {
            // A note threshold: the host values of whole notes.
            for (int note = 0; note <= 127; ++note) {
                values.push_back(static_cast<float>(std::sqrt(note / 127.0)));
            }
        }
        return values;
    }
    return {0.0f, 1e-6f, 0.001f, 0.01f, 0.123f, 0.25f, 0.5f, 0.7734f, 0.99f, 0.999999f, 1.0f};
}

TEST(TableRoundTrip, AHostValueComesBackFromItsPlainValueAsTheSameFloat) {
    const ParameterTableView table = converterTable();
    for (int32_t i = 0; i < table.size(); ++i) {
        const ParameterDescription& row = table[i];
        for (float value : hostValuesOf(row)) {
            const double plain = plainValue(row, value, kSampleRate);
            // A message rate faster than its bound (a message on every sample or every second
            // one) reads as the bound, which stands for a message on every sample.
            const float expected =
                row.mapping == Mapping::messageRate && plain >= row.upper ? 1.0f : value;
            EXPECT_EQ(hostValue(row, plain, kSampleRate), expected)
                << row.name << " host " << value << " plain " << plain;
        }
    }
}

// A plain value inside the bounds comes back within what the plug-in's texts resolve (two
// decimals of a number, the whole number of a whole-number kind), or within one step of the
// single-precision host value where that is coarser (a fast message rate).
TEST(TableRoundTrip, APlainValueComesBackFromItsHostValue) {
    const ParameterTableView table = converterTable();
    for (int32_t i = 0; i < table.size(); ++i) {
        const ParameterDescription& row = table[i];
        const double lower = plainLower(row, kSampleRate);
        const double upper = plainUpper(row, kSampleRate);
        for (double fraction : {0.0, 0.03, 0.25, 0.5, 0.61, 0.9, 1.0}) {
            double plain = lower + fraction * (upper - lower);
            if (isWholeNumber(row)) {
                plain = std::round(plain);
            }
            const float host = hostValue(row, plain, kSampleRate);
            const double back = plainValue(row, host, kSampleRate);
            const double hostStep = std::fabs(
                plainValue(row, std::nextafter(host, host < 0.5f ? 1.0f : 0.0f), kSampleRate) -
                back);
            const double tolerance = isWholeNumber(row) ? 0.0 : std::max(0.005, hostStep);
            EXPECT_NEAR(back, plain, tolerance) << row.name << " plain " << plain;
        }
    }
}

// What --list writes for a value, a setting reads back to a value that writes the same text.
TEST(TableRoundTrip, AWrittenTextReadsBackToTheSameText) {
    const ParameterTableView table = converterTable();
    for (int32_t i = 0; i < table.size(); ++i) {
        const ParameterDescription& row = table[i];
        for (float value : hostValuesOf(row)) {
            // Past a message rate's bound, the bound and the host value 1 it stands for.
            if (row.mapping == Mapping::messageRate &&
                plainValue(row, value, kSampleRate) >= row.upper) {
                value = 1.0f;
            }
            const std::string text = writtenText(row, shortestPlain(row, value, kSampleRate));
            const WrittenValue read = readWrittenValue(row, text, kSampleRate);
            ASSERT_EQ(read.error, "") << row.name << " " << text;
            EXPECT_EQ(writtenText(row, shortestPlain(row, read.hostValue, kSampleRate)), text)
                << row.name;
            if (!isWholeNumber(row)) {
                EXPECT_EQ(read.hostValue, value) << row.name << " " << text;
            }
        }
    }
}

// The converter behind an effect core at a sample rate, as a binding shows its values.
class ShownConverter final : private EffectOutput {
public:
    explicit ShownConverter(double sampleRate) : sampleRate_(sampleRate) {
        core_.start();
        core_.resume();
    }
    std::string text(int32_t index, float value, char separator) {
        core_.setParameter(index, value);
        char shown[64];
        core_.parameterText(index, separator, shown);
        return shown;
    }

private:
    double sampleRate() const override { return sampleRate_; }
    void sendAllNotesOff() override {}

    double sampleRate_;
    Converter converter_;
    ConverterDevice device_{kConverterTable, converter_};
    EffectCore core_{device_, *this, 0};
};

// What a host shows of a value, typed back in, is the value that shows the same text: at the
// bounds, whose texts round past them ("0.0078" for the lowest message rate, 1/128 Hz), and at
// values spread between, at low and high sample rates, with either decimal separator. Rows that
// show what no one sets (the last message, a MIDI device's name) have no text to take back.
TEST(TableRoundTrip, AShownTextReadsBackToAValueShowingTheSameText) {
    for (double sampleRate : {8000.0, 44100.0, 384000.0}) {
        ShownConverter shown(sampleRate);
        const ParameterTableView table = converterTable();
        for (int32_t i = 0; i < table.size(); ++i) {
            const ParameterDescription& row = table[i];
            if (row.has(kOutputOnly) || row.has(kOpensDevice)) {
                continue;
            }
            std::vector<float> values = hostValuesOf(row);
            values.insert(values.end(), {0.0f, 1e-7f, 0.0001f, 0.9999f, 1.0f});
            for (const float value : values) {
                for (const char separator : {'.', ','}) {
                    const std::string text = shown.text(i, value, separator);
                    const WrittenValue read = readShownValue(row, text, sampleRate);
                    EXPECT_EQ(read.error, "") << row.name << " at " << sampleRate << " Hz";
                    EXPECT_EQ(shown.text(i, read.hostValue, separator), text)
                        << row.name << " at " << sampleRate << " Hz, host value " << value;
                }
            }
        }
    }
}

// A bound's text that rounds past it names the bound; a number beyond that is refused. Typed as a
// setting, "0.01" is 0.01; typed back from the display, it is the number just above that the
// display writes so (0.01 itself shows "0.0100").
TEST(TableRoundTrip, ReadsTheBoundsTextsAndTheDisplaysShortNumbers) {
    const ParameterDescription& resolution = descriptionOf(Parameter::resolution);
    EXPECT_EQ(readWrittenValue(resolution, "0.0078", kSampleRate).hostValue, 0.0f);
    EXPECT_EQ(readShownValue(resolution, "0,0078", kSampleRate).hostValue, 0.0f);
    EXPECT_NE(readWrittenValue(resolution, "0.0077", kSampleRate).error, "");
    EXPECT_EQ(readShownValue(resolution, "384000.00", 384000).hostValue, 1.0f);
    EXPECT_NE(readShownValue(resolution, "384001", 384000).error, "");

    const ParameterDescription& frequency = descriptionOf(Parameter::lfoFrequency);
    const double written = plainValue(
        frequency, readWrittenValue(frequency, "0.01", kSampleRate).hostValue, kSampleRate);
    const double shown = plainValue(
        frequency, readShownValue(frequency, "0.01", kSampleRate).hostValue, kSampleRate);
    EXPECT_NEAR(written, 0.01, 1e-8);
    EXPECT_GT(shown, 0.01);
    EXPECT_LT(shown, 0.0100001);

    // A phase just short of a full turn shows "100.00"; typed back it is that phase, not the full
    // turn, which would start the next one at "0". Typed as a setting, 100 is the full turn.
    const ParameterDescription& phase = descriptionOf(Parameter::lfoPhase);
    EXPECT_EQ(readShownValue(phase, "100.00", kSampleRate).hostValue, std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(readWrittenValue(phase, "100", kSampleRate).hostValue, 1.0f);
}

// The texts that rows write, worked out by hand.
TEST(TableRoundTrip, WritesTheTextsPeopleRead) {
    const struct {
        Parameter parameter;
        float value;
        const char* text;
    } cases[] = {
        {Parameter::statusMode, 1.0f, "note"},
        {Parameter::controllerNumber, 10.0f / 127, "[10] Pan"},
        {Parameter::notePolyphony, 0.0f, "mono"},
        {Parameter::notePolyphony, 1.0f, "24"},
        {Parameter::midiChannel, 0.6f, "10"},
        {Parameter::envelopeAttack, 0.01f, "10 ms"},
        {Parameter::resolution, 0.99f, "99.503 Hz"},
        {Parameter::lfoSweep, 0.02f, "0.2 s"},
        {Parameter::lfoWaveform, 0.875f, "sqr"},
        {Parameter::noteASharp, 1.0f, "True"},
        {Parameter::shift, 0.5f, "0"},
    };
    for (const auto& c : cases) {
        const ParameterDescription& row = descriptionOf(c.parameter);
        EXPECT_EQ(writtenText(row, shortestPlain(row, c.value, kSampleRate)), c.text) << row.name;
    }
}

TEST(NoteNames, CountOctavesFromCMinusOne) {
    EXPECT_EQ(noteName(0), "C-1");
    EXPECT_EQ(noteName(60), "C4");
    EXPECT_EQ(noteName(70), "A#4");
    EXPECT_EQ(noteName(127), "G9");
}

} // namespace
