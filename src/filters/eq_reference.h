// The response a filter file asks for: its peaking and shelving filters as
// the standard second-order sections of the well-known audio EQ cookbook at
// the file's sample rate, as the Equalizer APO format defines them. An
// import fits the channel's sections to this response.
#pragma once

#include <vector>

#include "filters/eq_parse.h"

namespace norvia {

// The rate a file's filters are meant for when nothing says otherwise.
constexpr double kReferenceRate = 48000.0;

// Whether `f` is part of the file's response at `rate`: on, a peaking
// filter or a shelf, centred below half the rate.
bool in_reference(const eq_filter& f, double rate);

// The response of `filters` in dB at the frequencies `freq_hz`: the sum of
// those in_reference. A shelf takes its Q when given, else its slope in dB
// per octave as the cookbook's shelf slope S = slope / 12 (at most 1), else
// S = 1. "LS" and "HS" name the corner of the shelf, where its transition
// begins on the shelf's side: the cookbook's centre lies 10^(|gain|/80)
// above it for a low shelf and below it for a high shelf (the poles and
// zeros of the second-order shelf lie √A either side of the centre).
std::vector<double> reference_response_db(const std::vector<eq_filter>& filters, double rate,
                                          const std::vector<double>& freq_hz);

}  // namespace norvia
