// Fitting a channel's EQ to a target through a measurement: the predicted
// response (the measurement times the channel's whole response, crossover,
// gain and every section included) is brought as close to the target as
// the channel's bands and shelves allow, over a frequency range, with no
// section boosting more than a limit (boosting a room's null only wastes
// headroom). The fit itself is the fitting engine's (filters/eq_fit.h).
//
// The level of a measurement is arbitrary (the microphone's gain), so the
// comparison aligns the target with the prediction: at the level most of
// their difference over the range sits at without the fitted sections (the
// peak of its distribution), which a null or a peak does not pull.
#pragma once

#include <string>
#include <vector>

#include "filters/eq_fit.h"
#include "filters/measurement.h"
#include "model/preset.h"

namespace norvia {

struct target_fit_settings {
  double low_hz = 40, high_hz = 10000;
  double max_boost_db = 6;
  int smoothing = 6;  // 1/N octave, 0 none
  measurement_target target;
};

constexpr double kMaxBoostLimitDb = 12;

enum class target_fit_refusal {
  none,
  factory,     // a factory preset
  peq_locked,  // "Lock PEQ"
  bad_range,   // the range is not inside 20 Hz–20 kHz or empty
  bad_boost,   // the maximum boost is outside 0..12 dB
  no_overlap,  // the measurement covers too little of the range
};

struct target_fit_result {
  target_fit_refusal refusal = target_fit_refusal::none;
  preset_record record;  // the preset with the fitted sections
  int type = 0, channel = 0;
  target_fit_settings settings;
  bool phase_derived = false;
  double level_shift_db = 0;  // the measurement's normalisation
  double alignment_db = 0;    // added to the prediction to meet the target
  // The fitted sections (0..7 bands, 8, 9 the shelves) and their settings
  // before and after; gain 0 is off.
  std::vector<int> sections;
  std::vector<fit_setting> before, after;
  bool changed = false;  // false: nothing beat the channel's own settings
  // The fit grid within the range and the measurement, and on it the
  // target and the aligned prediction before and after.
  std::vector<double> freq;
  std::vector<double> target_db, before_db, after_db;
  fit_score before_score, after_score;
};

// Fits channel ch (0-based) of `r`, a preset of model `type`, to
// `settings.target` through `m`. `r` is not changed. On a refusal the
// record is `r` and nothing else is filled in.
target_fit_result fit_to_target(const preset_record& r, int type, int ch, const measurement& m,
                                const target_fit_settings& settings);

// Why a fit was refused, one line, in English or German.
std::string target_fit_refusal_text(target_fit_refusal refusal);

// The report the preview and `nvp fit` show: settings, the deviation before
// and after (largest with its frequency, RMS) and every section as written.
std::vector<std::string> target_fit_report(const target_fit_result& r, const std::string& channel = {});

}  // namespace norvia
