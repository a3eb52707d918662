// The channels' complex responses: their magnitudes against the global
// arrays the editor used to draw from, for every preset the project ships
// or tests with; their phase and group delay against an evaluation of the
// same transfer functions written out here, and against analytic values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "cli/nvp_command.h"
#include "filters/channel_response.h"
#include "filters/preset_curves.h"
#include "legacy_curves.h"
#include "model/preset.h"
#include "nvp_run.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

struct preset_file {
  std::string path;
  preset_record record;
  int type;
};

// Every preset file below the test fixtures and the data folder that reads
// as File > Open reads it.
std::vector<preset_file> shipped_presets() {
  std::vector<preset_file> found;
  for (const char* root : {NORVIA_FIXTURES, NORVIA_SOURCE_DIR "/data"}) {
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (ext != ".nvp" && ext != ".xml") continue;
      preset_file p{e.path().string(), {}, 0};
      if (read_preset(p.path, &p.record, &p.type) == 0) found.push_back(p);
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return found;
}

const std::vector<preset_file>& presets() {
  static const std::vector<preset_file> all = shipped_presets();
  return all;
}

TEST(ShippedPresets, AreFoundForEveryModel) {
  int per_model[5] = {};
  for (const preset_file& p : presets()) ++per_model[p.type];
  EXPECT_GT(per_model[kRK614], 0);
  EXPECT_GT(per_model[kQSB61], 0);
  EXPECT_GT(per_model[kRK856], 0);
}

// ---- magnitudes: the same as the editor's former arrays -------------------------

constexpr double kSameDb = 1e-9;

TEST(ChannelResponseMagnitude, EqualsTheFormerArraysForEveryShippedPreset) {
  for (const preset_file& p : presets()) {
    SCOPED_TRACE(p.path);
    const preset_responses now = open_responses(p.record, p.type);
    preset_record opened = p.record;
    normalise_on_open(&opened, p.type);
    // The former arrays started as zeros; the stale values they could keep
    // from an earlier preset are what the new values do away with.
    legacy::Calc_Filters_Init();
    legacy::compute_open_curves(p.record, p.type);
    for (int ch = 0; ch < p.type; ++ch) {
      SCOPED_TRACE(ch);
      const channel_response& r = now[static_cast<std::size_t>(ch)];
      const channel_block& c = opened.channel[ch];
      for (int x = 0; x <= legacy::kXoLastPoint; x += 4) {
        const auto i = static_cast<std::size_t>(x);
        ASSERT_NEAR(r.section[kResponseHighPass].db[i], legacy::legacy_db_hp[ch][x], kSameDb) << x;
        if (c.xo[1].type != 0) {
          ASSERT_NEAR(r.section[kResponseLowPass].db[i], legacy::legacy_db_lp[ch][x], kSameDb) << x;
        }
      }
      // Every column of both views, as they draw it.
      for (int x = -1; x <= kGridPoints; ++x) {
        double was = 0, is = 0;
        const bool had = legacy::xo_curve_db(opened, p.type, ch, x, &was);
        ASSERT_EQ(xo_curve_db(r, x, &is), had) << x;
        if (had) {
          ASSERT_NEAR(is, was, kSameDb) << x;
        }
      }
      const bool qsb = p.type == kQSB61;
      for (int x = 0; x < kEqPoints; ++x) {
        const auto i = static_cast<std::size_t>(x);
        for (int b = 0; b < (qsb ? 2 : kPeqBands); ++b)
          ASSERT_NEAR(r.section[static_cast<std::size_t>(band_section(b))].db[i], legacy::legacy_db_eq_band(b, ch)[x],
                      kSameDb)
              << x;
        if (!qsb && c.shelf[0].gain != 0) {
          ASSERT_NEAR(r.section[kResponseLowShelf].db[i], legacy::legacy_db_eq_lowshelf[ch][x], kSameDb) << x;
        }
        if (qsb || c.shelf[1].gain != 0) {
          ASSERT_NEAR(r.section[kResponseHighShelf].db[i], legacy::legacy_db_eq_highshelf[ch][x], kSameDb) << x;
        }
        ASSERT_NEAR(eq_curve_db(r, x), legacy::eq_curve_db(ch, x), kSameDb) << x;
        ASSERT_NEAR(db_to_row(r.eq.db[i]), legacy::legacy_db_eq_sum[ch][x], 8 * kSameDb) << x;
        if (bass_dyn_on(opened, p.type, ch) && c.shelf[1].gain == 0) {
          ASSERT_NEAR(db_to_row(r.bass_dyn.db[i]), legacy::legacy_db_eq_bd[x], 8 * kSameDb) << x;
        }
      }
    }
  }
}

// "nvp response" as it printed from the former arrays, byte for byte.
std::string fixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, res.ptr);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string former_response_csv(const preset_record& file, int type) {
  preset_record r = file;
  normalise_on_open(&r, type);
  legacy::Calc_Filters_Init();
  legacy::compute_open_curves(r, type);
  std::string text = "channel,point,freq_hz,xo_db,eq_db\n";
  for (int ch = 0; ch < type; ++ch) {
    for (int x = 0; x <= 808; x += 4) {
      text += std::to_string(ch + 1) + "," + std::to_string(x) + "," + fixed(grid_freq(x), 3) + ",";
      double xo = 0.0;
      if (legacy::xo_curve_db(r, type, ch, x, &xo)) text += fixed(xo, 6);
      text += "," + fixed(legacy::eq_curve_db(ch, x), 6) + "\n";
    }
  }
  return text;
}

TEST(NvpResponseBytes, AreThoseOfTheFormerArraysForEveryShippedPreset) {
  for (const preset_file& p : presets()) {
    SCOPED_TRACE(p.path);
    const run_result r = nvp({"response", p.path});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.out, former_response_csv(p.record, p.type));
  }
}

// ---- phase and group delay: an independent evaluation -----------------------------

// The biquad written out with std::complex at e^(-jω), ω from the frequency.
std::complex<double> evaluate(const biquad_coefficients& c, double freq) {
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * freq / 96000.0);
  const std::complex<double> h = (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
  return c.power == 2 ? h * h : h;
}

double independent_freq(int i) { return std::pow(10.0, 1.53 + i * 4.20441199 / 1266.32); }

// Wrapped difference of two phases in radians.
double phase_gap(std::complex<double> a, std::complex<double> b) { return std::abs(std::arg(a / b)); }

preset_record varied_record() {
  preset_record r = preset_def;
  channel_block& c = r.channel[1];
  c.xo[0] = xo_section{2, 0, {60, 60}, {7, 7}};
  c.xo[1] = xo_section{1, 0, {2500, 2500}, {7, 7}};
  const std::uint16_t freqs[kPeqBands] = {40, 90, 250, 700, 1500, 4000, 9000, 15000};
  for (int b = 0; b < kPeqBands; ++b)
    c.peq[b] = peq_band{freqs[b], static_cast<std::uint8_t>(7 + 15 * b), static_cast<std::int8_t>(b % 2 ? -90 + 10 * b : 100 - 10 * b), {0, 0}};
  c.shelf[0] = shelf_section{120, 50, 0};
  c.shelf[1] = shelf_section{8000, -70, 0};
  c.gain = -35;    // -3.5 dB
  c.phase = 1;     // inverted
  c.delay = 343;   // 3.43 m
  c.sysdelay = 17; // 0.17 m
  return r;
}

TEST(ChannelResponsePhase, EverySectionAgreesWithTheWrittenOutTransferFunction) {
  const preset_record r = varied_record();
  const channel_response resp = compute_channel_response(r, kRK856, 1);
  for (int s = 0; s < kResponseSections; ++s) {
    SCOPED_TRACE(s);
    const section_curve& sec = resp.section[static_cast<std::size_t>(s)];
    for (int i = 0; i < kGridPoints; ++i) {
      const std::complex<double> want = evaluate(sec.coefficients, independent_freq(i));
      const auto n = static_cast<std::size_t>(i);
      ASSERT_LT(phase_gap(section_value(sec.coefficients, i), want), 1e-9) << "point " << i;
      ASSERT_NEAR(20 * std::log10(std::abs(want)), sec.db[n], 1e-9) << "point " << i;
      ASSERT_NEAR(magnitude_db(section_value(sec.coefficients, i)), sec.db[n], 1e-9) << "point " << i;
    }
  }
}

// −dφ/dω of the written-out function, by a central difference at ω ± h.
double numeric_delay_samples(const biquad_coefficients& c, double freq) {
  const double df = freq * 1e-6;
  const double dphi = std::arg(evaluate(c, freq + df) / evaluate(c, freq - df));
  const double dw = 2 * std::numbers::pi * 2 * df / 96000.0;
  return -dphi / dw;
}

TEST(ChannelResponseGroupDelay, EverySectionAgreesWithTheSlopeOfItsPhase) {
  const preset_record r = varied_record();
  const channel_response resp = compute_channel_response(r, kRK856, 1);
  for (int s = 0; s < kResponseSections; ++s) {
    SCOPED_TRACE(s);
    const biquad_coefficients& c = resp.section[static_cast<std::size_t>(s)].coefficients;
    for (int i = 0; i < kGridPoints; i += 7) {
      const double want = numeric_delay_samples(c, independent_freq(i));
      ASSERT_NEAR(group_delay_samples(c, i), want, 1e-4 * std::max(1.0, std::abs(want))) << "point " << i;
    }
  }
}

// A first-order shelf is the bilinear image of (s + A·t) / (s + t) (low) or
// (A·s + t) / (s + t) (high), t its corner: at its own frequency the phase is
// atan(1/A) − 45° (low) and atan(A) − 45° (high).
TEST(ChannelResponsePhase, ShelfAtItsCornerHasTheAnalyticPhase) {
  for (std::uint16_t f : {100, 1000, 6000}) {
    for (std::int8_t g : {-120, -40, 60, 120}) {
      SCOPED_TRACE(testing::Message() << f << " Hz " << int(g));
      const double a = std::pow(10.0, g / 200.0);
      const double lo = std::arg(evaluate(low_shelf_coefficients(shelf_section{f, g, 0}), f));
      const double hi = std::arg(evaluate(high_shelf_coefficients(shelf_section{f, g, 0}), f));
      EXPECT_NEAR(lo, std::atan(1 / a) - std::numbers::pi / 4, 1e-9);
      EXPECT_NEAR(hi, std::atan(a) - std::numbers::pi / 4, 1e-9);
    }
  }
}

// The whole channel is level × crossover × EQ: the gain in dB, 180° for the
// inverted polarity and the delay as a phase falling linearly with frequency.
TEST(ChannelResponseWhole, GainPolarityAndDelayAreALinearPhaseFactor) {
  const preset_record r = varied_record();
  const channel_response resp = compute_channel_response(r, kRK856, 1);
  const double delay_s = (343 + 17) / 100.0 / 343.4;
  EXPECT_NEAR(resp.level.delay_s, delay_s, 1e-15);
  EXPECT_EQ(resp.level.gain_db, -3.5);
  for (int i = 0; i < kGridPoints; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const std::complex<double> sections = resp.crossover.h[n] * resp.eq.h[n];
    const double f = independent_freq(i);
    const std::complex<double> level = std::polar(std::pow(10.0, -3.5 / 20), std::numbers::pi - 2 * std::numbers::pi * f * delay_s);
    ASSERT_LT(std::abs(resp.whole[n] - level * sections), 1e-9 * std::abs(resp.whole[n])) << "point " << i;
    ASSERT_NEAR(whole_db(resp, i), magnitude_db(resp.whole[n]), 1e-9) << "point " << i;
    double sections_delay = 0;
    for (int s = 0; s < kResponseSections; ++s)
      sections_delay += group_delay_samples(resp.section[static_cast<std::size_t>(s)].coefficients, i) / 96000.0;
    // Every section of this record is in use (the shelves on, the low-pass on).
    ASSERT_NEAR(whole_group_delay_s(resp, i), sections_delay + delay_s, 1e-12) << "point " << i;
  }
  // The delay's slope: between two grid points the channel's phase beyond
  // its sections turns by 2π Δf τ.
  const int i = 300, j = 301;
  const double turn = std::arg((resp.whole[i] / (resp.crossover.h[i] * resp.eq.h[i])) /
                               (resp.whole[j] / (resp.crossover.h[j] * resp.eq.h[j])));
  EXPECT_NEAR(turn, 2 * std::numbers::pi * (independent_freq(j) - independent_freq(i)) * delay_s, 1e-9);
}

TEST(ChannelResponseWhole, FollowsALevelChangeOfAnotherPage) {
  preset_record r = varied_record();
  channel_response resp = compute_channel_response(r, kRK856, 1);
  EXPECT_TRUE(level_current(resp, r));
  r.channel[1].gain = 25;
  r.channel[1].phase = 0;
  r.channel[1].delay = 0;
  r.channel[1].sysdelay = 0;
  EXPECT_FALSE(level_current(resp, r));
  update_level(&resp, r);
  EXPECT_TRUE(level_current(resp, r));
  const channel_response fresh = compute_channel_response(r, kRK856, 1);
  EXPECT_EQ(resp.whole, fresh.whole);
  EXPECT_NEAR(whole_group_delay_s(resp, 100) * 96000.0,
              whole_group_delay_s(fresh, 100) * 96000.0, 1e-12);
}

TEST(ChannelResponseWhole, QsbGainIsInWholeDecibels) {
  preset_record r = preset_defqsb61;
  r.channel[2].gain = -6;
  EXPECT_EQ(compute_channel_response(r, kQSB61, 2).level.gain_db, -6.0);
}

// ---- nvp response --phase ------------------------------------------------------------

std::vector<std::vector<std::string>> rows_of(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < csv.size()) {
    const std::size_t end = csv.find('\n', start);
    const std::string line = csv.substr(start, end - start);
    std::vector<std::string> cells;
    std::size_t a = 0;
    for (;;) {
      const std::size_t b = line.find(',', a);
      cells.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
      if (b == std::string::npos) break;
      a = b + 1;
    }
    rows.push_back(cells);
    start = end == std::string::npos ? csv.size() : end + 1;
  }
  return rows;
}

TEST(NvpResponsePhase, AddsThePhaseColumnsAndKeepsTheOthers) {
  for (const preset_file& p : presets()) {
    SCOPED_TRACE(p.path);
    const run_result plain = nvp({"response", p.path});
    const run_result with = nvp({"response", p.path, "--phase"});
    ASSERT_EQ(with.code, 0) << with.err;
    const auto a = rows_of(plain.out), b = rows_of(with.out);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(b[0], (std::vector<std::string>{"channel", "point", "freq_hz", "xo_db", "eq_db", "xo_phase_deg",
                                              "eq_phase_deg", "channel_phase_deg"}));
    const preset_responses resp = open_responses(p.record, p.type);
    for (std::size_t n = 1; n < b.size(); ++n) {
      ASSERT_EQ(b[n].size(), 8u) << n;
      ASSERT_EQ(std::vector<std::string>(b[n].begin(), b[n].begin() + 5), a[n]) << n;
      // The crossover phase is empty exactly where its magnitude is.
      ASSERT_EQ(b[n][5].empty(), b[n][3].empty()) << n;
      const channel_response& r = resp[static_cast<std::size_t>(std::stoi(b[n][0]) - 1)];
      const auto i = static_cast<std::size_t>(std::stoi(b[n][1]));
      const double gap = std::fmod(std::abs(std::stod(b[n][7]) - std::arg(r.whole[i]) * 180 / std::numbers::pi), 360.0);
      ASSERT_LT(std::min(gap, 360 - gap), 5e-4 + 1e-9) << n;
      const double eq = std::stod(b[n][6]);
      ASSERT_TRUE(eq > -180 && eq <= 180) << n;
    }
  }
}

}  // namespace
}  // namespace norvia
