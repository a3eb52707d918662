// The loudspeaker system as the amplifier makes it: every output's complex
// response on a log-spaced frequency axis, and the coherent sum of the
// outputs that play together (the complex sum, so gain, polarity, delay and
// every section's phase count) beside their power sum (what uncorrelated
// outputs would give). The drivers are taken as ideal and at one place.
//
// Values only: the System Response page and `nvp system` both evaluate
// through here, so what the page draws and what nvp prints agree.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "filters/channel_response.h"
#include "filters/preset_curves.h"
#include "model/preset.h"

namespace norvia {

constexpr double kSystemLowestFreq = 20.0;     // Hz
constexpr double kSystemHighestFreq = 20000.0;  // Hz
constexpr int kSystemDefaultPoints = 600;

// `points` frequencies from 20 Hz to 20 kHz, evenly spaced on a log axis,
// both ends included (at least two).
std::vector<double> log_spaced_frequencies(int points);

// One curve at every frequency of the axis: the complex value and the group
// delay in seconds, the derivative of the phase taken analytically from the
// transfer functions (no finite difference on the axis). The group delay is
// NaN where the value is zero (a perfect cancellation has no phase).
struct system_curve {
  std::vector<std::complex<double>> h;
  std::vector<double> group_delay_s;
};

struct system_response {
  int model = 0;
  std::vector<double> freq;
  // One per channel of the model (the rest stay empty).
  std::array<system_curve, kChannels> outputs;
  // Bit per channel: the outputs the sum is made of (muted ones removed).
  unsigned sum_outputs = 0;
  system_curve sum;
  // 10 log10 of the outputs' summed power; -inf with nothing in the sum.
  std::vector<double> power_sum_db;
};

// Whether output ch is muted (the amplifiers' mute bit; the QSB61 has none).
bool output_muted(const preset_record& r, int model, int ch);
// The outputs that carry a signal: not muted, with a route that has a
// source under `input_mode`. What the sum starts with.
unsigned playing_outputs(const preset_record& r, int model, int input_mode);

// Every output's whole-channel response (gain, polarity, delay, crossover
// and EQ, as channel_response composes them) at each of `freq`, and the
// sum of the outputs in `sum_outputs` (bit per channel) that are not muted.
//
// With `measured`, an output whose entry is filled (one value per frequency)
// is the measurement of its loudspeaker times the channel: its curve and its
// share of the sum become the prediction of what that loudspeaker plays.
struct measured_outputs {
  std::array<std::vector<std::complex<double>>, kChannels> h;
  std::array<std::vector<double>, kChannels> group_delay_s;
};
system_response evaluate_system(const preset_responses& responses, const preset_record& r, int model,
                                unsigned sum_outputs, const std::vector<double>& freq,
                                const measured_outputs* measured = nullptr);

// One channel's whole response (as evaluate_system takes it) at each of `freq`.
std::vector<std::complex<double>> channel_values(const channel_response& resp, const std::vector<double>& freq);

// Readings of a value.
inline double system_db(std::complex<double> h) { return 20 * std::log10(std::abs(h)); }

// The CSV `nvp system` prints and the page exports:
// "freq_hz,curve,db,phase_deg,group_delay_ms", one row per frequency and
// curve (the 1-based channels, then "sum" when the sum has outputs).
// Empty cells where a value does not exist (the sum's phase at a null).
std::string system_csv(const system_response& s);

}  // namespace norvia
