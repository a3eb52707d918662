// The system sum against physics: crossover pairs that must add up flat or
// cancel, a delay that must put the first notch where the outputs' phases
// differ by 180 degrees, a level step with a known sum; the group delay
// against the derivative of the phase taken independently; and nvp system.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/nvp_command.h"
#include "filters/preset_curves.h"
#include "filters/system_response.h"
#include "model/preset.h"
#include "model/field_ref.h"
#include "model/routing.h"
#include "nvp_run.h"

namespace norvia {
namespace {

constexpr int kSub = 0, kOutA = 1, kOutB = 2;  // the QSB61's channels

// A QSB61 record with every filter flat: no EQ, no "Bass Dyn.", the Sub's
// low-pass off, the high-passes of A and B as low as they go, no delay,
// no gain.
preset_record flat_qsb61() {
  preset_record r{};
  new_default_record(r, kQSB61);
  r.dyn_ratio = kDynEqOff;
  for (channel_block& c : r.channel) {
    for (peq_band& b : c.peq) b.gain = 0;
    for (shelf_section& s : c.shelf) s.gain = 0;
    c.gain = 0;
    c.phase = 0;
    c.delay = 0;
    c.sysdelay = 0;
    c.xo[kHighPass] = {1, 0, {20, 20}, {7, 7}};
    c.xo[kLowPass] = {0, 0, {20000, 20000}, {7, 7}};
  }
  return r;
}

// Linkwitz-Riley (type 2, second pair) or Butterworth (type 1, first pair).
xo_section crossover(int type, int hz) {
  xo_section s{};
  s.type = static_cast<std::uint8_t>(type);
  s.freq[0] = s.freq[1] = static_cast<std::uint16_t>(hz);
  s.q[0] = s.q[1] = 7;
  return s;
}

// The Sub low-passed and Out A high-passed at 80 Hz with the same type.
preset_record sub_top_pair(int type) {
  preset_record r = flat_qsb61();
  r.channel[kSub].xo[kLowPass] = crossover(type, 80);
  r.channel[kOutA].xo[kHighPass] = crossover(type, 80);
  return r;
}

system_response evaluate(const preset_record& r, int model, unsigned outputs, const std::vector<double>& f) {
  return evaluate_system(open_responses(r, model, false), r, model, outputs, f);
}

constexpr unsigned kSubAndA = (1u << kSub) | (1u << kOutA);
constexpr unsigned kAAndB = (1u << kOutA) | (1u << kOutB);

TEST(SystemSum, LinkwitzRileyPairSumsFlat) {
  const preset_record r = sub_top_pair(2);
  const system_response s = evaluate(r, kQSB61, kSubAndA, log_spaced_frequencies(2000));
  double lowest = 0, highest = -100;
  for (std::size_t i = 0; i < s.freq.size(); ++i) {
    const double db = system_db(s.sum.h[i]);
    lowest = std::min(lowest, db);
    highest = std::max(highest, db);
  }
  EXPECT_GT(lowest, -0.2);
  EXPECT_LT(highest, 0.2);
  // Each output alone is 6 dB down at the crossover: the flat sum is a
  // coherent one, not a sum of powers (which would be 3 dB down).
  const system_response at = evaluate(r, kQSB61, kSubAndA, {80.0});
  EXPECT_NEAR(system_db(at.outputs[kSub].h[0]), -6.02, 0.3);
  EXPECT_NEAR(at.power_sum_db[0], -3.0, 0.3);
}

TEST(SystemSum, ButterworthPairNotchesInPhaseAndAddsThreeDbInverted) {
  preset_record r = sub_top_pair(1);
  const system_response in_phase = evaluate(r, kQSB61, kSubAndA, {80.0});
  EXPECT_LT(system_db(in_phase.sum.h[0]), -20.0);
  r.channel[kOutA].phase = 1;
  const system_response inverted = evaluate(r, kQSB61, kSubAndA, {80.0});
  EXPECT_NEAR(system_db(inverted.sum.h[0]), 3.0, 0.3);
}

// Out A and Out B identical, Out B later by 34 cm: their phases differ by
// 2π f τ, which reaches 180 degrees at f = 1 / 2τ; the sum's first notch
// must sit there.
TEST(SystemSum, DelayPutsTheFirstNotchWhereThePhasesDifferBy180Degrees) {
  preset_record r = flat_qsb61();
  r.channel[kOutB].delay = 34;
  const double tau = 0.34 / kSpeedOfSound;
  ASSERT_NEAR(tau * 1000, 0.99, 0.005);
  const std::vector<double> f = log_spaced_frequencies(20000);
  const system_response s = evaluate(r, kQSB61, kAAndB, f);
  std::size_t notch = 0;
  for (std::size_t i = 1; i + 1 < f.size() && f[i] < 1000; ++i)
    if (std::abs(s.sum.h[i]) < std::abs(s.sum.h[notch])) notch = i;
  EXPECT_NEAR(s.freq[notch], 1 / (2 * tau), 0.005 * s.freq[notch]);
  EXPECT_LT(system_db(s.sum.h[notch]), -30.0);
  // And that is where the outputs' own phases are opposite.
  const double difference =
      std::abs(std::arg(s.outputs[kOutA].h[notch] / s.outputs[kOutB].h[notch])) * 180 / std::numbers::pi;
  EXPECT_NEAR(difference, 180.0, 1.0);
}

TEST(SystemSum, SixDbDownOnOneOfTwoIdenticalOutputs) {
  preset_record r = flat_qsb61();
  r.channel[kOutB].gain = -6;
  const system_response s = evaluate(r, kQSB61, kAAndB, {100.0, 1000.0, 10000.0});
  for (std::size_t i = 0; i < s.freq.size(); ++i)
    EXPECT_NEAR(system_db(s.sum.h[i]) - system_db(s.outputs[kOutA].h[i]), 20 * std::log10(1.5), 0.01) << s.freq[i];
}

// −dφ/dω by a central difference of the sum's unwrapped phase, evaluated
// independently at f(1 ± ε), against the analytic group delay.
TEST(SystemSum, GroupDelayIsTheDerivativeOfThePhase) {
  struct setup {
    const char* name;
    preset_record record;
  };
  preset_record delayed = sub_top_pair(2);
  delayed.channel[kOutA].delay = 120;
  preset_record inverted = sub_top_pair(1);
  inverted.channel[kOutA].phase = 1;
  const setup setups[] = {{"LR pair", sub_top_pair(2)}, {"LR pair, top delayed", delayed}, {"BW pair inverted", inverted}};
  for (const setup& c : setups) {
    for (double f : {30.0, 80.0, 150.0, 1000.0, 8000.0}) {
      const double eps = 1e-6;
      const system_response s = evaluate(c.record, kQSB61, kSubAndA, {f * (1 - eps), f, f * (1 + eps)});
      const double dphi = std::arg(s.sum.h[2] / s.sum.h[0]);  // unwrapped over a tiny step
      const double dw = 2 * std::numbers::pi * f * 2 * eps;
      const double expected = -dphi / dw;
      EXPECT_NEAR(s.sum.group_delay_s[1], expected, 1e-6 + 1e-4 * std::abs(expected)) << c.name << " at " << f;
    }
  }
  // A pure delay on both outputs adds exactly its time.
  preset_record both = sub_top_pair(2);
  const system_response plain = evaluate(both, kQSB61, kSubAndA, {500.0});
  both.channel[kSub].delay = both.channel[kOutA].delay = 343;
  const system_response late = evaluate(both, kQSB61, kSubAndA, {500.0});
  EXPECT_NEAR(late.sum.group_delay_s[0] - plain.sum.group_delay_s[0], 3.43 / kSpeedOfSound, 1e-9);
}

TEST(SystemSum, MutedOutputsStayOutOfTheSum) {
  preset_record r{};
  new_default_record(r, kRK856);
  r.mute = 1u << 2;  // C
  const system_response s = evaluate(r, kRK856, 0xF, {1000.0});
  EXPECT_EQ(s.sum_outputs, 0xBu);
}

TEST(SystemSum, StartsWithTheOutputsThatCarryASignal) {
  preset_record r{};
  new_default_record(r, kRK856);
  const int mode = opening_input_mode(kRK856);
  ASSERT_NE(route_mask(kRK856, mode, r.channel[0].route), 0);
  EXPECT_EQ(playing_outputs(r, kRK856, mode), 0xFu);
  r.mute = 1u << 2;       // C muted
  r.channel[3].route = 60;  // D fed by nothing
  EXPECT_EQ(playing_outputs(r, kRK856, mode), 0x3u);
  preset_record q{};
  new_default_record(q, kQSB61);
  EXPECT_EQ(playing_outputs(q, kQSB61, opening_input_mode(kQSB61)), 0x7u);
}

TEST(SystemAxis, RunsFromTwentyHertzToTwentyKilohertzEvenlyOnALogAxis) {
  const std::vector<double> f = log_spaced_frequencies(600);
  ASSERT_EQ(f.size(), 600u);
  EXPECT_DOUBLE_EQ(f.front(), 20.0);
  EXPECT_DOUBLE_EQ(f.back(), 20000.0);
  const double step = std::log(f[1] / f[0]);
  for (std::size_t i = 1; i < f.size(); ++i) EXPECT_NEAR(std::log(f[i] / f[i - 1]), step, 1e-9);
}

// ---- nvp system --------------------------------------------------------------

std::string write_preset(const preset_record& r, int type, const std::string& name) {
  const std::string dir = ::testing::TempDir() + "nvp_system_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  std::ostringstream err;
  EXPECT_EQ(write_file(err, path, r, type), kExitOk) << err.str();
  return path;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(NvpSystem, PrintsEveryOutputAndTheSumAtEachFrequency) {
  const std::string path = write_preset(sub_top_pair(2), kQSB61, "pair.nvp");
  const run_result run = nvp({"system", path, "--sum", "1,2", "--points", "5"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 1u + 5 * 4);
  EXPECT_EQ(lines[0], "freq_hz,curve,db,phase_deg,group_delay_ms");
  EXPECT_EQ(lines[1].substr(0, 9), "20.000,1,");
  EXPECT_EQ(lines[4].substr(0, 11), "20.000,sum,");
  EXPECT_EQ(lines[17].substr(0, 12), "20000.000,1,");
  // The pair sums flat: every sum row within 0.2 dB.
  for (std::size_t i = 4; i < lines.size(); i += 4) {
    const std::size_t a = lines[i].find(',', lines[i].find(',') + 1);
    EXPECT_LT(std::abs(std::stod(lines[i].substr(a + 1))), 0.2) << lines[i];
  }
}

TEST(NvpSystem, DefaultSumLeavesMutedOutputsOut) {
  preset_record r{};
  new_default_record(r, kRK614);
  r.mute = 0x3;
  const std::string path = write_preset(r, kRK614, "muted.nvp");
  const run_result run = nvp({"system", path, "--points", "3"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(lines_of(run.out).size(), 1u + 3 * 2) << run.out;
}

TEST(NvpSystem, RejectsBadListsAndPointCountsWithAOneLineReason) {
  preset_record r{};
  new_default_record(r, kRK614);
  const std::string path = write_preset(r, kRK614, "two.nvp");
  const std::vector<std::string> bad[] = {
      {"system", path, "--sum", "5"},      {"system", path, "--sum", "0"},   {"system", path, "--sum", "1,,2"},
      {"system", path, "--sum", ""},       {"system", path, "--sum", "a"},   {"system", path, "--points", "1"},
      {"system", path, "--points", "x"},   {"system", path, "--points", "1000001"},
  };
  for (const auto& args : bad) {
    const run_result run = nvp(args);
    EXPECT_EQ(run.code, kExitUsage) << args[2] << " " << args[3];
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err.substr(0, 12), "nvp system: ") << run.err;
  }
  const run_result five = nvp({"system", path, "--sum", "5"});
  EXPECT_NE(five.err.find("channels 1 to 2"), std::string::npos) << five.err;
}

}  // namespace
}  // namespace norvia
