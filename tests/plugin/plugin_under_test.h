// One effect with a recording host and a fake MIDI platform that has one output device, plus the
// settings and input helpers that the effect's own tests share.
#pragma once

#include "converter/converter.h"
#include "engine/test_inputs.h"
#include "plugin/recording_host.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PluginUnderTest {
public:
    PluginUnderTest() { host_.clear(); }

    APlugin& plugin() { return *plugin_; }
    const FakeMidiPlatform& platform() const { return platform_; }

    void set(int32_t parameter, float value) { plugin_->setParameter(parameter, value); }
    void selectMode(StatusMode mode) {
        set(indexOf(Parameter::statusMode), static_cast<float>(int{mode} / 4.0));
    }
    void selectPolyphony(int polyphony) {
        set(indexOf(Parameter::notePolyphony), static_cast<float>(polyphony / 23.0));
    }
    void allowPitchClasses(const std::vector<int>& classes) {
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass) {
            const bool allowed =
                std::find(classes.begin(), classes.end(), pitchClass) != classes.end();
            set(indexOf(scaleNoteOf(pitchClass)), allowed ? 1.0f : 0.0f);
        }
    }
    void openOutputPort() { set(indexOf(Parameter::outputEnabled), 1.0f); }

    // At one sample per second the shortest envelope time, a millisecond, leaves nothing of a
    // step, and resolution 1 emits on every sample: every paced value is the magnitude of its
    // input sample (the default range passes it on unchanged, the oscillator is silent).
    void followInputAtOnce() {
        plugin_->setSampleRate(1.0f);
        set(indexOf(Parameter::envelopeAttack), 0.0f);
        set(indexOf(Parameter::envelopeDecay), 0.0f);
        set(indexOf(Parameter::resolution), 1.0f);
        set(indexOf(Parameter::noteThreshold), 0.0f);
        clearSent();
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

    std::vector<Message> sent() const { return host_.messages(); }
    void clearSent() { host_.clear(); }
    const std::vector<Delivery>& deliveries() const { return host_.deliveries(); }
    const std::vector<int32_t>& hostOpcodes() const { return host_.opcodes(); }

private:
    FakeMidiPlatform platform_{{}, {"Out A"}};
    RecordingHost host_{platform_};
    std::unique_ptr<APlugin> plugin_ = host_.open(platform_);
};
