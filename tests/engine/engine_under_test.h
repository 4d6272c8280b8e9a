// One engine with its own oscillator and a sink that records what it hands on, plus the settings
// and input helpers that the engine's tests share.
#pragma once

#include "engine/engine.h"
#include "engine/test_inputs.h"
#include "lfo/lfo.h"
#include "midi_port/short_message.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

// One message as the engine made it: only the bytes its status byte calls for, so that the data 2
// of program change and channel pressure, which the engine never sets, is not compared.
struct Message {
    std::vector<int> bytes;

    bool operator==(const Message&) const = default;
};

inline Message midi(std::initializer_list<int> bytes) {
    return {bytes};
}

inline std::ostream& operator<<(std::ostream& out, const Message& message) {
    out << std::hex;
    for (int byte : message.bytes) {
        out << ' ' << byte;
    }
    return out << std::dec;
}

class RecordingSink final : public MessageSink {
public:
    void send(const EngineMessage& message) override {
        const std::vector<int> all = {message.status, message.data1, message.data2};
        messages.push_back(
            {std::vector<int>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(
                                                             shortMessageLength(message.status)))});
        registers.push_back({message.status, message.data1, message.data2});
        frameOffsets.push_back(message.frameOffset);
    }
    void setOutputValue(float pacedValue) override { lastMeter = pacedValue; }

    std::vector<Message> messages;
    std::vector<std::vector<int>> registers; // all three bytes
    std::vector<int32_t> frameOffsets;
    std::optional<float> lastMeter;
};

class EngineUnderTest {
public:
    // A sample rate of one sample per second makes a time in seconds a count of samples.
    static constexpr double kSampleRate = 1.0;

    // Controller 0 on channel 0, as the engine of a fresh effect.
    EngineUnderTest() { selectMode(kControllerMode); }

    Engine& engine() { return engine_; }
    TLFO& oscillator() { return oscillator_; }

    void selectMode(StatusMode mode) {
        engine_.setStatusMode(mode);
        engine_.setChannel(channel_);
    }
    void selectChannel(int channel) {
        channel_ = static_cast<uint8_t>(channel);
        engine_.setChannel(channel_);
    }
    void allowPitchClasses(const std::vector<int>& classes) {
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass) {
            engine_.setScaleNote(
                pitchClass, std::find(classes.begin(), classes.end(), pitchClass) != classes.end());
        }
    }
    // The times after which a step has shrunk to 1 %: c^samples = 0.01. A coefficient of 0 is a
    // time of 0.
    void setEnvelopeCoefficients(float attack, float decay) {
        engine_.setAttackTime(samplesToOnePercent(attack), kSampleRate);
        engine_.setDecayTime(samplesToOnePercent(decay), kSampleRate);
    }

    // The envelope takes each sample's magnitude at once and the range passes it on unchanged, so
    // every paced value is the magnitude of its input sample (the oscillator is silent unless a
    // test gives it an amplitude).
    void followInputAtOnce(float samplesPerMessage) {
        setEnvelopeCoefficients(0.0f, 0.0f);
        engine_.setRange(1.0f, 0.0f);
        engine_.setSamplesPerMessage(samplesPerMessage);
    }

    void run(const std::vector<float>& input, std::size_t blockSize = 4096) {
        for (std::size_t start = 0; start < input.size(); start += blockSize) {
            const std::size_t length = std::min(blockSize, input.size() - start);
            engine_.process(input.data() + start, static_cast<int32_t>(length), sink_);
        }
    }

    // What the engine made during each sample, the input given one sample per block.
    std::vector<std::vector<Message>> runSampleBySample(const std::vector<float>& input) {
        std::vector<std::vector<Message>> perSample;
        for (float sample : input) {
            clearSent();
            run({sample});
            perSample.push_back(sent());
        }
        return perSample;
    }

    void processBlock(const float* input, int32_t frames) { engine_.process(input, frames, sink_); }

    std::vector<Message> sent() const { return sink_.messages; }
    const RecordingSink& sink() const { return sink_; }
    std::optional<float> meter() const { return sink_.lastMeter; }
    // The meter stays: it is state of the effect, not a message.
    void clearSent() {
        sink_.messages.clear();
        sink_.registers.clear();
        sink_.frameOffsets.clear();
    }

private:
    static double samplesToOnePercent(float coefficient) {
        return coefficient == 0.0f ? 0.0 : std::log(0.01) / std::log(double{coefficient});
    }

    TLFO oscillator_;
    Engine engine_{oscillator_};
    RecordingSink sink_;
    uint8_t channel_ = 0;
};
