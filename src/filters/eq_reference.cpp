/*
 * Turns peaking and shelving filters into second-order sections and sums their magnitude responses
 * in dB over a fixed frequency grid. The cosine and sine terms of the grid are computed once and
 * shared by all later calls, while the coefficients are built per filter. They are left unscaled,
 * because a common factor such as a0 cancels in the quotient of numerator and denominator. The
 * squared magnitudes are multiplied up in batches, and each batch is converted to dB and added to
 * the output.
 */
#include "filters/eq_reference.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "filters/calc_filters.h"
#include "filters/geometry.h"

namespace norvia {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// e^(-jw) and e^(-j2w) at the grid frequencies, at the reference rate.
struct reference_points {
  std::array<double, kEqPoints> c1, s1, c2, s2;
  reference_points() {
    for (int i = 0; i < kEqPoints; ++i) {
      const double w = kTwoPi * grid_freq(i) / kReferenceRate;
      c1[i] = std::cos(w), s1[i] = -std::sin(w);
      c2[i] = std::cos(2 * w), s2[i] = -std::sin(2 * w);
    }
  }
};

const reference_points& points() {
  // Built on the first call and only read afterwards, so the trigonometry for the grid is paid for
  // once.
  static const reference_points p;
  return p;
}

struct biquad {
  double b0, b1, b2, a0, a1, a2;
};

biquad peaking(double f0, double gain_db, double q) {
  // Divided by 40 and not 20 because the gain at f0 comes out as a squared: +6 dB gives a = 1.41
  // and a magnitude of 2.0.
  const double a = std::pow(10.0, gain_db / 40);
  const double w0 = kTwoPi * f0 / kReferenceRate;
  const double alpha = std::sin(w0) / (2 * q);
  const double c = std::cos(w0);
  return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
}

biquad shelf(const eq_filter& f) {
  const double a = std::pow(10.0, f.gain_db / 40);
  const double w0 = kTwoPi * f.fc / kReferenceRate;
  const double c = std::cos(w0);
  double alpha;
  if (f.has_q) {
    alpha = std::sin(w0) / (2 * f.q);
  } else {
    // A 6 dB slope gives s = 0.5. At 12 dB and above s is 1, the term with 1 / s vanishes and
    // alpha becomes sin(w0) / sqrt(2).
    const double s = f.has_slope ? std::min(f.slope_db / 12, 1.0) : 1.0;
    alpha = std::sin(w0) / 2 * std::sqrt((a + 1 / a) * (1 / s - 1) + 2);
  }
  const double k = 2 * std::sqrt(a) * alpha;
  if (f.type == eq_type::low_shelf) {
    return {a * ((a + 1) - (a - 1) * c + k), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - k),
            (a + 1) + (a - 1) * c + k,       -2 * ((a - 1) + (a + 1) * c),    (a + 1) + (a - 1) * c - k};
  }
  return {a * ((a + 1) + (a - 1) * c + k), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - k),
          (a + 1) - (a - 1) * c + k,       2 * ((a - 1) - (a + 1) * c),      (a + 1) - (a - 1) * c - k};
}

}  // namespace

void reference_db(const std::vector<eq_filter>& filters, double* out) {
  // |H|² of the filters multiplied per point, one logarithm per point for a
  // batch: a filter within ±60 dB changes the power by at most 10^6, so a
  // batch of 32 stays far inside the range of a double.
  constexpr int kBatch = 32;
  const reference_points& p = points();
  std::array<double, kEqPoints> power;
  power.fill(1.0);
  std::fill(out, out + kEqPoints, 0.0);
  int in_batch = 0;
  auto flush = [&] {
    for (int i = 0; i < kEqPoints; ++i) out[i] += 10 * std::log10(power[i]);
    power.fill(1.0);
    in_batch = 0;
  };
  for (const eq_filter& f : filters) {
    if (!f.on) continue;
    biquad q;
    if (f.type == eq_type::peaking)
      q = peaking(f.fc, f.gain_db, f.q);
    else if (f.type == eq_type::low_shelf || f.type == eq_type::high_shelf)
      q = shelf(f);
    else
      continue;
    for (int i = 0; i < kEqPoints; ++i) {
      const double nre = q.b0 + q.b1 * p.c1[i] + q.b2 * p.c2[i];
      const double nim = q.b1 * p.s1[i] + q.b2 * p.s2[i];
      const double dre = q.a0 + q.a1 * p.c1[i] + q.a2 * p.c2[i];
      const double dim = q.a1 * p.s1[i] + q.a2 * p.s2[i];
      power[i] *= (nre * nre + nim * nim) / (dre * dre + dim * dim);
    }
    if (++in_batch == kBatch) flush();
  }
  // Converts the remainder, e.g. the last 8 of 40 filters. With no usable filter the output stays
  // at 0 dB.
  if (in_batch > 0) flush();
}

}  // namespace norvia
