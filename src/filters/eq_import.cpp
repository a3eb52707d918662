#include "filters/eq_import.h"

#include <algorithm>
#include <cmath>

#include "filters/eq_fit.h"
#include "filters/eq_reference.h"
#include "filters/geometry.h"
#include "model/field_ranges.h"

namespace norvia {

namespace {

constexpr int kLowShelf = 8;   // section numbers of the shelves
constexpr int kHighShelf = 9;
// In field units: a difference below this is too small to show in a report.
constexpr double kTolerance = 0.01;

// The ranges an import writes into, in the record's own units: the fields'
// ranges, narrowed where the editor's spin buttons offer less, so that the
// page shows exactly what was imported.
struct span {
  int lo, hi;
};

span of(field f) { return {range_of(f).lo, range_of(f).hi}; }

constexpr double kChannelGainMinDb = -99, kChannelGainMaxDb = 6;  // Channel Setup's spin button
constexpr int kQsbSubMaxFreq = 500;     // the QSB61 Sub channel's bands and shelf
constexpr int kQsbOutputMaxFreq = 12000;  // its output channels' bands

span band_freq_range(int type, int ch) {
  if (type == kQSB61) return {of(field::peq_freq).lo, ch == 0 ? kQsbSubMaxFreq : kQsbOutputMaxFreq};
  return of(field::peq_freq);
}

span shelf_freq_range(int type, int ch) {
  if (type == kQSB61 && ch == 0) return {of(field::shelf_freq).lo, kQsbSubMaxFreq};
  return of(field::shelf_freq);
}

span channel_gain_range(int type) {
  const int units = gain_units_per_db(type);
  const span r = of(field::gain);
  return {std::max(r.lo, static_cast<int>(kChannelGainMinDb * units)),
          std::min(r.hi, static_cast<int>(kChannelGainMaxDb * units))};
}

int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// `wanted` in field units, `unit` the display value of one field unit.
// Rounds to the step, clamps to the range and notes what it did.
int fit(double wanted, span range, double unit, eq_remark_kind rounded, eq_remark_kind clamped,
        std::vector<eq_remark>* remarks) {
  const int r = round_half_up(wanted);
  const int v = std::clamp(r, range.lo, range.hi);
  if (v != r) {
    remarks->push_back({clamped, wanted * unit, v * unit, range.lo * unit, range.hi * unit});
  } else if (std::fabs(wanted - v) > kTolerance) {
    remarks->push_back({rounded, wanted * unit, v * unit});
  }
  return v;
}

eq_fate fate_of(const std::vector<eq_remark>& remarks) {
  eq_fate f = eq_fate::taken;
  for (const eq_remark& r : remarks) {
    switch (r.kind) {
      case eq_remark_kind::off_in_file:
      case eq_remark_kind::unsupported_type:
      case eq_remark_kind::no_band_left:
      case eq_remark_kind::no_low_shelf:
      case eq_remark_kind::shelf_taken:
      case eq_remark_kind::beyond_rate:
      case eq_remark_kind::gain_zero: return eq_fate::left_out;
      case eq_remark_kind::freq_clamped:
      case eq_remark_kind::gain_clamped:
      case eq_remark_kind::q_clamped: f = eq_fate::clamped; break;
      case eq_remark_kind::freq_rounded:
      case eq_remark_kind::gain_rounded:
      case eq_remark_kind::q_rounded:
        if (f == eq_fate::taken) f = eq_fate::rounded;
        break;
      default: break;
    }
  }
  return f;
}

bool section_on(const channel_block& c, int section) {
  return section < kPeqBands ? c.peq[section].gain != 0 : c.shelf[section - kLowShelf].gain != 0;
}

class importer {
 public:
  importer(const preset_record& record, int type, int ch, double rate) : type_(type), ch_(ch), rate_(rate) {
    res_.record = record;
    res_.type = type;
    res_.channel = ch;
  }

  void filter(const eq_filter& f) {
    eq_filter_result r;
    r.filter = f;
    const bool shelf = f.type == eq_type::low_shelf || f.type == eq_type::high_shelf;
    if (!f.on) {
      r.remarks.push_back({eq_remark_kind::off_in_file});
    } else if (f.type != eq_type::peaking && !shelf) {
      r.remarks.push_back({eq_remark_kind::unsupported_type});
    } else if (f.fc >= rate_ / 2) {
      // No digital filter at this rate has such a centre: the file cannot
      // mean it, so it is neither taken nor part of what the file asks for.
      r.remarks.push_back({eq_remark_kind::beyond_rate, rate_ / 2});
    } else {
      std::vector<eq_remark> values;
      const int gain = fit(f.gain_db * 10, of(shelf ? field::shelf_gain : field::peq_gain), 0.1, eq_remark_kind::gain_rounded,
                           eq_remark_kind::gain_clamped, &values);
      if (gain == 0) {
        r.remarks.push_back({eq_remark_kind::gain_zero});
      } else if (f.type == eq_type::peaking) {
        peaking(f, gain, values, &r);
      } else {
        shelving(f, gain, values, &r);
      }
    }
    r.fate = fate_of(r.remarks);
    if (r.fate != eq_fate::left_out) ++res_.imported;
    res_.filters.push_back(std::move(r));
  }

  void preamp(const eq_file& file) {
    eq_preamp_result& p = res_.preamp;
    channel_block& c = res_.record.channel[ch_];
    p.old_gain = c.gain;
    if (!file.has_preamp) return;
    p.present = true;
    p.line = file.preamp_line;
    p.file_db = file.preamp_db;
    const int units = gain_units_per_db(type_);
    p.gain = fit(file.preamp_db * units, channel_gain_range(type_), 1.0 / units, eq_remark_kind::gain_rounded,
                 eq_remark_kind::gain_clamped, &p.remarks);
    p.fate = fate_of(p.remarks);
    c.gain = static_cast<std::int16_t>(p.gain);
    ++res_.imported;
  }

  // Switches off every section no filter went to.
  void finish(const preset_record& before) {
    channel_block& c = res_.record.channel[ch_];
    for (int s : model_sections(type_)) {
      if (taken_[s]) continue;
      if (s < kPeqBands)
        c.peq[s].gain = 0;
      else
        c.shelf[s - kLowShelf].gain = 0;
      if (section_on(before.channel[ch_], s)) res_.switched_off.push_back(s);
    }
    // "Bass Dyn." lives on band 2 of the Sub channel; the file does not ask for it.
    if (type_ == kQSB61 && ch_ == 0 && res_.record.dyn_ratio != kDynEqOff) {
      res_.bass_dyn_off = before.channel[0].peq[1].gain != 0;
      res_.record.dyn_ratio = kDynEqOff;
    }
  }

  eq_import_result& result() { return res_; }

 private:
  void peaking(const eq_filter& f, int gain, std::vector<eq_remark>& values, eq_filter_result* r) {
    const int bands = type_ == kQSB61 ? 2 : kPeqBands;
    if (next_band_ >= bands) {
      r->remarks.push_back({eq_remark_kind::no_band_left, static_cast<double>(bands)});
      return;
    }
    // The channel's bell with Q × A matches the cookbook's bell with Q.
    const double q = f.q * std::pow(10.0, gain / 10.0 / 40);
    if (std::fabs(q - f.q) > 0.0005) r->remarks.push_back({eq_remark_kind::q_converted, f.q, q});
    r->freq = fit(f.fc, band_freq_range(type_, ch_), 1, eq_remark_kind::freq_rounded, eq_remark_kind::freq_clamped,
                  &r->remarks);
    r->q = fit(q * 10, of(field::peq_q), 0.1, eq_remark_kind::q_rounded, eq_remark_kind::q_clamped, &r->remarks);
    r->gain = gain;
    r->remarks.insert(r->remarks.end(), values.begin(), values.end());
    r->section = next_band_++;
    taken_[r->section] = true;
    peq_band& b = res_.record.channel[ch_].peq[r->section];
    b.freq = static_cast<std::uint16_t>(r->freq);
    b.q = static_cast<std::uint8_t>(r->q);
    b.gain = static_cast<std::int8_t>(r->gain);
  }

  void shelving(const eq_filter& f, int gain, std::vector<eq_remark>& values, eq_filter_result* r) {
    const bool low = f.type == eq_type::low_shelf;
    if (low && type_ == kQSB61) {
      r->remarks.push_back({eq_remark_kind::no_low_shelf});
      return;
    }
    const int section = low ? kLowShelf : kHighShelf;
    if (taken_[section]) {
      r->remarks.push_back({eq_remark_kind::shelf_taken, static_cast<double>(shelf_line_[section - kLowShelf])});
      return;
    }
    // The first-order shelf reaches half its gain at f × A (high) or f / A
    // (low), A = 10^(gain/40); the cookbook's shelf at its own frequency.
    const double a = std::pow(10.0, gain / 10.0 / 40);
    const double freq = low ? f.fc / a : f.fc * a;
    r->remarks.push_back({eq_remark_kind::freq_converted, f.fc, freq});
    if (f.has_q) r->remarks.push_back({eq_remark_kind::shelf_q_dropped, f.q});
    if (f.has_slope) r->remarks.push_back({eq_remark_kind::shelf_slope_dropped, f.slope_db});
    r->freq = fit(freq, shelf_freq_range(type_, ch_), 1, eq_remark_kind::freq_rounded, eq_remark_kind::freq_clamped,
                  &r->remarks);
    r->gain = gain;
    r->remarks.insert(r->remarks.end(), values.begin(), values.end());
    r->section = section;
    taken_[section] = true;
    shelf_line_[section - kLowShelf] = f.line;
    shelf_section& s = res_.record.channel[ch_].shelf[section - kLowShelf];
    s.freq = static_cast<std::uint16_t>(r->freq);
    s.gain = static_cast<std::int8_t>(r->gain);
  }

  int type_, ch_;
  double rate_;
  eq_import_result res_;
  int next_band_ = 0;
  bool taken_[10] = {};
  int shelf_line_[2] = {};
};

}  // namespace

std::vector<int> model_sections(int type) {
  if (type == kQSB61) return {0, 1, kHighShelf};
  return {0, 1, 2, 3, 4, 5, 6, 7, kLowShelf, kHighShelf};
}

fit_problem channel_section_problem(const preset_record& r, int type, int ch, const std::vector<int>& sections) {
  fit_problem p;
  const channel_block& c = r.channel[ch];
  for (int s : sections) {
    fit_section sec;
    if (s < kPeqBands) {
      const span f = band_freq_range(type, ch), q = of(field::peq_q), g = of(field::peq_gain);
      sec = {fit_kind::band, f.lo, f.hi, q.lo, q.hi, g.lo, g.hi};
      p.start.push_back({c.peq[s].freq, c.peq[s].q, c.peq[s].gain});
    } else {
      const span f = shelf_freq_range(type, ch), g = of(field::shelf_gain);
      sec = {s == kLowShelf ? fit_kind::low_shelf : fit_kind::high_shelf, f.lo, f.hi, 0, 0, g.lo, g.hi};
      const shelf_section& sh = c.shelf[s - kLowShelf];
      p.start.push_back({sh.freq, 0, sh.gain});
    }
    p.sections.push_back(sec);
  }
  return p;
}

void store_section_settings(preset_record* r, int ch, const std::vector<int>& sections,
                            const std::vector<fit_setting>& settings) {
  channel_block& c = r->channel[ch];
  for (std::size_t k = 0; k < sections.size() && k < settings.size(); ++k) {
    const int s = sections[k];
    const fit_setting& v = settings[k];
    // A section left off keeps its frequency and Q.
    const bool on = v.gain != 0;
    if (s < kPeqBands) {
      if (on) c.peq[s].freq = static_cast<std::uint16_t>(v.freq);
      if (on) c.peq[s].q = static_cast<std::uint8_t>(v.q);
      c.peq[s].gain = static_cast<std::int8_t>(v.gain);
    } else {
      if (on) c.shelf[s - kLowShelf].freq = static_cast<std::uint16_t>(v.freq);
      c.shelf[s - kLowShelf].gain = static_cast<std::int8_t>(v.gain);
    }
  }
}

std::string eq_section_name(int section) {
  if (section >= 0 && section < kPeqBands) return "PEQ " + std::to_string(section + 1);
  if (section == kLowShelf) return "Low Shelf";
  if (section == kHighShelf) return "High Shelf";
  return {};
}

eq_rate eq_file_rate(const eq_file& file, double chosen) {
  if (chosen > 0) return {chosen, eq_rate_source::chosen};
  if (file.sample_rate > 0) return {file.sample_rate, eq_rate_source::file};
  return {};
}

eq_import_result import_eq(const preset_record& record, int type, int ch, const eq_file& file, double chosen_rate) {
  const eq_rate file_rate = eq_file_rate(file, chosen_rate);
  const double rate = file_rate.hz;
  if (!valid_device_type(type) || ch < 0 || ch >= type) {
    eq_import_result none;
    none.record = record;
    none.type = type;
    none.channel = ch;
    return none;
  }
  importer im(record, type, ch, rate);
  for (const eq_filter& f : file.filters) im.filter(f);
  im.preamp(file);
  eq_import_result& r = im.result();
  // A file the channel can take nothing from changes nothing: switching the
  // channel's sections off (or fitting them to a flat target) would leave
  // it with no EQ at all, and the report would name sections as switched
  // off by an import that never happens.
  const bool nothing = r.imported == 0;
  if (nothing)
    r.record = record;
  else
    im.finish(record);

  r.format = file.format;
  r.equaliser = file.equaliser;
  r.not_understood = file.not_understood;
  r.truncated = file.truncated;
  r.rate = rate;
  r.rate_source = file_rate.source;
  if (file_rate.source == eq_rate_source::file) r.rate_line = file.sample_rate_line;
  for (const eq_filter& f : file.filters)
    if (in_reference(f, rate)) ++r.target_filters;

  std::vector<double> view_freq(kEqPoints);
  for (int i = 0; i < kEqPoints; ++i) view_freq[static_cast<std::size_t>(i)] = grid_freq(i);
  if (nothing) {
    const std::vector<double> wanted = reference_response_db(file.filters, rate, view_freq);
    std::copy(wanted.begin(), wanted.end(), r.wanted_db.begin());
    channel_eq_db(r.record, ch, type, r.result_db.data());
    return std::move(r);
  }

  // What the file asks for: every filter that is on, whether or not the
  // channel could take it, and the preamp; what the channel makes: its
  // sections and, when the file has a preamp, the channel gain written for it.
  const std::vector<int> sections = model_sections(type);
  fit_problem p = channel_section_problem(r.record, type, ch, sections);
  p.freq_hz = fit_grid();
  p.target_db = reference_response_db(file.filters, rate, p.freq_hz);
  if (file.has_preamp) {
    for (double& v : p.target_db) v += file.preamp_db;
    p.offset_db = static_cast<double>(r.preamp.gain) / gain_units_per_db(type);
  }
  const fit_result fit = fit_sections(p);
  store_section_settings(&r.record, ch, sections, fit.settings);
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const fit_setting& v = fit.settings[k];
    r.sections.push_back({sections[k], v.freq, sections[k] < kPeqBands ? v.q : 0, v.gain});
  }
  r.fit_freq = p.freq_hz;
  r.max_deviation_db = fit.score.max_db;
  r.max_deviation_point = fit.score.max_point;
  r.max_deviation_freq = p.freq_hz[static_cast<std::size_t>(fit.score.max_point)];
  r.rms_deviation_db = fit.score.rms_db;
  r.start_max_deviation_db = fit.start_score.max_db;
  r.start_rms_deviation_db = fit.start_score.rms_db;

  const std::vector<double> wanted = reference_response_db(file.filters, rate, view_freq);
  std::copy(wanted.begin(), wanted.end(), r.wanted_db.begin());
  channel_eq_db(r.record, ch, type, r.result_db.data());
  return std::move(r);
}

}  // namespace norvia
