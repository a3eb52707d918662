#include "filters/eq_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "filters/calc_filters.h"
#include "filters/response_grid.h"

namespace norvia {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// 10 log10(x) = 10 log10(2) · log2(x); log2 is the cheaper of the two.
constexpr double kDbPerLog2OfPower = 3.0102999566398119521;

// Least-squares iterations of the first stage, reweighting rounds and their
// iterations of the minimax stage, passes of the step search: enough for
// ten sections to settle, bounded so that the preview stays instant.
constexpr int kLeastSquaresIterations = 60;
constexpr int kMinimaxRounds = 8;
constexpr int kMinimaxIterations = 8;
constexpr int kStepSearchPasses = 16;

// e^(-jω) and e^(-j2ω) of every grid point at the amplifiers' rate.
struct unit_points {
  std::vector<double> c1, s1, c2, s2;
};

unit_points points_of(const std::vector<double>& freq) {
  unit_points u;
  for (double f : freq) {
    const double w = kTwoPi * f / kSampleRate;
    u.c1.push_back(std::cos(w));
    u.s1.push_back(-std::sin(w));
    u.c2.push_back(std::cos(2 * w));
    u.s2.push_back(-std::sin(2 * w));
  }
  return u;
}

biquad_coefficients coefficients(fit_kind kind, double freq, double q, double gain) {
  switch (kind) {
    case fit_kind::band: return band_coefficients(freq, q, gain);
    case fit_kind::low_shelf: return low_shelf_coefficients(freq, gain);
    case fit_kind::high_shelf: return high_shelf_coefficients(freq, gain);
  }
  return {};
}

void section_db(const unit_points& u, const biquad_coefficients& c, double* out) {
  const std::size_t n = u.c1.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double nre = c.b0 + c.b1 * u.c1[i] + c.b2 * u.c2[i];
    const double nim = c.b1 * u.s1[i] + c.b2 * u.s2[i];
    const double dre = 1 + c.a1 * u.c1[i] + c.a2 * u.c2[i];
    const double dim = c.a1 * u.s1[i] + c.a2 * u.s2[i];
    out[i] = kDbPerLog2OfPower * std::log2((nre * nre + nim * nim) / (dre * dre + dim * dim));
  }
}

// A dot product in four interleaved partial sums (fixed, so the result does
// not depend on the machine), which the compiler can keep in registers.
double dot(const double* a, const double* b, std::size_t n) {
  double s[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s[0] += a[i] * b[i];
    s[1] += a[i + 1] * b[i + 1];
    s[2] += a[i + 2] * b[i + 2];
    s[3] += a[i + 3] * b[i + 3];
  }
  for (; i < n; ++i) s[0] += a[i] * b[i];
  return (s[0] + s[1]) + (s[2] + s[3]);
}

fit_score score_of(const std::vector<double>& target, double offset, const std::vector<double>& sum) {
  fit_score s;
  double squares = 0;
  for (std::size_t i = 0; i < target.size(); ++i) {
    const double d = std::fabs(offset + sum[i] - target[i]);
    squares += d * d;
    if (d > s.max_db) {
      s.max_db = d;
      s.max_point = static_cast<int>(i);
    }
  }
  s.rms_db = target.empty() ? 0 : std::sqrt(squares / static_cast<double>(target.size()));
  return s;
}

// A section that is off keeps what it holds: switching it on again later
// brings back its frequency and Q.
fit_setting clamped(const fit_section& s, fit_setting v) {
  if (v.gain == 0) return v;
  v.freq = std::clamp(v.freq, s.freq_lo, s.freq_hi);
  v.q = std::clamp(v.q, s.q_lo, s.q_hi);
  v.gain = std::clamp(v.gain, s.gain_lo, s.gain_hi);
  return v;
}

// The continuous problem: per section that is on, its parameters (log
// frequency, log Q for a band, gain in tenths) with their bounds.
class continuous_fit {
 public:
  continuous_fit(const fit_problem& p, const unit_points& u, const std::vector<fit_setting>& start)
      : p_(p), u_(u), n_(p.freq_hz.size()) {
    for (std::size_t s = 0; s < p.sections.size(); ++s) {
      if (start[s].gain == 0) continue;
      const fit_section& sec = p.sections[s];
      on_.push_back(s);
      first_.push_back(x_.size());
      add(std::log(start[s].freq), std::log(sec.freq_lo), std::log(sec.freq_hi));
      if (sec.kind == fit_kind::band) add(std::log(start[s].q), std::log(sec.q_lo), std::log(sec.q_hi));
      add(start[s].gain, sec.gain_lo, sec.gain_hi);
    }
    first_.push_back(x_.size());
    weight_.assign(n_, 1.0);
  }

  std::size_t params() const { return x_.size(); }
  const std::vector<double>& x() const { return x_; }
  void set_x(const std::vector<double>& x) { x_ = x; }

  // The sum of the sections' dB values at x.
  std::vector<double> sum_db(const std::vector<double>& x) const {
    std::vector<double> sum(n_, 0.0), one(n_);
    for (std::size_t k = 0; k < on_.size(); ++k) {
      section_at(x, k, one.data());
      for (std::size_t i = 0; i < n_; ++i) sum[i] += one[i];
    }
    return sum;
  }

  double cost(const std::vector<double>& sum) const {
    double c = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      const double r = p_.offset_db + sum[i] - p_.target_db[i];
      c += weight_[i] * r * r;
    }
    return c;
  }

  // Lawson's update towards the minimax solution: every point's weight
  // grows with its deviation.
  void reweight(const std::vector<double>& sum) {
    double total = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      weight_[i] *= std::fabs(p_.offset_db + sum[i] - p_.target_db[i]) + 1e-3;
      total += weight_[i];
    }
    for (double& w : weight_) w *= static_cast<double>(n_) / total;
  }

  // Levenberg–Marquardt within the box: a parameter held at a bound by the
  // gradient is taken out of the step, every step is projected back in.
  void solve(int iterations) {
    const std::size_t m = x_.size();
    if (m == 0) return;
    std::vector<double> sum = sum_db(x_);
    double c = cost(sum);
    double lambda = 1e-3;
    std::vector<double> jac(m * n_), residual(n_);
    for (int it = 0; it < iterations; ++it) {
      for (std::size_t i = 0; i < n_; ++i) residual[i] = p_.offset_db + sum[i] - p_.target_db[i];
      jacobian(&jac);
      std::vector<double> a(m * m, 0.0), g(m, 0.0);
      // The columns weighted once; then plain dot products.
      std::vector<double> weighted(m * n_);
      for (std::size_t j = 0; j < m; ++j)
        for (std::size_t i = 0; i < n_; ++i) weighted[j * n_ + i] = weight_[i] * jac[j * n_ + i];
      for (std::size_t j = 0; j < m; ++j) {
        const double* wj = &weighted[j * n_];
        g[j] = dot(wj, residual.data(), n_);
        for (std::size_t k = 0; k <= j; ++k) a[j * m + k] = a[k * m + j] = dot(wj, &jac[k * n_], n_);
      }
      std::vector<bool> free(m);
      for (std::size_t j = 0; j < m; ++j)
        free[j] = !((x_[j] <= lo_[j] && g[j] > 0) || (x_[j] >= hi_[j] && g[j] < 0));
      bool improved = false;
      for (int tries = 0; tries < 12 && !improved; ++tries) {
        std::vector<double> step;
        if (!damped_step(a, g, free, lambda, &step)) {
          lambda *= 4;
          continue;
        }
        std::vector<double> next = x_;
        for (std::size_t j = 0; j < m; ++j) next[j] = std::clamp(x_[j] + step[j], lo_[j], hi_[j]);
        const std::vector<double> next_sum = sum_db(next);
        const double next_cost = cost(next_sum);
        if (next_cost < c) {
          const double gain = c - next_cost;
          x_ = next;
          sum = next_sum;
          c = next_cost;
          lambda = std::max(lambda / 3, 1e-9);
          improved = true;
          if (gain < 1e-12 * (1 + c)) return;
        } else {
          lambda *= 4;
        }
      }
      if (!improved) return;
    }
  }

  // The settings at x, rounded to the steps, with the sections that are off.
  std::vector<fit_setting> rounded(const std::vector<fit_setting>& start) const {
    std::vector<fit_setting> out = start;
    for (std::size_t k = 0; k < on_.size(); ++k) {
      const std::size_t s = on_[k];
      const fit_section& sec = p_.sections[s];
      std::size_t j = first_[k];
      fit_setting& v = out[s];
      v.freq = static_cast<int>(std::lround(std::exp(x_[j++])));
      if (sec.kind == fit_kind::band) v.q = static_cast<int>(std::lround(std::exp(x_[j++])));
      v.gain = static_cast<int>(std::lround(x_[j]));
      v = clamped(sec, v);
    }
    return out;
  }

 private:
  void add(double v, double lo, double hi) {
    x_.push_back(std::clamp(v, lo, hi));
    lo_.push_back(lo);
    hi_.push_back(hi);
  }

  void section_at(const std::vector<double>& x, std::size_t k, double* out) const {
    section_db(u_, coefficients_at(x, k), out);
  }

  biquad_coefficients coefficients_at(const std::vector<double>& x, std::size_t k) const {
    const fit_section& sec = p_.sections[on_[k]];
    std::size_t j = first_[k];
    const double freq = std::exp(x[j++]);
    const double q = sec.kind == fit_kind::band ? std::exp(x[j++]) : 0;
    return coefficients(sec.kind, freq, q, x[j]);
  }

  // d(10 log10 |N/D|²)/dθ = (20 / ln 10) (Re(N* dN)/|N|² − Re(D* dD)/|D|²),
  // with dN and dD from coefficients moved by a forward difference: the
  // coefficients are cheap, the logarithms per point are not.
  void jacobian(std::vector<double>* jac) const {
    constexpr double kScale = 20 / 2.302585092994046;
    std::vector<double> x = x_;
    for (std::size_t k = 0; k < on_.size(); ++k) {
      const biquad_coefficients c = coefficients_at(x, k);
      biquad_coefficients d[3];
      double h[3];
      const std::size_t first = first_[k], count = first_[k + 1] - first_[k];
      for (std::size_t t = 0; t < count; ++t) {
        const std::size_t j = first + t;
        const bool gain = t + 1 == count;
        h[t] = gain ? 1e-3 : 1e-6;
        if (x[j] + h[t] > hi_[j]) h[t] = -h[t];
        x[j] += h[t];
        const biquad_coefficients m = coefficients_at(x, k);
        x[j] = x_[j];
        d[t] = {(m.b0 - c.b0) / h[t], (m.b1 - c.b1) / h[t], (m.b2 - c.b2) / h[t], (m.a1 - c.a1) / h[t],
                (m.a2 - c.a2) / h[t], 1};
      }
      for (std::size_t i = 0; i < n_; ++i) {
        const double c1 = u_.c1[i], s1 = u_.s1[i], c2 = u_.c2[i], s2 = u_.s2[i];
        const double nre = c.b0 + c.b1 * c1 + c.b2 * c2, nim = c.b1 * s1 + c.b2 * s2;
        const double dre = 1 + c.a1 * c1 + c.a2 * c2, dim = c.a1 * s1 + c.a2 * s2;
        const double inv_n = kScale / (nre * nre + nim * nim), inv_d = kScale / (dre * dre + dim * dim);
        for (std::size_t t = 0; t < count; ++t) {
          const biquad_coefficients& e = d[t];
          const double anre = e.b0 + e.b1 * c1 + e.b2 * c2, anim = e.b1 * s1 + e.b2 * s2;
          const double adre = e.a1 * c1 + e.a2 * c2, adim = e.a1 * s1 + e.a2 * s2;
          (*jac)[(first + t) * n_ + i] = (nre * anre + nim * anim) * inv_n - (dre * adre + dim * adim) * inv_d;
        }
      }
    }
  }

  // Solves (A + λ diag A) δ = −g over the free parameters by Cholesky.
  static bool damped_step(const std::vector<double>& a, const std::vector<double>& g, const std::vector<bool>& free,
                          double lambda, std::vector<double>* step) {
    const std::size_t m = g.size();
    std::vector<std::size_t> idx;
    for (std::size_t j = 0; j < m; ++j)
      if (free[j]) idx.push_back(j);
    step->assign(m, 0.0);
    const std::size_t f = idx.size();
    if (f == 0) return false;
    std::vector<double> l(f * f, 0.0);
    for (std::size_t r = 0; r < f; ++r) {
      for (std::size_t c = 0; c <= r; ++c) {
        double v = a[idx[r] * m + idx[c]];
        if (r == c) v += lambda * v + 1e-12;
        for (std::size_t k = 0; k < c; ++k) v -= l[r * f + k] * l[c * f + k];
        if (r == c) {
          if (!(v > 0)) return false;
          l[r * f + r] = std::sqrt(v);
        } else {
          l[r * f + c] = v / l[c * f + c];
        }
      }
    }
    std::vector<double> y(f);
    for (std::size_t r = 0; r < f; ++r) {
      double v = -g[idx[r]];
      for (std::size_t k = 0; k < r; ++k) v -= l[r * f + k] * y[k];
      y[r] = v / l[r * f + r];
    }
    for (std::size_t r = f; r-- > 0;) {
      double v = y[r];
      for (std::size_t k = r + 1; k < f; ++k) v -= l[k * f + r] * y[k];
      y[r] = v / l[r * f + r];
    }
    for (std::size_t r = 0; r < f; ++r) (*step)[idx[r]] = y[r];
    return true;
  }

  const fit_problem& p_;
  const unit_points& u_;
  std::size_t n_;
  std::vector<std::size_t> on_, first_;
  std::vector<double> x_, lo_, hi_, weight_;
};

// The search over neighbouring steps: each value of each section that is on
// moved by one or a few steps, the first move that scores better kept, until
// no move helps.
class step_search {
 public:
  step_search(const fit_problem& p, const unit_points& u, std::vector<fit_setting> v)
      : p_(p), u_(u), v_(std::move(v)), n_(p.freq_hz.size()), db_(v_.size(), std::vector<double>(n_, 0.0)) {
    for (std::size_t s = 0; s < v_.size(); ++s) evaluate(s, v_[s], &db_[s]);
    total();
    score_ = score_of(p_.target_db, p_.offset_db, sum_);
  }

  void run() {
    std::vector<double> trial(n_), sum(n_);
    for (int pass = 0; pass < kStepSearchPasses; ++pass) {
      bool moved = false;
      for (std::size_t s = 0; s < v_.size(); ++s) {
        if (v_[s].gain == 0) continue;
        const fit_section& sec = p_.sections[s];
        const int big = std::max(2, v_[s].freq / 100);
        const int freq_moves[] = {-1, 1, -big, big};
        const int small_moves[] = {-1, 1, -3, 3};
        auto try_move = [&](fit_setting c) {
          c = clamped(sec, c);
          if (c == v_[s] || c.gain == 0) return;
          evaluate(s, c, &trial);
          for (std::size_t i = 0; i < n_; ++i) sum[i] = sum_[i] - db_[s][i] + trial[i];
          const fit_score sc = score_of(p_.target_db, p_.offset_db, sum);
          if (!fit_better(sc, score_)) return;
          v_[s] = c;
          db_[s] = trial;
          // The running sum again from the sections, in their order, so
          // that no rounding drift depends on the path taken.
          total();
          score_ = score_of(p_.target_db, p_.offset_db, sum_);
          moved = true;
        };
        for (int d : freq_moves) try_move({v_[s].freq + d, v_[s].q, v_[s].gain});
        if (sec.kind == fit_kind::band)
          for (int d : small_moves) try_move({v_[s].freq, v_[s].q + d, v_[s].gain});
        for (int d : small_moves) try_move({v_[s].freq, v_[s].q, v_[s].gain + d});
      }
      if (!moved) break;
    }
  }

  const std::vector<fit_setting>& settings() const { return v_; }
  const fit_score& score() const { return score_; }

 private:
  void evaluate(std::size_t s, const fit_setting& v, std::vector<double>* out) const {
    if (v.gain == 0) {
      std::fill(out->begin(), out->end(), 0.0);
      return;
    }
    section_db(u_, coefficients(p_.sections[s].kind, v.freq, v.q, v.gain), out->data());
  }

  void total() {
    sum_.assign(n_, 0.0);
    for (const std::vector<double>& d : db_)
      for (std::size_t i = 0; i < n_; ++i) sum_[i] += d[i];
  }

  const fit_problem& p_;
  const unit_points& u_;
  std::vector<fit_setting> v_;
  std::size_t n_;
  std::vector<std::vector<double>> db_;
  std::vector<double> sum_;
  fit_score score_;
};

}  // namespace

std::vector<double> fit_grid() {
  std::vector<double> f;
  const double octaves = std::log2(kFitHighHz / kFitLowHz);
  const int n = static_cast<int>(std::ceil(octaves * kFitPointsPerOctave));
  for (int i = 0; i <= n; ++i) f.push_back(kFitLowHz * std::pow(kFitHighHz / kFitLowHz, static_cast<double>(i) / n));
  return f;
}

bool fit_better(const fit_score& a, const fit_score& b) {
  // Differences below a micro-decibel are rounding noise, not progress.
  constexpr double kEqual = 1e-6;
  if (a.max_db < b.max_db - kEqual) return true;
  if (a.max_db > b.max_db + kEqual) return false;
  return a.rms_db < b.rms_db - kEqual;
}

std::vector<double> fit_response_db(const fit_problem& p, const std::vector<fit_setting>& settings) {
  const unit_points u = points_of(p.freq_hz);
  std::vector<double> sum(p.freq_hz.size(), 0.0), one(p.freq_hz.size());
  for (std::size_t s = 0; s < settings.size() && s < p.sections.size(); ++s) {
    if (settings[s].gain == 0) continue;
    section_db(u, coefficients(p.sections[s].kind, settings[s].freq, settings[s].q, settings[s].gain), one.data());
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += one[i];
  }
  for (double& v : sum) v += p.offset_db;
  return sum;
}

fit_score score_settings(const fit_problem& p, const std::vector<fit_setting>& settings) {
  const std::vector<double> db = fit_response_db(p, settings);
  return score_of(p.target_db, 0, db);
}

fit_result fit_sections(const fit_problem& p) {
  fit_result r;
  std::vector<fit_setting> start = p.start;
  start.resize(p.sections.size(), fit_setting{});
  for (std::size_t s = 0; s < start.size(); ++s) start[s] = clamped(p.sections[s], start[s]);
  r.start_score = score_settings(p, start);
  r.settings = start;
  r.score = r.start_score;
  if (p.freq_hz.empty() || p.target_db.size() != p.freq_hz.size()) return r;

  const unit_points u = points_of(p.freq_hz);
  continuous_fit fit(p, u, start);
  fit.solve(kLeastSquaresIterations);
  std::vector<fit_setting> candidates[2];
  candidates[0] = fit.rounded(start);

  // Minimax: reweighted least squares from the least-squares solution,
  // keeping the round whose rounded settings score best.
  std::vector<double> best_x = fit.x();
  fit_score best = score_settings(p, candidates[0]);
  for (int round = 0; round < kMinimaxRounds; ++round) {
    fit.reweight(fit.sum_db(fit.x()));
    fit.solve(kMinimaxIterations);
    const fit_score sc = score_settings(p, fit.rounded(start));
    if (fit_better(sc, best)) {
      best = sc;
      best_x = fit.x();
    }
  }
  fit.set_x(best_x);
  candidates[1] = fit.rounded(start);

  // The search starts from the better of the two rounded solutions (or the
  // start itself when that is better still).
  const std::vector<fit_setting>* from = &candidates[0];
  if (fit_better(score_settings(p, candidates[1]), score_settings(p, candidates[0]))) from = &candidates[1];
  if (fit_better(r.start_score, score_settings(p, *from))) from = &start;
  step_search search(p, u, *from);
  search.run();
  if (fit_better(search.score(), r.score)) {
    r.settings = search.settings();
    r.score = search.score();
  }
  return r;
}

}  // namespace norvia
