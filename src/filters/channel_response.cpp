#include "filters/channel_response.h"

#include <cmath>
#include <numbers>

#include "filters/response_grid.h"

namespace norvia {

namespace {

constexpr unsigned bit(int section) { return 1u << section; }

bool has(unsigned mask, int section) { return (mask & bit(section)) != 0; }

biquad_coefficients section_coefficients(const channel_block& c, int section) {
  switch (section) {
    case kResponseHighPass: return high_pass_coefficients(c.xo[0]);
    case kResponseLowPass: return low_pass_coefficients(c.xo[1]);
    case kResponseLowShelf: return low_shelf_coefficients(c.shelf[0]);
    case kResponseHighShelf: return high_shelf_coefficients(c.shelf[1]);
    default: return band_coefficients(c.peq[section - kResponseBand1]);
  }
}

// The dB values of the sections in `order` added up in that order (the first
// taken as it is), and the mask of those sections.
template <std::size_t N>
unsigned add_db(const channel_response& r, const std::array<int, N>& order, std::size_t count,
                response_curve_values* out) {
  unsigned mask = 0;
  out->db.assign(kGridPoints, 0.0);
  for (std::size_t k = 0; k < count; ++k) {
    mask |= bit(order[k]);
    const std::vector<double>& db = r.section[static_cast<std::size_t>(order[k])].db;
    if (k == 0) {
      out->db = db;
    } else {
      for (std::size_t i = 0; i < kGridPoints; ++i) out->db[i] += db[i];
    }
  }
  return mask;
}

// a × b written out: the values are finite, so the library's care for
// infinities and NaN (which makes std::complex's product several times
// slower) is not needed here.
inline std::complex<double> times(std::complex<double> a, std::complex<double> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The complex product of the sections in `mask`.
void multiply(const channel_response& r, unsigned mask, response_curve_values* out) {
  out->h.assign(kGridPoints, std::complex<double>(1, 0));
  for (int s = 0; s < kResponseSections; ++s) {
    if (!has(mask, s)) continue;
    const biquad_coefficients& c = r.section[static_cast<std::size_t>(s)].coefficients;
    for (std::size_t i = 0; i < kGridPoints; ++i) out->h[i] = times(out->h[i], section_value(c, static_cast<int>(i)));
  }
}

void build_crossover(channel_response* r, const preset_record& rec) {
  const bool lp_on = rec.channel[r->channel].xo[1].type != 0;
  std::array<int, 2> order{};
  std::size_t n = 0;
  if (r->model == kQSB61 && r->channel == 0) {
    // The Sub channel has no high-pass; without its low-pass the view is empty.
    r->crossover_shown = lp_on;
    if (lp_on) order[n++] = kResponseLowPass;
  } else {
    r->crossover_shown = true;
    order[n++] = kResponseHighPass;
    if (lp_on) order[n++] = kResponseLowPass;
  }
  r->crossover_sections = add_db(*r, order, n, &r->crossover);
}

void build_eq(channel_response* r, const preset_record& rec) {
  const channel_block& c = rec.channel[r->channel];
  const bool high_shelf_on = c.shelf[1].gain != 0;
  const bool dyn = bass_dyn_on(rec, r->model, r->channel);
  std::array<int, kPeqBands + 2> order{};
  std::size_t n = 0;
  r->bass_dyn.db.clear();
  r->bass_dyn_sections = 0;
  if (r->model == kQSB61) {
    // Only bands 1 and 2 and the high shelf exist on the bass system.
    order[n++] = band_section(0);
    if (high_shelf_on || !dyn) order[n++] = band_section(1);
    if (high_shelf_on) order[n++] = kResponseHighShelf;
    if (dyn && !high_shelf_on) {
      // "Bass Dyn." acts on band 2: the main curve shows band 1, the
      // dynamic curve the full static response.
      const std::array<int, 2> full{band_section(0), band_section(1)};
      r->bass_dyn_sections = add_db(*r, full, full.size(), &r->bass_dyn);
    }
  } else {
    // The eight bands always count (a band with gain 0 is flat); a shelf
    // only while it is on.
    if (c.shelf[0].gain != 0) order[n++] = kResponseLowShelf;
    for (int b = 0; b < kPeqBands; ++b) order[n++] = band_section(b);
    if (high_shelf_on) order[n++] = kResponseHighShelf;
  }
  r->eq_sections = add_db(*r, order, n, &r->eq);
  // With the high shelf on, "Bass Dyn." has nothing to add to the main curve.
  if (dyn && high_shelf_on) {
    r->bass_dyn.db = r->eq.db;
    r->bass_dyn_sections = r->eq_sections;
  }
}

void build_level(channel_response* r, const preset_record& rec) {
  const channel_block& c = rec.channel[r->channel];
  channel_level& l = r->level;
  l.inputs = {c.gain, c.phase, c.delay, c.sysdelay};
  // The QSB61 stores whole dB, the amplifiers tenths.
  l.gain_db = r->model == kQSB61 ? c.gain : c.gain / 10.0;
  l.inverted = c.phase != 0;
  l.delay_s = (c.delay + c.sysdelay) / 100.0 / kSpeedOfSound;
}

// gain × polarity × e^(−j2πfτ) at every grid point.
void build_level_factor(channel_level* l) {
  const double amplitude = std::pow(10.0, l->gain_db / 20);
  const double polarity = l->inverted ? std::numbers::pi : 0.0;
  if (l->delay_s == 0) {
    l->factor.assign(kGridPoints, std::polar(amplitude, polarity));
    return;
  }
  l->factor.resize(kGridPoints);
  const response_grid_table& grid = response_grid();
  for (std::size_t i = 0; i < kGridPoints; ++i)
    l->factor[i] = std::polar(amplitude, polarity - 2 * std::numbers::pi * grid[i].freq * l->delay_s);
}

}  // namespace

bool bass_dyn_on(const preset_record& r, int model, int ch) {
  return model == kQSB61 && ch == 0 && r.dyn_ratio != kDynEqOff;
}

channel_response compute_channel_response(const preset_record& r, int model, int ch) {
  channel_response resp = compute_channel_magnitudes(r, model, ch);
  update_products(&resp);
  return resp;
}

channel_response compute_channel_magnitudes(const preset_record& r, int model, int ch) {
  channel_response resp;
  resp.model = model;
  resp.channel = ch < 0 || ch >= kChannels ? 0 : ch;
  const channel_block& c = r.channel[resp.channel];
  for (int s = 0; s < kResponseSections; ++s)
    evaluate_section(section_coefficients(c, s), &resp.section[static_cast<std::size_t>(s)]);
  build_crossover(&resp, r);
  build_eq(&resp, r);
  build_level(&resp, r);
  return resp;
}

void update_section(channel_response* resp, const preset_record& r, int section) {
  if (section < 0 || section >= kResponseSections) return;
  evaluate_section(section_coefficients(r.channel[resp->channel], section),
                   &resp->section[static_cast<std::size_t>(section)]);
  if (section == kResponseHighPass || section == kResponseLowPass)
    build_crossover(resp, r);
  else
    build_eq(resp, r);
  resp->products_current = false;
}

void update_products(channel_response* resp) {
  build_level_factor(&resp->level);
  multiply(*resp, resp->crossover_sections, &resp->crossover);
  multiply(*resp, resp->eq_sections, &resp->eq);
  if (resp->bass_dyn_sections != 0)
    multiply(*resp, resp->bass_dyn_sections, &resp->bass_dyn);
  else
    resp->bass_dyn.h.clear();
  resp->whole.resize(kGridPoints);
  for (std::size_t i = 0; i < kGridPoints; ++i)
    resp->whole[i] = times(times(resp->level.factor[i], resp->crossover.h[i]), resp->eq.h[i]);
  resp->products_current = true;
}

void update_level(channel_response* resp, const preset_record& r) {
  build_level(resp, r);
  update_products(resp);
}

bool level_current(const channel_response& resp, const preset_record& r) {
  const channel_block& c = r.channel[resp.channel];
  return resp.level.inputs == std::array<int, 4>{c.gain, c.phase, c.delay, c.sysdelay};
}

double phase_deg(std::complex<double> h) {
  const double deg = std::arg(h) * 180 / std::numbers::pi;
  return deg <= -180 ? deg + 360 : deg;
}

double whole_group_delay_s(const channel_response& resp, int i) {
  double samples = 0;
  for (int s = 0; s < kResponseSections; ++s)
    if (has(resp.crossover_sections | resp.eq_sections, s))
      samples += group_delay_samples(resp.section[static_cast<std::size_t>(s)].coefficients, i);
  return samples / kSampleRate + resp.level.delay_s;
}

double whole_db(const channel_response& resp, int i) {
  const auto k = static_cast<std::size_t>(i);
  const double xo = resp.crossover_shown ? resp.crossover.db[k] : 0.0;
  return xo + resp.eq.db[k] + resp.level.gain_db;
}

}  // namespace norvia
