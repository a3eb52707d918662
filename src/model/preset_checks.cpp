#include "model/preset_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <ostream>

#include "filters/response_grid.h"
#include "filters/text_format.h"
#include "filters/system_response.h"
#include "model/catalogue.h"
#include "model/eq_sections.h"
#include "model/name_codec.h"
#include "model/routing.h"

namespace norvia {

using core_texts::_;
using core_texts::C_;

namespace {

// What the checks call too little, too much or too far apart.
constexpr double kNarrowestPassBandOctaves = 1.0;
constexpr double kSilentBelowDb = -6.0;
constexpr double kHeadroomDb = 12.0;
constexpr double kCancellationDb = 6.0;
constexpr double kCrossoverMismatchOctaves = 0.5;
// The axis of the checks that look at the whole audio band: 20 Hz to 20 kHz
// at about 24 points per octave, fine enough for the first notch of any
// delay and for every crossover dip.
constexpr int kAxisPoints = 240;

const std::vector<double>& audio_axis() {
  static const std::vector<double> axis = log_spaced_frequencies(kAxisPoints);
  return axis;
}

// ---- texts ---------------------------------------------------------------------

// The findings are written in the catalogue's language; German numbers take
// a decimal comma and German quotes are „…“.
bool german() { return catalogue_language().rfind("de", 0) == 0; }

// A number with a fixed count of decimals, '.' in English and ',' in German,
// whatever the process's locale; `sign` writes "+" before a positive value.
std::string number(double v, int decimals, bool sign = false) {
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;  // no "-0.0"
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, res.ptr);
  if (german()) std::replace(s.begin(), s.end(), '.', ',');
  if (sign && v > 0) s.insert(s.begin(), '+');
  // A minus sign, not a hyphen, as the response views write it.
  if (!s.empty() && s[0] == '-') s.replace(0, 1, "\u2212");
  return s;
}

std::string hz(double f) { return number(std::round(f), 0) + " Hz"; }
std::string db(double v) { return number(v, 1, true) + " dB"; }

const char* const kOutputs[kChannels] = {NC_("output", "Out A"), NC_("output", "Out B"), NC_("output", "Out C"),
                                         NC_("output", "Out D")};
const char* const kQsbOutputs[3] = {NC_("output", "Out Sub"), NC_("output", "Out A"), NC_("output", "Out B")};

std::string name_of(const preset_record& r, int ch) {
  return name_bytes_to_utf8(r.channel[ch].name, kChannelNameSize, true);
}

// The output's caption, "Out B", "Ausgang B".
std::string output_caption(int type, int ch) {
  return translated("output", type == kQSB61 && ch < 3 ? kQsbOutputs[ch] : kOutputs[ch]);
}

// `Out B "Top R"`, `Ausgang B „Top R“`; the caption alone for an empty name.
std::string channel_label(const preset_record& r, int type, int ch) {
  std::string label = output_caption(type, ch);
  const std::string name = name_of(r, ch);
  if (!name.empty()) label += german() ? " \u201e" + name + "\u201c" : " \"" + name + "\"";
  return label;
}

// ---- the record's filters ---------------------------------------------------------

// The frequency a crossover section works at: TYPE 2 reads the second pair.
double xo_freq(const xo_section& s) { return s.freq[s.type == 2 ? 1 : 0]; }

bool low_pass_on(const channel_block& c) { return c.xo[1].type != 0; }

const char* const kHighPassTypes[3] = {"Q 1.2", "Butterworth 2.", "Linkwitz-Riley 4."};
const char* const kLowPassTypes[3] = {"OFF", "Butterworth 2.", "Linkwitz-Riley 4."};

std::string type_name(const char* const (&names)[3], int type) {
  return type >= 0 && type < 3 ? names[type] : std::to_string(type);
}

// The grid point nearest to frequency f (the grid covers the response views'
// band; outside it its end).
std::size_t grid_point_near(double f) {
  const response_grid_table& grid = response_grid();
  const auto it = std::lower_bound(grid.begin(), grid.end(), f,
                                   [](const grid_point& p, double value) { return p.freq < value; });
  if (it == grid.end()) return grid.size() - 1;
  const auto i = static_cast<std::size_t>(it - grid.begin());
  if (i > 0 && f / grid[i - 1].freq < it->freq / f) return i - 1;
  return i;
}

// The field that sets section s of channel ch: a crossover's frequency, an
// EQ section's gain.
field_ref section_field(int ch, int s) {
  switch (s) {
    case kResponseHighPass: return ref_to(field_id::hp_freq, ch);
    case kResponseLowPass: return ref_to(field_id::lp_freq, ch);
    case kResponseLowShelf: return ref_to(field_id::shelf_gain, ch, 0);
    case kResponseHighShelf: return ref_to(field_id::shelf_gain, ch, 1);
    default: return ref_to(field_id::band_gain, ch, s - kResponseBand1);
  }
}

// Among the sections in `mask`, the one whose dB value at grid point i is
// the lowest (lowest_first) or the highest; -1 when the mask is empty.
int extreme_section(const channel_response& resp, unsigned mask, std::size_t i, bool lowest_first, double* value) {
  int found = -1;
  for (int s = 0; s < kResponseSections; ++s) {
    if ((mask & (1u << s)) == 0) continue;
    const double v = resp.section[static_cast<std::size_t>(s)].db[i];
    if (found < 0 || (lowest_first ? v < *value : v > *value)) {
      found = s;
      *value = v;
    }
  }
  return found;
}

// Outputs fed by the same route byte, a bit per channel; only sets of two
// or more. The input mode is the editor's, not the preset's, so the byte
// itself decides, within the model's routes.
std::vector<unsigned> same_route_sets(const preset_record& r, int type, bool playing_only) {
  std::vector<unsigned> sets;
  const int channels = channel_count(type);
  unsigned seen = 0;
  for (int a = 0; a < channels; ++a) {
    if ((seen & (1u << a)) != 0 || r.channel[a].route >= route_count(type)) continue;
    if (playing_only && output_muted(r, type, a)) continue;
    unsigned set = 1u << a;
    for (int b = a + 1; b < channels; ++b) {
      if (r.channel[b].route != r.channel[a].route) continue;
      if (playing_only && output_muted(r, type, b)) continue;
      set |= 1u << b;
    }
    seen |= set;
    if ((set & (set - 1)) != 0) sets.push_back(set);
  }
  return sets;
}

// Whether output h plays above output l as the other half of a crossover:
// l low-passed, h high-passed above l's own high-pass, and h's low-pass (if
// any) above l's.
bool crossover_pair(const preset_record& r, int type, int l, int h) {
  if (l == h || !has_high_pass(type, h)) return false;
  const channel_block& low = r.channel[l];
  const channel_block& high = r.channel[h];
  if (!low_pass_on(low)) return false;
  const double low_hp = has_high_pass(type, l) ? xo_freq(low.xo[0]) : 0;
  if (xo_freq(high.xo[0]) <= low_hp) return false;
  return !low_pass_on(high) || xo_freq(high.xo[1]) > xo_freq(low.xo[1]);
}

int total_delay(const channel_block& c) { return c.delay + c.sysdelay; }

// ---- the list being made -------------------------------------------------------------

class finding_list {
 public:
  finding_list(const preset_record& r, int type) : r_(r), type_(type) {}

  void add(finding_severity severity, const char* code, int ch, const field_ref& field, std::string text) {
    preset_finding f;
    f.severity = severity;
    f.code = code;
    f.channel = ch;
    f.field = field;
    if (ch >= 0) f.where = channel_label(r_, type_, ch);
    f.text = std::move(text);
    found_.push_back(std::move(f));
  }

  std::vector<preset_finding> take() {
    std::stable_sort(found_.begin(), found_.end(), [](const preset_finding& a, const preset_finding& b) {
      if (a.severity != b.severity) return a.severity < b.severity;
      return a.channel < b.channel;
    });
    return std::move(found_);
  }

 private:
  const preset_record& r_;
  int type_;
  std::vector<preset_finding> found_;
};

// ---- the checks ------------------------------------------------------------------------

// A channel that passes almost nothing: a band-pass under an octave wide,
// or filters that stay below -6 dB over the whole audio band.
void check_pass_band(finding_list& out, const preset_record& r, int type, const preset_responses& responses,
                     const system_response& system) {
  for (int ch = 0; ch < channel_count(type); ++ch) {
    const channel_block& c = r.channel[ch];
    if (has_high_pass(type, ch) && low_pass_on(c)) {
      const double hp = xo_freq(c.xo[0]);
      const double lp = xo_freq(c.xo[1]);
      const double octaves = std::log2(lp / hp);
      if (octaves < kNarrowestPassBandOctaves) {
        out.add(finding_severity::error, kCheckNarrowPassBand, ch, ref_to(field_id::lp_type, ch),
                format_text(_("the pass band from the high-pass at %s to the low-pass at %s is %s octaves wide, "
                              "less than one: the channel passes almost nothing"),
                            hz(hp).c_str(), hz(lp).c_str(), number(octaves, 1).c_str()));
        continue;
      }
    }
    const channel_response& resp = responses[static_cast<std::size_t>(ch)];
    const system_curve& whole = system.outputs[static_cast<std::size_t>(ch)];
    double best = -INFINITY;
    std::size_t at = 0;
    for (std::size_t i = 0; i < whole.h.size(); ++i) {
      const double v = system_db(whole.h[i]) - resp.level.gain_db;
      if (v > best) {
        best = v;
        at = i;
      }
    }
    if (best >= kSilentBelowDb) continue;
    const double f = system.freq[at];
    double lowest = 0;
    const int culprit =
        extreme_section(resp, resp.crossover_sections | resp.eq_sections, grid_point_near(f), true, &lowest);
    const field_ref field = culprit >= 0 ? section_field(ch, culprit) : ref_to(field_id::hp_freq, ch);
    const std::string level = best > -200 ? db(best) : C_("level", "nothing");
    out.add(finding_severity::error, kCheckSilentChannel, ch, field,
            format_text(_("its filters pass at most %s (at %s) between 20 Hz and 20 kHz: the channel is almost silent"),
                        level.c_str(), hz(f).c_str()));
  }
}

// A channel's response without its crossover: its gain, polarity, delay and
// EQ sections, composed as every channel is from its sections' coefficients.
channel_response without_crossover(const channel_response& resp) {
  channel_response out;
  out.model = resp.model;
  out.channel = resp.channel;
  for (std::size_t s = 0; s < out.section.size(); ++s) out.section[s].coefficients = resp.section[s].coefficients;
  out.eq_sections = resp.eq_sections;
  out.level.gain_db = resp.level.gain_db;
  out.level.inverted = resp.level.inverted;
  out.level.delay_s = resp.level.delay_s;
  return out;
}

// Gain and EQ together far above unity: the signal clips long before the
// limiter could help. The views' dense grid finds the top of a narrow
// bell; the audio axis the ends of the band, where a shelf peaks.
void check_headroom(finding_list& out, const preset_record& r, int type, const preset_responses& responses) {
  preset_responses eq_only;
  for (int ch = 0; ch < channel_count(type); ++ch)
    eq_only[static_cast<std::size_t>(ch)] = without_crossover(responses[static_cast<std::size_t>(ch)]);
  const system_response band = evaluate_system(eq_only, r, type, 0, audio_axis());
  for (int ch = 0; ch < channel_count(type); ++ch) {
    const channel_response& resp = responses[static_cast<std::size_t>(ch)];
    double peak = -INFINITY;
    double f = 0;
    for (std::size_t i = 0; i < resp.eq.db.size(); ++i) {
      if (resp.eq.db[i] + resp.level.gain_db > peak) {
        peak = resp.eq.db[i] + resp.level.gain_db;
        f = response_grid()[i].freq;
      }
    }
    const system_curve& whole = band.outputs[static_cast<std::size_t>(ch)];
    for (std::size_t i = 0; i < whole.h.size(); ++i) {
      if (system_db(whole.h[i]) > peak) {
        peak = system_db(whole.h[i]);
        f = band.freq[i];
      }
    }
    if (!(peak > kHeadroomDb)) continue;
    // The part that lifts most: the gain or one EQ section.
    double section_db = 0;
    const int lifting = extreme_section(resp, resp.eq_sections, grid_point_near(f), false, &section_db);
    const field_ref field =
        lifting >= 0 && section_db > resp.level.gain_db ? section_field(ch, lifting) : ref_to(field_id::gain, ch);
    out.add(finding_severity::warning, kCheckHeadroom, ch, field,
            format_text(_("gain and EQ reach %1$s at %2$s, more than +12 dB: little headroom is left"),
                        db(peak).c_str(), hz(f).c_str()));
  }
}

// "type, polarity": what differs between two outputs
// that cancel, and the field whose change helps first.
struct difference {
  std::string what;
  field_ref field;
};

difference what_differs(const preset_record& r, int type, int a, int b) {
  // The lower output first when they form a crossover.
  if (crossover_pair(r, type, b, a)) std::swap(a, b);
  const channel_block& ca = r.channel[a];
  const channel_block& cb = r.channel[b];
  bool type_differs = false, freq_differs = false;
  if (crossover_pair(r, type, a, b)) {
    type_differs = ca.xo[1].type != cb.xo[0].type;
    freq_differs = xo_freq(ca.xo[1]) != xo_freq(cb.xo[0]);
  } else {
    for (int s = 0; s < 2; ++s) {
      if (s == 0 && !(has_high_pass(type, a) && has_high_pass(type, b))) continue;
      type_differs = type_differs || ca.xo[s].type != cb.xo[s].type;
      if (s == 0 || (low_pass_on(ca) && low_pass_on(cb)))
        freq_differs = freq_differs || xo_freq(ca.xo[s]) != xo_freq(cb.xo[s]);
    }
  }
  const bool polarity_differs = ca.phase != cb.phase;
  const bool delay_differs = total_delay(ca) != total_delay(cb);

  difference d;
  std::vector<const char*> parts;
  if (type_differs) parts.push_back(C_("differs in", "type"));
  if (freq_differs) parts.push_back(C_("differs in", "frequency"));
  if (polarity_differs) parts.push_back(C_("differs in", "polarity"));
  if (delay_differs) parts.push_back(C_("differs in", "delay"));
  if (parts.empty()) {
    d.what = _("with the same polarity and delay: their crossover filters' phases cancel");
  } else {
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i) list += (i > 0 ? ", " : "") + std::string(parts[i]);
    d.what = format_text(_("they differ in %s"), list.c_str());
  }
  // The field that helps first. With nothing differing (two Butterworth
  // halves in phase) the polarity of the upper half does.
  if (polarity_differs || parts.empty())
    d.field = ref_to(field_id::polarity, b);
  else if (delay_differs)
    d.field = ref_to(field_id::delay, total_delay(ca) > total_delay(cb) ? a : b);
  else if (type_differs)
    d.field = ref_to(field_id::hp_type, b);
  else
    d.field = ref_to(field_id::hp_freq, b);
  return d;
}

// Outputs that play the same signal but whose coherent sum falls far below
// their power sum within the band they share: they cancel.
void check_cancellation(finding_list& out, const preset_record& r, int type, const preset_responses& responses) {
  for (const unsigned set : same_route_sets(r, type, true)) {
    double lowest = kSystemHighestFreq, highest = kSystemLowestFreq;
    for (int ch = 0; ch < channel_count(type); ++ch) {
      if ((set & (1u << ch)) == 0) continue;
      const channel_block& c = r.channel[ch];
      lowest = std::min(lowest, has_high_pass(type, ch) ? xo_freq(c.xo[0]) : kSystemLowestFreq);
      highest = std::max(highest, low_pass_on(c) ? xo_freq(c.xo[1]) : kSystemHighestFreq);
    }
    const system_response s = evaluate_system(responses, r, type, set, audio_axis());
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.freq.size(); ++i) {
      if (s.freq[i] < lowest || s.freq[i] > highest) continue;
      const double drop = s.power_sum_db[i] - system_db(s.sum.h[i]);
      if (drop > worst) {
        worst = drop;
        at = i;
      }
    }
    if (!(worst > kCancellationDb)) continue;
    // The two outputs that cancel: the pair whose own sum falls furthest
    // below its power sum there.
    int a = -1, b = -1;
    double pair_worst = -INFINITY;
    for (int i = 0; i < channel_count(type); ++i) {
      for (int j = i + 1; j < channel_count(type); ++j) {
        if ((set & (1u << i)) == 0 || (set & (1u << j)) == 0) continue;
        const std::complex<double> hi = s.outputs[static_cast<std::size_t>(i)].h[at];
        const std::complex<double> hj = s.outputs[static_cast<std::size_t>(j)].h[at];
        const double drop = 10 * std::log10(std::norm(hi) + std::norm(hj)) - system_db(hi + hj);
        if (drop > pair_worst) {
          pair_worst = drop;
          a = i;
          b = j;
        }
      }
    }
    if (a > b) std::swap(a, b);
    const difference d = what_differs(r, type, a, b);
    const int other = d.field.channel == a ? b : a;
    const std::string with = channel_label(r, type, other);
    const std::string drop = number(worst, 1) + " dB";
    out.add(finding_severity::warning, kCheckCancellation, d.field.channel, d.field,
            format_text(_("with %1$s on the same route the sum falls %2$s below the power sum at %3$s; %4$s"),
                        with.c_str(), drop.c_str(), hz(s.freq[at]).c_str(), d.what.c_str()));
  }
}

// Two halves of a crossover on one route that do not meet: apart or
// overlapping by more than half an octave, or of different types.
void check_crossover_pairs(finding_list& out, const preset_record& r, int type) {
  const int channels = channel_count(type);
  for (const unsigned set : same_route_sets(r, type, false)) {
    for (int l = 0; l < channels; ++l) {
      if ((set & (1u << l)) == 0) continue;
      // The output right above l: its high-pass nearest to l's low-pass.
      int h = -1;
      double nearest = INFINITY;
      for (int c = 0; c < channels; ++c) {
        if ((set & (1u << c)) == 0 || !crossover_pair(r, type, l, c)) continue;
        const double apart = std::fabs(std::log2(xo_freq(r.channel[c].xo[0]) / xo_freq(r.channel[l].xo[1])));
        if (apart < nearest) {
          nearest = apart;
          h = c;
        }
      }
      if (h < 0) continue;
      const channel_block& low = r.channel[l];
      const channel_block& high = r.channel[h];
      const double lp = xo_freq(low.xo[1]);
      const double hp = xo_freq(high.xo[0]);
      const double octaves = std::log2(hp / lp);
      const std::string below = channel_label(r, type, l);
      if (std::fabs(octaves) > kCrossoverMismatchOctaves) {
        const bool gap = octaves > 0;
        const std::string oct = number(std::fabs(octaves), 1);
        out.add(finding_severity::warning, kCheckCrossoverGap, h, ref_to(field_id::hp_freq, h),
                format_text(gap ? _("its high-pass at %s and the low-pass of %s at %s leave a gap of %s octaves")
                                : _("its high-pass at %s and the low-pass of %s at %s overlap by %s octaves"),
                            hz(hp).c_str(), below.c_str(), hz(lp).c_str(), oct.c_str()));
      }
      if (low.xo[1].type != high.xo[0].type) {
        const std::string hp_type = type_name(kHighPassTypes, high.xo[0].type);
        const std::string lp_type = type_name(kLowPassTypes, low.xo[1].type);
        out.add(finding_severity::warning, kCheckCrossoverTypes, h, ref_to(field_id::hp_type, h),
                format_text(_("its high-pass is %s but the low-pass of %s is %s: the halves do not sum flat"),
                            hp_type.c_str(), below.c_str(), lp_type.c_str()));
      }
    }
  }
}

// What a level group or a mute group is meant to keep equal.
void check_groups(finding_list& out, const preset_record& r, int type) {
  if (type == kQSB61) return;  // no groups
  const int channels = channel_count(type);
  for (int b = 1; b < channels; ++b) {
    const channel_block& cb = r.channel[b];
    // Each output is compared with the first of its group.
    for (int a = 0; a < b; ++a) {
      const channel_block& ca = r.channel[a];
      if (level_group(ca) == 0 || level_group(ca) != level_group(cb)) continue;
      if (ca.gain != cb.gain) {
        const std::string first = channel_label(r, type, a);
        out.add(finding_severity::warning, kCheckLevelGroup, b, ref_to(field_id::gain, b),
                format_text(_("its gain %s differs from that of %s (%s) in level group %d"),
                            db(cb.gain / 10.0).c_str(), first.c_str(), db(ca.gain / 10.0).c_str(), level_group(cb)));
      }
      break;
    }
    for (int a = 0; a < b; ++a) {
      const channel_block& ca = r.channel[a];
      if (mute_group(ca) == 0 || mute_group(ca) != mute_group(cb)) continue;
      const bool muted_a = output_muted(r, type, a), muted_b = output_muted(r, type, b);
      if (muted_a != muted_b) {
        const std::string first = channel_label(r, type, a);
        out.add(finding_severity::warning, kCheckMuteGroup, b, ref_to(field_id::mute, b),
                format_text(muted_b ? _("it is muted but %s is not, in the same mute group")
                                    : _("it is not muted but %s is, in the same mute group"),
                            first.c_str()));
      }
      break;
    }
  }
}

void check_names(finding_list& out, const preset_record& r, int type) {
  const int channels = channel_count(type);
  for (int ch = 0; ch < channels; ++ch) {
    const std::string name = name_of(r, ch);
    if (name.empty()) {
      out.add(finding_severity::note, kCheckEmptyName, ch, ref_to(field_id::channel_name, ch),
              _("the channel has no name"));
      continue;
    }
    for (int other = 0; other < ch; ++other) {
      if (name_of(r, other) != name) continue;
      out.add(finding_severity::note, kCheckSameName, ch, ref_to(field_id::channel_name, ch),
              format_text(_("it has the name of %s"), output_caption(type, other).c_str()));
      break;
    }
  }
}

// A record value as its control shows it.
std::string value_text(field_id f, int type, int v) {
  const auto scaled = [](double x, int decimals, const char* unit, bool sign) {
    return number(x, decimals, sign) + unit;
  };
  switch (f) {
    case field_id::gain: return type == kQSB61 ? scaled(v, 0, " dB", true) : scaled(v / 10.0, 1, " dB", true);
    case field_id::band_gain:
    case field_id::shelf_gain: return scaled(v / 10.0, 1, " dB", true);
    case field_id::band_q: return scaled(v / 10.0, 1, "", false);
    case field_id::hp_freq:
    case field_id::lp_freq:
    case field_id::band_freq:
    case field_id::shelf_freq: return scaled(v, 0, " Hz", false);
    case field_id::limiter_attack: return scaled(v, 0, " ms", false);
    case field_id::limiter_release: return scaled(v * 10, 0, " ms", false);
    case field_id::limiter_threshold:
    case field_id::limiter_gain: return scaled(v, 0, " dB", false);
    case field_id::delay: return scaled(v, 0, " cm", false);
    default: return scaled(v, 0, "", false);
  }
}

// The control a field is set with, as its page labels it.
std::string control_name(const field_ref& ref) {
  const int band = ref.index + 1;
  const bool low = ref.index == 0;
  switch (ref.field) {
    case field_id::gain: return _("the gain");
    case field_id::hp_freq: return _("the high-pass frequency");
    case field_id::lp_freq: return _("the low-pass frequency");
    case field_id::band_freq: return format_text(_("the frequency of PEQ %d"), band);
    case field_id::band_q: return format_text(_("the Q of PEQ %d"), band);
    case field_id::band_gain: return format_text(_("the gain of PEQ %d"), band);
    case field_id::shelf_freq: return low ? _("the low shelf frequency") : _("the high shelf frequency");
    case field_id::shelf_gain: return low ? _("the low shelf gain") : _("the high shelf gain");
    case field_id::limiter_attack: return _("the limiter attack");
    case field_id::limiter_release: return _("the limiter release");
    case field_id::limiter_threshold: return _("the limiter threshold");
    case field_id::limiter_gain: return _("the limiter gain");
    case field_id::delay: return _("the delay");
    default: return field_name(ref.field);
  }
}

void check_file_values(finding_list& out, int type, const std::vector<range_fix>& fixes) {
  for (const range_fix& fix : fixes) {
    out.add(finding_severity::note, kCheckOutOfRange, fix.ref.channel, fix.ref,
            format_text(_("the file holds %s for %s, beyond its control; the editor opens it as %s"),
                        value_text(fix.ref.field, type, fix.stored).c_str(), control_name(fix.ref).c_str(),
                        value_text(fix.ref.field, type, fix.brought).c_str()));
  }
}

}  // namespace

const char* severity_name(finding_severity s) {
  switch (s) {
    case finding_severity::error: return "error";
    case finding_severity::warning: return "warning";
    case finding_severity::note: return "note";
  }
  return "?";
}

std::string preset_finding::message() const { return where.empty() ? text : where + ": " + text; }

std::ostream& operator<<(std::ostream& os, const preset_finding& f) {
  return os << severity_name(f.severity) << ' ' << f.code << ' ' << f.field << ": " << f.message();
}

finding_counts count_findings(const std::vector<preset_finding>& findings) {
  finding_counts n;
  for (const preset_finding& f : findings) {
    switch (f.severity) {
      case finding_severity::error: ++n.errors; break;
      case finding_severity::warning: ++n.warnings; break;
      case finding_severity::note: ++n.notes; break;
    }
  }
  return n;
}

std::vector<preset_finding> check_preset(const preset_record& r, int type, const preset_responses& responses,
                                         const std::vector<range_fix>& file_fixes) {
  finding_list out(r, type);
  if (!valid_device_type(type)) return out.take();
  const system_response outputs = evaluate_system(responses, r, type, 0, audio_axis());
  check_pass_band(out, r, type, responses, outputs);
  check_headroom(out, r, type, responses);
  check_cancellation(out, r, type, responses);
  check_crossover_pairs(out, r, type);
  check_groups(out, r, type);
  check_names(out, r, type);
  check_file_values(out, type, file_fixes);
  return out.take();
}

std::vector<preset_finding> check_file_record(const preset_record& file_record, int type) {
  const std::vector<range_fix> fixes = out_of_range_fields(file_record, type);
  preset_record opened = file_record;
  bring_into_range(opened, type);
  normalise_on_open(&opened, type);
  return check_preset(opened, type, open_responses(opened, type, false), fixes);
}

}  // namespace norvia
