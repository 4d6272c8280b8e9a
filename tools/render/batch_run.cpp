/*
 * Converts a list of files on several threads and reports each result as it comes. The workers
 * draw file indices from one shared counter, call the given convert function and add the outcome
 * to a common tally under its lock. A file that fails is counted and the batch goes on, while one
 * stopped by a signal ends the handing out of files. The total line and the exit status are made
 * from the tally after the workers have been joined.
 */
#include "render/batch_run.h"

#include "render/render_error.h"
#include "render/render_summary.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <thread>

namespace vorbel::render {

namespace {

// The mutex guards the other fields while workers run and keeps their output lines whole. A file
// stopped by a signal counts neither as converted nor as failed.
struct Tally {
    std::mutex mutex;
    int converted = 0;
    int failed = 0;
    // The exit status of the signal that stopped a file, 0 while none did.
    int stopStatus = 0;
    double seconds = 0;
    uint64_t messages = 0;
    uint64_t dropped = 0;
    // The reason the report could not be written, 0 while it could; after it fails, no more of
    // it is tried.
    int reportError = 0;
};

// Called with the tally's lock held. The reason is taken as the write fails, before any later
// call can change errno.
void report(Tally& tally, std::FILE* out, const std::string& line) {
    if (tally.reportError != 0) {
        return;
    }
    // Cleared first, so that a failure which sets no reason is not given an old one; EIO stands in
    // then. The flush makes a failed write show at its own line.
    errno = 0;
    if (std::fprintf(out, "%s\n", line.c_str()) < 0 || std::fflush(out) != 0) {
        tally.reportError = errno != 0 ? errno : EIO;
    }
}

// Each increment gives a different index: with 3 files and 2 workers, 0 to 2 go out once each, and
// both workers stop at 3 or above. The conversion runs outside the lock, so convert must bear
// being called from several threads at once.
void work(const std::vector<BatchFile>& files, std::atomic<size_t>& next,
          const ConvertFile& convert, Tally& tally, std::FILE* out, std::FILE* err) {
    for (size_t index = next++; index < files.size(); index = next++) {
        const BatchFile& file = files[index];
        try {
            const ConvertedFile converted = convert(file);
            const std::lock_guard lock(tally.mutex);
            ++tally.converted;
            tally.seconds += converted.seconds;
            tally.messages += converted.messages;
            tally.dropped += converted.dropped;
            report(tally, out, convertedLine(file, converted));
        } catch (const std::exception& error) {
            const auto* renderError = dynamic_cast<const RenderError*>(&error);
            const bool stopped =
                renderError != nullptr && renderError->exitStatus() > kSignalStatusBase;
            const std::lock_guard lock(tally.mutex);
            if (stopped) {
                // If several files are stopped, the last one to get the lock sets the status.
                tally.stopStatus = renderError->exitStatus();
                // The others stop at their next block; nothing new is started.
                next = files.size();
                continue;
            }
            ++tally.failed;
            std::fprintf(err, "vorbel-render: %s\n", error.what());
        }
    }
}

} // namespace

// Counts the cores this process may run on, not those of the machine: bound to 2 of 8, it gives 2.
// The fallback may report 0 for unknown, which becomes 1.
int availableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(CPU_COUNT(&set), 1);
    }
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

std::string convertedLine(const BatchFile& file, const ConvertedFile& converted) {
    std::string line = file.input + " -> " + file.output + ": " + durationText(converted.seconds) +
                       ", " + std::to_string(converted.messages) + " messages";
    if (converted.dropped > 0) {
        line += ", " + std::to_string(converted.dropped) + " left out by --thin";
    }
    return line;
}

int runBatch(const std::vector<BatchFile>& files, int workers, const ConvertFile& convert,
             std::FILE* out, std::FILE* err) {
    const auto started = std::chrono::steady_clock::now();
    const auto count = static_cast<size_t>(std::max(workers, 1));
    std::atomic<size_t> next = 0;
    Tally tally;
    {
        // A jthread joins when destroyed, so the end of this block waits for the workers, and the
        // tally can be read without its lock below. An empty list starts no thread and still gets
        // its total line.
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < std::min(count, files.size()); ++i) {
            threads.emplace_back([&] { work(files, next, convert, tally, out, err); });
        }
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    std::string total = "total      " + std::to_string(files.size()) +
                        " files: " + std::to_string(tally.converted) + " converted, " +
                        std::to_string(tally.failed) + " failed";
    if (tally.stopStatus != 0) {
        total += ", the rest interrupted";
    }
    total += "; " + durationText(tally.seconds) + " of audio, " + std::to_string(tally.messages) +
             " messages";
    if (tally.dropped > 0) {
        total += ", " + std::to_string(tally.dropped) + " left out by --thin";
    }
    char timing[96];
    std::snprintf(timing, sizeof timing, "; %.2f s on %zu workers", wall.count(),
                  std::min(count, files.size()));
    report(tally, out, total + timing);
    // A reader that took what it wanted (| head) is no failure.
    const bool reportFailed = tally.reportError != 0 && tally.reportError != EPIPE;
    if (reportFailed) {
        std::fprintf(err,
                     "vorbel-render: standard output: cannot be written (%s); the batch went on "
                     "without its report\n",
                     std::strerror(tally.reportError));
    }
    // An interruption decides the status even when other files failed.
    if (tally.stopStatus != 0) {
        std::fprintf(err, "vorbel-render: interrupted; the files not finished were not written\n");
        return tally.stopStatus;
    }
    return tally.failed > 0 || reportFailed ? kFailureStatus : 0;
}

} // namespace vorbel::render
