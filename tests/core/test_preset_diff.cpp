/*
 * Compares pairs of presets and checks the reported differences, as exact text for a table of
 * cases and as JSON for one more. Each table case copies a default record for both sides, changes
 * only the second and passes both through diff_presets and diff_text, so wording, line order,
 * units and rounding are all fixed by the expected string. The model type travels beside the
 * record as a separate argument.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cli/preset_diff.h"
#include "model/preset.h"

namespace norvia {
namespace {

// One row of the table. The name also becomes the name of the generated test, so it has to be
// unique and made of letters, digits or underscores.
struct diff_case {
  const char* name;
  int type_b;
  std::function<void(preset_record&)> change;  // applied to the second preset
  const char* expected;                        // diff_text of the result
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of a dump of
// the object's bytes.
void PrintTo(const diff_case& c, std::ostream* os) { *os << c.name; }

// Returns a copy the caller may change. RK856 and RK614 both start from preset_def, so in the
// OtherModel case the differences come from the type arguments alone.
preset_record default_of(int type) { return type == kQSB61 ? preset_defqsb61 : preset_def; }

class PresetDiff : public ::testing::TestWithParam<diff_case> {};

// The first preset is always the default of the second's model, except in
// the model case, which compares an RK856 with an RK614.
TEST_P(PresetDiff, ReportsEachChangedFieldInUserUnits) {
  const diff_case& c = GetParam();
  // The case is recognised by its name: under another name both sides would be an RK614 and no
  // difference would be reported.
  const int type_a = std::string(c.name) == "OtherModel" ? kRK856 : c.type_b;
  const preset_record a = default_of(type_a);
  preset_record b = default_of(c.type_b);
  c.change(b);
  EXPECT_EQ(c.expected, diff_text(diff_presets(a, type_a, b, c.type_b)));
}


// Expected texts show scaled values: a PEQ gain of -45 is in tenths and reads -4.5 dB, a delay of
// 345 is in hundredths and reads 3.45 m, while the QSB61 channel gain of -6 is already whole dB.
// The quoted channel name appears without its padding spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetDiff,
    ::testing::Values(
        diff_case{"Identical", kRK856, [](preset_record&) {}, ""},
        diff_case{"PresetName", kRK856, [](preset_record& r) { std::snprintf(r.name, sizeof r.name, "Club"); },
                  "Preset: name: \"Preset\" -> \"Club\"\n"},
        diff_case{"PeqGainInTenthsOfDb", kRK856, [](preset_record& r) { r.channel[1].peq[2].gain = -45; },
                  "Out B \"Out B\": PEQ 3 gain: 0.0 dB -> -4.5 dB\n"},
        diff_case{"DelayInMetres", kRK614, [](preset_record& r) { r.channel[0].delay = 345; },
                  "Out A \"Out A\": delay: 0.00 m -> 3.45 m\n"},
        diff_case{"RouteByName", kRK856, [](preset_record& r) { r.channel[3].route = 6; },
                  "Out D \"Out D\": input routing: D -> A+B/d1(L+R)\n"},
        diff_case{"MuteAndLocks", kRK856,
                  [](preset_record& r) {
                    // mute holds one bit per channel: 0x04 is bit 2, hence Out C.
                    r.mute = 0x04;
                    r.lock = kLockNames | kLockPeq;
                  },
                  "Preset: locks: none -> PEQ, Names\nOut C \"Out C\": mute: not muted -> muted\n"},
        // A Butterworth section uses the first frequency/Q pair only: a
        // change to the second is nothing a user can see.
        diff_case{"UnusedCrossoverPairIgnored", kRK856,
                  [](preset_record& r) {
                    r.channel[0].xo[0].freq[1] = 999;
                    r.channel[0].xo[0].q[1] = 3;
                  },
                  ""},
        diff_case{"CrossoverTypeTakesItsPair", kRK856,
                  [](preset_record& r) {
                    // Two fields change but three lines result. Type 1 shows the first pair, 35 Hz
                    // and Q 12, while type 2 shows the second, now 120 Hz with its default Q of 7,
                    // so Q moves from 1.2 to 0.7.
                    r.channel[0].xo[0].type = 2;
                    r.channel[0].xo[0].freq[1] = 120;
                  },
                  "Out A \"Out A\": High Pass type: Butterworth 2. -> Linkwitz-Riley 4.\n"
                  "Out A \"Out A\": High Pass frequency: 35 Hz -> 120 Hz\n"
                  "Out A \"Out A\": High Pass Q: 1.2 -> 0.7\n"},
        diff_case{"QsbGainInWholeDb", kQSB61, [](preset_record& r) { r.channel[0].gain = -6; },
                  "Sub \"Bass\": gain: 0 dB -> -6 dB\n"},
        diff_case{"OtherModel", kRK614, [](preset_record&) {},
                  "Preset: model: RK856 -> RK614\nOut C \"Out C\": channel: present -> absent\n"
                  "Out D \"Out D\": channel: present -> absent\n"}),
    [](const ::testing::TestParamInfo<diff_case>& info) { return std::string(info.param.name); });

TEST(PresetDiffJson, CarriesChannelNumbersAndEquality) {
  preset_record b = preset_def;
  b.channel[1].lim_threshold = -12;
  const auto j = diff_json(diff_presets(preset_def, kRK856, b, kRK856));
  EXPECT_FALSE(j["equal"].get<bool>());
  ASSERT_EQ(1u, j["differences"].size());
  // The JSON counts channels from one, so index 1 is reported as 2.
  EXPECT_EQ(2, j["differences"][0]["channel"].get<int>());
  EXPECT_EQ("limiter threshold", j["differences"][0]["field"].get<std::string>());
  // An empty list of differences is what makes two presets equal.
  EXPECT_TRUE(diff_json({})["equal"].get<bool>());
}

}  // namespace
}  // namespace norvia
