// The response curves of a preset as the editor shows them right after it
// opens the preset: the crossover Q bytes it normalises on the way, every
// channel's response, and what the two response views then draw at each
// column. The editor and the nvp command-line tool share these, so both
// always agree on the curves.
#pragma once

#include <array>

#include "filters/channel_response.h"
#include "model/preset.h"

namespace norvia {

// The crossover Q normalisation that opening a preset in the editor applies
// to every channel block of the model: each section keeps its TYPE and gets
// the Q that belongs to it (high-pass TYPE 1: Q[1] = 7, TYPE 0: Q[1] = 12,
// TYPE 2: Q[2] = 7; low-pass TYPE 1: Q[1] = 7, TYPE 2: Q[2] = 7; a low-pass
// that is off keeps its bytes). Idempotent.
void normalise_on_open(preset_record* r, int type);

// One response per channel block (all four; those beyond the model's
// channels are computed all the same), from a copy of `r` normalised with
// normalise_on_open, so the result is the same whether or not the caller
// has normalised `r` already.
// Without `products` the complex products wait (compute_channel_magnitudes).
using preset_responses = std::array<channel_response, kChannels>;
preset_responses open_responses(const preset_record& r, int type, bool products = true);

// The crossover view's curve at column x (0..812) in dB. The view draws
// every fourth grid point and fills the columns between from the point at
// or left of them, so column x shows point x rounded down to a multiple of
// four. False, leaving *db alone, where the view draws nothing (the QSB61
// Sub channel with its low-pass off) and for a column outside the curve.
bool xo_curve_db(const channel_response& resp, int x, double* db);

// The EQ view's main curve at column x (0..811) in dB; NaN outside.
double eq_curve_db(const channel_response& resp, int x);

// The grid point whose crossover value column x shows.
constexpr int xo_point_of_column(int x) { return x & ~3; }

}  // namespace norvia
