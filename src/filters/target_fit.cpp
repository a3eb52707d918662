#include "filters/target_fit.h"

#include "model/catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "filters/channel_response.h"
#include "filters/eq_import.h"
#include "filters/text_format.h"
#include "filters/system_response.h"
#include "model/eq_sections.h"

namespace norvia {

namespace {

// A fit needs the measurement over this much of its range.
constexpr int kMinFitPoints = 10;
// The start of a section that is to take part must be on: at least this
// much gain (0.1 dB units), so the engine does not keep it off.
constexpr int kMinStartGain = 5;
// The start's bands: a third of an octave of the fit grid to either side
// smooths what they are placed on.
constexpr int kStartSmoothing = kFitPointsPerOctave / 6;
constexpr double kLowShelfStartHz = 100, kHighShelfStartHz = 4000;
// A point whose boost needed exceeds the limit by more than this is out of
// the EQ's reach.
constexpr double kReachSlackDb = 1;

// The level most of `v` sits at: the peak of its distribution, each value
// spread over ±kLevelSpreadDb (a triangle), looked for in steps of
// kLevelStepDb. A peak or a null moves it no more than the points it covers.
constexpr double kLevelSpreadDb = 1.0, kLevelStepDb = 0.05;
double common_level(const std::vector<double>& v) {
  if (v.empty()) return 0;
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  double best = sorted[sorted.size() / 2], best_weight = -1;
  const int steps = static_cast<int>((sorted.back() - sorted.front()) / kLevelStepDb) + 1;
  std::size_t first = 0;
  for (int k = 0; k <= steps; ++k) {
    const double level = sorted.front() + k * kLevelStepDb;
    while (first < sorted.size() && sorted[first] < level - kLevelSpreadDb) ++first;
    double weight = 0;
    for (std::size_t i = first; i < sorted.size() && sorted[i] <= level + kLevelSpreadDb; ++i)
      weight += 1 - std::fabs(sorted[i] - level) / kLevelSpreadDb;
    if (weight > best_weight) {
      best_weight = weight;
      best = level;
    }
  }
  return best;
}

// The whole channel in dB at `freq`.
std::vector<double> channel_db(const preset_record& r, int type, int ch, const std::vector<double>& freq) {
  const channel_response resp = compute_channel_response(r, type, ch);
  const std::vector<std::complex<double>> h = channel_values(resp, freq);
  std::vector<double> db(h.size());
  for (std::size_t i = 0; i < h.size(); ++i) db[i] = magnitude_db(h[i]);
  return db;
}

// The sections a fit may set: the model's bands and shelves; with the
// QSB61's "Bass Dyn." on, band 2 belongs to it and the high shelf cannot
// be on, so band 1 alone.
std::vector<int> fitted_sections(const preset_record& r, int type, int ch) {
  if (type == kQSB61 && bass_dyn_on(r, ch)) return {0};
  return model_sections(type);
}

std::vector<double> moving_average(const std::vector<double>& v, int half) {
  const int n = static_cast<int>(v.size());
  std::vector<double> out(v.size());
  for (int i = 0; i < n; ++i) {
    double s = 0;
    int count = 0;
    for (int k = std::max(0, i - half); k <= std::min(n - 1, i + half); ++k, ++count) s += v[static_cast<std::size_t>(k)];
    out[static_cast<std::size_t>(i)] = s / count;
  }
  return out;
}

int start_gain(double want_db, const fit_section& s) {
  int g = std::clamp(static_cast<int>(std::lround(want_db * 10)), s.gain_lo, s.gain_hi);
  if (std::abs(g) < kMinStartGain) g = (want_db >= 0 && s.gain_hi >= kMinStartGain) ? kMinStartGain : -kMinStartGain;
  return std::clamp(g, s.gain_lo, s.gain_hi);
}

// One section's dB on the problem's grid.
std::vector<double> section_db(const fit_problem& p, const fit_section& s, const fit_setting& v) {
  fit_problem one;
  one.freq_hz = p.freq_hz;
  one.target_db.assign(p.freq_hz.size(), 0.0);
  one.sections = {s};
  one.start = {v};
  return fit_response_db(one, {v});
}

// A start for every section from what the EQ must add (`need`): the
// shelves on the mean need at the ends of the range, then each band on the
// largest need left (boosts counted only up to their limit), as wide as the
// need is there.
std::vector<fit_setting> greedy_start(const fit_problem& p, std::vector<double> need, bool shelves) {
  std::vector<fit_setting> start(p.sections.size());
  const std::size_t n = p.freq_hz.size();
  auto subtract = [&](const fit_section& s, const fit_setting& v) {
    const std::vector<double> d = section_db(p, s, v);
    for (std::size_t i = 0; i < n; ++i) need[i] -= d[i];
  };
  for (std::size_t k = 0; k < p.sections.size(); ++k) {
    const fit_section& s = p.sections[k];
    if (s.kind == fit_kind::band) continue;
    if (!shelves) {
      start[k] = p.start[k];
      start[k].gain = 0;  // off: the engine keeps it off
      continue;
    }
    const bool low = s.kind == fit_kind::low_shelf;
    const double corner = low ? std::max(kLowShelfStartHz, p.freq_hz.front() * 2)
                              : std::min(kHighShelfStartHz, p.freq_hz.back() / 2);
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (low ? p.freq_hz[i] <= corner : p.freq_hz[i] >= corner) {
        sum += need[i];
        ++count;
      }
    fit_setting v;
    v.freq = std::clamp(static_cast<int>(std::lround(corner)), s.freq_lo, s.freq_hi);
    v.q = 0;
    v.gain = start_gain(count > 0 ? sum / count : 0, s);
    start[k] = v;
    subtract(s, v);
  }
  for (std::size_t k = 0; k < p.sections.size(); ++k) {
    const fit_section& s = p.sections[k];
    if (s.kind != fit_kind::band) continue;
    const std::vector<double> smooth = moving_average(need, kStartSmoothing);
    std::size_t best = 0;
    double best_value = 0, best_want = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double f = p.freq_hz[i];
      if (f < s.freq_lo || f > s.freq_hi) continue;
      const double want = std::min(smooth[i], s.gain_hi / 10.0);
      if (std::fabs(want) > best_value) {
        best_value = std::fabs(want);
        best_want = want;
        best = i;
      }
    }
    // Width: where the need falls to half of its peak on either side.
    std::size_t a = best, b = best;
    while (a > 0 && smooth[a - 1] * best_want > 0 && std::fabs(smooth[a - 1]) > best_value / 2) --a;
    while (b + 1 < n && smooth[b + 1] * best_want > 0 && std::fabs(smooth[b + 1]) > best_value / 2) ++b;
    const double octaves = std::max(std::log2(p.freq_hz[b] / p.freq_hz[a]), 1.0 / 6);
    const double ratio = std::pow(2.0, octaves);
    const double q = std::sqrt(ratio) / (ratio - 1);
    fit_setting v;
    v.freq = std::clamp(static_cast<int>(std::lround(p.freq_hz[best])), s.freq_lo, s.freq_hi);
    v.q = std::clamp(static_cast<int>(std::lround(q * 10)), s.q_lo, s.q_hi);
    v.gain = start_gain(best_want, s);
    start[k] = v;
    subtract(s, v);
  }
  return start;
}


}  // namespace

target_fit_result fit_to_target(const preset_record& r, int type, int ch, const measurement& m,
                                const target_fit_settings& settings) {
  target_fit_result res;
  res.record = r;
  res.type = type;
  res.channel = ch;
  res.settings = settings;
  if (type != kQSB61 && (r.lock & kLockFactory) != 0) res.refusal = target_fit_refusal::factory;
  else if (type != kQSB61 && (r.lock & kLockPeq) != 0) res.refusal = target_fit_refusal::peq_locked;
  else if (!(settings.low_hz >= kFitLowHz && settings.high_hz <= kFitHighHz && settings.low_hz < settings.high_hz))
    res.refusal = target_fit_refusal::bad_range;
  else if (!(settings.max_boost_db >= 0 && settings.max_boost_db <= kMaxBoostLimitDb))
    res.refusal = target_fit_refusal::bad_boost;
  if (res.refusal != target_fit_refusal::none || ch < 0 || ch >= type) return res;
  // On the QSB61 Sub channel a dynamic EQ ratio without band 2 shows as
  // "Bass Dyn." off, yet would keep band 2 out of the static response:
  // the fit takes it off, as the page shows it.
  preset_record start = r;
  if (type == kQSB61 && ch == 0 && r.dyn_ratio != kDynEqOff && !bass_dyn_on(r, ch)) start.dyn_ratio = kDynEqOff;
  res.record = start;

  // The fit grid within the range, where the measurement has values.
  const std::vector<double> grid = fit_grid();
  std::vector<double> in_range;
  for (double f : grid)
    if (f >= settings.low_hz * (1 - 1e-9) && f <= settings.high_hz * (1 + 1e-9)) in_range.push_back(f);
  const std::vector<std::complex<double>> measured = measured_response(m, settings.smoothing, m.level_shift_db, in_range);
  for (std::size_t i = 0; i < in_range.size(); ++i)
    if (!std::isnan(measured[i].real())) res.freq.push_back(in_range[i]);
  if (static_cast<int>(res.freq.size()) < kMinFitPoints) {
    res.refusal = target_fit_refusal::no_overlap;
    res.freq.clear();
    return res;
  }
  std::vector<double> measured_db;
  for (std::size_t i = 0; i < in_range.size(); ++i)
    if (!std::isnan(measured[i].real())) measured_db.push_back(magnitude_db(measured[i]));

  res.phase_derived = m.phase_derived;
  res.level_shift_db = m.level_shift_db;
  res.sections = fitted_sections(start, type, ch);
  const std::size_t n = res.freq.size();

  // The prediction without the fitted sections, and with them as they are.
  preset_record without = start;
  store_section_settings(&without, ch, res.sections, std::vector<fit_setting>(res.sections.size(), fit_setting{0, 0, 0}));
  const std::vector<double> bare = channel_db(without, type, ch, res.freq);
  const std::vector<double> now = channel_db(start, type, ch, res.freq);
  res.target_db = target_db(settings.target, res.freq);
  std::vector<double> offsets(n);
  for (std::size_t i = 0; i < n; ++i) offsets[i] = res.target_db[i] - (measured_db[i] + bare[i]);
  res.alignment_db = common_level(offsets);

  fit_problem p = channel_section_problem(start, type, ch, res.sections);
  res.before = p.start;
  const int boost = static_cast<int>(std::lround(settings.max_boost_db * 10));
  for (fit_section& s : p.sections) s.gain_hi = std::min(s.gain_hi, boost);
  // What the sections must add. Where that is more than the limit (a
  // room's null, a crossover's stop band) the EQ cannot reach the target
  // and should not try: those points are left out of the fit, and near
  // them the boost asked for is held to the limit, so that several bands
  // do not stack on one null. Should too little be left, every point is
  // fitted with its boost held to the limit.
  for (int pass = 0; pass < 2 && p.freq_hz.size() < static_cast<std::size_t>(kMinFitPoints); ++pass) {
    p.freq_hz.clear();
    p.target_db.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const double need = offsets[i] - res.alignment_db;
      if (pass == 0 && need > settings.max_boost_db + kReachSlackDb) continue;
      p.freq_hz.push_back(res.freq[i]);
      p.target_db.push_back(std::min(need, settings.max_boost_db));
    }
  }
  p.offset_db = 0;

  res.before_db.resize(n);
  for (std::size_t i = 0; i < n; ++i) res.before_db[i] = measured_db[i] + now[i] + res.alignment_db;
  auto score = [&](const std::vector<double>& predicted) {
    fit_score s;
    double squares = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = std::fabs(predicted[i] - res.target_db[i]);
      squares += d * d;
      if (d > s.max_db) {
        s.max_db = d;
        s.max_point = static_cast<int>(i);
      }
    }
    s.rms_db = std::sqrt(squares / static_cast<double>(n));
    return s;
  };
  res.before_score = score(res.before_db);

  const fit_score own = score_settings(p, res.before);
  // Two starts: every section placed on what is needed, and the bands
  // alone. A shelf the first start gives a little gain can end up standing
  // in for a level the bands would rather have had; the better fit stays.
  p.start = greedy_start(p, p.target_db, true);
  fit_result fit = fit_sections(p);
  p.start = greedy_start(p, p.target_db, false);
  if (p.start != fit.settings) {
    fit_result bands = fit_sections(p);
    if (fit_better(bands.score, fit.score)) fit = std::move(bands);
  }
  // The channel's own settings stay when the fit does not beat them at
  // what it was asked.
  if (fit_better(fit.score, own)) {
    store_section_settings(&res.record, ch, res.sections, fit.settings);
    const std::vector<double> after = channel_db(res.record, type, ch, res.freq);
    res.after_db.resize(n);
    for (std::size_t i = 0; i < n; ++i) res.after_db[i] = measured_db[i] + after[i] + res.alignment_db;
    res.after_score = score(res.after_db);
    res.after = fit.settings;
    res.changed = res.after != res.before;
  } else {
    res.record = r;
    res.after = res.before;
    res.after_db = res.before_db;
    res.after_score = res.before_score;
  }
  return res;
}

std::string target_fit_refusal_text(target_fit_refusal refusal) {
  using core_texts::_;
  switch (refusal) {
    case target_fit_refusal::none: return {};
    case target_fit_refusal::factory: return _("Factory Preset (not editable)");
    case target_fit_refusal::peq_locked: return _("The parametric EQ is locked (Lock PEQ).");
    case target_fit_refusal::bad_range: return _("The range must lie within 20 Hz to 20 kHz, its low end below its high end.");
    case target_fit_refusal::bad_boost: return _("The maximum boost must lie between 0 and 12 dB.");
    case target_fit_refusal::no_overlap: return _("The measurement covers too little of the range.");
  }
  return {};
}

std::vector<std::string> target_fit_report(const target_fit_result& r, const std::string& channel) {
  using core_texts::_;
  using core_texts::C_;
  std::vector<std::string> lines;
  const std::string who = channel.empty() ? format_text(_("Channel %d"), r.channel + 1) : channel;
  if (r.refusal != target_fit_refusal::none) {
    lines.push_back(who + ": " + target_fit_refusal_text(r.refusal));
    return lines;
  }
  const target_fit_settings& s = r.settings;
  std::string target;
  switch (s.target.kind) {
    case target_kind::flat: target = _("flat"); break;
    case target_kind::tilt:
      target = format_text(_("tilt %+.1f dB/octave about 1 kHz"), s.target.tilt_db_per_octave);
      break;
    case target_kind::curve: target = _("target curve ") + s.target.file; break;
  }
  const std::string smoothing =
      s.smoothing == 0 ? C_("smoothing", "none") : format_text(_("1/%d octave"), s.smoothing);
  lines.push_back(format_text(_("%s: Fit EQ to Target (%s)"), who.c_str(), target.c_str()));
  lines.push_back(format_text(_("Range %.0f Hz to %.0f Hz, maximum boost %+.1f dB, smoothing %s"), s.low_hz,
                              s.high_hz, s.max_boost_db, smoothing.c_str()));
  lines.push_back(format_text(_("Measurement shifted by %+.1f dB (mean over 200 Hz to 2 kHz at 0 dB)%s"),
                              r.level_shift_db, r.phase_derived ? _(", phase derived (minimum phase)") : ""));
  auto deviation = [&](const char* when, const fit_score& sc) {
    const double f = r.freq.empty() ? 0 : r.freq[static_cast<std::size_t>(sc.max_point)];
    // Translators: "Before: largest deviation 3.20 dB at 63 Hz, RMS 1.10 dB"
    lines.push_back(format_text(_("%s: largest deviation %.2f dB at %.0f Hz, RMS %.2f dB"), when, sc.max_db, f,
                                sc.rms_db));
  };
  deviation(_("Before"), r.before_score);
  deviation(_("After"), r.after_score);
  if (!r.changed) lines.push_back(_("The channel's settings stay: the fit does not improve on them."));
  for (std::size_t k = 0; k < r.sections.size(); ++k) {
    const int section = r.sections[k];
    const fit_setting& v = r.after[k];
    std::string name = eq_section_name(section);
    if (v.gain == 0) {
      lines.push_back(name + _(": off"));
    } else if (section < kPeqBands) {
      lines.push_back(format_text("%s: %d Hz, Q %.1f, %+.1f dB", name.c_str(), v.freq, v.q / 10.0, v.gain / 10.0));
    } else {
      lines.push_back(format_text("%s: %d Hz, %+.1f dB", name.c_str(), v.freq, v.gain / 10.0));
    }
  }
  return lines;
}

}  // namespace norvia
