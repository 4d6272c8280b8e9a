// The units of plain values: the symbol written after a number, the LV2 unit, and the other
// units people write for the same quantity with their factor to this one.
#pragma once

#include "parameters/parameter_description.h"

#include <span>

struct UnitSpelling {
    const char* symbol;
    // plain = written × factor; for decibels, a level: plain = 10^(written / 20) × factor.
    double factor;
    bool decibels;
};

struct UnitDescription {
    Unit unit;
    // Written after a number (--list, messages); empty for none.
    const char* symbol;
    // The local name in LV2's units vocabulary, or null.
    const char* lv2;
    // Every symbol a setting may carry, the unit's own first.
    std::span<const UnitSpelling> spellings;
};

const UnitDescription& describe(Unit unit);
