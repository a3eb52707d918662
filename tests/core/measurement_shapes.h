// Analog filters evaluated from their transfer functions, independent of
// the program's own filters: what synthetic measurements are made of and
// what a derived phase is held against.
#pragma once

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace norvia::test {

using cplx = std::complex<double>;

// A peaking filter: (s² + s·(A/Q)·w0 + w0²) / (s² + s/(A·Q)·w0 + w0²), A = 10^(dB/40).
inline cplx analog_bell(double f, double f0, double q, double gain_db) {
  const double a = std::pow(10.0, gain_db / 40);
  const cplx s(0, f / f0);
  return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}

// Second-order high-pass, Q 0.707 (Butterworth).
inline cplx analog_high_pass2(double f, double f0) {
  const cplx s(0, f / f0);
  return s * s / (s * s + s * std::numbers::sqrt2 + 1.0);
}

// Second-order low-pass, Q 0.707 (Butterworth).
inline cplx analog_low_pass2(double f, double f0) {
  const cplx s(0, f / f0);
  return 1.0 / (s * s + s * std::numbers::sqrt2 + 1.0);
}

inline double db_of(cplx h) { return 20 * std::log10(std::abs(h)); }

// `per_octave` frequencies from lo to hi on a log axis.
inline std::vector<double> log_axis(double lo, double hi, int per_octave) {
  std::vector<double> f;
  for (double v = lo; v <= hi * 1.0000001; v *= std::pow(2.0, 1.0 / per_octave)) f.push_back(v);
  return f;
}

// A measurement text as room-measurement programs export it: "*" comments,
// then "freq spl" (and "phase" when `phase` is given) per line.
template <typename Response>
std::string measurement_text(const std::vector<double>& freq, Response response, double level_db, bool phase) {
  std::string text = "* Measurement data measured by a synthetic microphone\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
  for (double f : freq) {
    const cplx h = response(f);
    char line[128];
    if (phase)
      std::snprintf(line, sizeof line, "%.4f %.4f %.4f\n", f, db_of(h) + level_db, std::arg(h) * 180 / std::numbers::pi);
    else
      std::snprintf(line, sizeof line, "%.4f %.4f\n", f, db_of(h) + level_db);
    text += line;
  }
  return text;
}

}  // namespace norvia::test
