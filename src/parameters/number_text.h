// The number texts of the parameter display.
#pragma once

#include <cstddef>

// A buffer of this size holds the whole text of any float, the largest finite value with its
// sign and two decimals included.
inline constexpr std::size_t kNumberTextCapacity = 44;

// Writes x with 2, 4 or 6 decimals chosen by its magnitude ("0" when it is 0.000001 or less),
// rounded to at most 7 significant digits, with `separator` between the integer part and the
// decimals. Writes at most size - 1 characters and a terminating zero; nothing when size is 0.
// Independent of the process locale.
void numberText(float x, char separator, char* out, std::size_t size);
