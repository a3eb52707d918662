// A channel's response as a value: every filter section's complex response
// on the frequency grid, the two curves the response views draw, and the
// whole channel with its gain, polarity and delay. Computed from the record
// alone; nothing here keeps state between calls.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "filters/calc_filters.h"
#include "model/preset.h"

namespace norvia {

// Sections of a channel, in the order of the record.
enum response_section : int {
  kResponseHighPass = 0,
  kResponseLowPass = 1,
  kResponseBand1 = 2,  // band b is kResponseBand1 + b
  kResponseLowShelf = kResponseBand1 + kPeqBands,
  kResponseHighShelf,
  kResponseSections,
};
constexpr int band_section(int band) { return kResponseBand1 + band; }

// The speed of sound that turns the stored delay distances into time, as
// the Delay page converts them.
constexpr double kSpeedOfSound = 343.4;  // m/s

// A product of sections: its complex value and its magnitude in dB (the sum
// of the sections' dB values, added in a fixed order) at every grid point.
struct response_curve_values {
  std::vector<std::complex<double>> h;
  std::vector<double> db;
};

// Gain, polarity and delay of the channel, from GAIN, PHASE, DELAY and
// SYSDELAY; `inputs` keeps those fields to tell when they change.
struct channel_level {
  double gain_db = 0;
  bool inverted = false;
  double delay_s = 0;  // DELAY + SYSDELAY, as time
  std::array<int, 4> inputs{};
  // gain × polarity × e^(−j2πfτ) at every grid point (with the products).
  std::vector<std::complex<double>> factor;
};

struct channel_response {
  int model = 0;
  int channel = 0;
  // One curve per response_section; sections the model lacks are evaluated
  // all the same and simply not used.
  std::array<section_curve, kResponseSections> section;

  // The crossover view's curve: high-pass times the low-pass while it is
  // on; on the QSB61 Sub channel (which has no high-pass) the low-pass
  // alone, and nothing while it is off (`crossover_shown` false).
  bool crossover_shown = false;
  response_curve_values crossover;
  // The EQ view's main curve: the sections that are on (gain not 0). On the
  // QSB61 bands 1 and 2 and the high shelf; with "Bass Dyn." on (Sub
  // channel, high shelf off) band 1 only, band 2 acting dynamically.
  response_curve_values eq;
  // The QSB61 Sub channel's "Bass Dyn." curve, the EQ with band 2 at its
  // full setting: empty unless "Bass Dyn." is on.
  response_curve_values bass_dyn;
  // Which sections (bit per response_section) each curve is made of.
  unsigned crossover_sections = 0;
  unsigned eq_sections = 0;
  unsigned bass_dyn_sections = 0;

  channel_level level;
  // The whole channel: level × crossover × EQ, the delay as a linear phase.
  std::vector<std::complex<double>> whole;
  // False after update_section until update_products: the dB values and
  // the sections are current, the complex products of the curves (their
  // `h`) and `whole` are not. A handle drag needs only the dB values.
  bool products_current = false;
};

// Whether the record has the QSB61 Sub channel's "Bass Dyn." on.
bool bass_dyn_on(const preset_record& r, int model, int ch);

// The response of channel `ch` (0..3) of `r`, a preset of model `model`.
channel_response compute_channel_response(const preset_record& r, int model, int ch);
// The same without the complex products (products_current false): what the
// views draw, for the editor's open, which then pays for the products only
// when someone reads them.
channel_response compute_channel_magnitudes(const preset_record& r, int model, int ch);

// After a change of one section's fields: that section and the dB values of
// the curve it is part of, as cheap as a handle drag needs. The complex
// products wait for update_products.
void update_section(channel_response* resp, const preset_record& r, int section);
// The complex products of the curves and the whole channel from the sections.
void update_products(channel_response* resp);
// After a change of GAIN, PHASE, DELAY or SYSDELAY: the whole channel again.
void update_level(channel_response* resp, const preset_record& r);
// Whether those fields still hold what `resp` was computed from.
bool level_current(const channel_response& resp, const preset_record& r);

// ---- reading a value at grid point i ------------------------------------------------

inline double magnitude_db(std::complex<double> h) { return 20 * std::log10(std::abs(h)); }
// Phase in degrees, −180 < φ ≤ 180.
double phase_deg(std::complex<double> h);
// Group delay of the whole channel in seconds: the sections' delays plus
// the channel's own delay.
double whole_group_delay_s(const channel_response& resp, int i);
// Magnitude of the whole channel in dB: crossover + EQ + gain.
double whole_db(const channel_response& resp, int i);

}  // namespace norvia
