// The response curves of a preset as the editor shows them right after it
// opens the preset: which sections the Crossover and Parametric EQ pages
// compute while they are built, the Q bytes they normalise on the way, and
// what the two response views then draw. The editor pages and the nvp
// command-line tool share these, so both always agree on the curves.
#pragma once

#include "model/preset.h"

namespace norvia {

// The crossover Q normalisation that opening a preset in the editor applies
// to every channel block of the model: each section keeps its TYPE and gets
// the Q that belongs to it (high-pass TYPE 1: Q[1] = 7, TYPE 0: Q[1] = 12,
// TYPE 2: Q[2] = 7; low-pass TYPE 1: Q[1] = 7, TYPE 2: Q[2] = 7; a low-pass
// that is off keeps its bytes). Idempotent.
void normalise_on_open(preset_record* r, int type);

// Fills the global point arrays with every section the editor computes when
// its window is built for `r` (device type `type`): per channel of the model
// the high-pass always, the low-pass only when it is on, and the EQ sum (RK:
// the shelves that are on and all eight bands; QSB61: the high shelf and
// bands 1 and 2). The sections are evaluated on a copy normalised with
// normalise_on_open, so the result is the same whether or not the caller has
// normalised `r` already. The frequency grid must have been set up
// (Calc_Filters_Init) before.
void compute_open_curves(const preset_record& r, int type);

// The crossover view's curve of channel `ch` at column x (0..812) in dB, from
// the point arrays: high-pass alone while the low-pass is off, high-pass plus
// low-pass while it is on, and for the QSB61 Sub channel (channel 0) the
// low-pass alone. Odd columns use the value stored for the even column below,
// as the fill under the curve does. Returns false, leaving *db alone, where
// the view draws nothing (QSB61 channel 0 with the low-pass off), for a
// channel the model does not have and for a column outside the curve.
bool xo_curve_db(const preset_record& r, int type, int ch, int x, double* db);

// The EQ view's main curve of channel `ch` (0..3) at column x (0..811) in dB,
// read back from the summed curve's pixel rows. NaN outside those ranges.
double eq_curve_db(int ch, int x);

}  // namespace norvia
