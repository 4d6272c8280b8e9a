// The names of the MIDI controllers, shown beside the controller number.
#pragma once

#include <cstdint>

// The name of controller `number` 0 to 127; any other number is not a controller.
const char* controllerName(int32_t number);
