// --plot: one picture, two panels on the same time axis: the input level above, what the plug-in
// sent below (values as a line, notes as bars). Its size depends on the number of plot columns,
// never on the length of the input.
#pragma once

#include "render/plot_recorder.h"

#include <cstdio>
#include <string>

namespace vorbel::render {

struct PlotCaption {
    std::string title;
    std::string subtitle;
    int sampleRate = 0;
};

void writeSvg(std::FILE* out, const PlotRecorder& recorder, const PlotCaption& caption);

std::string escapeXml(const std::string& text);

// Tick labels of the time axis: "2.5 s" below a minute, "1:30" or "1:00:00" above.
std::string timeLabel(double seconds, double duration);

// The spacing of the time ticks, at most ten of them: below a minute 1, 2 or 5 times a power of
// ten seconds; from a minute on a step a clock shows (10 s, 30 s, 1, 2, 5, 10 minutes, 1 hour...).
double tickStep(double duration);

} // namespace vorbel::render
