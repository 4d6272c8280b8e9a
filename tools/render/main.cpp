/*
 * Hands the arguments after the program's name to runRender and returns its result.
 */
#include "render/plugin_locator.h"
#include "render/render_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vorbel::render::runRender(args, vorbel::render::runningExecutable());
}
