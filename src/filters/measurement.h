// A measured response as a value: the points of a measurement file laid on
// a uniform logarithmic grid, with its phase (read, or derived as the
// minimum phase of its magnitude), and what the views and the fit read from
// it: the level shift that puts its mean over 200 Hz–2 kHz at 0 dB,
// fractional-octave smoothing, values at any frequency, and the target it
// is compared with.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "files/measurement_read.h"

namespace norvia {

constexpr int kMeasurementPointsPerOctave = 96;
// The band whose mean level the normalisation puts at 0 dB.
constexpr double kNormaliseLowHz = 200, kNormaliseHighHz = 2000;

struct measurement {
  // The grid: ascending, kMeasurementPointsPerOctave per octave, from the
  // lowest to the highest frequency of the file.
  std::vector<double> freq;
  std::vector<double> db;         // as measured (not shifted)
  std::vector<double> phase_rad;  // unwrapped along the grid
  bool phase_derived = false;     // the file had no phase: minimum phase of the magnitude
  double level_shift_db = 0;      // added to db, the mean over 200 Hz–2 kHz becomes 0 dB
  std::size_t points_read = 0;
};

// The measurement of the points a file gave.
measurement make_measurement(const measurement_points& points);
// read_measurement_file and make_measurement.
bool load_measurement(const std::string& path, measurement* m, std::string* reason);

// The minimum phase (radians) of a magnitude given in dB on a uniform
// logarithmic frequency grid: the Hilbert transform of ln|H| over ln f
// (Bode's gain–phase integral), the slopes at both ends continued beyond
// the grid.
std::vector<double> minimum_phase_rad(const std::vector<double>& log_grid_freq, const std::vector<double>& db);

// The shift that puts the mean of `db` over 200 Hz–2 kHz (over the whole
// grid when it does not reach that band) at 0 dB.
double level_shift_db(const std::vector<double>& freq, const std::vector<double>& db);

// Smoothing choices: 0 none, else 1/N octave (3, 6, 12).
constexpr int kSmoothingChoices[] = {0, 3, 6, 12};
// Whether `fraction` is one of them.
bool valid_smoothing(int fraction);
// "none", "1/3", "1/6", "1/12"; parse_smoothing reads the same and "0".
std::string smoothing_name(int fraction);
bool parse_smoothing(const std::string& text, int* fraction);

// The level on the measurement's grid, shifted by level_shift_db and
// smoothed over 1/fraction octave (a power average; 0 leaves it).
std::vector<double> smoothed_db(const measurement& m, int fraction);

// Values given on a uniform log grid at other frequencies: linear in log
// frequency, NaN outside the grid.
std::vector<double> values_at(const std::vector<double>& grid_freq, const std::vector<double>& values,
                              const std::vector<double>& at);

// The measurement as a complex response at `at`, its level shifted by
// `shift_db` and smoothed over 1/fraction octave; NaN outside its span.
std::vector<std::complex<double>> measured_response(const measurement& m, int fraction, double shift_db,
                                                    const std::vector<double>& at);
// Its group delay in seconds at `at` (from the phase's slope); NaN outside.
std::vector<double> measured_group_delay_s(const measurement& m, const std::vector<double>& at);

// ---- the target -------------------------------------------------------------------

enum class target_kind { flat, tilt, curve };

struct measurement_target {
  target_kind kind = target_kind::flat;
  double tilt_db_per_octave = 0;  // 0 dB at 1 kHz
  // A curve file: on its own log grid, normalised as a measurement is.
  std::vector<double> freq, db;
  std::string file;
};

constexpr double kTiltPivotHz = 1000;

// Reads a target curve (any of the measurement formats; its phase is not
// used) and normalises its level.
bool load_target_curve(const std::string& path, measurement_target* t, std::string* reason);
// The target in dB at `at`; a curve holds its end values beyond its span.
std::vector<double> target_db(const measurement_target& t, const std::vector<double>& at);

}  // namespace norvia
