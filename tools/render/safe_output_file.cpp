#include "render/safe_output_file.h"

#include "render/render_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vorbel::render {

namespace {

// The write buffer of an output; large enough that the per-message writes cost nothing.
constexpr size_t kBufferSize = 1 << 16;
constexpr mode_t kNewFileMode = 0666;

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string reason(int error) {
    return std::strerror(error);
}

} // namespace

SafeOutputFile::SafeOutputFile(const std::string& path) : path_(path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        throw RenderError(path + ": cannot be written in folder " + folder.string() + " (" +
                          reason(errno) + ")");
    }
    temporaryPath_ = pattern;
    file_ = fdopen(descriptor, "w+b");
    if (file_ == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(temporaryPath_.c_str());
        throw RenderError(path + ": cannot be written (" + reason(error) + ")");
    }
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

SafeOutputFile::~SafeOutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (!published_) {
        unlink(temporaryPath_.c_str());
    }
}

void SafeOutputFile::finishWriting() {
    // mkstemp gives the file to its owner alone; the output gets what any new file would get.
    fchmod(fileno(file_), kNewFileMode & ~currentUmask());
    const bool written =
        std::fflush(file_) == 0 && std::ferror(file_) == 0 && fsync(fileno(file_)) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file_) == 0;
    const int closeError = errno;
    file_ = nullptr;
    if (!written || !closed) {
        throw RenderError(path_ + ": cannot be written (" +
                          reason(written ? closeError : writeError) + ")");
    }
}

void SafeOutputFile::publish() {
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        throw RenderError(path_ + ": cannot be written (" + reason(errno) + ")");
    }
    published_ = true;
}

void refuseAsOutput(const std::string& input, const std::string& output) {
    struct stat outputStatus {};
    if (stat(output.c_str(), &outputStatus) != 0) {
        return;
    }
    if (S_ISDIR(outputStatus.st_mode)) {
        throw RenderError(output + ": is a folder; give a file name for the output");
    }
    // A device or a pipe would be replaced by a file of that name, not written to.
    if (!S_ISREG(outputStatus.st_mode)) {
        throw RenderError(output + ": is not a regular file; the output must be one");
    }
    struct stat inputStatus {};
    if (!input.empty() && stat(input.c_str(), &inputStatus) == 0 &&
        inputStatus.st_dev == outputStatus.st_dev && inputStatus.st_ino == outputStatus.st_ino) {
        throw RenderError(output + ": is the input file; the output must be another file");
    }
}

} // namespace vorbel::render
