/*
 * Collects the whole table before printing, because the widths of the name and display columns
 * depend on their longest entries, then writes a heading and the rows with the same widths.
 */
#include "render/parameter_list.h"

#include <algorithm>
#include <vector>

namespace vorbel::render {

void printParameterList(std::FILE* out, const ParameterAccess& parameters) {
    struct Row {
        std::string name;
        float value;
        std::string display;
        std::string label;
    };
    std::vector<Row> rows;
    // The starting widths are the lengths of the headings "name" and "display", so the columns
    // stay under them when the texts are shorter.
    size_t nameWidth = 4;
    size_t displayWidth = 7;
    for (int i = 0; i < parameters.parameterCount(); ++i) {
        rows.push_back({parameters.parameterName(i), parameters.parameterValue(i),
                        parameters.parameterDisplay(i), parameters.parameterLabel(i)});
        nameWidth = std::max(nameWidth, rows.back().name.size());
        displayWidth = std::max(displayWidth, rows.back().display.size());
    }
    // The * in the format takes an int, so the size_t widths are converted first.
    const int nameColumn = static_cast<int>(nameWidth);
    const int displayColumn = static_cast<int>(displayWidth);
    std::fprintf(out, "%5s  %-*s  %-8s  %-*s  %s\n", "index", nameColumn, "name", "value",
                 displayColumn, "display", "label");
    for (size_t i = 0; i < rows.size(); ++i) {
        std::fprintf(out, "%5zu  %-*s  %8.6f  %-*s  %s\n", i, nameColumn, rows[i].name.c_str(),
                     static_cast<double>(rows[i].value), displayColumn, rows[i].display.c_str(),
                     rows[i].label.c_str());
    }
}

} // namespace vorbel::render
