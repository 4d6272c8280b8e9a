// The host value 0..1 and the plain value of a parameter, each mapping kind's forward and
// inverse written once for every row of that kind.
#pragma once

#include "parameters/parameter_description.h"

// The plain value of the host value v (a choice's index, a toggle's 0 or 1); sampleRate serves
// the fraction of the sample rate.
double plainValue(const ParameterDescription& row, float value, double sampleRate);

// The host value whose plain value is `plain`, which is first held to the bounds (a value that is
// not a number counts as the lower bound). A stepped kind rounds it to its nearest step first.
float hostValue(const ParameterDescription& row, double plain, double sampleRate);

// The plain bounds in the row's unit: a fraction of the sample rate made hertz.
double plainLower(const ParameterDescription& row, double sampleRate);
double plainUpper(const ParameterDescription& row, double sampleRate);

// True for a kind whose plain values are whole numbers.
bool isWholeNumber(const ParameterDescription& row);
