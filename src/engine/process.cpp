#include "plugin/uPlugin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void APlugin::processSample(float sample) {
    float level = std::fabs(sample);
    // A NaN or infinite sample would leave the envelope NaN for good and end all conversion.
    if (!(level <= FLT_MAX)) {
        level = 0.0f;
    }
    const double coefficient = level > envelope_ ? attackCoefficient_ : decayCoefficient_;
    envelope_ = static_cast<float>((double{envelope_} - level) * coefficient + level);
    const float sum = static_cast<float>(double{envelope_} + lfo_.nextSample());
    if (static_cast<double>(sampleCounter_) < samplesPerMessage_) {
        ++sampleCounter_;
        return;
    }
    float paced = static_cast<float>(double{sum} * rangeScale_ + rangeOffset_);
    if (paced > 1.0f) {
        paced = 1.0f;
    }
    currentEmitter_.load()(*this, paced);
}

void APlugin::process(float** inputs, float**, int32_t sampleFrames) {
    // Input from the hardware port takes effect here, between blocks, and whatever it sends to
    // the host goes out from the audio call, where hosts accept events.
    drainInputQueue();
    if (bypass_ || sampleFrames <= 0 || inputs == nullptr || inputs[0] == nullptr) {
        return;
    }
    const float* input = inputs[0];
    for (int32_t i = 0; i < sampleFrames; ++i) {
        processSample(input[i]);
    }
}

void APlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    process(inputs, outputs, sampleFrames);
    // The host may hand the same buffer as input and output, so silence comes after reading.
    if (sampleFrames > 0 && outputs != nullptr && outputs[0] != nullptr) {
        std::fill_n(outputs[0], sampleFrames, 0.0f);
    }
}
