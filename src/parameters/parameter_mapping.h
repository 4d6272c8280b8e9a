// The host value 0..1 and the plain value of a parameter, each mapping kind's forward and
// inverse written once for every row of that kind.
#pragma once

#include "parameters/parameter_description.h"

// The plain value of the host value v (a choice's index, a toggle's 0 or 1); sampleRate serves
// the fraction of the sample rate.
double plainValue(const ParameterDescription& row, float value, double sampleRate);

// The host value whose plain value is `plain`, which is first held to the bounds (a value that is
// not a number counts as the lower bound). A value between two steps gives a host value between
// them, which the rules round as they round any host value.
float hostValue(const ParameterDescription& row, double plain, double sampleRate);

// The plain bounds in the row's unit: a fraction of the sample rate made hertz.
double plainLower(const ParameterDescription& row, double sampleRate);
double plainUpper(const ParameterDescription& row, double sampleRate);

// True for a kind whose plain values are whole numbers.
bool isWholeNumber(const ParameterDescription& row);

// The message rate's period: (1 - v^(1/128)) × 128 seconds between messages, from 128 s at 0
// down to none at 1. Its reciprocal is the plain value.
double messagePeriod(float value);

// The plain value of `value` written with the fewest digits that map back to `value` itself
// (0.2 rather than 0.200000003), a whole number for a whole-number kind; the exact plain value
// where none does (a value past a bound).
double shortestPlain(const ParameterDescription& row, float value, double sampleRate);

// Writes the text of a named whole value, "[10] Pan" where the row numbers its names; false,
// writing nothing, for a value without a name.
bool namedValueText(const ParameterDescription& row, int32_t plain, DisplayText& out);
