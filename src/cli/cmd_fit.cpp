// nvp fit PRESET --channel N MEASUREMENT [...] -o FILE: fits one channel's
// bands and shelves so that the measurement through the channel meets a
// target; prints the report the editor's preview shows.
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/nvp_command.h"
#include "filters/measurement.h"
#include "filters/preset_curves.h"
#include "filters/target_fit.h"

namespace norvia {

namespace {

// Fits one channel's EQ to a target and writes the changed preset to a new file. run_fit first
// turns the options into one settings object, then reads the preset, the measurement and the
// optional target curve, and hands them all to fit_to_target. Its result carries both the report
// and the record to write. Each failure on the way returns before the output file is written.
const nvp_option kFitOptions[] = {{"--channel", true}, {"--target", true},    {"--tilt", true}, {"--range", true},
                                  {"--max-boost", true}, {"--smooth", true}, {nullptr, false}};

// std::from_chars takes no leading plus, so one is removed first. The end test refuses trailing
// text such as "3dB", and isfinite refuses "inf" and "nan", which from_chars reads as numbers. *v
// may already be changed when the result is false, so a caller must drop it then.
bool parse_double(std::string_view s, double* v) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(*v);
}

// "40-10000" into its two ends.
bool parse_range(const std::string& text, double* lo, double* hi) {
  // The search starts at the second character so that a leading minus stays with the low end:
  // "-5-10" splits into -5 and 10, and the caller's range test can then refuse it. A text without
  // a later dash gives npos.
  const std::size_t dash = text.find('-', 1);
  return dash != std::string::npos && parse_double(std::string_view(text).substr(0, dash), lo) &&
         parse_double(std::string_view(text).substr(dash + 1), hi);
}

// Null when the option was not given. Otherwise the pointer leads into a.options and is good only
// as long as a is.
const std::string* option(const nvp_args& a, const char* name) {
  const auto it = a.options.find(name);
  return it == a.options.end() ? nullptr : &it->second;
}

int run_fit(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 2)
    return usage_error(err, c, a.positional.size() < 2 ? "missing PRESET or MEASUREMENT" : "too many files");
  // Tests only that the option is there; its value is dealt with by read_channel_preset, which
  // fills in channel.
  if (option(a, "--channel") == nullptr) return usage_error(err, c, "missing --channel N");
  if (!a.has_output) return usage_error(err, c, "missing -o FILE");

  // An option that is not given leaves its default here untouched, so each block below writes only
  // its own fields.
  target_fit_settings settings;
  const std::string* target_file = option(a, "--target");
  const std::string* tilt = option(a, "--tilt");
  // Both would fill settings.target, so the pair is refused before either one touches it.
  if (target_file != nullptr && tilt != nullptr) return usage_error(err, c, "give --target or --tilt, not both");
  if (tilt != nullptr) {
    if (!parse_double(*tilt, &settings.target.tilt_db_per_octave))
      return usage_error(err, c, "--tilt needs dB per octave, such as -1.0, not \"" + *tilt + "\"");
    // The slope was parsed straight into the settings above; the kind is what makes the target a
    // tilt.
    settings.target.kind = target_kind::tilt;
  }
  if (const std::string* range = option(a, "--range"); range != nullptr) {
    // Short-circuiting keeps the comparisons from seeing ends that did not parse. The outer limits
    // themselves are allowed, but the low end must lie below the high one: 1000-1000 is refused,
    // as is 2000-500.
    if (!parse_range(*range, &settings.low_hz, &settings.high_hz) || settings.low_hz < kFitLowHz ||
        settings.high_hz > kFitHighHz || settings.low_hz >= settings.high_hz)
      return usage_error(err, c, "--range takes LO-HI in Hz within 20-20000, such as 40-10000, not \"" + *range + "\"");
  }
  if (const std::string* boost = option(a, "--max-boost"); boost != nullptr) {
    // Both limits are allowed, so 0 is a legal value.
    if (!parse_double(*boost, &settings.max_boost_db) || settings.max_boost_db < 0 ||
        settings.max_boost_db > kMaxBoostLimitDb)
      return usage_error(err, c, "--max-boost takes 0 to 12 dB, not \"" + *boost + "\"");
  }
  if (const std::string* smooth = option(a, "--smooth"); smooth != nullptr) {
    if (!parse_smoothing(*smooth, &settings.smoothing))
      return usage_error(err, c, "--smooth takes none, 1/3, 1/6 or 1/12, not \"" + *smooth + "\"");
  }

  const std::string& preset_path = a.positional[0];
  const std::string& measurement_path = a.positional[1];
  preset_record r;
  int type = 0, channel = 0, status = kExitOk;
  // The helper sets status itself when it fails, so its value is passed on as it stands.
  if (!read_channel_preset(a, c, err, &r, &type, &channel, &status)) return status;
  std::string reason;
  // The preset as the editor holds it once it has opened the file.
  normalise_on_open(&r, type);

  measurement m;
  if (!load_measurement(measurement_path, &m, &reason)) {
    err << reason << "\n";
    return kExitFailed;
  }
  // Has to run before the fit, as it fills the target inside settings. Without --target the load
  // is skipped and the default or the tilt stands.
  if (target_file != nullptr && !load_target_curve(*target_file, &settings.target, &reason)) {
    err << reason << "\n";
    return kExitFailed;
  }
  const target_fit_result result = fit_to_target(r, type, channel, m, settings);
  // Tested before the report and the record are used: a refused fit prints no report and writes no
  // file.
  if (result.refusal != target_fit_refusal::none) {
    err << preset_path << ": " << target_fit_refusal_text(result.refusal) << "\n";
    return kExitFailed;
  }
  // The report goes out ahead of the write, so it is there even when the write fails; the exit
  // status is then write_file's.
  for (const std::string& line : target_fit_report(result)) out << line << "\n";
  return write_file(err, a.output, result.record, type);
}

}  // namespace

// The true ahead of run_fit lets parse_args accept -o with a file name.
const nvp_command cmd_fit = {
    "fit",
    "nvp fit PRESET --channel N MEASUREMENT [--target FILE | --tilt DB_PER_OCT] [--range LO-HI] "
    "[--max-boost DB] [--smooth none|1/3|1/6|1/12] -o FILE",
    "fit channel N's EQ so that a measurement meets a target",
    "Reads the measured response MEASUREMENT (a room-measurement text export, an FRD file, or\n"
    "CSV/TSV with a header line) of the loudspeaker on channel N (1-based) of the preset file\n"
    "PRESET, predicts what it becomes through the channel (crossover, gain and EQ included) and\n"
    "fits the channel's PEQ bands and shelves, within their ranges and on their steps, so that\n"
    "the prediction meets the target over the range, then writes the preset to FILE.\n"
    "  --target FILE    a target curve in any of the measurement formats (default: flat)\n"
    "  --tilt DB        a straight target falling or rising DB per octave, 0 dB at 1 kHz\n"
    "  --range LO-HI    the frequencies the fit looks at, in Hz (default 40-10000)\n"
    "  --max-boost DB   no section boosts more than this, 0 to 12 (default 6)\n"
    "  --smooth FRACT   the measurement's smoothing in octaves (default 1/6)\n"
    "The measurement's level is shifted so that its mean over 200 Hz-2 kHz is 0 dB, and the\n"
    "target is aligned with the prediction at the level most of the range sits at. Prints\n"
    "the report the editor's preview shows: the largest and the RMS deviation before and after,\n"
    "and every section as written. The editor's \"Fit EQ to Target\" gives the same settings\n"
    "for the same input. Exit status 1 when a file cannot be read or written, or the preset's\n"
    "parametric EQ is locked.\n",
    true, &run_fit, kFitOptions};

}  // namespace norvia
