// One effect with a recording host and a fake MIDI platform that has one output device, plus the
// settings and input helpers that the engine's tests share.
#pragma once

#include "engine_probe.h"
#include "recording_host.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum Parameter : int32_t {
    kBypass = 0,
    kMidiChannel = 1,
    kStatusMode = 2,
    kResolution = 3,
    kControllerNumber = 8,
    kPolyphony = 9,
    kVelocity = 10,
    kShift = 23,
    kNoteThreshold = 24,
    kLfoSweep = 25,
    kLfoAmplitude = 26,
    kLfoFrequency = 27,
    kLfoWaveform = 28,
    kLfoPhase = 29,
    kOutputEnabled = 33,
};

inline std::vector<int> allPitchClasses() {
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

// An input sample that, paced unchanged, gives trunc(v x 127) = steps: a controller value, a
// program, a note.
inline float valueInput(int steps) {
    return static_cast<float>((steps + 0.5) / 127);
}

// A sine burst every 256 samples that dies away within it, so that the envelope both rises and
// falls.
inline std::vector<float> decayingBursts(std::size_t length) {
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i % 256);
        samples[i] = static_cast<float>(std::sin(t * 0.2) * std::exp(-t / 48));
    }
    return samples;
}

class EngineUnderTest {
public:
    EngineUnderTest() { host_.clear(); }

    APlugin& plugin() { return *plugin_; }
    EngineProbe& probe() { return probe_; }
    const FakeMidiPlatform& platform() const { return platform_; }

    void set(int32_t parameter, float value) { plugin_->setParameter(parameter, value); }
    void selectMode(StatusMode mode) { set(kStatusMode, static_cast<float>(int{mode} / 4.0)); }
    void selectChannel(int channel) { set(kMidiChannel, static_cast<float>(channel / 15.0)); }
    void selectPolyphony(int polyphony) { set(kPolyphony, static_cast<float>(polyphony / 23.0)); }
    void selectShift(int semitones) { set(kShift, static_cast<float>(semitones / 48.0 + 0.5)); }
    void allowPitchClasses(const std::vector<int>& classes) {
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass) {
            const bool allowed =
                std::find(classes.begin(), classes.end(), pitchClass) != classes.end();
            set(kFirstScaleParameter + pitchClass, allowed ? 1.0f : 0.0f);
        }
    }
    void openOutputPort() { set(kOutputEnabled, 1.0f); }

    // The envelope takes each sample's magnitude at once and the range passes it on unchanged, so
    // every paced value is the magnitude of its input sample (the oscillator is silent unless a
    // test gives it an amplitude).
    void followInputAtOnce(float samplesPerMessage) {
        probe_.setEnvelopeCoefficients(0.0f, 0.0f);
        probe_.setRange(1.0f, 0.0f);
        probe_.setSamplesPerMessage(samplesPerMessage);
    }

    void run(const std::vector<float>& input, std::size_t blockSize = 4096) {
        std::vector<float> samples = input;
        std::vector<float> output(samples.size());
        for (std::size_t start = 0; start < samples.size(); start += blockSize) {
            float* in = samples.data() + start;
            float* out = output.data() + start;
            const std::size_t length = std::min(blockSize, samples.size() - start);
            plugin_->process(&in, &out, static_cast<int32_t>(length));
        }
    }

    // What left the effect during each sample, the input given one sample per block.
    std::vector<std::vector<Message>> runSampleBySample(const std::vector<float>& input) {
        std::vector<std::vector<Message>> perSample;
        for (float sample : input) {
            clearSent();
            run({sample});
            perSample.push_back(sent());
        }
        return perSample;
    }

    std::vector<Message> sent() const { return host_.messages(); }
    void clearSent() { host_.clear(); }
    const std::vector<Delivery>& deliveries() const { return host_.deliveries(); }
    const std::vector<int32_t>& hostOpcodes() const { return host_.opcodes(); }

private:
    FakeMidiPlatform platform_{{}, {"Out A"}};
    RecordingHost host_{platform_};
    std::unique_ptr<APlugin> plugin_ = host_.open(platform_);
    EngineProbe probe_{*plugin_};
};
