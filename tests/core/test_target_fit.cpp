// Fitting a channel's EQ to a target through a measurement, and nvp fit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/xml_write.h"
#include "filters/channel_response.h"
#include "filters/measurement.h"
#include "filters/preset_curves.h"
#include "filters/system_response.h"
#include "filters/target_fit.h"
#include "measurement_shapes.h"
#include "model/preset.h"
#include "nvp_run.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;
using test::cplx;

// A measurement of `response` at 1/48 octave over 10 Hz–24 kHz, level 85 dB,
// without phase (as a room-measurement export often is).
template <typename Response>
measurement synthetic(Response response) {
  measurement_points p;
  for (double f : test::log_axis(10, 24000, 48)) {
    p.freq.push_back(f);
    p.db.push_back(test::db_of(response(f)) + 85);
  }
  return make_measurement(p);
}

// An RK614 whose channel 1 is as flat as it goes: the default, its
// high-pass at its lowest (35 Hz), no low-pass, the EQ off.
preset_record flat_rk614() { return preset_def; }

// The predicted level in dB at `freq`: the synthetic measurement (from its
// formula) plus the written channel's whole response.
template <typename Response>
std::vector<double> predicted_db(const preset_record& r, int type, int ch, Response response,
                                 const std::vector<double>& freq) {
  const std::vector<cplx> h = channel_values(compute_channel_response(r, type, ch), freq);
  std::vector<double> db;
  for (std::size_t i = 0; i < freq.size(); ++i) db.push_back(test::db_of(response(freq[i])) + test::db_of(h[i]));
  return db;
}

TEST(FitToTarget, KnownBellsFittedToFlatComeOutWithinHalfADecibel) {
  const auto bells = [](double f) { return test::analog_bell(f, 63, 5, 8) * test::analog_bell(f, 2000, 2, -6); };
  const measurement m = synthetic(bells);
  target_fit_settings s;
  s.smoothing = 0;
  const target_fit_result r = fit_to_target(flat_rk614(), kRK614, 0, m, s);
  ASSERT_EQ(r.refusal, target_fit_refusal::none);
  EXPECT_TRUE(r.changed);
  EXPECT_GT(r.before_score.max_db, 5);

  // Checked from the written record, not from the fit's own numbers: over
  // 40 Hz–10 kHz the prediction stays within ±0.5 dB of one level.
  const std::vector<double> freq = test::log_axis(40, 10000, 96);
  const std::vector<double> db = predicted_db(r.record, kRK614, 0, bells, freq);
  const auto [lo, hi] = std::minmax_element(db.begin(), db.end());
  EXPECT_LE((*hi - *lo) / 2, 0.5) << "from " << *lo << " to " << *hi;
  EXPECT_LE(r.after_score.max_db, 0.5);
}

// A deep, narrow null (a room mode's cancellation) cannot be filled by
// boosting; with the limit no section boosts more than it, and the null stays.
TEST(FitToTarget, TheMaximumBoostHoldsOnADeepNull) {
  const auto null = [](double f) { return test::analog_bell(f, 120, 6, -20) * test::analog_bell(f, 3000, 1.5, 4); };
  const measurement m = synthetic(null);
  for (double limit : {0.0, 3.0, 6.0}) {
    target_fit_settings s;
    s.smoothing = 0;
    s.max_boost_db = limit;
    const target_fit_result r = fit_to_target(flat_rk614(), kRK614, 0, m, s);
    ASSERT_EQ(r.refusal, target_fit_refusal::none);
    const channel_block& c = r.record.channel[0];
    for (const peq_band& b : c.peq) EXPECT_LE(b.gain, std::lround(limit * 10)) << limit;
    for (const shelf_section& sh : c.shelf) EXPECT_LE(sh.gain, std::lround(limit * 10)) << limit;
    const std::vector<double> db = predicted_db(r.record, kRK614, 0, null, {120, 1000});
    EXPECT_LT(db[0] - db[1], -10) << limit;
    // The 3 kHz bump is cut all the same.
    EXPECT_LT(r.after_score.rms_db, r.before_score.rms_db) << limit;
  }
}

// The prediction is the measurement through the whole channel: a
// measurement that is exactly the inverse of the channel's crossover
// predicts flat, and the fit leaves the channel as it is.
TEST(FitToTarget, ThePredictionIncludesTheCrossover) {
  preset_record r = flat_rk614();
  r.channel[0].xo[0].freq[0] = r.channel[0].xo[0].freq[1] = 80;
  const channel_response resp = compute_channel_response(r, kRK614, 0);
  measurement_points p;
  for (double f : test::log_axis(20, 20000, 48)) p.freq.push_back(f);
  const std::vector<cplx> h = channel_values(resp, p.freq);
  for (const cplx& v : h) p.db.push_back(80 - test::db_of(v));
  target_fit_settings s;
  s.smoothing = 0;
  const target_fit_result fit = fit_to_target(r, kRK614, 0, make_measurement(p), s);
  ASSERT_EQ(fit.refusal, target_fit_refusal::none);
  EXPECT_LT(fit.before_score.max_db, 0.05);
  EXPECT_FALSE(fit.changed);
  EXPECT_EQ(fit.record.channel[0].peq[0].gain, r.channel[0].peq[0].gain);
}

TEST(FitToTarget, ATiltTargetIsMet) {
  const measurement m = synthetic([](double) { return cplx(1, 0); });
  target_fit_settings s;
  s.smoothing = 0;
  s.target.kind = target_kind::tilt;
  s.target.tilt_db_per_octave = -0.5;
  const target_fit_result r = fit_to_target(flat_rk614(), kRK614, 0, m, s);
  ASSERT_EQ(r.refusal, target_fit_refusal::none);
  const std::vector<double> freq = test::log_axis(40, 10000, 24);
  const std::vector<double> db = predicted_db(r.record, kRK614, 0, [](double) { return cplx(1, 0); }, freq);
  // Falling 0.5 dB per octave over eight octaves: 4 dB from end to end.
  EXPECT_NEAR(db.front() - db.back(), 0.5 * std::log2(10000.0 / 40), 1.0);
}

struct refusal_case {
  const char* name;
  int lock;
  double low, high, boost;
  target_fit_refusal refusal;
  const char* english;
};

class FitRefusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(FitRefusal, RefusesAndLeavesThePreset) {
  const refusal_case& c = GetParam();
  preset_record r = flat_rk614();
  r.lock = static_cast<std::uint8_t>(c.lock);
  target_fit_settings s;
  s.low_hz = c.low;
  s.high_hz = c.high;
  s.max_boost_db = c.boost;
  const target_fit_result fit = fit_to_target(r, kRK614, 0, synthetic([](double) { return cplx(1, 0); }), s);
  EXPECT_EQ(fit.refusal, c.refusal);
  EXPECT_EQ(std::memcmp(&fit.record, &r, sizeof r), 0);
  EXPECT_NE(target_fit_refusal_text(c.refusal).find(c.english), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitRefusal,
    ::testing::Values(refusal_case{"LockPeq", kLockPeq, 40, 10000, 6, target_fit_refusal::peq_locked, "Lock PEQ"},
                      refusal_case{"Factory", kLockFactory, 40, 10000, 6, target_fit_refusal::factory, "Factory"},
                      refusal_case{"RangeUpsideDown", 0, 1000, 100, 6, target_fit_refusal::bad_range, "range"},
                      refusal_case{"RangeBelowTheBand", 0, 5, 100, 6, target_fit_refusal::bad_range, "range"},
                      refusal_case{"BoostTooHigh", 0, 40, 10000, 20, target_fit_refusal::bad_boost, "boost"}),
    [](const ::testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

TEST(FitToTarget, AMeasurementOutsideTheRangeIsRefused) {
  measurement_points p;
  for (double f : test::log_axis(20, 30, 96)) {
    p.freq.push_back(f);
    p.db.push_back(80);
  }
  const target_fit_result r = fit_to_target(flat_rk614(), kRK614, 0, make_measurement(p), target_fit_settings{});
  EXPECT_EQ(r.refusal, target_fit_refusal::no_overlap);
}

// Every model: the amplifiers fit eight bands and two shelves, the QSB61
// its two bands and its high shelf (on output A, in its pass band above
// the 120 Hz high-pass).
TEST(FitToTarget, FitsTheSectionsEachModelHas) {
  const auto bump = [](double f) { return test::analog_bell(f, 1000, 3, 6) * test::analog_bell(f, 3000, 2, -4); };
  const measurement m = synthetic(bump);
  target_fit_settings s;
  s.smoothing = 0;
  s.low_hz = 300;
  s.high_hz = 8000;
  for (int type : {kRK614, kRK856, kQSB61}) {
    const preset_record& start = type == kQSB61 ? preset_defqsb61 : preset_def;
    const int ch = type == kQSB61 ? 1 : 0;
    const target_fit_result r = fit_to_target(start, type, ch, m, s);
    ASSERT_EQ(r.refusal, target_fit_refusal::none) << type;
    EXPECT_EQ(r.sections.size(), type == kQSB61 ? 3u : 10u) << type;
    EXPECT_LT(r.after_score.max_db, 1.0) << type;
    EXPECT_GT(r.before_score.max_db, 4.0) << type;
  }
}

class NvpFit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("nvp_fit_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
  fs::path dir_;
};

// The command gives what the fit gives for the same input, the report
// printed and the sections written.
TEST_F(NvpFit, WritesWhatTheFitGivesAndPrintsTheReport) {
  const auto bells = [](double f) { return test::analog_bell(f, 63, 5, 8) * test::analog_bell(f, 2000, 2, -6); };
  const std::string meas =
      write("room.txt", test::measurement_text(test::log_axis(10, 24000, 24), bells, 85, false));
  const preset_record start = flat_rk614();
  const std::string in = path("in.nvp");
  ASSERT_EQ(xml_write(in, start, kRK614), kWriteOk);
  const std::string out = path("out.nvp");
  const run_result run = nvp({"fit", in, "--channel", "1", meas, "--tilt", "-0.5", "--range", "30-12000",
                              "--max-boost", "4.5", "--smooth", "1/12", "-o", out});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Before: largest deviation"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("After: largest deviation"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Range 30 Hz to 12000 Hz, maximum boost +4.5 dB, smoothing 1/12 octave"), std::string::npos)
      << run.out;

  measurement m;
  std::string reason;
  ASSERT_TRUE(load_measurement(meas, &m, &reason)) << reason;
  target_fit_settings s;
  s.low_hz = 30;
  s.high_hz = 12000;
  s.max_boost_db = 4.5;
  s.smoothing = 12;
  s.target.kind = target_kind::tilt;
  s.target.tilt_db_per_octave = -0.5;
  // nvp fits the preset as the editor holds it once it has opened the file.
  preset_record opened = start;
  normalise_on_open(&opened, kRK614);
  const target_fit_result expected = fit_to_target(opened, kRK614, 0, m, s);
  const run_result show = nvp({"show", out});
  ASSERT_EQ(show.code, 0) << show.err;
  const nlohmann::json j = nlohmann::json::parse(show.out);
  for (int b = 0; b < kPeqBands; ++b) {
    const peq_band& want = expected.record.channel[0].peq[b];
    EXPECT_EQ(j["channels"][0]["peq"][b]["gain"], want.gain) << b;
    if (want.gain != 0) {
      EXPECT_EQ(j["channels"][0]["peq"][b]["freq"], want.freq) << b;
      EXPECT_EQ(j["channels"][0]["peq"][b]["q"], want.q) << b;
    }
  }
  for (int k = 0; k < 2; ++k) EXPECT_EQ(j["channels"][0]["shelf"][k]["gain"], expected.record.channel[0].shelf[k].gain);
}

struct usage_case {
  const char* name;
  std::vector<std::string> extra;
  int code;
  const char* message;
};

class NvpFitErrors : public NvpFit, public ::testing::WithParamInterface<usage_case> {};

TEST_P(NvpFitErrors, ExitsWithTheReason) {
  const std::string meas = write("room.txt", test::measurement_text(test::log_axis(20, 20000, 6), [](double) { return cplx(1, 0); }, 80, false));
  preset_record r = flat_rk614();
  if (std::string(GetParam().name) == "Locked") r.lock = kLockPeq;
  const std::string in = path("in.nvp");
  ASSERT_EQ(xml_write(in, r, kRK614), kWriteOk);
  std::vector<std::string> args = {"fit", in, meas, "-o", path("out.nvp")};
  args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
  const run_result run = nvp(args);
  EXPECT_EQ(run.code, GetParam().code) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(path("out.nvp")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NvpFitErrors,
    ::testing::Values(usage_case{"NoChannel", {}, 2, "missing --channel N"},
                      usage_case{"BadSmoothing", {"--channel", "1", "--smooth", "1/5"}, 2, "--smooth takes"},
                      usage_case{"TargetAndTilt", {"--channel", "1", "--tilt", "1", "--target", "x"}, 2, "not both"},
                      usage_case{"BadRange", {"--channel", "1", "--range", "100-50"}, 2, "--range takes"},
                      usage_case{"BadBoost", {"--channel", "1", "--max-boost", "-1"}, 2, "--max-boost takes"},
                      usage_case{"ChannelBeyondModel", {"--channel", "3"}, 2, "channels 1..2"},
                      usage_case{"MissingTarget", {"--channel", "1", "--target", "/nonexistent/t.txt"}, 1, "cannot be opened"},
                      usage_case{"Locked", {"--channel", "1"}, 1, "Lock PEQ"}),
    [](const ::testing::TestParamInfo<usage_case>& info) { return std::string(info.param.name); });

TEST_F(NvpFit, ARefusedMeasurementNamesItsFile) {
  const std::string meas = write("three.txt", "100 80\n1000 80\n10000 80\n");
  const std::string in = path("in.nvp");
  ASSERT_EQ(xml_write(in, preset_def, kRK614), kWriteOk);
  const run_result run = nvp({"fit", in, "--channel", "1", meas, "-o", path("out.nvp")});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, meas + ": only 3 points between 20 Hz and 20 kHz; a measurement needs at least 10\n");
}

}  // namespace
}  // namespace norvia

namespace norvia {
namespace {

// Two identical outputs, one measured half a millisecond late: the forecast
// sum cancels at 1 kHz (half a period apart) and adds up to +6 dB at 2 kHz.
TEST(SystemForecast, AMeasuredDelayCombsTheSum) {
  const preset_responses responses = open_responses(preset_def, kRK614);
  const std::vector<double> freq = {1000, 2000};
  const double tau = 0.0005;
  measured_outputs m;
  for (double f : freq) {
    m.h[0].push_back(1.0);
    m.group_delay_s[0].push_back(0);
    m.h[1].push_back(std::polar(1.0, -2 * std::numbers::pi * f * tau));
    m.group_delay_s[1].push_back(tau);
  }
  const system_response ideal = evaluate_system(responses, preset_def, kRK614, 3u, freq);
  const system_response s = evaluate_system(responses, preset_def, kRK614, 3u, freq, &m);
  EXPECT_LT(system_db(s.sum.h[0]) - system_db(s.outputs[0].h[0]), -30);
  EXPECT_NEAR(system_db(s.sum.h[1]) - system_db(s.outputs[0].h[1]), 20 * std::log10(2.0), 0.01);
  EXPECT_NEAR(s.outputs[1].group_delay_s[0] - ideal.outputs[1].group_delay_s[0], tau, 1e-9);
  EXPECT_NEAR(system_db(ideal.sum.h[0]) - system_db(ideal.outputs[0].h[0]), 20 * std::log10(2.0), 0.01);
}

}  // namespace
}  // namespace norvia
