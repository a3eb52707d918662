// The response a filter file asks for: its peaking and shelving filters as
// the standard second-order sections of the well-known audio EQ cookbook at
// a sample rate of 48 kHz, evaluated at the grid frequencies of the response
// views. An import compares the channel's own response with this one.
#pragma once

#include <vector>

#include "filters/eq_parse.h"

namespace norvia {

constexpr double kReferenceRate = 48000.0;

// The response of `filters` in dB at grid points 0..811, written to `out`
// (kEqPoints values): the sum of the filters that are on. Only peaking
// filters and shelves have a reference response; other types add nothing. A
// shelf takes its Q when given, else its slope in dB per octave as the
// cookbook's shelf slope S = slope / 12 (at most 1), else S = 1.
void reference_db(const std::vector<eq_filter>& filters, double* out);

}  // namespace norvia
