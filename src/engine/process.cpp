#include "plugin/uPlugin.h"

#include <algorithm>

void APlugin::process(float**, float**, int32_t) {}

void APlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    process(inputs, outputs, sampleFrames);
    // The host may hand the same buffer as input and output, so silence comes after reading.
    if (sampleFrames > 0 && outputs != nullptr && outputs[0] != nullptr) {
        std::fill_n(outputs[0], sampleFrames, 0.0f);
    }
}
