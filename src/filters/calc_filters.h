// The filter sections of a channel as digital transfer functions at 96 kHz,
// and their complex responses on the frequency grid.
//
// The crossover and the bells follow a two-integrator state-variable
// structure (tuning k = 2 sin(π f / fs), damping d = 1/Q); the shelves are
// first-order bilinear sections. Every section is one biquad
//   H(z) = ((b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2))^power
// with power 2 for a Linkwitz-Riley crossover (the squared section).
#pragma once

#include <complex>
#include <vector>

#include "filters/geometry.h"
#include "model/preset.h"

namespace norvia {

// The EQ view draws points 0..811; the last two grid points lie beyond it.
constexpr int kEqPoints = 812;
// The crossover view draws every fourth point, 0, 4, ..., 812.
constexpr int kXoLastPoint = 812;

struct biquad_coefficients {
  double b0 = 1, b1 = 0, b2 = 0;
  double a1 = 0, a2 = 0;
  int power = 1;
};

// A section's response on the grid: its transfer function and its magnitude
// in dB at every grid point (20 log10 |H|, computed from |N|² / |D|² as the
// views have always drawn it). The complex value at a point is read with
// section_value; keeping it for every point would double what a channel's
// response occupies, which opening the editor pays for in fresh memory.
struct section_curve {
  biquad_coefficients coefficients;
  std::vector<double> db;
};

// The complex response H of the section at grid point i.
std::complex<double> section_value(const biquad_coefficients& c, int i);

// A crossover section takes the second frequency/Q pair for TYPE 2
// (Linkwitz-Riley, squared) and the first for every other type; a high-pass
// of TYPE 0 is a second-order section with the Q its first pair holds.
biquad_coefficients high_pass_coefficients(const xo_section& s);
biquad_coefficients low_pass_coefficients(const xo_section& s);
// A bell: gain A = 10^(g/200) at its frequency, 0 dB far from it; a band
// with gain 0 is flat.
biquad_coefficients band_coefficients(const peq_band& b);
// Gain A at 0 Hz and 1 at fs/2 (low shelf), 1 at 0 Hz and A at fs/2 (high).
biquad_coefficients low_shelf_coefficients(const shelf_section& s);
biquad_coefficients high_shelf_coefficients(const shelf_section& s);
// The same sections from continuous settings in the record's units (Hz,
// Q and gain in tenths), for a fit that moves between the steps.
biquad_coefficients band_coefficients(double freq, double q_tenths, double gain_tenths);
biquad_coefficients low_shelf_coefficients(double freq, double gain_tenths);
biquad_coefficients high_shelf_coefficients(double freq, double gain_tenths);

// Evaluates the section's magnitude at every grid point into `out` (its
// array is reused when it has the size already, which a drag relies on).
void evaluate_section(const biquad_coefficients& c, section_curve* out);
section_curve section_response(const biquad_coefficients& c);

// Group delay of the section at grid point i, in samples (−dφ/dω), from
// the coefficients.
double group_delay_samples(const biquad_coefficients& c, int i);

// The static EQ response of channel `ch` in dB at grid points 0..811 from
// the record alone: the sections that are on (gain not 0) added up, the
// shelves and eight bands on the amplifiers, bands 1 and 2 and the high
// shelf on the QSB61 (model 3), whether or not "Bass Dyn." is on.
void channel_eq_db(const preset_record& r, int ch, int model, double* out);

}  // namespace norvia
