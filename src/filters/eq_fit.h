// Fitting a channel's EQ sections, all together, to a wanted magnitude
// response: the settings (within each section's range, on its steps) whose
// response comes closest to the target over the audible band.
//
// Three stages: a bounded least-squares fit of the continuous settings
// (Levenberg–Marquardt with the box projected), a minimax refinement
// (least squares reweighted towards the largest deviations), then rounding
// to the steps followed by a search over the neighbouring steps. The
// result is scored by its largest deviation, then its RMS; the start is
// scored the same way and returned unchanged when nothing beats it.
//
// No randomness, no threads, a fixed order of every sum: the same problem
// gives the same settings, bit for bit.
#pragma once

#include <vector>

namespace norvia {

// The fit grid: logarithmic from 20 Hz to 20 kHz, 48 points per octave.
constexpr double kFitLowHz = 20;
constexpr double kFitHighHz = 20000;
constexpr int kFitPointsPerOctave = 48;
std::vector<double> fit_grid();

enum class fit_kind { band, low_shelf, high_shelf };

// One section and its ranges, in the record's units (Hz, Q and gain in
// tenths). A gain of 0 means off.
struct fit_section {
  fit_kind kind = fit_kind::band;
  int freq_lo = 35, freq_hi = 16000;
  int q_lo = 7, q_hi = 125;
  int gain_lo = -120, gain_hi = 120;
};

struct fit_setting {
  int freq = 1000;
  int q = 10;    // bands only
  int gain = 0;  // 0: off
  bool operator==(const fit_setting&) const = default;
};

struct fit_problem {
  std::vector<double> freq_hz;    // the grid
  std::vector<double> target_db;  // one per grid point
  double offset_db = 0;           // added to the sections' response (the channel gain)
  std::vector<fit_section> sections;
  // The starting point, one per section. A section off here stays off and
  // comes back exactly as it was.
  std::vector<fit_setting> start;
};

struct fit_score {
  double max_db = 0;  // largest |response − target|
  double rms_db = 0;
  int max_point = 0;  // where the largest lies
};

// Whether a scores better than b: a smaller largest deviation, or the same
// one and a smaller RMS.
bool fit_better(const fit_score& a, const fit_score& b);

struct fit_result {
  std::vector<fit_setting> settings;
  fit_score score;        // of `settings`
  fit_score start_score;  // of the start, clamped to the ranges and steps
};

// The response of `settings` in dB at the problem's grid points, offset included.
std::vector<double> fit_response_db(const fit_problem& p, const std::vector<fit_setting>& settings);
fit_score score_settings(const fit_problem& p, const std::vector<fit_setting>& settings);

fit_result fit_sections(const fit_problem& p);

}  // namespace norvia
