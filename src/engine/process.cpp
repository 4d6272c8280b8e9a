#include "lfo/lfo_block.h"
#include "plugin/uPlugin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

// The derived state is read once per block and the follower's state is kept in locals, so that
// the loop works from registers; a change made by another thread takes effect from the next
// block on.
APlugin::BlockSettings APlugin::blockSettings() const {
    return {attackCoefficient_, decayCoefficient_, pacingInterval(samplesPerMessage_), rangeScale_,
            rangeOffset_};
}

// A whole count is below S exactly when it is below ceil(S), so the loop compares integers. A
// NaN interval lets every sample through, as the comparison with NaN would.
int32_t APlugin::pacingInterval(float samplesPerMessage) {
    const double interval = std::ceil(double{samplesPerMessage});
    if (!(interval > 0.0)) {
        return 0;
    }
    return interval < INT32_MAX ? static_cast<int32_t>(interval) : INT32_MAX;
}

inline void APlugin::processSample(float sample, int32_t frame, float oscillator,
                                   const BlockSettings& settings, FollowerState& state) {
    float level = std::fabs(sample);
    // A NaN or infinite sample would leave the envelope NaN for good and end all conversion.
    if (!(level <= FLT_MAX)) {
        level = 0.0f;
    }
    const double coefficient = level > state.envelope ? settings.attack : settings.decay;
    state.envelope = static_cast<float>((double{state.envelope} - level) * coefficient + level);
    const float sum = static_cast<float>(double{state.envelope} + oscillator);
    if (state.sampleCounter < settings.pacingInterval) {
        ++state.sampleCounter;
        return;
    }
    float paced = static_cast<float>(double{sum} * settings.rangeScale + settings.rangeOffset);
    if (paced > 1.0f) {
        paced = 1.0f;
    }
    // An emitter that sends restarts the count; one that does not leaves it.
    sampleCounter_ = state.sampleCounter;
    eventFrame_ = frame;
    currentEmitter_.load()(*this, paced);
    state.sampleCounter = sampleCounter_;
}

void APlugin::process(float** inputs, float**, int32_t sampleFrames) {
    // Input from the hardware port takes effect here, between blocks, and whatever it sends to
    // the host goes out from the audio call, where hosts accept events.
    drainInputQueue();
    if (bypass_ || sampleFrames <= 0 || inputs == nullptr || inputs[0] == nullptr) {
        return;
    }
    // The oscillator advances exactly once for every sample, inside one loop with the follower.
    const BlockLoop done = lfo_.forEachSample(
        sampleFrames, BlockLoop{*this, inputs[0], blockSettings(), {envelope_, sampleCounter_}});
    envelope_ = done.state.envelope;
    sampleCounter_ = done.state.sampleCounter;
}

void APlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    process(inputs, outputs, sampleFrames);
    // The host may hand the same buffer as input and output, so silence comes after reading.
    if (sampleFrames > 0 && outputs != nullptr && outputs[0] != nullptr) {
        std::fill_n(outputs[0], sampleFrames, 0.0f);
    }
}
