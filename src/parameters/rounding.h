// Parameter conversions round to the nearest integer with halves going to the even neighbour,
// which is what the default floating-point rounding mode does.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t roundToEven(double x) {
    return static_cast<int32_t>(std::nearbyint(x));
}

// Round(value × steps) / steps, as a single.
inline float quantize(float value, float steps) {
    return static_cast<float>(std::nearbyint(double{value} * steps) / steps);
}
