#include "render/safe_output_file.h"

#include "render/options.h"
#include "render/render_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace vorbel::render {

namespace {

// The write buffer of an output; large enough that the per-message writes cost nothing.
constexpr size_t kBufferSize = 1 << 16;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kWriteBits = 0222;
// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;
// Where an unnamed file can be named from: linkat through these needs no privilege.
constexpr const char* kOwnDescriptors = "/proc/self/fd";
constexpr int kMostNameAttempts = 100;

// The kernel (EISDIR) or the file system (EOPNOTSUPP) has no unnamed files.
bool refusesUnnamedFiles(int error) {
    return error == EISDIR || error == EOPNOTSUPP || error == EINVAL;
}

// umask has no form that only reads the mask; it hands back the old one when a new one is set. So
// the mask is set to 0 for a moment and put back at once.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string reason(int error) {
    return std::strerror(error);
}

// The file a chain of symbolic links ends at, existing or not.
std::filesystem::path followLinks(const std::string& path) {
    std::filesystem::path current(path);
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        // lstat looks at the link itself, where stat would follow it. A path that does not exist
        // also ends the chain, since the output may be a new file.
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        std::error_code failed;
        const std::filesystem::path next = std::filesystem::read_symlink(current, failed);
        if (failed) {
            return current;
        }
        // A relative link counts from the folder that holds it, not from the working folder:
        // "out/latest.mid" pointing to "take1.mid" leads to "out/take1.mid".
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    // Reached when the hops run out, which is also how links that point at each other in a ring
    // come to an end.
    throw RenderError(path + ": cannot be written (" + reason(ELOOP) + ")");
}

// Owner and group first: changing them may clear permission bits that the mode then restores.
// Only the owner may give a file away, so as anyone else the group alone is tried.
void keepOwnerAndMode(int descriptor, const struct stat& replaced) {
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        static_cast<void>(fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid));
    }
    fchmod(descriptor, replaced.st_mode & kPermissionBits);
}

} // namespace

SafeOutputFile::SafeOutputFile(const std::string& path, bool replaceReadOnly, Temporary temporary)
    : path_(path) {
    if (toStandardOutput()) {
        file_ = std::tmpfile();
        if (file_ == nullptr) {
            throw RenderError("standard output: no temporary file to prepare it in (" +
                              reason(errno) + ")");
        }
        return;
    }
    const std::filesystem::path target = followLinks(path);
    target_ = target.string();
    struct stat status {};
    if (stat(target_.c_str(), &status) == 0) {
        // Root may write anything, so the mode itself is asked as well.
        const bool readOnly =
            access(target_.c_str(), W_OK) != 0 || (status.st_mode & kWriteBits) == 0;
        if (readOnly && !replaceReadOnly) {
            throw RenderError(path + ": is read-only; give --force to replace it");
        }
        replaced_ = status;
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    folder_ = folder.string();
    int descriptor = -1;
    if (temporary == Temporary::unnamedWherePossible && access(kOwnDescriptors, X_OK) == 0) {
        descriptor = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
        if (descriptor < 0 && !refusesUnnamedFiles(errno)) {
            throw RenderError(path + ": cannot be written in folder " + folder_ + " (" +
                              reason(errno) + ")");
        }
    }
    unnamed_ = descriptor >= 0;
    if (!unnamed_) {
        descriptor = createNamed(target.filename().string());
    }
    file_ = fdopen(descriptor, "w+b");
    if (file_ == nullptr) {
        const int error = errno;
        close(descriptor);
        if (!temporaryPath_.empty()) {
            unlink(temporaryPath_.c_str());
        }
        throw RenderError(path + ": cannot be written (" + reason(error) + ")");
    }
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

int SafeOutputFile::createNamed(const std::string& name) {
    std::string pattern = (std::filesystem::path(folder_) / ("." + name + ".XXXXXX")).string();
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        throw RenderError(path_ + ": cannot be written in folder " + folder_ + " (" +
                          reason(errno) + ")");
    }
    temporaryPath_ = pattern;
    return descriptor;
}

// The name exists only between this link and the rename that follows it.
void SafeOutputFile::linkUnderTemporaryName(const std::string& name) {
    const std::string source = std::string(kOwnDescriptors) + "/" + std::to_string(linkable_);
    std::random_device random;
    for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
        const std::string candidate =
            (std::filesystem::path(folder_) / ("." + name + "." + std::to_string(random())))
                .string();
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryPath_ = candidate;
            return;
        }
        if (errno != EEXIST) {
            throw RenderError(path_ + ": cannot be written (" + reason(errno) + ")");
        }
    }
    throw RenderError(path_ + ": cannot be written (" + reason(EEXIST) + ")");
}

SafeOutputFile::~SafeOutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (linkable_ >= 0) {
        close(linkable_);
    }
    if (!published_ && !temporaryPath_.empty()) {
        unlink(temporaryPath_.c_str());
    }
}

bool SafeOutputFile::toStandardOutput() const {
    return path_ == kStandardStream;
}

std::string SafeOutputFile::shownName() const {
    return toStandardOutput() ? "standard output" : path_;
}

void SafeOutputFile::finishWriting() {
    if (toStandardOutput()) {
        if (std::fflush(file_) != 0 || std::ferror(file_) != 0) {
            throw RenderError("standard output: the file for it cannot be prepared (" +
                              reason(errno) + ")");
        }
        return;
    }
    if (replaced_) {
        keepOwnerAndMode(fileno(file_), *replaced_);
    } else {
        // mkstemp gives the file to its owner alone; the output gets what any new file would get.
        fchmod(fileno(file_), kNewFileMode & ~currentUmask());
    }
    bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0 && fsync(fileno(file_)) == 0;
    // The stream's descriptor goes with fclose, whose error counts; a copy keeps the unnamed
    // file to be linked.
    if (unnamed_ && written) {
        linkable_ = fcntl(fileno(file_), F_DUPFD_CLOEXEC, 0);
        written = linkable_ >= 0;
    }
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
    if (toStandardOutput()) {
        std::rewind(file_);
        char buffer[kBufferSize];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            if (std::fwrite(buffer, 1, got, stdout) != got) {
                break;
            }
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::ferror(file_) != 0) {
            throw RenderError("standard output: cannot be written (" + reason(errno) + ")");
        }
        published_ = true;
        return;
    }
    if (unnamed_) {
        linkUnderTemporaryName(std::filesystem::path(target_).filename().string());
        close(linkable_);
        linkable_ = -1;
    }
    if (std::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
        throw RenderError(path_ + ": cannot be written (" + reason(errno) + ")");
    }
    published_ = true;
}

void refuseAsOutput(const std::string& input, const std::string& output) {
    struct stat outputStatus {};
    // An output that does not exist yet cannot clash with anything, so a failed stat ends the
    // check.
    if (output == kStandardStream || stat(output.c_str(), &outputStatus) != 0) {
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
    // Input from standard input may still be a redirected file, so its descriptor is examined: "-"
    // fed from song.mid with song.mid as the output is caught as well.
    const bool inputKnown = input == kStandardStream
                                ? fstat(STDIN_FILENO, &inputStatus) == 0
                                : !input.empty() && stat(input.c_str(), &inputStatus) == 0;
    // An inode number is unique only within its device, so both must match. stat follows links, so
    // another name for the input is recognised too.
    if (inputKnown && inputStatus.st_dev == outputStatus.st_dev &&
        inputStatus.st_ino == outputStatus.st_ino) {
        throw RenderError(output + ": is the input file; the output must be another file");
    }
}

} // namespace vorbel::render
