// An output file that appears under its name only when it is complete: it is written in the
// target folder as a file without a name (so that even a killed run leaves nothing behind),
// given a temporary name at the end and renamed over the target at once. Where the file system
// has no unnamed files, it is written under a hidden temporary name instead, which only a kill
// can leave behind. Until then an existing file of that name stays as it was.
// What protects an existing file is kept: a read-only one is only replaced when asked to, a
// replaced one keeps its permissions and, where the process may keep them, its owner and group,
// and a symbolic link stays a link while the file it points to is replaced.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace vorbel::render {

class SafeOutputFile {
public:
    enum class Temporary { unnamedWherePossible, named };

    // Creates the temporary file. The path "-" stands for standard output: the file is kept in
    // an anonymous temporary file and copied there when it is published. Throws RenderError
    // naming the output when the folder takes no new file, or when the output is read-only and
    // replaceReadOnly is not set.
    explicit SafeOutputFile(const std::string& path, bool replaceReadOnly = false,
                            Temporary temporary = Temporary::unnamedWherePossible);
    ~SafeOutputFile();
    SafeOutputFile(const SafeOutputFile&) = delete;
    SafeOutputFile& operator=(const SafeOutputFile&) = delete;

    std::FILE* file() const { return file_; }
    const std::string& path() const { return path_; }
    // The path, or "standard output".
    std::string shownName() const;

    // Flushes and closes; throws RenderError naming the output when any write failed.
    void finishWriting();
    // Renames the finished file over the output (or copies it to standard output); throws
    // RenderError naming it when that fails.
    void publish();

private:
    bool toStandardOutput() const;
    // Creates the hidden temporary file for name and answers its descriptor.
    int createNamed(const std::string& name);
    void linkUnderTemporaryName(const std::string& name);

    std::string path_;
    // The path with its symbolic links followed: the file that is replaced.
    std::string target_;
    std::string folder_;
    // Empty while the file has no name.
    std::string temporaryPath_;
    bool unnamed_ = false;
    // The unnamed file, kept open past finishWriting so that it can still be given a name.
    int linkable_ = -1;
    std::optional<struct stat> replaced_;
    std::FILE* file_ = nullptr;
    bool published_ = false;
};

// Throws RenderError when output names the input file itself (by any path: the same file on the
// same device), an existing folder or anything else that is not a regular file.
void refuseAsOutput(const std::string& input, const std::string& output);

} // namespace vorbel::render
