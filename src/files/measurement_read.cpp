/*
 * Turns the text of a measurement export into points of frequency, level and, where the file has
 * it throughout, phase. One pass over the text sorts its lines into comments, a header and data.
 * The header sets the columns in a `layout`, and the data lines taken together settle what a comma
 * means. That must be known before any field is parsed, so the numbers are read in a second pass.
 * The rows are then sorted, merged and counted, and the result is handed over only if enough
 * points lie in the audible band.
 */
#include "files/measurement_read.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>

#include "files/input_file.h"

namespace norvia {

namespace {

// Beyond these a value is not a measurement but a broken line.
constexpr double kMaxAbsDb = 300;
// A phase beyond this costs the row only its phase, not its frequency and level.
constexpr double kMaxAbsPhaseDeg = 1e6;
constexpr double kMaxFreqHz = 1e6;

// The defaults serve a file without a usable header: frequency, level, phase in that order.
// Columns count from 0, and a `phase_col` of -1 matches no field.
struct layout {
  bool decimal_comma = false;
  bool comma_separates = false;
  int freq_col = 0, db_col = 1, phase_col = 2;
  bool phase_named = false;  // the header names a phase column
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The empty test comes first because `front()` needs a character; the caller relies on it too when
// it looks at the first character of a line that passed.
bool comment_line(std::string_view s) {
  return s.empty() || s.front() == '*' || s.front() == '#' || s.front() == ';' || s.front() == '"' ||
         s.starts_with("//");
}

bool number_start(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The fields of a line: runs between separators (blanks, tabs, semicolons
// and, unless it is the decimal mark, commas).
template <typename Each>
void for_each_field(std::string_view line, bool comma_separates, Each each) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  int index = 0;
  while (i < n) {
    while (i < n && (is_space(line[i]) || line[i] == ';' || (comma_separates && line[i] == ','))) ++i;
    if (i >= n) break;
    const std::size_t begin = i;
    while (i < n && !is_space(line[i]) && line[i] != ';' && !(comma_separates && line[i] == ',')) ++i;
    // The callback ends the line early by returning false.
    if (!each(index++, line.substr(begin, i - begin))) return;
  }
}

// The whole field must be a finite number: "90dB" fails on its tail, and "inf" or "nan" on the
// last test.
bool parse_number(std::string_view s, bool decimal_comma, double* v) {
  // `from_chars` accepts a minus sign but no plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.size() > 64) return false;
  char buf[65];
  std::copy(s.begin(), s.end(), buf);
  // `from_chars` knows only the point, whatever the locale.
  if (decimal_comma) std::replace(buf, buf + s.size(), ',', '.');
  const auto [end, ec] = std::from_chars(buf, buf + s.size(), *v);
  return ec == std::errc() && end == buf + s.size() && std::isfinite(*v);
}

std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return l;
}

// The columns a header line names; positions as they stand where it names
// no frequency.
void read_header(std::string_view line, layout* l) {
  // Names may hold blanks ("Freq (Hz)"): split at the strongest separator.
  char sep = ' ';
  if (line.find('\t') != std::string_view::npos) sep = '\t';
  else if (line.find(';') != std::string_view::npos) sep = ';';
  else if (line.find(',') != std::string_view::npos) sep = ',';
  std::vector<std::string> names;
  std::size_t begin = 0;
  while (begin <= line.size()) {
    std::size_t end = line.find(sep, begin);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view name = trimmed(line.substr(begin, end - begin));
    // A run of blanks leaves empty pieces that are no columns; between tabs, semicolons or commas
    // an empty name keeps its place, so the names after it keep their index.
    if (!name.empty() || sep != ' ') names.push_back(lower(name));
    begin = end + 1;
  }
  int freq = -1, db = -1, phase = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const std::string& n = names[static_cast<std::size_t>(i)];
    // The first match wins for each kind, and a name serves one kind only. "Frequency (Hz),SPL
    // (dB),Phase (deg)" gives 0, 1 and 2.
    if (freq < 0 && (n.find("freq") != std::string::npos || n == "hz" || n == "f" || n.find("(hz)") != std::string::npos))
      freq = i;
    else if (phase < 0 && (n.find("phase") != std::string::npos || n.find("deg") != std::string::npos))
      phase = i;
    else if (db < 0 && (n.find("spl") != std::string::npos || n.find("db") != std::string::npos ||
                        n.find("mag") != std::string::npos || n.find("level") != std::string::npos))
      db = i;
  }
  if (freq < 0) return;
  // A level column may carry just a channel's name: "Hz,Left" takes column 1.
  if (db < 0) {
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
      if (i != freq && i != phase) {
        db = i;
        break;
      }
  }
  if (db < 0) return;
  l->freq_col = freq;
  l->db_col = db;
  l->phase_col = phase;
  l->phase_named = phase >= 0;
}

// How the data lines write their numbers: a comma is the decimal mark when
// tabs or semicolons separate the fields, or when no line holds a point
// and the fields are separated by blanks.
void read_number_style(const std::vector<std::string_view>& data, layout* l) {
  bool comma = false, point = false, strong = false, blanks_split_all = true;
  for (std::string_view line : data) {
    bool blank_split = false, seen_field = false, in_field = false;
    for (char c : line) {
      if (c == ',') comma = true;
      else if (c == '.') point = true;
      else if (c == '\t' || c == ';') strong = true;
      if (is_space(c)) {
        in_field = false;
      } else {
        // A second run after a blank shows that blanks split this line.
        if (!in_field && seen_field) blank_split = true;
        in_field = true;
        seen_field = true;
      }
    }
    if (!blank_split) blanks_split_all = false;
  }
  if (!comma) return;
  // "20.5,80.1": the point is the decimal mark, so the comma separates.
  if (point) {
    l->comma_separates = true;
    return;
  }
  // "20,5 80,1" has decimal commas, while "20,80" has no blank to split it, so there the comma
  // separates. One unsplit line among the data is enough to decide against blanks.
  l->decimal_comma = strong || blanks_split_all;
  l->comma_separates = !l->decimal_comma;
}

struct row {
  double freq, db, phase;
};

}  // namespace

bool parse_measurement_text(std::string_view text, measurement_points* out, std::string* reason) {
  // Left in place, the mark would hide the "*" or digit that opens the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    *reason = "the file is UTF-16 text; save it as UTF-8 or plain text";
    return false;
  }

  // The lines that are neither blank nor comments; the first of them that
  // does not start with a number, before any data, is the header.
  std::vector<std::string_view> data;
  layout l;
  bool header_seen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // CR LF gives an extra empty line, which is dropped as a comment.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (comment_line(line)) continue;
    if (number_start(line.front())) {
      data.push_back(line);
    } else if (!header_seen && data.empty()) {
      read_header(line, &l);
      header_seen = true;
    }
  }
  read_number_style(data, &l);

  std::vector<row> rows;
  // One above the limit, as the row that exceeds it is stored before the refusal.
  rows.reserve(std::min(data.size(), kMeasurementMaxPoints + 1));
  bool every_row_has_phase = true;
  const int last_col = std::max({l.freq_col, l.db_col, l.phase_col});
  for (std::string_view line : data) {
    double values[3] = {0, 0, 0};
    bool got[3] = {false, false, false};
    bool bad = false;
    for_each_field(line, l.comma_separates, [&](int index, std::string_view field) {
      const int slot = index == l.freq_col ? 0 : index == l.db_col ? 1 : index == l.phase_col ? 2 : -1;
      if (slot >= 0) {
        got[slot] = parse_number(field, l.decimal_comma, &values[slot]);
        // An unreadable phase does not spoil the row.
        if (!got[slot] && slot < 2) bad = true;
      }
      return !bad && index < last_col;
    });
    if (bad || !got[0] || !got[1]) continue;
    if (!(values[0] > 0 && values[0] <= kMaxFreqHz) || std::fabs(values[1]) > kMaxAbsDb) continue;
    if (got[2] && std::fabs(values[2]) > kMaxAbsPhaseDeg) got[2] = false;
    if (!got[2]) every_row_has_phase = false;
    rows.push_back({values[0], values[1], got[2] ? values[2] : 0.0});
    if (rows.size() > kMeasurementMaxPoints) {
      *reason = "more than 100 000 points";
      return false;
    }
  }
  if (rows.empty()) {
    *reason = "no measurement points (frequency and level) found";
    return false;
  }
  // One row without a phase drops the phases of the whole file, so `phase_deg` is either empty or
  // as long as `freq`.
  const bool phase = every_row_has_phase && l.phase_col >= 0;

  // Sorted by frequency; repeated frequencies become one point, their
  // levels averaged and their phases averaged as directions.
  std::stable_sort(rows.begin(), rows.end(), [](const row& a, const row& b) { return a.freq < b.freq; });
  // Built apart from *out, which a refusal therefore leaves untouched.
  measurement_points m;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    double db = 0;
    std::complex<double> direction = 0;
    // Only neighbours are compared, which is why the rows must be sorted first.
    for (; j < rows.size() && rows[j].freq == rows[i].freq; ++j) {
      db += rows[j].db;
      // Unit vectors, so 350 and 10 degrees average to 0, not 180.
      direction += std::polar(1.0, rows[j].phase * std::numbers::pi / 180);
    }
    m.freq.push_back(rows[i].freq);
    m.db.push_back(db / static_cast<double>(j - i));
    // `arg` also wraps a single phase into -180 to 180: 270 becomes -90.
    if (phase) m.phase_deg.push_back(std::arg(direction) * 180 / std::numbers::pi);
    i = j;
  }

  // Counted after merging, so repeated frequencies do not help to reach the minimum; both limits
  // are included.
  const auto audible = std::count_if(m.freq.begin(), m.freq.end(), [](double f) {
    return f >= kMeasurementLowHz && f <= kMeasurementHighHz;
  });
  // The message spells out the band and the minimum, so it must change along with the constants.
  if (audible < kMeasurementMinPoints) {
    *reason = "only " + std::to_string(audible) + " point" + (audible == 1 ? "" : "s") +
              " between 20 Hz and 20 kHz; a measurement needs at least 10";
    return false;
  }
  *out = std::move(m);
  return true;
}

// `reason` must not be null: failures here and in the parser write to it untested.
bool read_measurement_file(const std::string& path, measurement_points* out, std::string* reason) {
  std::string text;
  std::string why;
  if (!read_input_file(path, &text, &why)) {
    *reason = path + ": cannot be opened: " + why;
    return false;
  }
  if (!parse_measurement_text(text, out, &why)) {
    *reason = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace norvia
