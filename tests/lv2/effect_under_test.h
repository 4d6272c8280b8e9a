// One LV2 instance driven as a host drives it, without a library in between: every port
// connected to a buffer of the test's, controls in the units of their ports.
#pragma once

#include "lv2/lv2_effect.h"
#include "lv2/lv2_test_support.h"
#include "lv2/port_layout.h"
#include "parameters/parameter_mapping.h"

#include <array>
#include <memory>
#include <vector>

namespace lv2_test {

class EffectUnderTest {
public:
    explicit EffectUnderTest(double sampleRate = 44100, uint32_t outputCapacity = 65536)
        : output_(outputCapacity) {
        effect_ = std::make_unique<Lv2Effect>(sampleRate, map_.map());
        for (int32_t i = 0; i < lv2_ports::kControlCount; ++i) {
            const ParameterDescription& row = converterTable()[i];
            controls_[static_cast<size_t>(i)] =
                static_cast<float>(shortestPlain(row, row.hostDefault, sampleRate));
            connect(lv2_ports::portOf(parameterAt(i)), &controls_[static_cast<size_t>(i)]);
        }
        connect(lv2_ports::portOf(lv2_ports::Port::midiInput), input_.sequence());
        connect(lv2_ports::portOf(lv2_ports::Port::midiOutput), output_.sequence());
        connect(lv2_ports::portOf(lv2_ports::Port::output), &outputValue_);
        input_.prepareInput(urid(LV2_ATOM__Sequence));
        effect_->activate();
    }

    Lv2Effect& effect() { return *effect_; }
    LV2_URID urid(const char* uri) { return map_.urid(uri); }
    void connect(uint32_t port, void* data) { effect_->connectPort(port, data); }
    float& control(Parameter parameter) {
        return controls_[static_cast<size_t>(indexOf(parameter))];
    }
    float outputValue() const { return outputValue_; }
    SequenceBuffer& input() { return input_; }
    SequenceBuffer& output() { return output_; }

    void sendMidi(int64_t frame, std::array<uint8_t, 3> bytes) {
        input_.append(frame, urid(LV2_MIDI__MidiEvent), {bytes[0], bytes[1], bytes[2]});
    }

    // One block; answers the MIDI it wrote. The input events are gone afterwards.
    std::vector<Midi> run(const std::vector<float>& samples) {
        audio_ = samples;
        connect(lv2_ports::portOf(lv2_ports::Port::audioInput), audio_.data());
        output_.prepareOutput(urid(LV2_ATOM__Chunk));
        effect_->run(static_cast<uint32_t>(audio_.size()));
        input_.prepareInput(urid(LV2_ATOM__Sequence));
        return output_.midi(urid(LV2_MIDI__MidiEvent));
    }

    // Blocks until the settings and the first block's all-notes-off are through.
    void settle() { run(std::vector<float>(64, 0.0f)); }

private:
    UridMap map_;
    std::unique_ptr<Lv2Effect> effect_;
    std::array<float, lv2_ports::kControlCount> controls_{};
    float outputValue_ = -1.0f;
    std::vector<float> audio_;
    SequenceBuffer input_{4096};
    SequenceBuffer output_;
};

// Controller 123 on channels 1 to 16 at the block's first frame.
inline std::vector<Midi> allNotesOff() {
    std::vector<Midi> out;
    for (uint8_t channel = 0; channel < 16; ++channel) {
        out.push_back({0, {static_cast<uint8_t>(0xB0 + channel), 123, 0}});
    }
    return out;
}

} // namespace lv2_test
