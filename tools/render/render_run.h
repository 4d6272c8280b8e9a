// One run of the tool, from the command line to the exit status.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace vorbel::render {

// args without the program name; executable is where the default plug-in is looked for.
int runRender(std::span<const std::string> args, const std::filesystem::path& executable);

} // namespace vorbel::render
