#include "filters/calc_filters.h"

#include <cmath>

#include "filters/response_grid.h"

namespace norvia {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Tuning coefficient of the state-variable structure, 2 sin(π f / fs).
double tuning(double f) { return std::sin((f / kSampleRate) * kPi) * 2; }
// Damping 1/Q from a Q field in tenths.
double damping(double q) { return 1 / (q / 10); }
// Linear gain of a gain field in tenths of a dB.
double linear_gain(double g) { return std::pow(10.0, g / 200); }

// 20 log10 |H| through |H|² = |N|² / |D|² and 20 log10 |H| = 10 log10(2) ·
// log2 |H|²: one logarithm and no square root per point, which keeps a
// handle drag smooth.
constexpr double kDbPerLog2OfPower = 3.0102999566398119521;  // 10 log10(2)

double power_db(double nre, double nim, double dre, double dim) {
  return kDbPerLog2OfPower * std::log2((nre * nre + nim * nim) / (dre * dre + dim * dim));
}

// The denominator 1 − (2 − k² − d·k) z^−1 − (d·k − 1) z^−2 shared by the
// crossover and the bells.
void svf_denominator(double k, double d, biquad_coefficients* c) {
  c->a1 = -(2 - k * k - d * k);
  c->a2 = -(d * k - 1);
}

// Frequency and Q of a crossover section: TYPE 2 uses the second pair.
void xo_params(const xo_section& x, double* f, double* q) {
  const int pair = x.type == 2 ? 1 : 0;
  *f = x.freq[pair];
  *q = x.q[pair];
}

// Pole/zero coefficient of a shelf at frequency f.
double shelf_pole(double f) {
  const double w = f / kSampleRate * kTwoPi;
  const double s = std::sin(w / 2);
  const double c = std::cos(w / 2);
  return (s - c) / (s + c);
}

}  // namespace

biquad_coefficients high_pass_coefficients(const xo_section& s) {
  double f, q;
  xo_params(s, &f, &q);
  biquad_coefficients c;
  svf_denominator(tuning(f), damping(q), &c);
  // N(z) = 1 − 2 z^−1 + z^−2
  c.b0 = 1;
  c.b1 = -2;
  c.b2 = 1;
  c.power = s.type == 2 ? 2 : 1;
  return c;
}

biquad_coefficients low_pass_coefficients(const xo_section& s) {
  double f, q;
  xo_params(s, &f, &q);
  const double k = tuning(f);
  biquad_coefficients c;
  svf_denominator(k, damping(q), &c);
  // N(z) = k² z^−1
  c.b0 = 0;
  c.b1 = k * k;
  c.b2 = 0;
  c.power = s.type == 2 ? 2 : 1;
  return c;
}

biquad_coefficients band_coefficients(const peq_band& b) { return band_coefficients(b.freq, b.q, b.gain); }

biquad_coefficients band_coefficients(double freq, double q_tenths, double gain_tenths) {
  const double k = tuning(freq);
  const double d = damping(q_tenths);
  const double a = linear_gain(gain_tenths);
  biquad_coefficients c;
  svf_denominator(k, d, &c);
  // N(z) = 1 + (k² − 2 + A·d·k) z^−1 + (1 − A·d·k) z^−2
  c.b0 = 1;
  c.b1 = k * k - 2 + a * d * k;
  c.b2 = 1 - a * d * k;
  return c;
}

biquad_coefficients low_shelf_coefficients(const shelf_section& s) { return low_shelf_coefficients(s.freq, s.gain); }

biquad_coefficients low_shelf_coefficients(double freq, double gain_tenths) {
  const double a = linear_gain(gain_tenths);
  const double p = shelf_pole(freq);
  biquad_coefficients c;
  c.b0 = (1 - p + a * (1 + p)) / 2;
  c.b1 = (a * (1 + p) + p - 1) / 2;
  c.a1 = p;
  return c;
}

biquad_coefficients high_shelf_coefficients(const shelf_section& s) { return high_shelf_coefficients(s.freq, s.gain); }

biquad_coefficients high_shelf_coefficients(double freq, double gain_tenths) {
  const double a = linear_gain(gain_tenths);
  const double p = shelf_pole(freq);
  biquad_coefficients c;
  c.b0 = (1 + p + a * (1 - p)) / 2;
  c.b1 = (1 + p - a * (1 - p)) / 2;
  c.a1 = p;
  return c;
}

void evaluate_section(const biquad_coefficients& c, section_curve* out) {
  out->coefficients = c;
  out->db.resize(kGridPoints);
  const response_grid_table& grid = response_grid();
  const double scale = c.power == 2 ? 2.0 : 1.0;
  for (int i = 0; i < kGridPoints; ++i) {
    const grid_point& g = grid[static_cast<std::size_t>(i)];
    const double nre = c.b0 + c.b1 * g.z1.re + c.b2 * g.z2.re;
    const double nim = c.b1 * g.z1.im + c.b2 * g.z2.im;
    const double dre = 1 + c.a1 * g.z1.re + c.a2 * g.z2.re;
    const double dim = c.a1 * g.z1.im + c.a2 * g.z2.im;
    out->db[static_cast<std::size_t>(i)] = scale * power_db(nre, nim, dre, dim);
  }
}

std::complex<double> section_value(const biquad_coefficients& c, int i) {
  const grid_point& g = response_grid()[static_cast<std::size_t>(i)];
  const double nre = c.b0 + c.b1 * g.z1.re + c.b2 * g.z2.re;
  const double nim = c.b1 * g.z1.im + c.b2 * g.z2.im;
  const double dre = 1 + c.a1 * g.z1.re + c.a2 * g.z2.re;
  const double dim = c.a1 * g.z1.im + c.a2 * g.z2.im;
  // N / D as N · conj(D) / |D|².
  const double inv = 1 / (dre * dre + dim * dim);
  const double re = (nre * dre + nim * dim) * inv;
  const double im = (nim * dre - nre * dim) * inv;
  if (c.power == 2) return {re * re - im * im, 2 * re * im};
  return {re, im};
}

section_curve section_response(const biquad_coefficients& c) {
  section_curve s;
  evaluate_section(c, &s);
  return s;
}

double group_delay_samples(const biquad_coefficients& c, int i) {
  if (i < 0 || i >= kGridPoints) return 0.0;
  const grid_point& g = response_grid()[static_cast<std::size_t>(i)];
  const std::complex<double> z1(g.z1.re, g.z1.im);
  const std::complex<double> z2(g.z2.re, g.z2.im);
  // For P(z) = Σ p_k z^-k the delay of its phase is Re(Σ k p_k z^-k / P).
  const std::complex<double> n = c.b0 + c.b1 * z1 + c.b2 * z2;
  const std::complex<double> dn = c.b1 * z1 + 2.0 * c.b2 * z2;
  const std::complex<double> d = 1.0 + c.a1 * z1 + c.a2 * z2;
  const std::complex<double> dd = c.a1 * z1 + 2.0 * c.a2 * z2;
  return c.power * (std::real(dn / n) - std::real(dd / d));
}

void channel_eq_db(const preset_record& r, int ch, int model, double* out) {
  for (int i = 0; i < kEqPoints; ++i) out[i] = 0.0;
  if (ch < 0 || ch >= kChannels) return;
  const channel_block& c = r.channel[ch];
  section_curve section;
  auto add = [&](const biquad_coefficients& k) {
    evaluate_section(k, &section);
    for (int i = 0; i < kEqPoints; ++i) out[i] += section.db[static_cast<std::size_t>(i)];
  };
  // A section with gain 0 is off; it adds nothing to the sum.
  const bool qsb = model == kQSB61;
  if (!qsb && c.shelf[0].gain != 0) add(low_shelf_coefficients(c.shelf[0]));
  for (int b = 0; b < (qsb ? 2 : kPeqBands); ++b)
    if (c.peq[b].gain != 0) add(band_coefficients(c.peq[b]));
  if (c.shelf[1].gain != 0) add(high_shelf_coefficients(c.shelf[1]));
}

}  // namespace norvia
