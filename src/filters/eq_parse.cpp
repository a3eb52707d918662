#include "filters/eq_parse.h"

#include "files/input_file.h"
#include "model/catalogue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace norvia {

namespace {

constexpr std::size_t kShownChars = 60;      // of a line quoted in a note
constexpr std::size_t kMaxNotes = 200;       // further notes are only counted
constexpr double kMaxFc = 24000;             // half the reference sample rate
// Applies to filter gains and to each preamp line, in both directions; exactly 60 dB is still
// accepted.
constexpr double kMaxAbsGain = 60;
constexpr double kMinQ = 0.01, kMaxQ = 100;
constexpr double kMaxBandwidthOct = 10;
constexpr double kMaxSlope = 48;

// tolower is undefined for negative values, and a plain char may be negative for bytes from 0x80
// up, hence the cast to unsigned char.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// CR and LF need no mention because parse_eq_text has already split the text at them.
bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The words are views into s, so they are valid only as long as the text behind it. Runs of blanks
// count as one separator, which lets column-aligned exports parse like single-spaced ones.
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    // Trailing blanks leave an empty stretch at the end, which must not become a word.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The line as a note shows it: printable ASCII only, at most kShownChars.
std::string shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, kShownChars)) {
    const auto b = static_cast<unsigned char>(c);
    out += (b >= 0x20 && b < 0x7F) ? c : '?';
  }
  if (s.size() > kShownChars) out += "...";
  return out;
}

// Tab is allowed, and so are bytes from 0x80 up, so that accented text in a header or comment is
// not taken for binary data.
bool has_binary(std::string_view s) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t') || b == 0x7F) return true;
  }
  return false;
}

// The decimal mark of a file: a comma when some number in it has a comma
// between digits and none has a point between digits followed by anything
// but a group of three ("1.275,5" and "-3,5" are decimal-comma numbers,
// "63.5" is not).
char decimal_mark_of(std::string_view text) {
  auto digit = [&](std::size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
  bool comma = false;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (!digit(i - 1) || !digit(i + 1)) continue;
    if (text[i] == ',') comma = true;
    if (text[i] == '.' && (!digit(i + 2) || !digit(i + 3) || digit(i + 4))) return '.';
  }
  return comma ? ',' : '.';
}

// A decimal number at the start of `s` ("-5.0", "4,00", "+3", "1.275,5"),
// the rest in *suffix. A decimal comma is taken as a decimal point; in a
// file whose decimal mark is a comma, a point before a group of three
// digits separates thousands. Exponents, "inf" and "nan" are not numbers here.
bool parse_number(std::string_view s, double* value, std::string_view* suffix, char mark = '.') {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double v = 0;
  int digits = 0;
  auto digit = [&](std::size_t k) { return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])); };
  while (digit(i)) {
    v = v * 10 + (s[i++] - '0');
    ++digits;
    // "1.275" in a decimal-comma file: the point separates thousands.
    if (mark == ',' && i < s.size() && s[i] == '.' && digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4))
      ++i;
  }
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    ++i;
    double scale = 0.1;
    while (digit(i)) {
      v += (s[i++] - '0') * scale;
      scale /= 10;
      ++digits;
    }
  }
  if (digits == 0 || !std::isfinite(v)) return false;
  *value = negative ? -v : v;
  *suffix = s.substr(i);
  return true;
}

// Whether `w` continues a number as a group of thousands after a space:
// three digits, then nothing, a fraction or a unit ("275", "275,5", "275Hz").
bool thousands_group(std::string_view w) {
  if (w.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if (!std::isdigit(static_cast<unsigned char>(w[i]))) return false;
  return w.size() == 3 || !std::isdigit(static_cast<unsigned char>(w[3]));
}

struct type_word {
  const char* word;
  eq_type type;
};

// Keys are lower case because find_type lowers the word before comparing. Whole words are
// compared, so the order of entries does not matter.
const type_word kTypeWords[] = {
    {"pk", eq_type::peaking},     {"peq", eq_type::peaking},    {"modal", eq_type::peaking},
    {"ls", eq_type::low_shelf},   {"lsc", eq_type::low_shelf},  {"lsq", eq_type::low_shelf},
    {"hs", eq_type::high_shelf},  {"hsc", eq_type::high_shelf}, {"hsq", eq_type::high_shelf},
    {"lp", eq_type::low_pass},    {"lpq", eq_type::low_pass},   {"lp1", eq_type::low_pass},
    {"lp2", eq_type::low_pass},   {"hp", eq_type::high_pass},   {"hpq", eq_type::high_pass},
    {"hp1", eq_type::high_pass},  {"hp2", eq_type::high_pass},  {"no", eq_type::notch},
    {"ap", eq_type::all_pass},    {"bp", eq_type::band_pass},   {"none", eq_type::none},
};

bool find_type(std::string_view word, eq_type* type) {
  const std::string w = lower(word);
  for (const type_word& t : kTypeWords) {
    if (w == t.word) {
      *type = t.type;
      return true;
    }
  }
  return false;
}

bool is_shelf(eq_type t) { return t == eq_type::low_shelf || t == eq_type::high_shelf; }

// Q of a bell `octaves` wide.
double q_from_octaves(double octaves) {
  const double p = std::pow(2.0, octaves);
  return std::sqrt(p) / (p - 1);
}

// %g keeps six significant digits and drops trailing zeros, so 24000.0 is reported as "24000".
std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Pairs a reason with the word or value that eq_fault_text later puts into its message. The code
// none means success.
struct fault {
  eq_fault code;
  std::string detail;
};

// Reads the words after "ON"/"OFF" and the type into *f. Returns
// eq_fault::none on success, else why the line is not understood.
fault parse_fields(const std::vector<std::string_view>& w, std::size_t i, eq_filter* f, char mark) {
  // A shelf's optional slope follows its type: "12dB" or "12 dB".
  if (is_shelf(f->type) && i < w.size()) {
    double v;
    std::string_view suffix;
    if (parse_number(w[i], &v, &suffix)) {
      if (lower(suffix) == "db") {
        i += 1;
      } else if (suffix.empty() && i + 1 < w.size() && lower(w[i + 1]) == "db") {
        i += 2;
      } else {
        return {eq_fault::unexpected_word, shown(w[i])};
      }
      if (v <= 0 || v > kMaxSlope) return {eq_fault::slope_range, number_text(v)};
      f->slope_db = v;
      f->has_slope = true;
    }
  }

  while (i < w.size()) {
    const std::string key = lower(w[i++]);
    bool* seen = nullptr;
    if (key == "fc") seen = &f->has_fc;
    else if (key == "gain") seen = &f->has_gain;
    else if (key == "q" || key == "bw") seen = &f->has_q;
    else return {eq_fault::unexpected_word, shown(w[i - 1])};
    if (*seen) return {eq_fault::given_twice, key == "bw" ? std::string("Q") : shown(w[i - 1])};

    if (key == "bw" && i < w.size() && lower(w[i]) == "oct") ++i;
    if (i >= w.size()) return {eq_fault::no_value, shown(w[i - 1])};
    // "1 275 Hz": a whole number of up to three digits followed by groups
    // of three is one number written with spaces between its thousands.
    std::string joined(w[i]);
    {
      bool plain = !joined.empty() && joined.size() <= 3;
      for (char ch : joined) plain = plain && std::isdigit(static_cast<unsigned char>(ch));
      while (plain && i + 1 < w.size() && thousands_group(w[i + 1])) {
        const bool last = w[i + 1].size() > 3 || i + 2 >= w.size() || !thousands_group(w[i + 2]);
        joined += w[i + 1];
        ++i;
        if (last) break;
      }
    }
    double v;
    std::string_view suffix;
    if (!parse_number(joined, &v, &suffix, mark)) return {eq_fault::not_a_number, shown(w[i])};
    ++i;
    // The unit may be glued on or stand alone.
    std::string unit = lower(suffix);
    auto take_unit = [&](std::initializer_list<const char*> units) {
      if (unit.empty() && i < w.size()) {
        const std::string next = lower(w[i]);
        for (const char* u : units)
          if (next == u) {
            unit = next;
            ++i;
            return true;
          }
        return true;
      }
      if (unit.empty()) return true;
      for (const char* u : units)
        if (unit == u) return true;
      return false;
    };

    if (key == "fc") {
      if (!take_unit({"hz", "khz"})) return {eq_fault::unknown_unit, shown(suffix)};
      if (unit == "khz") v *= 1000;
      if (v <= 0 || v >= kMaxFc) return {eq_fault::fc_range, number_text(v)};
      f->fc = v;
    } else if (key == "gain") {
      if (!take_unit({"db"})) return {eq_fault::unknown_unit, shown(suffix)};
      if (std::fabs(v) > kMaxAbsGain) return {eq_fault::gain_range, number_text(v)};
      f->gain_db = v;
    } else if (key == "bw") {
      if (!suffix.empty()) return {eq_fault::not_a_number, shown(w[i - 1])};
      if (v <= 0 || v > kMaxBandwidthOct) return {eq_fault::bandwidth_range, number_text(v)};
      f->q = q_from_octaves(v);
    } else {
      if (!suffix.empty()) return {eq_fault::not_a_number, shown(w[i - 1])};
      if (v < kMinQ || v > kMaxQ) return {eq_fault::q_range, number_text(v)};
      f->q = v;
    }
    *seen = true;
  }

  const bool needs_gain = f->type == eq_type::peaking || is_shelf(f->type);
  if (needs_gain && !f->has_fc) return {eq_fault::fc_missing, {}};
  if (needs_gain && !f->has_gain) return {eq_fault::gain_missing, {}};
  if (f->type == eq_type::peaking && !f->has_q) return {eq_fault::q_missing, {}};
  return {eq_fault::none, {}};
}

// Header lines of an exported filter list, recognised before the first filter.
bool is_header_line(const std::string& l) {
  // The line must already be lower case. The rfind call with position 0 tests for a prefix only.
  if (l == "filter settings file" || l.rfind("room eq", 0) == 0) return true;
  // The export date: a year and a clock time, e.g. "Dec 18, 2026 10:12:45 AM".
  bool year = false, clock = false;
  for (std::size_t i = 0; i + 3 < l.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(l[i])) && std::isdigit(static_cast<unsigned char>(l[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(l[i + 2])) && std::isdigit(static_cast<unsigned char>(l[i + 3])))
      year = true;
  for (std::size_t i = 1; i + 2 < l.size(); ++i)
    if (l[i] == ':' && std::isdigit(static_cast<unsigned char>(l[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(l[i + 1])) && std::isdigit(static_cast<unsigned char>(l[i + 2])))
      clock = true;
  // Both are required, so a line that merely holds a four-digit number is not mistaken for the
  // date.
  return year && clock;
}

// A header naming the rate the filters were designed for.
bool is_rate_head(const std::string& head) {
  return head == "sample rate" || head == "samplerate" || head == "sampling rate" || head == "sample-rate" ||
         head == "fs";
}

// Rates a filter file can be made for: telephone speech up to studio rates.
constexpr double kMinFileRate = 8000;
constexpr double kMaxFileRate = 384000;

// Equalizer APO commands that this import does not take.
const char* const kApoCommands[] = {"channel", "device", "include", "eval", "copy", "delay",
                                    "convolution", "graphiceq", "stage", "if", "elseif", "else", "endif"};

class parser {
 public:
  parser(eq_file* out, char mark) : f_(out), mark_(mark) {}

  void line(int number, std::string_view raw) {
    if (raw.size() > kEqLineLimit) return note(number, raw, {eq_fault::too_long, {}});
    if (has_binary(raw)) return note(number, raw, {eq_fault::binary, {}});
    const std::string_view s = trim(raw);
    if (s.empty()) return;
    if (s.front() == '#') {
      apo_ = true;
      return;
    }

    const std::size_t colon = s.find(':');
    const std::string head = lower(trim(s.substr(0, colon == std::string_view::npos ? s.size() : colon)));
    const std::string_view rest = colon == std::string_view::npos ? std::string_view{} : trim(s.substr(colon + 1));

    if (colon != std::string_view::npos && head.rfind("filter", 0) == 0) return filter(number, s, head, rest);
    if (colon != std::string_view::npos && head == "preamp") return preamp(number, s, rest);
    if (colon != std::string_view::npos && (head == "equaliser" || head == "equalizer")) {
      f_->equaliser = shown(rest);
      return;
    }
    if (colon != std::string_view::npos && is_rate_head(head)) return sample_rate(number, s, rest);
    if (colon != std::string_view::npos && (head == "dated" || head == "notes")) return;
    if (!seen_filter_ && is_header_line(lower(s))) return;
    if (colon != std::string_view::npos) {
      for (const char* c : kApoCommands) {
        if (head == c) {
          apo_ = true;
          return note(number, s, {eq_fault::apo_command, shown(s.substr(0, colon))});
        }
      }
    }
    note(number, s, {eq_fault::not_a_line, {}});
  }

  void finish() {
    f_->format = apo_ ? eq_format::apo : eq_format::filter_list;
    if (more_ > 0) {
      eq_line_note n;
      n.fault = eq_fault::more_lines;
      n.detail = std::to_string(more_);
      f_->not_understood.push_back(n);
    }
  }

  // Public because parse_eq_text also reports truncation through it. Once kMaxNotes is reached,
  // lines are only counted, which bounds the list for a file full of unrelated text.
  void note(int number, std::string_view text, fault why) {
    if (f_->not_understood.size() >= kMaxNotes) {
      ++more_;
      return;
    }
    f_->not_understood.push_back(eq_line_note{number, shown(text), why.code, std::move(why.detail)});
  }

 private:
  void filter(int number, std::string_view s, const std::string& head, std::string_view rest) {
    eq_filter f;
    f.line = number;
    const std::string_view digits = trim(std::string_view(head).substr(6));
    if (digits.empty()) {
      apo_ = true;  // "Filter:" without a number
    } else {
      double n;
      std::string_view suffix;
      if (!parse_number(digits, &n, &suffix) || !suffix.empty() || n < 1 || n > 9999 || n != std::floor(n))
        return note(number, s, {eq_fault::not_a_line, {}});
      f.number = static_cast<int>(n);
    }
    seen_filter_ = true;

    const std::vector<std::string_view> w = split_words(rest);
    if (w.empty()) return note(number, s, {eq_fault::on_off_missing, {}});
    const std::string state = lower(w[0]);
    if (state != "on" && state != "off") return note(number, s, {eq_fault::on_off_expected, shown(w[0])});
    f.on = state == "on";
    if (w.size() < 2) return note(number, s, {eq_fault::type_missing, {}});
    if (!find_type(w[1], &f.type)) return note(number, s, {eq_fault::unknown_type, shown(w[1])});
    f.type_text = shown(w[1]);
    f.corner = lower(w[1]) == "ls" || lower(w[1]) == "hs";
    if (f.type == eq_type::none) {
      ++f_->empty_slots;
      return;
    }

    const fault why = parse_fields(w, 2, &f, mark_);
    const bool supported = f.type == eq_type::peaking || is_shelf(f.type);
    // A filter the channel cannot build is left out whatever its fields say;
    // the report lists it, so nothing is lost silently.
    if (why.code != eq_fault::none && supported) return note(number, s, why);
    f_->filters.push_back(f);
  }

  void preamp(int number, std::string_view s, std::string_view rest) {
    apo_ = true;
    const std::vector<std::string_view> w = split_words(rest);
    double v;
    std::string_view suffix;
    if (w.empty() || !parse_number(w[0], &v, &suffix, mark_)) return note(number, s, {eq_fault::preamp_missing, {}});
    const std::string unit = lower(suffix);
    const bool unit_ok = (unit == "db" && w.size() == 1) ||
                         (unit.empty() && (w.size() == 1 || (w.size() == 2 && lower(w[1]) == "db")));
    if (!unit_ok) return note(number, s, {eq_fault::preamp_unit, {}});
    if (std::fabs(v) > kMaxAbsGain) return note(number, s, {eq_fault::preamp_range, number_text(v)});
    if (!f_->has_preamp) f_->preamp_line = number;
    f_->has_preamp = true;
    f_->preamp_db += v;
  }

  void sample_rate(int number, std::string_view s, std::string_view rest) {
    const std::vector<std::string_view> w = split_words(rest);
    double v;
    std::string_view suffix;
    if (w.empty() || w.size() > 2 || !parse_number(w[0], &v, &suffix, mark_))
      return note(number, s, {eq_fault::rate_range, shown(rest)});
    const std::string unit = lower(w.size() == 2 ? w[1] : suffix);
    if (w.size() == 2 && !suffix.empty()) return note(number, s, {eq_fault::rate_unit, {}});
    if (unit == "khz") v *= 1000;
    else if (unit != "hz" && !unit.empty()) return note(number, s, {eq_fault::rate_unit, {}});
    if (!(v >= kMinFileRate && v <= kMaxFileRate)) return note(number, s, {eq_fault::rate_range, shown(rest)});
    if (f_->sample_rate_line != 0) {
      // Two different rates leave it open which one the filters are for:
      // the first one stands, and the report says that a second one was seen.
      if (v != f_->sample_rate) note(number, s, {eq_fault::rate_twice, number_text(f_->sample_rate)});
      return;
    }
    f_->sample_rate = v;
    f_->sample_rate_line = number;
  }

  eq_file* f_;
  char mark_;
  bool apo_ = false;
  bool seen_filter_ = false;
  int more_ = 0;
};

struct fault_text {
  eq_fault code;
  const char* text;  // marked for the catalogue, translated when asked for
};

// %s stands for the fault's detail.
const fault_text kFaultTexts[] = {
    {eq_fault::none, ""},
    {eq_fault::too_long, N_("line longer than 512 characters")},
    {eq_fault::binary, N_("binary data")},
    {eq_fault::not_a_line, N_("not a filter, preamp, header or comment line")},
    {eq_fault::apo_command, N_("\"%s:\" is not taken by this import")},
    {eq_fault::on_off_missing, N_("ON or OFF missing")},
    {eq_fault::on_off_expected, N_("ON or OFF expected, found \"%s\"")},
    {eq_fault::type_missing, N_("filter type missing")},
    {eq_fault::unknown_type, N_("unknown filter type \"%s\"")},
    {eq_fault::unexpected_word, N_("unexpected \"%s\"")},
    {eq_fault::given_twice, N_("%s given twice")},
    {eq_fault::no_value, N_("%s without a value")},
    {eq_fault::not_a_number, N_("\"%s\" is not a number")},
    {eq_fault::unknown_unit, N_("unknown unit \"%s\"")},
    {eq_fault::fc_range, N_("Fc %s Hz must be above 0 Hz and below 24000 Hz")},
    {eq_fault::gain_range, N_("gain %s dB is beyond 60 dB")},
    {eq_fault::bandwidth_range, N_("bandwidth %s octaves must be above 0 and at most 10")},
    {eq_fault::q_range, N_("Q %s is outside 0.01..100")},
    {eq_fault::slope_range, N_("slope %s dB is outside 0..48 dB")},
    {eq_fault::fc_missing, N_("Fc missing")},
    {eq_fault::gain_missing, N_("gain missing")},
    {eq_fault::q_missing, N_("Q missing")},
    {eq_fault::preamp_missing, N_("preamp value missing")},
    {eq_fault::preamp_unit, N_("preamp expects a value in dB")},
    {eq_fault::preamp_range, N_("preamp %s dB is beyond 60 dB")},
    {eq_fault::rate_range, N_("\"%s\" is not a sample rate from 8 kHz to 384 kHz")},
    {eq_fault::rate_unit, N_("a sample rate expects Hz or kHz")},
    {eq_fault::rate_twice, N_("a second sample rate; the first one (%s Hz) stands")},
    {eq_fault::truncated, N_("the file is larger than 64 KiB; it was read up to here")},
    {eq_fault::more_lines, N_("%s more lines not understood")},
};

}  // namespace

std::string eq_fault_text(eq_fault code, const std::string& detail) {
  for (const fault_text& t : kFaultTexts) {
    if (t.code != code) continue;
    std::string s = *t.text != '\0' ? translated(t.text) : "";
    const std::size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, detail);
    return s;
  }
  return {};
}

const char* eq_type_name(eq_type t) {
  switch (t) {
    case eq_type::none: return translated(N_("none"));
    case eq_type::peaking: return translated(N_("peaking"));
    case eq_type::low_shelf: return "Low Shelf";
    case eq_type::high_shelf: return "High Shelf";
    case eq_type::low_pass: return translated(N_("low-pass"));
    case eq_type::high_pass: return translated(N_("high-pass"));
    case eq_type::notch: return translated(N_("notch"));
    case eq_type::all_pass: return translated(N_("all-pass"));
    case eq_type::band_pass: return translated(N_("band-pass"));
  }
  return "?";
}

namespace {

// UTF-16 cannot be read as bytes: a byte order mark, or a NUL byte in
// every other place of the first line.
bool looks_utf16(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return true;
  const std::string_view head = text.substr(0, 64);
  int nuls = 0;
  for (char c : head) nuls += c == '\0';
  return head.size() >= 4 && nuls * 4 >= static_cast<int>(head.size());
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// The text with its no-break spaces (U+00A0, and U+202F in UTF-8; the byte
// A0 in ISO-8859-1) dropped between digits, where they separate thousands,
// and made plain spaces elsewhere.
std::string plain_spaces(std::string_view text) {
  const bool utf8 = valid_utf8(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t width = 0;
    if (utf8 && text.substr(i, 2) == "\xC2\xA0") width = 2;
    else if (utf8 && text.substr(i, 3) == "\xE2\x80\xAF") width = 3;
    else if (!utf8 && text[i] == '\xA0') width = 1;
    if (width == 0) {
      out += text[i];
      continue;
    }
    const bool between_digits = !out.empty() && std::isdigit(static_cast<unsigned char>(out.back())) &&
                                i + width < text.size() && std::isdigit(static_cast<unsigned char>(text[i + width]));
    if (!between_digits) out += ' ';
    i += width - 1;
  }
  return out;
}

}  // namespace

eq_file parse_eq_text(std::string_view text) {
  eq_file f;
  if (looks_utf16(text)) {
    f.refused = "UTF-16 text cannot be read; save the file as UTF-8 or ISO-8859-1";
    return f;
  }
  if (text.size() > kEqFileLimit) {
    text = text.substr(0, kEqFileLimit);
    f.truncated = true;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark
  const std::string plain = plain_spaces(text);
  text = plain;

  parser p(&f, decimal_mark_of(text));
  int number = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      // The last line; when the file was cut, it may be cut too.
      if (f.truncated) {
        p.note(number, text.substr(start), {eq_fault::truncated, {}});
        break;
      }
      end = text.size();
    }
    p.line(number, text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
    ++number;
  }
  if (f.truncated && start >= text.size())
    p.note(number, {}, {eq_fault::truncated, {}});
  p.finish();
  return f;
}

bool read_eq_file(const std::string& path, eq_file* file, std::string* error) {
  // The bounded read of every input file: nothing but a regular file of at
  // most 1 MiB, opened so that a FIFO or a device can never block it.
  std::string text;
  std::string reason;
  if (!read_input_file(path, &text, &reason)) {
    *error = path + ": cannot be opened: " + reason;
    return false;
  }
  if (text.size() > kEqFileLimit) {
    *error = path + ": larger than 64 KiB; a filter file is a few hundred bytes, so nothing was imported";
    return false;
  }
  eq_file parsed = parse_eq_text(text);
  if (!parsed.refused.empty()) {
    *error = path + ": " + parsed.refused;
    return false;
  }
  *file = std::move(parsed);
  return true;
}

}  // namespace norvia
