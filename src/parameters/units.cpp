/*
 * Keeps one constant row per unit, indexed by the unit's enum value, which describe() hands out by
 * reference; the rows and the spelling arrays they point into live as long as the program.
 */
#include "parameters/units.h"

#include <array>

namespace {

constexpr UnitSpelling kHertz[] = {{"Hz", 1.0, false}, {"kHz", 1000.0, false}};
// A level of 0 dB is 100 percent, and "-6 dB" reads as 10^(-6 / 20) × 100, about 50.1.
constexpr UnitSpelling kPercent[] = {{"%", 1.0, false}, {"dB", 100.0, true}};
constexpr UnitSpelling kMilliseconds[] = {
    {"ms", 1.0, false}, {"s", 1000.0, false}, {"sec", 1000.0, false}};
constexpr UnitSpelling kSeconds[] = {{"s", 1.0, false}, {"sec", 1.0, false}, {"ms", 0.001, false}};
constexpr UnitSpelling kSemitones[] = {{"st", 1.0, false}, {"semitones", 1.0, false}};

// clang-format off
constexpr std::array<UnitDescription, 8> kUnits = {{
    // unit                symbol  lv2               spellings
    {Unit::none,           "",     nullptr,          {}},
    {Unit::hertz,          "Hz",   "hz",             kHertz},
    {Unit::percent,        "%",    "pc",             kPercent},
    {Unit::milliseconds,   "ms",   "ms",             kMilliseconds},
    {Unit::seconds,        "s",    "s",              kSeconds},
    {Unit::semitones,      "st",   "semitone12TET",  kSemitones},
    {Unit::midiNote,       "",     "midiNote",       {}},
    {Unit::channel,        "",     nullptr,          {}},
}};
// clang-format on

static_assert([] {
    for (size_t i = 0; i < kUnits.size(); ++i) {
        // A row out of enum order would make describe() answer for the wrong unit, so it stops the
        // build.
        if (static_cast<size_t>(kUnits[i].unit) != i) {
            return false;
        }
    }
    return true;
}());

} // namespace

const UnitDescription& describe(Unit unit) {
    return kUnits[static_cast<size_t>(unit)];
}
