/*
 * Prints what a PlotRecorder holds as an SVG picture, element by element, straight to a stdio
 * stream. Later elements paint over earlier ones, so writeSvg draws the background and the panels
 * first, then the time grid, then the curves. Drawing places everything by one scale from frames
 * to x, which keeps both panels in step; y grows downwards, so heights are subtracted from a
 * panel's bottom. values and notes answer whether they drew anything, and the lower title is put
 * together from those answers after both have run.
 */
#include "render/svg_plot.h"

#include "parameters/written_value.h"

#include "render/midi_message.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vorbel::render {

namespace {

// The picture is 70 + 1000 + 60 = 1130 wide and 464 + 40 = 504 high. The margins hold the scale
// labels on the left, the note names on the right and the time labels below.
constexpr double kLeft = 70;
constexpr double kPlotWidth = 1000;
constexpr double kWidth = kLeft + kPlotWidth + 60;
constexpr double kLevelTop = 72;
constexpr double kLevelHeight = 140;
constexpr double kOutputTop = 244;
constexpr double kOutputHeight = 220;
constexpr double kAxisY = kOutputTop + kOutputHeight;
constexpr double kHeight = kAxisY + 40;
constexpr int kMostTicks = 10;
constexpr int kPitchCentre = 8192;
constexpr double kMinute = 60;
// From a minute on the ticks fall where a clock's hands would: whole seconds, minutes or hours.
constexpr double kClockSteps[] = {1,   2,   5,    10,   15,   20,   30,    60,    120,   300,
                                  600, 900, 1200, 1800, 3600, 7200, 10800, 21600, 43200, 86400};

class Drawing {
public:
    // An empty recording counts as one frame, since x and timeAxis divide by values made from this
    // length.
    Drawing(std::FILE* out, const PlotRecorder& recorder)
        : out_(out), recorder_(recorder),
          frames_(static_cast<double>(std::max<uint64_t>(recorder.frames(), 1))) {}

    // Frames past the end stay on the right edge, because the last column may reach beyond the
    // recording: with 2500 frames and 1000 to a column, the third would end at frame 3000 and is
    // cut at x = 1070.
    double x(uint64_t frame) const {
        return kLeft + kPlotWidth * std::min(static_cast<double>(frame), frames_) / frames_;
    }
    double columnStart(size_t column) const { return x(column * recorder_.framesPerColumn()); }
    double columnEnd(size_t column) const { return x((column + 1) * recorder_.framesPerColumn()); }

    // content is escaped here, so callers pass plain text. style goes into the tag as it stands
    // and has to be ready-made attributes.
    void text(double atX, double atY, const char* anchor, const std::string& content,
              const char* style = "") const {
        std::fprintf(out_, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" %s>%s</text>\n", atX,
                     atY, anchor, style, escapeXml(content).c_str());
    }

    void panel(double top, double height) const {
        std::fprintf(out_,
                     "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#fafafa\" "
                     "stroke=\"#999\"/>\n",
                     kLeft, top, kPlotWidth, height);
    }

    void panelTitle(double top, const std::string& title) const {
        text(kLeft, top - 6, "start", title, "font-weight=\"bold\"");
    }

    // Each column adds two points of equal height, which makes a staircase. The path starts and
    // ends on the panel's bottom, so the fill covers just the area under the steps.
    void level() const {
        const double bottom = kLevelTop + kLevelHeight;
        std::fprintf(out_, "<path fill=\"#9aa8b8\" d=\"M%.1f,%.1f", kLeft, bottom);
        const auto& columns = recorder_.columns();
        for (size_t c = 0; c < columns.size(); ++c) {
            // A peak of 0.5 lies at 212 - 70 = 142; peaks above 1 are held at the panel's top, 72.
            const double y = bottom - kLevelHeight * std::min(columns[c].levelPeak, 1.0f);
            std::fprintf(out_, " L%.1f,%.1f L%.1f,%.1f", columnStart(c), y, columnEnd(c), y);
        }
        std::fprintf(out_, " L%.1f,%.1f Z\"/>\n",
                     columns.empty() ? kLeft : columnEnd(columns.size() - 1), bottom);
        text(kLeft - 6, kLevelTop + 12, "end", "1");
        text(kLeft - 6, bottom, "end", "0");
    }

    // Each column with a value gives a vertical stroke from its highest to its lowest value,
    // joined to the next such column. Columns without one are skipped, so a straight line bridges
    // the gap.
    bool values() const {
        const auto& columns = recorder_.columns();
        const double bottom = kOutputTop + kOutputHeight;
        bool started = false;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].hasValue) {
                continue;
            }
            // The path is opened at the first value found, so a recording without values leaves no
            // empty element behind.
            if (!started) {
                std::fprintf(out_,
                             "<path fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"1.2\" d=\"");
            }
            const double middle = (columnStart(c) + columnEnd(c)) / 2;
            std::fprintf(out_, "%s%.1f,%.1f L%.1f,%.1f ", started ? "L" : "M", middle,
                         bottom - kOutputHeight * columns[c].valueHigh, middle,
                         bottom - kOutputHeight * columns[c].valueLow);
            started = true;
        }
        if (started) {
            std::fprintf(out_, "\"/>\n");
            if (recorder_.valueKind() == MessageKind::pitchWheel) {
                centreLine();
            }
            text(kLeft - 6, kOutputTop + 12, "end",
                 std::to_string(largestValue(recorder_.valueKind())), "fill=\"#1f5fbf\"");
            text(kLeft - 6, bottom, "end", "0", "fill=\"#1f5fbf\"");
        }
        return started;
    }

    // Only the span from the lowest to the highest note used is shown, sharing the panel's height:
    // notes 60 to 64 get five rows of 44, a single note the whole 220.
    bool notes() const {
        const auto& columns = recorder_.columns();
        std::bitset<128> used;
        for (const PlotColumn& column : columns) {
            used |= column.notes;
        }
        if (used.none()) {
            return false;
        }
        // Both searches rely on the check above: with no bit set they would run past the ends of
        // the bitset.
        int lowest = 0;
        while (!used.test(static_cast<size_t>(lowest))) {
            ++lowest;
        }
        int highest = 127;
        while (!used.test(static_cast<size_t>(highest))) {
            --highest;
        }
        const double row = kOutputHeight / (highest - lowest + 1);
        std::fprintf(out_, "<g fill=\"#e07b22\">\n");
        for (int note = lowest; note <= highest; ++note) {
            const auto bit = static_cast<size_t>(note);
            for (size_t c = 0; c < columns.size(); ++c) {
                if (!columns[c].notes.test(bit)) {
                    continue;
                }
                const size_t first = c;
                // Neighbouring columns with the same note become one bar. c stops on the last of
                // them, and the outer loop goes on from there.
                while (c + 1 < columns.size() && columns[c + 1].notes.test(bit)) {
                    ++c;
                }
                // The highest note is the top row. One unit less than the row's height keeps rows
                // apart, and the lower limits keep very short or thin bars visible.
                std::fprintf(out_, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"/>\n",
                             columnStart(first), kOutputTop + (highest - note) * row,
                             std::max(columnEnd(c) - columnStart(first), 0.5),
                             std::max(row - 1, 1.0));
            }
        }
        std::fprintf(out_, "</g>\n");
        const double right = kLeft + kPlotWidth + 6;
        text(right, kOutputTop + 12, "start", noteLabel(highest), "fill=\"#e07b22\"");
        text(right, kOutputTop + kOutputHeight, "start", noteLabel(lowest), "fill=\"#e07b22\"");
        return true;
    }

    // sampleRate must be positive, as the duration is divided by it.
    void timeAxis(int sampleRate) const {
        const double duration = frames_ / sampleRate;
        const double step = tickStep(duration);
        // Each tick is multiplied out rather than added up, so rounding errors do not grow; the
        // small tolerance keeps a tick that falls on the very end.
        for (int i = 0; i * step <= duration + step * 1e-9; ++i) {
            const double atX = kLeft + kPlotWidth * (i * step) / duration;
            std::fprintf(
                out_, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ccc\"/>\n",
                atX, kLevelTop, atX, kAxisY);
            text(atX, kAxisY + 16, "middle", timeLabel(i * step, duration));
        }
        text(kLeft + kPlotWidth / 2, kAxisY + 34, "middle", "time");
    }

private:
    // The pitch wheel at rest: the values above bend up, those below down.
    void centreLine() const {
        // The same height as the bottom minus the centre's share of the panel, the form values()
        // uses.
        const double y =
            kOutputTop + kOutputHeight * (1.0 - static_cast<double>(kPitchCentre) /
                                                    largestValue(MessageKind::pitchWheel));
        std::fprintf(out_,
                     "<line class=\"centre\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                     "stroke=\"#1f5fbf\" stroke-dasharray=\"4 3\" stroke-opacity=\"0.6\"/>\n",
                     kLeft, y, kLeft + kPlotWidth, y);
        text(kLeft - 6, y + 4, "end", std::to_string(kPitchCentre), "fill=\"#1f5fbf\"");
    }

    static std::string noteLabel(int note) {
        return noteName(note) + " (" + std::to_string(note) + ")";
    }

    // The stream and the recorder are borrowed and must outlive the Drawing.
    std::FILE* out_;
    const PlotRecorder& recorder_;
    double frames_;
};

} // namespace

// Works through the input one character at a time, so the ampersands it adds are not escaped
// again. Apostrophes pass unchanged, so in an attribute the result needs double quotes around it.
std::string escapeXml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

double tickStep(double duration) {
    if (duration >= kMinute) {
        // The steps are tried from the shortest up, and the first that makes ten intervals or
        // fewer is taken: 95 seconds gives 19 intervals of 5, too many, then 9.5 of 10.
        for (double step : kClockSteps) {
            if (duration / step <= kMostTicks) {
                return step;
            }
        }
        // Past ten days the step is a whole number of days, rounded up: 11 days give 1.1, so ticks
        // come every 2 days.
        return std::ceil(duration / kMostTicks / kClockSteps[std::size(kClockSteps) - 1]) *
               kClockSteps[std::size(kClockSteps) - 1];
    }
    // For 2.5 seconds, 0.1 gives 25 intervals and 0.2 gives 12.5, so the step is 0.5. No step is
    // shorter than a millisecond.
    const double multiples[] = {1, 2, 5};
    for (double power = 1e-3;; power *= 10) {
        for (double multiple : multiples) {
            if (duration / (multiple * power) <= kMostTicks) {
                return multiple * power;
            }
        }
    }
}

// The whole duration picks the form, not the tick, so all labels of an axis look alike: 90 seconds
// reads "1:30" in a two-minute recording and "0:01:30" in a two-hour one.
std::string timeLabel(double seconds, double duration) {
    char label[32];
    if (duration < 60) {
        std::snprintf(label, sizeof label, "%g s", seconds);
        return label;
    }
    // Rounding loses nothing on the axis, where steps are whole seconds from a minute on.
    const auto whole = static_cast<long>(std::lround(seconds));
    if (duration < 3600) {
        std::snprintf(label, sizeof label, "%ld:%02ld", whole / 60, whole % 60);
    } else {
        std::snprintf(label, sizeof label, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    }
    return label;
}

void writeSvg(std::FILE* out, const PlotRecorder& recorder, const PlotCaption& caption) {
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 kWidth, kHeight, kWidth, kHeight);
    const Drawing drawing(out, recorder);
    drawing.text(kLeft, 24, "start", caption.title, "font-size=\"16\" font-weight=\"bold\"");
    drawing.text(kLeft, 44, "start", caption.subtitle, "fill=\"#555\"");
    drawing.panel(kLevelTop, kLevelHeight);
    drawing.panel(kOutputTop, kOutputHeight);
    drawing.timeAxis(caption.sampleRate);
    drawing.level();
    const bool hasValues = drawing.values();
    const bool hasNotes = drawing.notes();
    drawing.panelTitle(kLevelTop, "input level (peak)");
    // The first kind found follows a colon and the second a comma.
    std::string sent = "sent by the plug-in";
    if (hasValues) {
        sent += ": " + recorder.valueName() + " values (line)";
    }
    if (hasNotes) {
        sent += hasValues ? ", notes (bars)" : ": notes (bars)";
    }
    if (!hasValues && !hasNotes) {
        sent += ": no messages";
    }
    drawing.panelTitle(kOutputTop, sent);
    std::fprintf(out, "</svg>\n");
}

} // namespace vorbel::render
