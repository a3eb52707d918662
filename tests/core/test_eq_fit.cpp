// The fit of a channel's sections to a wanted response: its contract
// (ranges, steps, off sections, never worse than the start, the same bytes
// twice) and that it finds a response the channel can make exactly, with
// the target written out here from the channel's bell and shelf formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

#include "filters/eq_fit.h"

namespace norvia {
namespace {

constexpr double kRate = 96000;

// The channel's bell, a state-variable section: tuning k = 2 sin(π f / fs),
// damping d = 1/Q, centre gain A; H = (1 + (k² − 2 + A d k) z⁻¹ + (1 − A d k) z⁻²)
// / (1 − (2 − k² − d k) z⁻¹ − (d k − 1) z⁻²).
double bell_db(double f, double fc, double q, double gain_db) {
  const double k = 2 * std::sin(std::numbers::pi * fc / kRate);
  const double d = 1 / q, a = std::pow(10.0, gain_db / 20);
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f / kRate), z2 = z1 * z1;
  const std::complex<double> n = 1.0 + (k * k - 2 + a * d * k) * z1 + (1 - a * d * k) * z2;
  const std::complex<double> den = 1.0 - (2 - k * k - d * k) * z1 - (d * k - 1) * z2;
  return 20 * std::log10(std::abs(n / den));
}

// The channel's first-order high shelf: gain 1 at 0 Hz, A at fs/2.
double high_shelf_db(double f, double fc, double gain_db) {
  const double a = std::pow(10.0, gain_db / 20);
  const double w = 2 * std::numbers::pi * fc / kRate;
  const double p = (std::sin(w / 2) - std::cos(w / 2)) / (std::sin(w / 2) + std::cos(w / 2));
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f / kRate);
  const std::complex<double> n = (1 + p + a * (1 - p)) / 2 + (1 + p - a * (1 - p)) / 2 * z1;
  return 20 * std::log10(std::abs(n / (1.0 + p * z1)));
}

fit_problem rk_problem(int bands, bool high_shelf) {
  fit_problem p;
  p.freq_hz = fit_grid();
  p.target_db.assign(p.freq_hz.size(), 0.0);
  for (int b = 0; b < bands; ++b) p.sections.push_back({fit_kind::band});
  if (high_shelf) p.sections.push_back({fit_kind::high_shelf, 35, 12000});
  return p;
}

TEST(EqFit, TheGridSpansTheAudibleBandAtFortyEightPointsPerOctave) {
  const std::vector<double> f = fit_grid();
  ASSERT_GE(f.size(), 2u);
  EXPECT_DOUBLE_EQ(f.front(), 20);
  EXPECT_NEAR(f.back(), 20000, 1e-6);
  const double per_octave = (static_cast<double>(f.size()) - 1) / std::log2(1000.0);
  EXPECT_GE(per_octave, 48);
}

// A target the channel can make exactly, from a start far off: the fit
// must find it (up to the steps) and end far better than it began.
TEST(EqFit, FindsASettingTheChannelCanMakeFromAPoorStart) {
  fit_problem p = rk_problem(2, true);
  for (std::size_t i = 0; i < p.freq_hz.size(); ++i) {
    const double f = p.freq_hz[i];
    p.target_db[i] = bell_db(f, 180, 3.1, -7.4) + bell_db(f, 2500, 1.4, 4.2) + high_shelf_db(f, 6000, -3.0);
  }
  p.start = {{250, 20, -40}, {1800, 10, 20}, {4000, 0, -10}};
  const fit_result r = fit_sections(p);
  EXPECT_GT(r.start_score.max_db, 2.0);
  EXPECT_LT(r.score.max_db, 0.1);
  EXPECT_LT(r.score.rms_db, 0.05);
}

TEST(EqFit, KeepsRangesStepsAndOffSectionsAndIsNeverWorseThanTheStart) {
  // A target no section can reach: a deep cut at 25 Hz and a boost at 18 kHz,
  // both beyond the frequency ranges and the gain range.
  fit_problem p = rk_problem(4, true);
  for (std::size_t i = 0; i < p.freq_hz.size(); ++i) {
    const double f = p.freq_hz[i];
    p.target_db[i] = -20 * std::exp(-std::pow(std::log2(f / 25), 2) * 4) + 15 * std::exp(-std::pow(std::log2(f / 18000), 2) * 8);
  }
  p.sections[1] = {fit_kind::band, 35, 500, 7, 125, -120, 120};
  // Section 2 is off, holding values beyond its ranges as a record may.
  p.start = {{35, 30, -120}, {40, 10, -60}, {20000, 200, 0}, {16000, 20, 120}, {12000, 0, 120}};
  const fit_result r = fit_sections(p);
  ASSERT_EQ(r.settings.size(), p.sections.size());
  EXPECT_EQ(r.settings[2], p.start[2]) << "a section off at the start stays off, as it was";
  for (std::size_t s = 0; s < p.sections.size(); ++s) {
    if (s == 2) continue;
    const fit_section& sec = p.sections[s];
    const fit_setting& v = r.settings[s];
    EXPECT_GE(v.freq, sec.freq_lo) << s;
    EXPECT_LE(v.freq, sec.freq_hi) << s;
    EXPECT_GE(v.gain, sec.gain_lo) << s;
    EXPECT_LE(v.gain, sec.gain_hi) << s;
    if (sec.kind == fit_kind::band) {
      EXPECT_GE(v.q, sec.q_lo) << s;
      EXPECT_LE(v.q, sec.q_hi) << s;
    }
  }
  const fit_score again = score_settings(p, r.settings);
  EXPECT_DOUBLE_EQ(again.max_db, r.score.max_db);
  EXPECT_LE(r.score.max_db, r.start_score.max_db);
}

TEST(EqFit, AStartThatIsAlreadyBestComesBackUnchanged) {
  fit_problem p = rk_problem(1, false);
  for (std::size_t i = 0; i < p.freq_hz.size(); ++i) p.target_db[i] = bell_db(p.freq_hz[i], 1000, 2.0, 6.0);
  p.start = {{1000, 20, 60}};
  const fit_result r = fit_sections(p);
  EXPECT_EQ(r.settings[0], (fit_setting{1000, 20, 60}));
  EXPECT_LT(r.score.max_db, 1e-9);
}

TEST(EqFit, TheSameProblemGivesTheSameSettingsAndScores) {
  fit_problem p = rk_problem(8, true);
  for (std::size_t i = 0; i < p.freq_hz.size(); ++i) {
    const double f = p.freq_hz[i];
    p.target_db[i] = 3 * std::sin(std::log2(f) * 1.3) + (f > 9000 ? -4 : 0);
  }
  for (int b = 0; b < 8; ++b) p.start.push_back({60 << b, 15, b % 2 ? 30 : -30});
  p.start.push_back({8000, 0, -20});
  const fit_result a = fit_sections(p), b = fit_sections(p);
  ASSERT_EQ(a.settings, b.settings);
  EXPECT_EQ(std::memcmp(&a.score, &b.score, sizeof a.score), 0);
}

}  // namespace
}  // namespace norvia
