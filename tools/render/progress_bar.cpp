/*
 * Draws a text bar over itself on one terminal line, using the last percentage shown to skip
 * redraws that would look the same.
 */
#include "render/progress_bar.h"

#include <algorithm>

namespace vorbel::render {

namespace {

constexpr int kBarWidth = 40;

int percentOf(uint64_t done, uint64_t total) {
    // An empty total counts as complete, and done is capped so that the result stays within 0 to
    // 100.
    return total == 0 ? 100 : static_cast<int>(std::min<uint64_t>(done, total) * 100 / total);
}

} // namespace

bool wantsProgressBar(bool toTerminal, double inputSeconds) {
    return toTerminal && inputSeconds > kProgressBarFromSeconds;
}

std::string progressLine(uint64_t done, uint64_t total, int width) {
    const int percent = percentOf(done, total);
    // Rounds down: at width 40, 50% fills 20 and 99% fills 39, so the bar is full only at 100%.
    const int filled = percent * width / 100;
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    return "[" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(width - filled), '.') + "] " + number;
}

void ProgressBar::update(uint64_t done) {
    if (!enabled_ || percentOf(done, total_) == shownPercent_) {
        return;
    }
    shownPercent_ = percentOf(done, total_);
    std::fprintf(out_, "\r%s", progressLine(done, total_, kBarWidth).c_str());
    std::fflush(out_);
}

void ProgressBar::clear() {
    // A negative percentage means no bar is on the line, so a repeated call writes nothing.
    if (enabled_ && shownPercent_ >= 0) {
        // Carriage return, then erase to the end of the line.
        std::fprintf(out_, "\r\033[K");
        std::fflush(out_);
    }
    shownPercent_ = -1;
}

} // namespace vorbel::render
