// Reading the filter text files that measurement programs and system-wide
// equalisers export: a numbered filter list with an optional header
// ("Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00") and the
// Equalizer APO configuration subset ("Preamp: -6.5 dB",
// "Filter: ON LSC 12 dB Fc 100 Hz Gain 3 dB", "# comments").
//
// Nothing is skipped silently: every line that is neither understood nor
// empty ends up in `not_understood` with its line number and the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvia {

// At most this much of a file is read; filter files are a few hundred bytes.
constexpr std::size_t kEqFileLimit = 64 * 1024;
// Longer lines are reported, not parsed.
constexpr std::size_t kEqLineLimit = 512;

enum class eq_type {
  none,        // an empty slot ("None")
  peaking,     // PK, PEQ, Modal
  low_shelf,   // LS, LSC, LSQ, LS 6dB, LS 12dB
  high_shelf,  // HS, HSC, HSQ, ...
  low_pass,    // LP, LPQ, LP1, LP2
  high_pass,   // HP, HPQ, HP1, HP2
  notch,       // NO
  all_pass,    // AP
  band_pass,   // BP
};

// One "Filter" line that was understood.
struct eq_filter {
  int line = 0;       // 1-based line in the file
  int number = 0;     // the file's filter number; 0 when the line has none
  bool on = true;
  eq_type type = eq_type::none;
  std::string type_text;  // as written, e.g. "PK", "LSC"
  // A shelf given by its corner frequency ("LS", "HS") rather than by its
  // centre, the midpoint of its transition ("LSC", "HSC").
  bool corner = false;
  double fc = 0;          // Hz
  double gain_db = 0;
  double q = 0;           // also set from a bandwidth in octaves
  double slope_db = 0;    // shelf slope in dB per octave
  bool has_fc = false, has_gain = false, has_q = false, has_slope = false;
};

// Why a line was not understood.
enum class eq_fault {
  none,
  too_long,         // longer than kEqLineLimit
  binary,           // control characters
  not_a_line,       // neither filter, preamp, header nor comment
  apo_command,      // an Equalizer APO command this import does not take (detail: it)
  on_off_missing,
  on_off_expected,  // detail: the word found
  type_missing,
  unknown_type,     // detail: the word
  unexpected_word,  // detail: the word
  given_twice,      // detail: the field
  no_value,         // detail: the field
  not_a_number,     // detail: the word
  unknown_unit,     // detail: the unit
  fc_range,         // detail: the value
  gain_range,
  bandwidth_range,
  q_range,
  slope_range,
  fc_missing,
  gain_missing,
  q_missing,
  preamp_missing,
  preamp_unit,
  preamp_range,     // detail: the value
  rate_range,       // detail: the value as written; not a sample rate a filter file is made for
  rate_unit,        // a sample rate in something other than Hz or kHz
  rate_twice,       // detail: the first rate; a second, different rate line
  truncated,        // the file goes on beyond kEqFileLimit
  more_lines,       // detail: how many further notes were only counted
};

struct eq_line_note {
  int line = 0;
  std::string text;  // the line, shortened and made printable
  eq_fault fault = eq_fault::none;
  std::string detail;
};

// The note's reason in the catalogue's language, e.g. "unknown filter type \"XY\"".
std::string eq_fault_text(eq_fault code, const std::string& detail);

enum class eq_format { filter_list, apo };

struct eq_file {
  eq_format format = eq_format::filter_list;
  std::string equaliser;  // the header's "Equaliser:" value, if any
  std::vector<eq_filter> filters;
  bool has_preamp = false;
  double preamp_db = 0;  // several Preamp lines add up
  int preamp_line = 0;   // the first one
  // The sample rate the file says its filters are made for ("Sample rate:
  // 44100 Hz", "Fs: 96 kHz"); 0 when it names none.
  double sample_rate = 0;
  int sample_rate_line = 0;
  int empty_slots = 0;   // "None" filters
  std::vector<eq_line_note> not_understood;
  bool truncated = false;  // the file is larger than kEqFileLimit
  // Why nothing of the text was read (UTF-16), else empty.
  std::string refused;
};

// Parses `text` (the first kEqFileLimit bytes of a file; a longer text is
// cut there and marked truncated): UTF-8 with or without a byte order mark
// or ISO-8859-1, numbers with a decimal point or a decimal comma and with
// spaces or no-break spaces between their thousands (and points, when the
// file's decimal mark is a comma). UTF-16 is refused (`refused`).
eq_file parse_eq_text(std::string_view text);

// Reads the file at `path` as every input file is read (read_input_file:
// only a regular file of at most 1 MiB, never blocking) and parses it.
// False, with *error a one-line reason starting with the path, when it
// cannot be read, is larger than kEqFileLimit (a filter file is a few
// hundred bytes; a larger one is not what it seems, and half of it would
// be imported as if it were whole) or is UTF-16.
bool read_eq_file(const std::string& path, eq_file* file, std::string* error);

// "peaking", "low-pass" and so on, for reports, in the catalogue's language.
const char* eq_type_name(eq_type t);

}  // namespace norvia
