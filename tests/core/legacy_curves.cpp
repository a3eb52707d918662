// The response computation as the editor had it when curves lived in
// global magnitude arrays, kept here only to check that the complex
// responses give the same magnitudes. Nothing in the product uses it.
#include "legacy_curves.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "filters/geometry.h"
#include "filters/preset_curves.h"

namespace norvia::legacy {

using norvia::grid_freq;
using norvia::db_to_row;
using norvia::row_to_db;


complex zf1[kGridPoints];
complex zf2[kGridPoints];

double legacy_db_hp[kChannels][kXoArraySize];
double legacy_db_lp[kChannels][kXoArraySize];
double legacy_db_eq1[kChannels][kGridPoints];
double legacy_db_eq2[kChannels][kGridPoints];
double legacy_db_eq3[kChannels][kGridPoints];
double legacy_db_eq4[kChannels][kGridPoints];
double legacy_db_eq5[kChannels][kGridPoints];
double legacy_db_eq6[kChannels][kGridPoints];
double legacy_db_eq7[kChannels][kGridPoints];
double legacy_db_eq8[kChannels][kGridPoints];
double legacy_db_eq_lowshelf[kChannels][kGridPoints];
double legacy_db_eq_highshelf[kChannels][kGridPoints];
double legacy_db_eq_sum[kChannels][kGridPoints];
double legacy_db_eq_bd[kEqPoints];

namespace {

constexpr double kSampleRate = 96000.0;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

double (*const kBandArrays[kPeqBands])[kGridPoints] = {
    legacy_db_eq1, legacy_db_eq2, legacy_db_eq3, legacy_db_eq4,
    legacy_db_eq5, legacy_db_eq6, legacy_db_eq7, legacy_db_eq8,
};

bool valid_channel(std::uint16_t ch) { return ch < kChannels; }

// Tuning coefficient of the state-variable structure, 2 sin(π f / fs).
double tuning(double f) { return std::sin((f / kSampleRate) * kPi) * 2; }
// Damping 1/Q from a Q field in tenths.
double damping(double q) { return 1 / (q / 10); }
// Linear gain of a gain field in tenths of a dB.
double linear_gain(double g) { return std::pow(10.0, g / 200); }

// The sections are evaluated through |H|² = |N|² / |D|² and
// 20 log10 |H| = 10 log10(2) · log2 |H|²: no complex division, square root or
// log10 per point, which keeps a handle drag smooth. The result equals
// 20 · log10(mod(N / D)) far below a billionth of a dB.
constexpr double kDbPerLog2OfPower = 3.0102999566398119521;  // 10 log10(2)

double power_db(double nre, double nim, double dre, double dim) {
  return kDbPerLog2OfPower * std::log2((nre * nre + nim * nim) / (dre * dre + dim * dim));
}

// The denominator D(z) = 1 − (2 − k² − d·k) z^−1 − (d·k − 1) z^−2 shared by
// the crossover and bell sections, as its two coefficients.
struct svf_denominator {
  double a1;  // 2 − k² − d·k
  double a2;  // d·k − 1
  svf_denominator(double k, double d) : a1(2 - k * k - d * k), a2(d * k - 1) {}

  double re(int i) const { return 1 - a1 * zf1[i].re - a2 * zf2[i].re; }
  double im(int i) const { return -(a1 * zf1[i].im) - a2 * zf2[i].im; }
};

// Frequency and Q of a crossover section: type 2 uses the second pair.
void xo_params(const xo_section& x, double* f, double* q) {
  const int pair = x.type == 2 ? 1 : 0;
  *f = x.freq[pair];
  *q = x.q[pair];
}

// Evaluates H = N / D on points 0, 4, ..., 812 and stores each value at its
// index and the next even one. Squaring H doubles its dB value.
template <typename Numerator>
void store_xo(double* out, const svf_denominator& den, std::uint16_t squared, Numerator numerator) {
  const double scale = squared ? 2.0 : 1.0;
  for (int i = 0; i <= kXoLastPoint; i += 4) {
    double nre, nim;
    numerator(i, &nre, &nim);
    const double g = scale * power_db(nre, nim, den.re(i), den.im(i));
    out[i] = g;
    out[i + 2] = g;
  }
}

// First-order bilinear shelf H = (b0 + b1 z^−1) / (1 + p z^−1).
void store_shelf(double* out, double b0, double b1, double p) {
  for (int i = 0; i < kEqPoints; ++i) {
    const complex z = zf1[i];
    out[i] = power_db(b0 + b1 * z.re, b1 * z.im, 1 + p * z.re, p * z.im);
  }
}

// Pole/zero coefficient of a shelf at frequency f.
double shelf_pole(double f) {
  const double w = f / kSampleRate * kTwoPi;
  const double s = std::sin(w / 2);
  const double c = std::cos(w / 2);
  return (s - c) / (s + c);
}

}  // namespace

void peq_band_db(const peq_band& b, double* out) {
  const double k = tuning(b.freq);
  const double d = damping(b.q);
  const double a = linear_gain(b.gain);
  const svf_denominator den(k, d);
  // N(z) = 1 + (k² − 2 + A·d·k) z^−1 + (1 − A·d·k) z^−2
  const double n1 = k * k - 2 + a * d * k;
  const double n2 = 1 - a * d * k;
  for (int i = 0; i < kEqPoints; ++i) {
    const double nre = 1 + n1 * zf1[i].re + n2 * zf2[i].re;
    const double nim = n1 * zf1[i].im + n2 * zf2[i].im;
    out[i] = power_db(nre, nim, den.re(i), den.im(i));
  }
}

void low_shelf_db(const shelf_section& s, double* out) {
  const double a = linear_gain(s.gain);
  const double p = shelf_pole(s.freq);
  // Gain A at 0 Hz, 1 at fs/2.
  const double b0 = (1 - p + a * (1 + p)) / 2;
  const double b1 = (a * (1 + p) + p - 1) / 2;
  store_shelf(out, b0, b1, p);
}

void high_shelf_db(const shelf_section& s, double* out) {
  const double a = linear_gain(s.gain);
  const double p = shelf_pole(s.freq);
  // Gain 1 at 0 Hz, A at fs/2.
  const double b0 = (1 + p + a * (1 - p)) / 2;
  const double b1 = (1 + p - a * (1 - p)) / 2;
  store_shelf(out, b0, b1, p);
}

double* legacy_db_eq_band(int band, int ch) {
  if (band < 0 || band >= kPeqBands || ch < 0 || ch >= kChannels) return nullptr;
  return kBandArrays[band][ch];
}

void Calc_Filters_Init() {
  for (int i = 0; i < kGridPoints; ++i) {
    const double f = grid_freq(i);
    const double w = f / kSampleRate * kTwoPi;
    zf1[i] = complex{std::cos(-w), std::sin(-w)};
    zf2[i] = complex{std::cos(-2 * w), std::sin(-2 * w)};
  }
}

void Calc_HighPass(const preset_record& r, std::uint16_t ch, std::uint16_t squared) {
  if (!valid_channel(ch)) return;
  double f, q;
  xo_params(r.channel[ch].xo[0], &f, &q);
  const svf_denominator den(tuning(f), damping(q));
  // N(z) = 1 − 2 z^−1 + z^−2
  store_xo(legacy_db_hp[ch], den, squared, [](int i, double* re, double* im) {
    *re = 1 - 2 * zf1[i].re + zf2[i].re;
    *im = -2 * zf1[i].im + zf2[i].im;
  });
}


void Calc_LowPass(const preset_record& r, std::uint16_t ch, std::uint16_t squared) {
  if (!valid_channel(ch)) return;
  double f, q;
  xo_params(r.channel[ch].xo[1], &f, &q);
  const double k = tuning(f);
  const svf_denominator den(k, damping(q));
  const double kk = k * k;
  // N(z) = k² z^−1
  store_xo(legacy_db_lp[ch], den, squared, [kk](int i, double* re, double* im) {
    *re = kk * zf1[i].re;
    *im = kk * zf1[i].im;
  });
}


void Calc_Peq(const preset_record& r, std::uint16_t ch, std::uint16_t band, int model) {
  if (!valid_channel(ch)) return;
  if (band < kPeqBands) peq_band_db(r.channel[ch].peq[band], kBandArrays[band][ch]);
  Sum_Filters(r, ch, model);
}


void Calc_LowShelf(const preset_record& r, std::uint16_t ch, int model) {
  if (!valid_channel(ch)) return;
  low_shelf_db(r.channel[ch].shelf[0], legacy_db_eq_lowshelf[ch]);
  Sum_Filters(r, ch, model);
}


void Calc_HighShelf(const preset_record& r, std::uint16_t ch, int model) {
  if (!valid_channel(ch)) return;
  high_shelf_db(r.channel[ch].shelf[1], legacy_db_eq_highshelf[ch]);
  Sum_Filters(r, ch, model);
}


void Sum_Filters(const preset_record& r, std::uint16_t ch, int model) {
  if (!valid_channel(ch)) return;
  const channel_block& c = r.channel[ch];
  double* sum = legacy_db_eq_sum[ch];
  const double* e1 = legacy_db_eq1[ch];
  const double* e2 = legacy_db_eq2[ch];
  const double* hs = legacy_db_eq_highshelf[ch];
  const bool high_shelf_on = c.shelf[1].gain != 0;

  if (model == kQSB61) {
    // Only bands 1 and 2 and the high shelf exist on the bass system.
    if (high_shelf_on) {
      for (int i = 0; i < kEqPoints; ++i) sum[i] = db_to_row(e1[i] + e2[i] + hs[i]);
    } else if (ch == 0 && r.dyn_ratio != kDynEqOff) {
      // "Bass Dyn." acts on band 2: the main curve shows band 1, the dynamic
      // curve the full static response.
      for (int i = 0; i < kEqPoints; ++i) {
        sum[i] = db_to_row(e1[i]);
        legacy_db_eq_bd[i] = db_to_row(e1[i] + e2[i]);
      }
    } else {
      for (int i = 0; i < kEqPoints; ++i) sum[i] = db_to_row(e1[i] + e2[i]);
    }
    return;
  }

  const double* ls = legacy_db_eq_lowshelf[ch];
  const bool low_shelf_on = c.shelf[0].gain != 0;
  const double* e[kPeqBands];
  for (int b = 0; b < kPeqBands; ++b) e[b] = kBandArrays[b][ch];
  for (int i = 0; i < kEqPoints; ++i) {
    double s = low_shelf_on ? ls[i] : 0.0;
    s += e[0][i];
    s += e[1][i];
    s += e[2][i];
    s += e[3][i];
    s += e[4][i];
    s += e[5][i];
    s += e[6][i];
    s += e[7][i];
    if (high_shelf_on) s += hs[i];
    sum[i] = db_to_row(s);
  }
}





namespace {


int model_channels(int type) { return valid_device_type(type) ? type : 0; }

// Linkwitz-Riley (TYPE 2) is the squared section.
std::uint16_t squared_for(const xo_section& s) { return s.type == 2 ? 1 : 0; }

}  // namespace


void compute_open_curves(const preset_record& r, int type) {
  preset_record n = r;
  normalise_on_open(&n, type);
  for (int c = 0; c < model_channels(type); ++c) {
    const auto ch = static_cast<std::uint16_t>(c);
    const channel_block& block = n.channel[c];

    // Crossover page: the high-pass for every type, the low-pass only when on.
    Calc_HighPass(n, ch, squared_for(block.xo[0]));
    if (block.xo[1].type != 0) Calc_LowPass(n, ch, squared_for(block.xo[1]));

    // Parametric EQ page.
    if (type == kQSB61) {
      Calc_HighShelf(n, ch, kQSB61);
      Calc_Peq(n, ch, 0, kQSB61);
      Calc_Peq(n, ch, 1, kQSB61);
    } else {
      if (block.shelf[0].gain != 0) Calc_LowShelf(n, ch, type);
      if (block.shelf[1].gain != 0) Calc_HighShelf(n, ch, type);
      for (std::uint16_t b = 0; b < kPeqBands; ++b) Calc_Peq(n, ch, b, type);
    }
  }
}

bool xo_curve_db(const preset_record& r, int type, int ch, int x, double* db) {
  if (ch < 0 || ch >= model_channels(type) || x < 0 || x > kXoLastPoint) return false;
  const int i = x & ~1;  // only even indices hold values
  const bool lp_on = r.channel[ch].xo[1].type != 0;
  if (type == kQSB61 && ch == 0) {
    if (!lp_on) return false;
    *db = legacy_db_lp[0][i];
    return true;
  }
  *db = lp_on ? legacy_db_hp[ch][i] + legacy_db_lp[ch][i] : legacy_db_hp[ch][i];
  return true;
}

double eq_curve_db(int ch, int x) {
  if (ch < 0 || ch >= kChannels || x < 0 || x >= kEqPoints) return std::numeric_limits<double>::quiet_NaN();
  return row_to_db(legacy_db_eq_sum[ch][x]);
}


}  // namespace norvia::legacy
