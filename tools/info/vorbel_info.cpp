// Prints what a host sees of a plug-in library: its identity, record, parameters and programs.
#include "loader/plugin_host.h"
#include "loader/tool_version.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The library is looked for beside the program and in the folders above it, where a build
// tree puts it, then in lib/vst/ beside the program's bin/, where an install puts it.
std::string defaultLibraryPath(const char* argv0) {
    // Started through PATH, argv0 is only the program's name: its own file says where it is.
    std::error_code error;
    // The error code keeps a system without /proc from throwing; the fallback then resolves argv0
    // against the current folder.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        self = std::filesystem::absolute(argv0);
    }
    const std::filesystem::path program = self.parent_path();
    std::filesystem::path folder = program;
    // Three folders are tried, nearest first: for /a/b/c/vorbel-info they are /a/b/c, /a/b and /a.
    // The parent of the root is the root itself, so a short path just repeats it.
    for (int level = 0; level < 3; ++level, folder = folder.parent_path()) {
        const auto candidate = folder / "vorbel.so";
        if (std::filesystem::exists(candidate)) {
            return candidate.string();
        }
    }
    // A program in /usr/bin leads to /usr/lib/vst/vorbel.so.
    const auto installed = program.parent_path() / "lib/vst/vorbel.so";
    // If nothing was found, the bare name is still returned, so main has a path to try and to name
    // in its error message.
    return std::filesystem::exists(installed) ? installed.string() : "vorbel.so";
}

void printIdentity(const vorbel::PluginHost& host) {
    // The effect is dereferenced without a check here and in printParameters, so the host must
    // have been opened successfully first.
    const vst::AEffect& record = *host.effect();
    // Made unsigned so that the shifts below bring in zeros even when the top bit is set.
    const auto id = static_cast<uint32_t>(record.uniqueID);
    std::printf("effect name     %s\n", host.text(vst::effGetEffectName).c_str());
    std::printf("product         %s\n", host.text(vst::effGetProductString).c_str());
    std::printf("vendor          %s\n", host.text(vst::effGetVendorString).c_str());
    std::printf("vendor version  0x%08lx\n",
                static_cast<unsigned long>(host.dispatch(vst::effGetVendorVersion)));
    // The ID is shown again as four characters, highest byte first: 0x41424344 would print as
    // ABCD.
    std::printf("unique id       0x%08x (%c%c%c%c)\n", id, static_cast<int>(id >> 24 & 0xFF),
                static_cast<int>(id >> 16 & 0xFF), static_cast<int>(id >> 8 & 0xFF),
                static_cast<int>(id & 0xFF));
    std::printf("version         %d\n", record.version);
    std::printf("inputs/outputs  %d/%d\n", record.numInputs, record.numOutputs);
    std::printf("flags           0x%x\n", static_cast<unsigned>(record.flags));
    std::printf("programs        %d\n", record.numPrograms);
    std::printf("parameters      %d\n", record.numParams);
}

void printParameters(const vorbel::PluginHost& host) {
    vst::AEffect* effect = host.effect();
    std::printf("\n%5s  %-20s %8s  %-36s %s\n", "index", "name", "value", "display", "label");
    for (int32_t i = 0; i < effect->numParams; ++i) {
        // The effect is a C record of function pointers, so getParameter needs the effect itself
        // as its first argument. The quotes around the label make an empty or blank one visible.
        std::printf("%5d  %-20s %8.4f  %-36s '%s'\n", i, host.text(vst::effGetParamName, i).c_str(),
                    effect->getParameter(effect, i), host.text(vst::effGetParamDisplay, i).c_str(),
                    host.text(vst::effGetParamLabel, i).c_str());
    }
}

void printPrograms(const vorbel::PluginHost& host) {
    std::printf("\nprograms (current %ld):", static_cast<long>(host.dispatch(vst::effGetProgram)));
    char name[64];
    // Each call fills the name before the body prints it, and the list ends at the first index
    // that does not answer 1. The record's own program count is not used as the limit.
    for (int32_t i = 0; host.dispatch(vst::effGetProgramNameIndexed, i, 0, name) == 1; ++i) {
        // Four names go on a line: indexes 0, 4, 8 and so on start a new one, and the others
        // follow a comma.
        std::printf("%s %s", i % 4 == 0 ? "\n " : ",", name);
    }
    std::printf("\n");
}

} // namespace

// The exit codes listed in this text are the ones main returns, so the two have to change
// together.
constexpr const char* kUsage = R"(Usage: vorbel-info [PLUGIN-LIBRARY]

Prints what a host sees of a plug-in library: its identity, its effect record, every parameter
with its value, display text and label, and its programs. The library defaults to vorbel.so
beside this program or in the folders above it, or else to lib/vst/vorbel.so beside its bin/.

  -h, --help     print this and stop
  --version      print the version and stop

Exit status: 0 done, 1 the library cannot be loaded or gives no effect, 2 wrong usage.
)";

int main(int argc, char** argv) {
    const std::string argument = argc >= 2 ? argv[1] : "";
    // Help and version count only as the sole argument; with a second one, control falls through
    // to the usage error and status 2.
    if (argc == 2 && (argument == "--help" || argument == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && argument == "--version") {
        std::printf("vorbel-info %s\n", vorbel::kToolVersion);
        return 0;
    }
    // A library path never starts with "-" unless written "./-name"; anything else of that form
    // is an option this tool does not have.
    if (argc > 2 || (argument.starts_with('-') && argument != "-")) {
        std::fprintf(stderr, "vorbel-info: %s (try --help)\n",
                     argc > 2 ? "give at most one plug-in library"
                              : ("unknown option " + argument).c_str());
        return 2;
    }
    const std::string path = argc == 2 ? argument : defaultLibraryPath(argv[0]);
    std::string error;
    // Declared before the host and so destroyed after it, because the effect's code lives in this
    // library.
    auto library = vorbel::PluginLibrary::open(path, error);
    if (!library) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    vorbel::PluginHost host;
    vst::AEffect* effect = host.open(library->entry());
    // The print functions read through the effect, so a null one has to end the run here.
    if (effect == nullptr) {
        std::fprintf(stderr, "%s: the entry point returned no effect\n", path.c_str());
        return 1;
    }
    std::printf("library         %s\n", path.c_str());
    printIdentity(host);
    printParameters(host);
    printPrograms(host);
    // The effect is closed while its library is still loaded.
    host.close();
    return 0;
}
