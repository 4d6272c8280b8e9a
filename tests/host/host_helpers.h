// Shared by the host-level tests of parameter application, lifecycle and conversion: an instance
// of the built plug-in that feeds audio in blocks and stamps every MIDI event it sends with the
// sample it names (the block's start plus its deltaFrames), and the conversion rules (envelope
// follower, pacing, range mapping, note mode) worked through sample by sample, from which a test
// derives the MIDI it must receive. The rules run with a silent oscillator (lfo amp 0).
#pragma once

#include "host/loaded_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace vorbel::test {

using MidiBytes = std::array<uint8_t, 3>;

// One MIDI event as the host received it, with the index of the sample (counted from the
// construction of the instance) at which it is placed.
struct StampedMidi {
    int64_t sample;
    MidiBytes bytes;
    bool operator==(const StampedMidi&) const = default;
};

inline void PrintTo(const StampedMidi& midi, std::ostream* out) {
    *out << "sample " << midi.sample << ": " << std::hex << int{midi.bytes[0]} << ' '
         << int{midi.bytes[1]} << ' ' << int{midi.bytes[2]} << std::dec;
}

inline constexpr uint8_t kControlChange = 0xB0;
inline constexpr uint8_t kAllNotesOffController = 123;

// `bursts` times controller 123 on channels 1 to 16, in channel order.
inline std::vector<MidiBytes> allNotesOffBursts(int bursts) {
    std::vector<MidiBytes> expected;
    for (int burst = 0; burst < bursts; ++burst) {
        for (int channel = 0; channel < 16; ++channel) {
            expected.push_back(
                {static_cast<uint8_t>(kControlChange + channel), kAllNotesOffController, 0});
        }
    }
    return expected;
}

inline std::vector<MidiBytes> bytesOf(const std::vector<ReceivedMidi>& received) {
    std::vector<MidiBytes> bytes;
    for (const ReceivedMidi& midi : received) {
        bytes.push_back(midi.bytes);
    }
    return bytes;
}

inline std::vector<int32_t> opcodesOf(const std::vector<HostCall>& calls) {
    std::vector<int32_t> opcodes;
    for (const HostCall& call : calls) {
        opcodes.push_back(call.opcode);
    }
    return opcodes;
}

// One instance of the built plug-in with its own recording host.
class PluginInstance {
public:
    PluginInstance() {
        host.onMidi([this](const ReceivedMidi& midi) {
            fed_.push_back({processed_ + midi.deltaFrames, midi.bytes});
        });
        host.open(builtLibrary().entry());
    }
    // The host closes the effect after the stamped MIDI is gone, so it must stop stamping first.
    ~PluginInstance() { host.onMidi({}); }
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    bool opened() const { return host.effect() != nullptr; }
    vst::AEffect* effect() const { return host.effect(); }

    void set(int32_t index, float value) const { effect()->setParameter(effect(), index, value); }
    float get(int32_t index) const { return effect()->getParameter(effect(), index); }
    void selectProgram(intptr_t program) const { host.dispatch(vst::effSetProgram, 0, program); }
    void switchOn() const { host.dispatch(vst::effMainsChanged, 0, 1); }
    void switchOff() const { host.dispatch(vst::effMainsChanged, 0, 0); }
    void setSampleRate(float rate) const {
        host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    }

    // The MIDI that the given samples make the plug-in send, each event stamped with its sample.
    std::vector<StampedMidi> feed(const std::vector<float>& samples, size_t blockSize = 1) {
        fed_.clear();
        std::vector<float> input = samples;
        std::vector<float> output(blockSize);
        float* outputs[] = {output.data()};
        for (size_t start = 0; start < input.size(); start += blockSize) {
            const size_t frames = std::min(blockSize, input.size() - start);
            float* inputs[] = {input.data() + start};
            effect()->process(effect(), inputs, outputs, static_cast<int32_t>(frames));
            processed_ += static_cast<int64_t>(frames);
        }
        return std::exchange(fed_, {});
    }

    // Long stretches in large blocks; only the number of events is kept.
    size_t feedInBlocks(float level, int64_t count) {
        fed_.clear();
        std::vector<float> block(4096, level);
        float* inputs[] = {block.data()};
        std::vector<float> output(block.size());
        float* outputs[] = {output.data()};
        while (count > 0) {
            const auto frames = static_cast<int32_t>(std::min<int64_t>(count, 4096));
            effect()->process(effect(), inputs, outputs, frames);
            processed_ += frames;
            count -= frames;
        }
        return std::exchange(fed_, {}).size();
    }

    RecordingHost host;

private:
    int64_t processed_ = 0;
    std::vector<StampedMidi> fed_;
};

class HostedPlugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.opened()); }

    PluginInstance plugin;
};

inline std::vector<float> steady(float level, int count) {
    return std::vector<float>(static_cast<size_t>(count), level);
}

inline std::vector<float> concatenated(std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The conversion rules, written out as the effect applies them.
namespace rules {

// Round: the nearest integer, halves to the even neighbour (the default rounding mode).
inline int32_t round(double x) {
    return static_cast<int32_t>(std::nearbyint(x));
}

// The per-sample factor that brings the envelope to 1 % of a step in t seconds (at least one
// millisecond) at sample rate sr: 0.01^(1 / (t × sr)), worked out to 20 digits and written as the
// nearest single.
struct Coefficient {
    float seconds;
    double sampleRate;
    float coefficient;
};
// clang-format off
inline constexpr Coefficient kCoefficients[] = {
    {0.001f, 44100.0, 0.900841773f}, // 0.01^(1/44.1)  = 0.90084179250136100501
    {0.01f,  44100.0, 0.989611745f}, // 0.01^(1/441)   = 0.98961177125357935217
    {0.02f,  44100.0, 0.994792342f}, // 0.01^(1/882)   = 0.99479232569093502842
    {0.03f,  44100.0, 0.996525168f}, // 0.01^(1/1323)  = 0.99652519681255744810
    {0.05f,  44100.0, 0.997913659f}, // 0.01^(1/2205)  = 0.99791366689988488320
    {0.2f,   44100.0, 0.999477983f}, // 0.01^(1/8820)  = 0.99947800815395163124
    {0.5f,   44100.0, 0.999791145f}, // 0.01^(1/22050) = 0.99979117055230488675
    {0.01f,  48000.0, 0.990451753f}, // 0.01^(1/480)   = 0.99045177182240358153
    {0.03f,  48000.0, 0.996807098f}, // 0.01^(1/1440)  = 0.99680707334389889640
};
// clang-format on

inline float envelopeCoefficient(float seconds, double sampleRate) {
    const float floored = std::max(seconds, 0.001f);
    for (const Coefficient& row : kCoefficients) {
        if (row.seconds == floored && row.sampleRate == sampleRate) {
            return row.coefficient;
        }
    }
    ADD_FAILURE() << "no coefficient worked out for " << seconds << " s at " << sampleRate;
    return 0.0f;
}

// Samples per message, (1 - v^(1/128)) × sr × 128 for the single v of a resolution, worked out
// to 20 digits and written as the nearest single; the pacing compares whole counts with it.
struct Pacing {
    float resolution;
    double sampleRate;
    float samplesPerMessage;
};
// clang-format off
inline constexpr Pacing kPacings[] = {
    {1.0f,    44100.0, 0.0f},
    {0.99f,   44100.0, 443.201996f}, // 443.20198638790473926
    {0.995f,  44100.0, 221.048553f}, // 221.04855486820907482
    {0.999f,  44100.0, 44.1213226f}, // 44.121323939537795738
    {0.9999f, 44100.0, 4.41095066f}, // 4.4109506569437616972
    {1.0f,    48000.0, 0.0f},
    {0.99f,   48000.0, 482.396729f}, // 482.39671987799155294
};
// clang-format on

inline float samplesPerMessage(float resolution, double sampleRate) {
    for (const Pacing& row : kPacings) {
        if (row.resolution == resolution && row.sampleRate == sampleRate) {
            return row.samplesPerMessage;
        }
    }
    ADD_FAILURE() << "no pacing worked out for resolution " << resolution << " at " << sampleRate;
    return 0.0f;
}

// trunc(v × steps) for a paced value in 0..1.
inline int32_t truncated(float value, int32_t steps) {
    return static_cast<int32_t>(std::trunc(double{value} * steps));
}

struct Settings {
    float resolution = 0.99f;
    float rangeMax = 0.25f;
    float rangeMin = 0.0f;
    float attack = 0.01f;
    float decay = 0.03f;
    double sampleRate = 44100.0;
};

// The envelope follower, the pacing counter and the range mapping of one instance.
class Engine {
public:
    // Answers whether the paced value made a message go out, which restarts the pacing.
    using Emitter = std::function<bool(int64_t sample, float pacedValue)>;

    explicit Engine(const Settings& settings) { apply(settings); }

    // New settings take effect from the next sample; the envelope and the counter run on.
    void apply(const Settings& settings) {
        attack_ = envelopeCoefficient(settings.attack, settings.sampleRate);
        decay_ = envelopeCoefficient(settings.decay, settings.sampleRate);
        samplesPerMessage_ = samplesPerMessage(settings.resolution, settings.sampleRate);
        const double max = settings.rangeMax;
        const double min = settings.rangeMin;
        const double sign = 4 * max > min ? 1.0 : (4 * max < min ? -1.0 : 0.0);
        offset_ = static_cast<float>(sign * min);
        const double limitedMax = min == 1.0 ? std::min(max, 0.25) : max;
        scale_ = static_cast<float>(offset_ >= 0.0f ? 4 * limitedMax : 4 * min - 16 * limitedMax);
    }

    void run(const std::vector<float>& samples, const Emitter& emit) {
        for (float sample : samples) {
            const float level = std::fabs(sample);
            const double coefficient = level > envelope_ ? attack_ : decay_;
            envelope_ = static_cast<float>((double{envelope_} - level) * coefficient + level);
            const int64_t index = processed_++;
            if (static_cast<double>(counter_) < samplesPerMessage_) {
                ++counter_;
                continue;
            }
            const float paced =
                std::min(static_cast<float>(double{envelope_} * scale_ + offset_), 1.0f);
            if (emit(index, paced)) {
                counter_ = 0;
            }
        }
    }

private:
    float attack_ = 0.0f;
    float decay_ = 0.0f;
    float samplesPerMessage_ = 0.0f;
    float scale_ = 0.0f;
    float offset_ = 0.0f;
    float envelope_ = 0.0f;
    int32_t counter_ = 0;
    int64_t processed_ = 0;
};

// The MIDI of the modes in which every paced value becomes one message.
inline std::vector<StampedMidi> continuousMessages(Engine& engine,
                                                   const std::vector<float>& samples,
                                                   const std::function<MidiBytes(float)>& message) {
    std::vector<StampedMidi> expected;
    engine.run(samples, [&](int64_t sample, float value) {
        expected.push_back({sample, message(value)});
        return true;
    });
    return expected;
}

struct NoteSettings {
    uint8_t channel = 0;
    uint8_t velocity = 127;
    int32_t polyphony = 0;
    int32_t shift = 0;
    int32_t threshold = 0;
    std::array<bool, 12> scaleMask{};
};

// Note mode: the held-note ring, the last note and the two note events.
class Notes {
public:
    explicit Notes(const NoteSettings& settings) : settings_(settings) {}

    std::vector<StampedMidi> run(Engine& engine, const std::vector<float>& samples) {
        std::vector<StampedMidi> expected;
        engine.run(samples, [&](int64_t sample, float value) {
            const int32_t note = truncated(value, 127);
            const int32_t shifted = note + settings_.shift;
            if (shifted == lastNote_ || !settings_.scaleMask[static_cast<size_t>(note % 12)]) {
                return false;
            }
            expected.push_back({sample, noteOff(ring_[static_cast<size_t>(ringIndex_)])});
            lastNote_ = shifted;
            if (shifted >= settings_.threshold) {
                ring_[static_cast<size_t>(ringIndex_)] = shifted;
                ringIndex_ = ringIndex_ + 1 > settings_.polyphony ? 0 : ringIndex_ + 1;
                expected.push_back({sample, noteOn(shifted)});
            }
            return true;
        });
        return expected;
    }

private:
    MidiBytes noteOff(int32_t note) const {
        return {static_cast<uint8_t>(0x80 + settings_.channel), static_cast<uint8_t>(note), 0};
    }
    MidiBytes noteOn(int32_t note) const {
        return {static_cast<uint8_t>(0x90 + settings_.channel), static_cast<uint8_t>(note),
                settings_.velocity};
    }

    NoteSettings settings_;
    std::array<int32_t, 24> ring_{};
    int32_t ringIndex_ = 0;
    int32_t lastNote_ = 0;
};

} // namespace rules
} // namespace vorbel::test
