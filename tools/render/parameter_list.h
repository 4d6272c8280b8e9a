// --list: the parameters as a host's generic editor shows them and as a setting writes them.
#pragma once

#include "render/parameter_access.h"

#include <cstdio>
#include <string>

namespace vorbel::render {

// One line a parameter under a heading line: index, symbol, name, host value 0..1, the value as
// --set takes it back, display text and label. The symbol and the setting come from vorbel's
// table, "-" for a plug-in that is not vorbel.
void printParameterList(std::FILE* out, const ParameterAccess& parameters, double sampleRate);

} // namespace vorbel::render
