// --list: the parameter table as a host's generic editor shows it.
#pragma once

#include "render/parameter_access.h"

#include <cstdio>
#include <string>

namespace vorbel::render {

// One line a parameter: index, name, value, display text and label, under a heading line.
void printParameterList(std::FILE* out, const ParameterAccess& parameters);

} // namespace vorbel::render
