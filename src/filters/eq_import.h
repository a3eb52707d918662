// Importing a parsed filter file into one channel's EQ sections, with a
// fidelity report: what was taken, rounded, clamped or left out and why, and
// how far the channel's response ends up from the one the file asks for.
//
// Mapping, per model: peaking filters go onto the PEQ bands in file order
// (8 on the amplifiers, 2 on the QSB61), low and high shelves onto the
// shelves the model has, the preamp onto the channel gain. Every section the
// file does not give is switched off, so the channel's EQ is exactly the
// imported one.
//
// The channel's sections are not the cookbook's: its bell has a denominator
// that does not depend on the gain, and its shelves are first order. So a
// bell's Q is converted (Q × 10^(gain/40)) and a shelf's frequency is moved
// (low shelf f / 10^(gain/40), high shelf f × 10^(gain/40)) so that the
// channel's section matches the file's filter at its centre; then every value
// is rounded to its field's step and clamped to its range.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "filters/calc_filters.h"
#include "filters/eq_fit.h"
#include "filters/eq_parse.h"
#include "filters/eq_reference.h"
#include "model/preset.h"

namespace norvia {

enum class eq_rate_source { assumed, file, chosen };

// What happened to one value or one filter.
enum class eq_remark_kind {
  off_in_file,        // left out: OFF in the file
  unsupported_type,   // left out: the channel has no such section
  no_band_left,       // left out: every PEQ band is taken (a = band count)
  no_low_shelf,       // left out: the model has no low shelf
  shelf_taken,        // left out: the shelf is taken by an earlier filter (a = its number or line)
  beyond_rate,        // left out: Fc at or above half the file's sample rate (a = that half)
  gain_zero,          // left out: the gain rounds to 0.0 dB, which means off
  q_converted,        // a = file Q, b = Q for the channel's bell
  freq_converted,     // a = file Fc, b = frequency of the channel's shelf
  shelf_q_dropped,    // the channel's shelves have a fixed first-order slope (a = Q)
  shelf_slope_dropped,  // a = slope in dB per octave
  freq_rounded,       // a = wanted, b = taken
  gain_rounded,
  q_rounded,
  freq_clamped,       // a = wanted, b = taken, lo..hi = the range
  gain_clamped,
  q_clamped,
};

struct eq_remark {
  eq_remark_kind kind;
  double a = 0, b = 0;
  double lo = 0, hi = 0;
};

enum class eq_fate { taken, rounded, clamped, left_out };

struct eq_filter_result {
  eq_filter filter;
  eq_fate fate = eq_fate::taken;
  // The section it went to: 0..7 a PEQ band, 8 the low shelf, 9 the high
  // shelf; -1 when left out.
  int section = -1;
  int freq = 0;  // Hz, as stored
  int q = 0;     // 0.1, bands only
  int gain = 0;  // 0.1 dB
  std::vector<eq_remark> remarks;
};

struct eq_preamp_result {
  bool present = false;
  int line = 0;
  double file_db = 0;
  int gain = 0;      // as stored: 0.1 dB on the amplifiers, dB on the QSB61
  int old_gain = 0;
  eq_fate fate = eq_fate::taken;
  std::vector<eq_remark> remarks;
};

struct eq_import_result {
  preset_record record;  // the preset with the channel's EQ replaced
  int type = 0;
  int channel = 0;       // 0-based
  eq_format format = eq_format::filter_list;
  std::string equaliser;
  std::vector<eq_filter_result> filters;
  eq_preamp_result preamp;
  std::vector<eq_line_note> not_understood;
  bool truncated = false;
  // Sections on before and off now (0..9 as above). When nothing could be
  // imported the channel stays as it was: none, and `record` and
  // `result_db` are the channel's own.
  std::vector<int> switched_off;
  bool bass_dyn_off = false;      // the QSB61 Sub channel's "Bass Dyn." was switched off
  int imported = 0;               // filters taken, plus 1 for a preamp taken

  // The sections as written, after the fit, in the order 0..7, 8, 9 (the
  // model's sections only); gain 0 is off.
  struct section_setting {
    int section = 0;
    int freq = 0, q = 0, gain = 0;
  };
  std::vector<section_setting> sections;

  // The file's rate its filters were evaluated at, where that rate came
  // from, and how many filters make up the response it asks for.
  double rate = 0;
  eq_rate_source rate_source = eq_rate_source::assumed;
  int rate_line = 0;  // the file's line naming it, for eq_rate_source::file
  int target_filters = 0;

  // The response the file asks for and the channel's EQ afterwards at the
  // views' grid points 0..811, for drawing.
  std::array<double, kEqPoints> wanted_db{};
  std::array<double, kEqPoints> result_db{};
  // On the fit grid (20 Hz–20 kHz), the preamp and the channel gain as
  // written included: the largest and the RMS deviation of what is written,
  // and of the filter-by-filter conversion the fit started from.
  std::vector<double> fit_freq;
  double max_deviation_db = 0;
  int max_deviation_point = 0;
  double max_deviation_freq = 0;
  double rms_deviation_db = 0;
  double start_max_deviation_db = 0;
  double start_rms_deviation_db = 0;
};

// The rate a file's filters are evaluated at: the one the user chose
// (`chosen` > 0: `--rate`, the preview's choice) before the one the file
// names, and 48 kHz, the rate measurement programs and system-wide
// equalisers mostly run at, when neither says.
struct eq_rate {
  double hz = kReferenceRate;
  eq_rate_source source = eq_rate_source::assumed;
};
eq_rate eq_file_rate(const eq_file& file, double chosen = 0);

// Imports `file` into channel `ch` (0-based, below the model's channel
// count) of `record`, a preset of device type `type`, the file's filters
// evaluated at eq_file_rate(file, chosen_rate). Every filter goes first onto a section of
// its own as described above; then all the sections that were given a
// filter are fitted together to the file's whole response. The record
// passed in is not changed.
eq_import_result import_eq(const preset_record& record, int type, int ch, const eq_file& file,
                           double chosen_rate = 0);

// The EQ sections of a channel of model `type`, numbered as above: the
// bands, then the shelves the model has.
std::vector<int> model_sections(int type);

// Channel ch's `sections` as a fit problem: each section's ranges (the
// fields' ranges, narrowed where the editor's spin buttons offer less, so
// that the page shows exactly what a fit writes), started from what `r`
// holds. The grid, target and offset are the caller's.
fit_problem channel_section_problem(const preset_record& r, int type, int ch, const std::vector<int>& sections);

// Writes fitted settings (one per entry of `sections`) into channel ch of
// *r; a section left off keeps its frequency and Q.
void store_section_settings(preset_record* r, int ch, const std::vector<int>& sections,
                            const std::vector<fit_setting>& settings);

// Section names as the Parametric EQ page shows them: "PEQ 1".."PEQ 8",
// "Low Shelf", "High Shelf".
std::string eq_section_name(int section);

// The report as lines of text in the catalogue's language (English in nvp,
// which never sets a locale). `channel` names the
// channel as the reader knows it (the editor: "Out A (Woofer)"); empty, it
// is counted from 1 ("Channel 1").
std::vector<std::string> eq_report_lines(const eq_import_result& r, const std::string& channel = {});

}  // namespace norvia
