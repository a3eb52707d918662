// The response a filter file asks for: its peaking and shelving filters as
// the standard second-order sections of the well-known audio EQ cookbook at
// a sample rate of 48 kHz, evaluated at the grid frequencies of the response
// views. An import compares the channel's own response with this one.
#pragma once

#include "filters/eq_parse.h"

namespace norvia {

constexpr double kReferenceRate = 48000.0;

// Adds the filter's response in dB at grid points 0..811 to `sum`
// (kEqPoints values). Only peaking filters and shelves have a reference
// response; other types add nothing. A shelf takes its Q when given, else
// its slope in dB per octave as the cookbook's shelf slope S = slope / 12
// (at most 1), else S = 1.
void add_reference_db(const eq_filter& f, double* sum);

}  // namespace norvia
