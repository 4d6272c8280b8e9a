/*
 * Prints a plug-in's parameters as a table, one row for each index. The rows are gathered first,
 * because the column widths are known only after the last one. When count and names match the
 * converter's own table, each row also gets its symbol and a setting text; otherwise those two
 * columns show "-".
 */
#include "render/parameter_list.h"

#include "converter/converter.h"
#include "parameters/parameter_mapping.h"
#include "parameters/written_value.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vorbel::render {

namespace {

bool hasTable(const ParameterAccess& parameters) {
    // The count is compared first, so the loop asks the plug-in only for indexes it has; the first
    // differing name ends it.
    bool same = parameters.parameterCount() == kParameterCount;
    for (int i = 0; same && i < kParameterCount; ++i) {
        same =
            parameters.parameterName(i) == kConverterTable[static_cast<size_t>(i)].description.name;
    }
    return same;
}

} // namespace

void printParameterList(std::FILE* out, const ParameterAccess& parameters, double sampleRate) {
    struct Row {
        std::string symbol;
        std::string name;
        float value;
        std::string setting;
        std::string display;
        std::string label;
    };
    const bool vorbel = hasTable(parameters);
    std::vector<Row> rows;
    // The starting widths are the lengths of the headings, so short values cannot push a heading
    // out of line.
    std::array<size_t, 4> widths = {6, 4, 7, 7}; // symbol, name, setting, display
    for (int i = 0; i < parameters.parameterCount(); ++i) {
        Row row{"-", parameters.parameterName(i),    parameters.parameterValue(i),
                "-", parameters.parameterDisplay(i), parameters.parameterLabel(i)};
        if (vorbel) {
            const ParameterDescription& description =
                kConverterTable[static_cast<size_t>(i)].description;
            row.symbol = description.symbol;
            row.setting =
                writtenText(description, shortestPlain(description, row.value, sampleRate));
        }
        // Measured before the row is moved into the list, since a moved-from string may be empty.
        widths = {std::max(widths[0], row.symbol.size()), std::max(widths[1], row.name.size()),
                  std::max(widths[2], row.setting.size()), std::max(widths[3], row.display.size())};
        rows.push_back(std::move(row));
    }
    // printf takes a width given by * as an int, and a size_t there would be undefined behaviour.
    const auto w = [&](size_t column) { return static_cast<int>(widths[column]); };
    std::fprintf(out, "%5s  %-*s  %-*s  %-8s  %-*s  %-*s  %s\n", "index", w(0), "symbol", w(1),
                 "name", "host", w(2), "setting", w(3), "display", "label");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The host value needs no measuring: from 0 to 1 it prints as eight characters, such as
        // "0.500000", the fixed width of its heading.
        std::fprintf(out, "%5zu  %-*s  %-*s  %8.6f  %-*s  %-*s  %s\n", i, w(0), row.symbol.c_str(),
                     w(1), row.name.c_str(), static_cast<double>(row.value), w(2),
                     row.setting.c_str(), w(3), row.display.c_str(), row.label.c_str());
    }
}

} // namespace vorbel::render
