#include "filters/measurement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace norvia {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;
const double kStep = std::log(2.0) / kMeasurementPointsPerOctave;  // grid step in ln f
// The slope (in ln|H| per ln f) continued beyond the grid is held to that
// of a fourth-order filter: a noisy end must not bend the whole phase.
constexpr double kMaxEndSlope = 4;
constexpr double kNepersPerDb = 0.11512925464970229;  // ln(10) / 20

// G(x) = ∫₀ˣ ln coth(u/2) du for x ≥ 0, rising to π²/4. Near 0 from the
// expansion of ln coth(u/2) = −ln(u/2) + u²/12 − 7u⁴/1440 + …; further out
// from ∫ₓ^∞ ln coth(u/2) du = 2 Σ_(k odd) e^(−kx)/k².
double kernel_integral(double x) {
  if (x <= 0) return 0;
  if (x < 0.2) return x * (1 - std::log(x / 2)) + x * x * x / 36 - 7 * std::pow(x, 5) / 7200;
  double tail = 0;
  for (int k = 1; k < 100000; k += 2) {
    const double term = std::exp(-k * x) / (static_cast<double>(k) * k);
    tail += term;
    if (term < 1e-18) break;
  }
  return kPi * kPi / 4 - 2 * tail;
}

// The odd continuation H(x) = sign(x) G(|x|).
double kernel_signed(double x) { return x < 0 ? -kernel_integral(-x) : kernel_integral(x); }

// The mean slope of `a` per unit of ln f over the first or last third of an
// octave of a grid with step h, held to kMaxEndSlope.
double end_slope(const std::vector<double>& a, double h, bool low) {
  const int n = static_cast<int>(a.size());
  const int steps = std::clamp(static_cast<int>(std::lround(std::log(2.0) / 3 / h)), 1, n - 1);
  const double s = low ? (a[static_cast<std::size_t>(steps)] - a[0]) / steps
                       : (a[static_cast<std::size_t>(n - 1)] - a[static_cast<std::size_t>(n - 1 - steps)]) / steps;
  return std::clamp(s / h, -kMaxEndSlope, kMaxEndSlope);
}

std::vector<double> unwrapped_rad(const std::vector<double>& deg) {
  std::vector<double> r(deg.size());
  double offset = 0;
  for (std::size_t i = 0; i < deg.size(); ++i) {
    const double v = deg[i] * kPi / 180;
    if (i > 0) {
      const double jump = v + offset - r[i - 1];
      offset -= 2 * kPi * std::round(jump / (2 * kPi));
    }
    r[i] = v + offset;
  }
  return r;
}


}  // namespace

std::vector<double> minimum_phase_rad(const std::vector<double>& log_grid_freq, const std::vector<double>& db) {
  const int n = static_cast<int>(db.size());
  std::vector<double> phase(static_cast<std::size_t>(n), 0.0);
  if (n < 2 || log_grid_freq.size() != db.size()) return phase;
  const double h = std::log(log_grid_freq[1] / log_grid_freq[0]);
  std::vector<double> a(db.size());
  for (std::size_t i = 0; i < db.size(); ++i) a[i] = db[i] * kNepersPerDb;
  // ln|H| is linear between grid points: cell k, from point k to k+1, has
  // slope s_k. The phase at point i is (1/π) Σ s_k ∫_cell ln coth(|u−u_i|/2) du,
  // and the integral over a cell depends only on its distance from i.
  std::vector<double> slope(static_cast<std::size_t>(n - 1));
  for (int k = 0; k + 1 < n; ++k) slope[static_cast<std::size_t>(k)] = (a[static_cast<std::size_t>(k + 1)] - a[static_cast<std::size_t>(k)]) / h;
  std::vector<double> edge(static_cast<std::size_t>(2 * n + 1));  // H(d·h), d = −n..n
  for (int d = -n; d <= n; ++d) edge[static_cast<std::size_t>(d + n)] = kernel_signed(d * h);
  const double low_slope = end_slope(a, h, true);
  const double high_slope = end_slope(a, h, false);
  const double quarter = kPi * kPi / 4;
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = 0; k + 1 < n; ++k)
      sum += slope[static_cast<std::size_t>(k)] *
             (edge[static_cast<std::size_t>(k + 1 - i + n)] - edge[static_cast<std::size_t>(k - i + n)]);
    sum += low_slope * (edge[static_cast<std::size_t>(-i + n)] + quarter);
    sum += high_slope * (quarter - edge[static_cast<std::size_t>(n - 1 - i + n)]);
    phase[static_cast<std::size_t>(i)] = sum / kPi;
  }
  return phase;
}

measurement make_measurement(const measurement_points& p) {
  measurement m;
  m.points_read = p.freq.size();
  if (p.freq.empty()) return m;
  const double lo = p.freq.front(), hi = p.freq.back();
  const int n = std::max(2, static_cast<int>(std::floor(std::log(hi / lo) / kStep + 1e-9)) + 1);
  m.freq.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) m.freq[static_cast<std::size_t>(k)] = lo * std::exp(k * kStep);
  const bool has_phase = !p.phase_deg.empty();
  const std::vector<double> phase = has_phase ? unwrapped_rad(p.phase_deg) : std::vector<double>{};
  m.db.resize(m.freq.size());
  m.phase_rad.resize(m.freq.size());

  // Each grid point: the mean of the file's points within half a step of
  // it, or, where none lies there, the line between its neighbours.
  const std::size_t count = p.freq.size();
  std::size_t j = 0;
  for (std::size_t k = 0; k < m.freq.size(); ++k) {
    const double cell_lo = m.freq[k] * std::exp(-kStep / 2), cell_hi = m.freq[k] * std::exp(kStep / 2);
    while (j < count && p.freq[j] < cell_lo) ++j;
    double db = 0, ph = 0;
    std::size_t inside = 0;
    for (std::size_t i = j; i < count && p.freq[i] < cell_hi; ++i, ++inside) {
      db += p.db[i];
      if (has_phase) ph += phase[i];
    }
    if (inside > 0) {
      m.db[k] = db / static_cast<double>(inside);
      m.phase_rad[k] = ph / static_cast<double>(inside);
      continue;
    }
    // j is the first point above the cell; there is one below it, since
    // the grid starts at the first point.
    const std::size_t above = std::min(j, count - 1), below = above == 0 ? 0 : above - 1;
    const double span = std::log(p.freq[above] / p.freq[below]);
    const double t = span > 0 ? std::clamp(std::log(m.freq[k] / p.freq[below]) / span, 0.0, 1.0) : 0.0;
    m.db[k] = p.db[below] + t * (p.db[above] - p.db[below]);
    if (has_phase) m.phase_rad[k] = phase[below] + t * (phase[above] - phase[below]);
  }
  if (!has_phase) {
    m.phase_rad = minimum_phase_rad(m.freq, m.db);
    m.phase_derived = true;
  }
  m.level_shift_db = level_shift_db(m.freq, m.db);
  return m;
}

bool load_measurement(const std::string& path, measurement* m, std::string* reason) {
  measurement_points p;
  if (!read_measurement_file(path, &p, reason)) return false;
  *m = make_measurement(p);
  return true;
}

double level_shift_db(const std::vector<double>& freq, const std::vector<double>& db) {
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < freq.size(); ++i)
    if (freq[i] >= kNormaliseLowHz && freq[i] <= kNormaliseHighHz) {
      sum += db[i];
      ++n;
    }
  if (n == 0) {
    for (double v : db) sum += v;
    n = static_cast<int>(db.size());
  }
  return n == 0 ? 0 : -sum / n;
}

bool valid_smoothing(int fraction) {
  return std::find(std::begin(kSmoothingChoices), std::end(kSmoothingChoices), fraction) != std::end(kSmoothingChoices);
}

std::string smoothing_name(int fraction) { return fraction == 0 ? "none" : "1/" + std::to_string(fraction); }

bool parse_smoothing(const std::string& text, int* fraction) {
  for (int f : kSmoothingChoices)
    if (text == smoothing_name(f) || (f == 0 && text == "0")) {
      *fraction = f;
      return true;
    }
  return false;
}

std::vector<double> smoothed_db(const measurement& m, int fraction) {
  std::vector<double> out(m.db.size());
  if (fraction <= 0) {
    for (std::size_t i = 0; i < m.db.size(); ++i) out[i] = m.db[i] + m.level_shift_db;
    return out;
  }
  // A power average over ±1/(2·fraction) octave, the window cut at the
  // ends. Summed afresh per point: a running sum would lose the quiet
  // points next to loud ones.
  const int half = kMeasurementPointsPerOctave / (2 * fraction);
  const std::size_t n = m.db.size();
  std::vector<double> power(n);
  for (std::size_t i = 0; i < n; ++i) power[i] = std::pow(10.0, (m.db[i] + m.level_shift_db) / 10);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = i >= static_cast<std::size_t>(half) ? i - static_cast<std::size_t>(half) : 0;
    const std::size_t b = std::min(n, i + static_cast<std::size_t>(half) + 1);
    double sum = 0;
    for (std::size_t k = a; k < b; ++k) sum += power[k];
    out[i] = 10 * std::log10(sum / static_cast<double>(b - a));
  }
  return out;
}

std::vector<double> values_at(const std::vector<double>& grid_freq, const std::vector<double>& values,
                              const std::vector<double>& at) {
  std::vector<double> out(at.size(), kNaN);
  const std::size_t n = grid_freq.size();
  if (n < 2 || values.size() != n) return out;
  const double last = static_cast<double>(n - 1);
  const double step = std::log(grid_freq[1] / grid_freq[0]);
  for (std::size_t i = 0; i < at.size(); ++i) {
    if (!(at[i] > 0)) continue;
    double x = std::log(at[i] / grid_freq.front()) / step;
    if (x < -1e-6 || x > last + 1e-6) continue;
    x = std::clamp(x, 0.0, last);
    const std::size_t k = std::min(static_cast<std::size_t>(x), n - 2);
    const double t = x - static_cast<double>(k);
    out[i] = values[k] + t * (values[k + 1] - values[k]);
  }
  return out;
}

std::vector<std::complex<double>> measured_response(const measurement& m, int fraction, double shift_db,
                                                    const std::vector<double>& at) {
  std::vector<double> db = smoothed_db(m, fraction);
  for (double& v : db) v += shift_db - m.level_shift_db;
  const std::vector<double> level = values_at(m.freq, db, at);
  const std::vector<double> phase = values_at(m.freq, m.phase_rad, at);
  std::vector<std::complex<double>> h(at.size());
  for (std::size_t i = 0; i < at.size(); ++i)
    h[i] = std::isnan(level[i]) ? std::complex<double>(kNaN, kNaN) : std::polar(std::pow(10.0, level[i] / 20), phase[i]);
  return h;
}

std::vector<double> measured_group_delay_s(const measurement& m, const std::vector<double>& at) {
  const std::size_t n = m.freq.size();
  std::vector<double> delay(n, 0.0);
  for (std::size_t k = 0; k < n && n >= 2; ++k) {
    const std::size_t a = k == 0 ? 0 : k - 1, b = std::min(n - 1, k + 1);
    const double dphi = m.phase_rad[b] - m.phase_rad[a];
    const double domega = 2 * kPi * (m.freq[b] - m.freq[a]);
    delay[k] = -dphi / domega;
  }
  return values_at(m.freq, delay, at);
}

bool load_target_curve(const std::string& path, measurement_target* t, std::string* reason) {
  measurement m;
  if (!load_measurement(path, &m, reason)) return false;
  t->kind = target_kind::curve;
  t->freq = m.freq;
  t->db = smoothed_db(m, 0);
  t->file = path;
  return true;
}

std::vector<double> target_db(const measurement_target& t, const std::vector<double>& at) {
  std::vector<double> out(at.size(), 0.0);
  switch (t.kind) {
    case target_kind::flat: break;
    case target_kind::tilt:
      for (std::size_t i = 0; i < at.size(); ++i) out[i] = t.tilt_db_per_octave * std::log2(at[i] / kTiltPivotHz);
      break;
    case target_kind::curve: {
      if (t.freq.size() < 2) break;
      std::vector<double> clamped(at.size());
      for (std::size_t i = 0; i < at.size(); ++i) clamped[i] = std::clamp(at[i], t.freq.front(), t.freq.back());
      out = values_at(t.freq, t.db, clamped);
      break;
    }
  }
  return out;
}

}  // namespace norvia
