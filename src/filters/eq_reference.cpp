/*
 * Turns parsed filters into second-order sections and adds up their magnitude responses in dB.
 * reference_response_db skips whatever in_reference rejects, builds one biquad for each remaining
 * filter with peaking or shelf, and evaluates it on the unit circle at the requested frequencies.
 * The coefficients stay unnormalised, because the ratio of numerator to denominator makes dividing
 * by a0 unnecessary.
 */
#include "filters/eq_reference.h"

#include <algorithm>
#include <cmath>

namespace norvia {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct biquad {
  double b0, b1, b2, a0, a1, a2;
};

biquad peaking(double f0, double gain_db, double q, double rate) {
  // The square root of the linear gain: at f0 the section's ratio is a * a, so +6 dB gives a of
  // about 1.41 and a peak of about 2.
  const double a = std::pow(10.0, gain_db / 40);
  const double w0 = kTwoPi * f0 / rate;
  const double alpha = std::sin(w0) / (2 * q);
  const double c = std::cos(w0);
  return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
}

double shelf_centre(const eq_filter& f) {
  if (!f.corner) return f.fc;
  // For 12 dB, r is about 1.41: a low shelf with its corner at 100 Hz is centred near 141 Hz.
  const double r = std::pow(10.0, std::fabs(f.gain_db) / 80);
  return f.type == eq_type::low_shelf ? f.fc * r : f.fc / r;
}

biquad shelf(const eq_filter& f, double rate) {
  const double a = std::pow(10.0, f.gain_db / 40);
  // in_reference checks only fc, and the corner shift can carry a low shelf's centre past half the
  // rate. Beyond pi the sine, and with it alpha, would turn negative.
  const double w0 = std::min(kTwoPi * shelf_centre(f) / rate, kTwoPi / 2);
  const double c = std::cos(w0);
  double alpha;
  if (f.has_q) {
    alpha = std::sin(w0) / (2 * f.q);
  } else {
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

bool in_reference(const eq_filter& f, double rate) {
  const bool kind = f.type == eq_type::peaking || f.type == eq_type::low_shelf || f.type == eq_type::high_shelf;
  return f.on && kind && f.fc > 0 && f.fc < rate / 2;
}

std::vector<double> reference_response_db(const std::vector<eq_filter>& filters, double rate,
                                          const std::vector<double>& freq_hz) {
  std::vector<double> out(freq_hz.size(), 0.0);
  for (const eq_filter& f : filters) {
    if (!in_reference(f, rate)) continue;
    const biquad q = f.type == eq_type::peaking ? peaking(f.fc, f.gain_db, f.q, rate) : shelf(f, rate);
    for (std::size_t i = 0; i < freq_hz.size(); ++i) {
      const double w = kTwoPi * freq_hz[i] / rate;
      // The sines are negated because the delays are powers of e^(-jw).
      const double c1 = std::cos(w), s1 = -std::sin(w), c2 = std::cos(2 * w), s2 = -std::sin(2 * w);
      const double nre = q.b0 + q.b1 * c1 + q.b2 * c2;
      const double nim = q.b1 * s1 + q.b2 * s2;
      const double dre = q.a0 + q.a1 * c1 + q.a2 * c2;
      const double dim = q.a1 * s1 + q.a2 * s2;
      out[i] += 10 * std::log10((nre * nre + nim * nim) / (dre * dre + dim * dim));
    }
  }
  return out;
}

}  // namespace norvia
