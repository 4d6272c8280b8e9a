// A progress bar on standard error, for runs long enough to wait for. It redraws only when the
// shown percentage changes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorbel::render {

// Inputs shorter than this finish before a bar would be worth reading.
constexpr double kProgressBarFromSeconds = 5.0;

bool wantsProgressBar(bool toTerminal, double inputSeconds);

// "[##########..........]  50%" with width characters between the brackets.
std::string progressLine(uint64_t done, uint64_t total, int width);

class ProgressBar {
public:
    ProgressBar(std::FILE* out, uint64_t total, bool enabled)
        : out_(out), total_(total), enabled_(enabled) {}
    ~ProgressBar() { clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(uint64_t done);
    // Removes the bar, so that what follows starts on a clean line.
    void clear();

private:
    std::FILE* out_;
    uint64_t total_;
    bool enabled_;
    int shownPercent_ = -1;
};

} // namespace vorbel::render
