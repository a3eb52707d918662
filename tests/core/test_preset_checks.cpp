// The checks of a preset as a whole: one small record per check with the
// finding it must give (code, channel, field, numbers), records that must
// give none, the numbers against physics where they are physical, every
// shipped library preset and the defaults without an error, and nvp check
// --lint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli/nvp_command.h"
#include "files/library.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "filters/channel_response.h"
#include "filters/preset_curves.h"
#include "model/preset.h"
#include "model/preset_checks.h"
#include "german_texts.h"
#include "nvp_run.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

// The QSB61 cases use plain numbers instead, because channel 0 is its bass output there and Out A
// is channel 1.
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;  // the amplifiers' outputs

// The RK856 default with every output on its own route: no finding.
preset_record rk856() {
  preset_record r{};
  new_default_record(r, kRK856);
  return r;
}

preset_record qsb61() {
  preset_record r{};
  new_default_record(r, kQSB61);
  return r;
}

// Builds a crossover half with both frequencies equal. Type 1 is a second-order Butterworth and
// type 2 a fourth-order Linkwitz-Riley, as the expected texts below show; the first Q depends on
// whether the type is 0.
xo_section xo(int type, int hz) {
  xo_section s{};
  s.type = static_cast<std::uint8_t>(type);
  s.freq[0] = s.freq[1] = static_cast<std::uint16_t>(hz);
  s.q[0] = type == 0 ? 12 : 7;
  s.q[1] = 7;
  return s;
}

// The field is filled with spaces first, so a short name is padded and an empty one leaves nothing
// but spaces. A longer text is cut to leave room for the terminator.
void name(channel_block& c, const char* text) {
  std::memset(c.name, ' ', kChannelNameSize - 1);
  c.name[kChannelNameSize - 1] = 0;
  std::memcpy(c.name, text, std::min(std::strlen(text), kChannelNameSize - 1));
}

// The responses and the record have to describe the same preset for the same model; this wrapper
// derives one from the other so that a test cannot mix them up.
std::vector<preset_finding> check(const preset_record& r, int type) {
  return check_preset(r, type, open_responses(r, type, false));
}

// One line per finding and an empty string for none. It serves as the failure message and, in the
// clean cases, as the compared value.
std::string all(const std::vector<preset_finding>& findings) {
  std::string text;
  for (const preset_finding& f : findings) {
    std::ostringstream line;
    line << f;
    text += line.str() + "\n";
  }
  return text;
}

// The first number written before `unit` in `text` ("−12.5 dB" gives
// −12.5; the minus sign is U+2212).
double number_before(const std::string& text, const std::string& unit, std::size_t from = 0) {
  // The pattern and stod know just the ASCII minus, so the typographic one is replaced before the
  // search.
  const std::string plain = std::regex_replace(text, std::regex("\u2212"), "-");
  std::smatch m;
  const std::regex pattern("([-+]?[0-9]+(\\.[0-9]+)?) " + unit);
  // A failed find passes npos as the start. The clamp turns that into an empty rest, where substr
  // would otherwise throw.
  std::string rest = plain.substr(std::min(from, plain.size()));
  // NAN fails the comparisons the callers make, so a missing number fails the test instead of
  // passing as zero.
  if (!std::regex_search(rest, m, pattern)) return NAN;
  return std::stod(m[1].str());
}

// ---- the table --------------------------------------------------------------------------

struct finding_case {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  int type;
  // Applied to the model's default record, so a case states nothing but its differences from that
  // default.
  std::function<void(preset_record&)> change;
  // Exactly one finding with this code, on this channel and field...
  const char* code;
  int channel;
  // An empty reference, with field_id::none, leaves the field uncompared; the channel is still
  // checked.
  field_ref field;
  // ...whose texts, checked in English and in German, hold these numbers as
  // written.
  std::vector<std::string> english;
  std::vector<std::string> german;
};

// Lets a failure show the case by its name, where the test library would otherwise print the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const finding_case& c) { return os << c.name; }

const finding_case kFindingCases[] = {
    {"TopWithALowPassOnItsHighPass", kQSB61,
     [](preset_record& r) {
       // What the QSB61 speaker presets for tops shipped with.
       r.channel[1].xo[kHighPass] = xo(2, 120);
       // Both corners are at 120 Hz, and log2(120 / 120) gives the 0.0 octaves in the text.
       r.channel[1].xo[kLowPass] = xo(2, 120);
     },
     kCheckNarrowPassBand, 1, ref_to(field_id::lp_type, 1), {"120 Hz to the low-pass at 120 Hz", "0.0 octaves"},
     {"120 Hz bis zum Tiefpass bei 120 Hz", "0,0 Oktaven"}},
    {"BandPassOfThreeQuartersOfAnOctave", kRK856,
     [](preset_record& r) {
       r.channel[kC].xo[kHighPass] = xo(1, 1000);
       // log2(1682 / 1000) lies just above 0.75, which one decimal shows as 0.8.
       r.channel[kC].xo[kLowPass] = xo(1, 1682);  // 2^0.75 × 1000
     },
     kCheckNarrowPassBand, kC, ref_to(field_id::lp_type, kC), {"0.8 octaves wide"}, {"0,8 Oktaven breit"}},
    {"ShelvesCutTheWholeBand", kRK856,
     [](preset_record& r) {
       // A shelf holds its frequency and its gain in tenths of a dB. The low shelf cuts 12 dB
       // below 12 kHz and the high shelf 12 dB above 35 Hz, so their ranges overlap and no part of
       // the band escapes. The field is left open here because it depends on which end of the band
       // stays loudest.
       r.channel[kB].shelf[0] = {12000, -120, 0};
       r.channel[kB].shelf[1] = {35, -120, 0};
     },
     kCheckSilentChannel, kB, field_ref{}, {"between 20 Hz and 20 kHz"}, {"zwischen 20 Hz und 20 kHz"}},
    {"GainAndABellAboveTwelveDb", kRK856,
     [](preset_record& r) {
       r.channel[kD].gain = 60;  // +6.0 dB
       // A band is frequency, Q and gain, the last two in tenths: Q 2.0 and +9.0 dB, which with
       // the gain of 6.0 dB makes 15.0 dB. The expected text stops after "at 10", so the peak may
       // be found slightly beside 1000 Hz.
       r.channel[kD].peq[2] = {1000, 20, 90, {0, 0}};  // +9 dB at 1 kHz
     },
     kCheckHeadroom, kD, ref_to(field_id::band_gain, kD, 2), {"+15.0 dB at 10"},
     {" Hz +15,0 dB, mehr als +12 dB: es bleibt wenig Aussteuerungsreserve"}},
    {"ABellLiftsMoreThanTheGain", kQSB61,
     [](preset_record& r) {
       // The channel gain of this model counts whole dB but the band gain still tenths: 6 dB plus
       // 12.0 dB is 18.0 dB. The finding points at the bell because it adds more than the gain
       // does.
       r.channel[2].gain = 6;  // whole dB
       r.channel[2].peq[0] = {100, 7, 120, {0, 0}};
     },
     kCheckHeadroom, 2, ref_to(field_id::band_gain, 2, 0), {"+18.0 dB at 10"}, {"+18,0 dB"}},
    {"SameRouteOneOutputDelayedByOneMetre", kRK856,
     [](preset_record& r) {
       // One route means both outputs play the same signal and add up. With everything else equal,
       // the delay is the one difference the text can name.
       r.channel[kB].route = r.channel[kA].route;
       r.channel[kB].delay = 100;
     },
     kCheckCancellation, kB, ref_to(field_id::delay, kB), {"with Out A \"Out A\"", "differ in delay"},
     {"mit Ausgang A \u201eOut A\u201c auf derselben Route f\u00e4llt die Summe bei ",
      " dB unter die Leistungssumme; sie unterscheiden sich in Delay"}},
    {"ButterworthHalvesInPhase", kRK856,
     [](preset_record& r) {
       r.channel[kC].route = r.channel[kA].route;
       // At the common corner a second-order Butterworth low-pass lags by 90 degrees and the
       // high-pass leads by 90, so equal halves are 180 degrees apart and cancel. Turning one
       // polarity cures that, which is why the finding points there.
       r.channel[kA].xo[kLowPass] = xo(1, 500);
       r.channel[kC].xo[kHighPass] = xo(1, 500);
     },
     kCheckCancellation, kC, ref_to(field_id::polarity, kC), {"with the same polarity and delay"},
     {"bei gleicher Polarit\u00e4t"}},
    {"LinkwitzRileyHalvesWithInvertedPolarity", kRK614,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       // Fourth-order Linkwitz-Riley halves are in phase with each other, so here it is the
       // inverted polarity that makes them cancel.
       r.channel[kA].xo[kLowPass] = xo(2, 100);
       r.channel[kB].xo[kHighPass] = xo(2, 100);
       r.channel[kB].phase = 1;
     },
     kCheckCancellation, kB, ref_to(field_id::polarity, kB), {"differ in polarity"},
     {"unterscheiden sich in Polarit\u00e4t"}},
    {"CrossoverHalvesAnOctaveApart", kRK856,
     [](preset_record& r) {
       r.channel[kD].route = r.channel[kB].route;
       // The low-pass ends at 100 Hz and the high-pass starts at 200 Hz: log2(200 / 100) is a gap
       // of one octave.
       r.channel[kB].xo[kLowPass] = xo(2, 100);
       r.channel[kD].xo[kHighPass] = xo(2, 200);
     },
     kCheckCrossoverGap, kD, ref_to(field_id::hp_freq, kD), {"200 Hz", "100 Hz", "gap of 1.0 octaves"},
     {"L\u00fccke von 1,0 Oktaven"}},
    {"CrossoverHalvesOverlappingTwoOctaves", kRK614,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       // The other way round: the high-pass starts below the low-pass, and log2(400 / 100) is an
       // overlap of two octaves.
       r.channel[kA].xo[kLowPass] = xo(2, 400);
       r.channel[kB].xo[kHighPass] = xo(2, 100);
     },
     kCheckCrossoverGap, kB, ref_to(field_id::hp_freq, kB), {"overlap by 2.0 octaves"},
     {"\u00fcberlappen um 2,0 Oktaven"}},
    {"CrossoverHalvesOfDifferentTypes", kRK856,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       r.channel[kA].xo[kLowPass] = xo(1, 100);
       r.channel[kB].xo[kHighPass] = xo(2, 100);
     },
     kCheckCrossoverTypes, kB, ref_to(field_id::hp_type, kB), {"Linkwitz-Riley 4.", "Butterworth 2."},
     {"Linkwitz-Riley 4.", "Butterworth 2."}},
    {"LevelGroupWithTwoGains", kRK856,
     [](preset_record& r) {
       set_level_group(r.channel[kA], 1);
       set_level_group(r.channel[kC], 1);
       // -30 is -3.0 dB. The finding lands on the later member of the group and quotes the first
       // one's 0.0 dB for comparison.
       r.channel[kC].gain = -30;
     },
     kCheckLevelGroup, kC, ref_to(field_id::gain, kC), {"\u22123.0 dB", "(0.0 dB)", "level group 1"},
     {"\u22123,0 dB", "Pegelgruppe 1"}},
    {"MuteGroupWithOneMuted", kRK614,
     [](preset_record& r) {
       set_mute_group(r.channel[kA], 2);
       set_mute_group(r.channel[kB], 2);
       // One bit per channel, counted from bit 0, so 0x02 mutes channel B alone.
       r.mute = 0x02;
     },
     kCheckMuteGroup, kB, ref_to(field_id::mute, kB), {"it is muted but Out A \"Out A\" is not"},
     {"er ist stumm geschaltet, Ausgang A \u201eOut A\u201c aber nicht, in derselben Mute-Gruppe"}},
    {"EmptyName", kRK856, [](preset_record& r) { name(r.channel[kD], ""); }, kCheckEmptyName, kD,
     ref_to(field_id::channel_name, kD), {"no name"}, {"keinen Namen"}},
    {"TwoOutputsOfOneName", kQSB61,
     [](preset_record& r) {
       // On the QSB61 index 1 is Out A, so the finding on index 2 names Out A as the output with
       // the same name.
       name(r.channel[1], "Top");
       name(r.channel[2], "Top");
     },
     kCheckSameName, 2, ref_to(field_id::channel_name, 2), {"the name of Out A"}, {"den Namen von Ausgang A"}},
};

class FindingTable : public ::testing::TestWithParam<finding_case> {};

// Runs the check once in English and once in German on the same changed record, then compares the
// two results finding by finding.
TEST_P(FindingTable, GivesItsFindingWithTheNumbers) {
  const finding_case& c = GetParam();
  preset_record r{};
  new_default_record(r, c.type);
  c.change(r);
  // The check is repeated inside the lambda because a finding's texts are made when it is created,
  // in the language in force at that moment.
  const auto check_in = [&](const std::vector<std::string>& numbers) {
    const std::vector<preset_finding> found = check(r, c.type);
    int matching = 0;
    for (const preset_finding& f : found) {
      // Findings with other codes are let through; what counts is that the expected one appears
      // exactly once.
      if (f.code != c.code) continue;
      ++matching;
      EXPECT_EQ(f.channel, c.channel) << f;
      if (c.field.field != field_id::none) {
        EXPECT_EQ(f.field, c.field) << f;
      }
      // Holds even where the case leaves the field open: a finding refers to a field of its own
      // channel, and to one the model really has.
      EXPECT_EQ(f.field.channel, c.channel) << f;
      EXPECT_TRUE(model_has_field(c.type, f.field)) << f;
      for (const std::string& s : numbers) EXPECT_NE(f.text.find(s), std::string::npos) << f.text << " lacks " << s;
      // The message names the channel by its caption and name.
      EXPECT_FALSE(f.where.empty()) << f;
      // rfind from position 0 tests whether the message starts with this text.
      EXPECT_EQ(f.message().rfind(f.where + ": ", 0), 0u) << f;
    }
    EXPECT_EQ(matching, 1) << all(found);
    return found;
  };
  const std::vector<preset_finding> english = check_in(c.english);
  std::vector<preset_finding> german;
  {
    // The object's scope limits the German texts to this one call, so later checks are in English
    // again.
    const test::german_texts in_german;
    german = check_in(c.german);
  }
  // The language changes the texts only.
  ASSERT_EQ(german.size(), english.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(german[i].code, english[i].code);
    EXPECT_EQ(german[i].field, english[i].field);
    // The place carries the caption, "Out A" against "Ausgang A", so it has to differ between the
    // languages as well.
    EXPECT_NE(german[i].where, english[i].where) << english[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Checks, FindingTable, ::testing::ValuesIn(kFindingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The note is put on the first output, the warning on the second and the error on the last.
// Sorting by channel would give exactly the reverse of the expected order, so the test shows that
// severity decides.
TEST(PresetChecks, ErrorsComeFirstThenWarningsThenNotes) {
  preset_record r = rk856();
  name(r.channel[kA], "");
  r.channel[kD].xo[kHighPass] = xo(2, 120);
  r.channel[kD].xo[kLowPass] = xo(2, 120);
  r.channel[kB].gain = 60;
  // +12 dB at 60 Hz on top of the +6.0 dB gain, well past the 12 dB that the headroom check
  // allows.
  r.channel[kB].peq[0] = {60, 10, 120, {0, 0}};
  const std::vector<preset_finding> found = check(r, kRK856);
  ASSERT_EQ(found.size(), 3u) << all(found);
  EXPECT_EQ(found[0].code, kCheckNarrowPassBand);
  EXPECT_EQ(found[0].severity, finding_severity::error);
  EXPECT_EQ(found[1].code, kCheckHeadroom);
  EXPECT_EQ(found[1].severity, finding_severity::warning);
  EXPECT_EQ(found[2].code, kCheckEmptyName);
  EXPECT_EQ(found[2].severity, finding_severity::note);
  const finding_counts n = count_findings(found);
  EXPECT_EQ(n.errors, 1);
  EXPECT_EQ(n.warnings, 1);
  EXPECT_EQ(n.notes, 1);
}

// The counterpart of finding_case: changes that stay within the rules, several of them close to
// the limit of a check.
struct clean_case {
  const char* name;
  int type;
  std::function<void(preset_record&)> change;
};

std::ostream& operator<<(std::ostream& os, const clean_case& c) { return os << c.name; }

const clean_case kCleanCases[] = {
    {"Rk856Default", kRK856, [](preset_record&) {}},
    {"Rk614Default", kRK614, [](preset_record&) {}},
    {"Qsb61Default", kQSB61, [](preset_record&) {}},
    // The channel gain is the level, not the filters: no silent channel.
    {"ChannelTurnedDownFortyDb", kRK856, [](preset_record& r) { r.channel[kB].gain = -400; }},
    {"LinkwitzRileyPairOnOneRoute", kRK856,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       r.channel[kA].xo[kLowPass] = xo(2, 100);
       // Two Linkwitz-Riley halves at one frequency are each 6 dB down there and in phase, so they
       // add up to full level.
       r.channel[kB].xo[kHighPass] = xo(2, 100);
     }},
    // Inverted, two Butterworth halves add up without a dip.
    {"ButterworthPairWithTheUpperHalfInverted", kRK614,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       r.channel[kA].xo[kLowPass] = xo(1, 500);
       r.channel[kB].xo[kHighPass] = xo(1, 500);
       r.channel[kB].phase = 1;
     }},
    // Half an octave apart is still one crossover.
    {"HalvesANearlyHalfAnOctaveApart", kRK856,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       r.channel[kA].xo[kLowPass] = xo(2, 100);
       // log2(140 / 100) is about 0.49 octaves.
       r.channel[kB].xo[kHighPass] = xo(2, 140);
     }},
    // A muted output does not sound: it cannot cancel.
    {"MutedTwinOnTheSameRoute", kRK856,
     [](preset_record& r) {
       r.channel[kB].route = r.channel[kA].route;
       // Inverted on the same route this would cancel completely; the mute bit set below is what
       // keeps the finding away.
       r.channel[kB].phase = 1;
       r.mute = 0x02;
     }},
    {"LevelGroupWithEqualGains", kRK856,
     [](preset_record& r) {
       set_level_group(r.channel[kA], 1);
       set_level_group(r.channel[kC], 1);
       r.channel[kA].gain = r.channel[kC].gain = -30;
     }},
    {"BandPassOfExactlyAnOctave", kRK856,
     [](preset_record& r) {
       r.channel[kC].xo[kHighPass] = xo(1, 1000);
       // log2(2000 / 1000) is exactly 1. A pass band of one octave is accepted, while the 0.75
       // octaves of the finding table are not.
       r.channel[kC].xo[kLowPass] = xo(1, 2000);
     }},
    {"ElevenDbBellWithoutGain", kRK856,
     [](preset_record& r) {
       r.channel[kD].gain = 0;
       // One dB under the +12 dB limit; without channel gain nothing is added to it.
       r.channel[kD].peq[2] = {1000, 20, 110, {0, 0}};  // +11 dB
     }},
};

class CleanTable : public ::testing::TestWithParam<clean_case> {};

TEST_P(CleanTable, GivesNoFinding) {
  const clean_case& c = GetParam();
  preset_record r{};
  new_default_record(r, c.type);
  c.change(r);
  // Comparing the text instead of the count makes a failure print the unexpected findings.
  EXPECT_EQ(all(check(r, c.type)), "");
}

INSTANTIATE_TEST_SUITE_P(Checks, CleanTable, ::testing::ValuesIn(kCleanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the numbers against physics ----------------------------------------------------------

// Two identical outputs, one delayed by τ: the sum is 1 + e^(−j2πfτ), which
// falls more than 6 dB below the power sum where the phase difference is
// within 60° of 180°. The reported frequency lies there, and the reported
// drop is what that formula gives at it.
TEST(PresetChecksPhysics, DelayCancellationIsWhereThePhasesOppose) {
  preset_record r = rk856();
  r.channel[kB].route = r.channel[kA].route;
  r.channel[kB].delay = 100;  // 1 m
  const std::vector<preset_finding> found = check(r, kRK856);
  ASSERT_EQ(found.size(), 1u) << all(found);
  // The time sound takes for one metre, in seconds.
  const double tau = 1.0 / kSpeedOfSound;
  const double f = number_before(found[0].text, "Hz");
  const double drop = number_before(found[0].text, "dB");
  // The fraction of a full turn by which the delayed output lags at f. 0.5 is exact opposition,
  // and a sixth of a turn is 60 degrees.
  const double cycles = f * tau - std::floor(f * tau);
  EXPECT_LT(std::fabs(cycles - 0.5), 1.0 / 6) << found[0];
  // At the rounded frequency the formula may only be near the reported drop,
  // which grows steeply into a notch: within the drop at f ± 0.5 Hz.
  const auto formula = [tau](double hz) {
    return 10 * std::log10(2.0) - 20 * std::log10(std::abs(1.0 + std::polar(1.0, -2 * std::numbers::pi * hz * tau)));
  };
  EXPECT_GT(drop, 6);
  // The 0.05 dB covers the rounding of the printed drop to one decimal.
  EXPECT_LE(drop, std::max(formula(f - 0.5), formula(f + 0.5)) + 0.05) << found[0];
  EXPECT_GE(drop, std::min(formula(f - 0.5), formula(f + 0.5)) - 0.05) << found[0];
}

// Butterworth halves in phase notch exactly at their common frequency.
TEST(PresetChecksPhysics, ButterworthNotchIsAtTheCrossoverFrequency) {
  preset_record r = rk856();
  r.channel[kC].route = r.channel[kA].route;
  r.channel[kA].xo[kLowPass] = xo(1, 500);
  r.channel[kC].xo[kHighPass] = xo(1, 500);
  const std::vector<preset_finding> found = check(r, kRK856);
  ASSERT_EQ(found.size(), 1u) << all(found);
  // The printed frequency is rounded to whole hertz. Half a hertz at 500 Hz is about 0.0014
  // octaves, well within the extra 0.005 allowed below.
  const double f = number_before(found[0].text, "Hz");
  // The axis has 24 points per octave: the nearest lies within 1/48 octave.
  EXPECT_NEAR(std::log2(f / 500), 0, 1.0 / 48 + 0.005) << found[0];
  // In theory the notch is infinitely deep, but the nearest point of the axis can miss its centre,
  // so a lower bound is tested instead of a value.
  EXPECT_GT(number_before(found[0].text, "dB"), 20) << found[0];
}

// First-order shelves cutting from both ends leave at most what one of
// them lets through at an end of the band: between −24 and −12 dB, at
// 20 Hz or 20 kHz.
TEST(PresetChecksPhysics, ShelvesCuttingBothEndsPassTheirLevelAtAnEnd) {
  preset_record r = rk856();
  r.channel[kB].shelf[0] = {12000, -120, 0};
  r.channel[kB].shelf[1] = {35, -120, 0};
  const std::vector<preset_finding> found = check(r, kRK856);
  ASSERT_EQ(found.size(), 1u) << all(found);
  const double level = number_before(found[0].text, "dB");
  EXPECT_GT(level, -24);
  EXPECT_LT(level, -12);
  // The text also names the limits of the band in hertz, so the search for the frequency starts at
  // the bracket that belongs to the level.
  const std::size_t at = found[0].text.find("(at ");
  const double f = number_before(found[0].text, "Hz", at);
  // Exact comparison works here because whole numbers read from text have no rounding error.
  EXPECT_TRUE(f == 20 || f == 20000) << found[0];
  // The shelf to change is the one that cuts that end fully.
  EXPECT_EQ(found[0].field, ref_to(field_id::shelf_gain, kB, f == 20 ? 0 : 1)) << found[0];
}

// A first-order low shelf rises steadily toward 0 Hz: within the audio band
// gain and shelf peak at its lower end, 20 Hz, below the response views'
// lowest frequency, and reach more there than at the shelf's corner
// (where a shelf gives half its dB).
TEST(PresetChecksPhysics, ALowShelfPeaksAtTheLowerEndOfTheBand) {
  preset_record r = rk856();
  r.channel[kA].gain = 50;                // +5.0 dB
  r.channel[kA].shelf[0] = {35, 120, 0};  // +12 dB below 35 Hz
  const std::vector<preset_finding> found = check(r, kRK856);
  ASSERT_EQ(found.size(), 1u) << all(found);
  EXPECT_EQ(found[0].code, kCheckHeadroom);
  // Starts the search at the place of the peak, so that another frequency in the text is not
  // picked up.
  const std::size_t at = found[0].text.find(" at ");
  EXPECT_EQ(number_before(found[0].text, "Hz", at), 20) << found[0];
  const double peak = number_before(found[0].text, "dB");
  // The default high-pass at 35 Hz is still in the record and would take about 10 dB away at 20
  // Hz. A peak above 11 dB there is possible just because the headroom check leaves the crossover
  // out.
  EXPECT_GT(peak, 5 + 6);
  EXPECT_LT(peak, 5 + 12);
  // The shelf adds more than the 5 dB of the gain, so it is the control named.
  EXPECT_EQ(found[0].field, ref_to(field_id::shelf_gain, kA, 0));
}

// ---- values the editor brings into range ---------------------------------------------------

TEST(PresetChecks, AFileValueBeyondItsControlIsANoteWithBothValues) {
  // Values a file may hold (within their fields' ranges) that the controls
  // do not reach: the Sub's PEQ 1 ends at 500 Hz, a limiter attack at 127 ms.
  preset_record r = qsb61();
  // Channel 0 is the bass output, whose first band ends at 500 Hz on the control; the 2000 Hz are
  // expected to be reported together with that limit.
  r.channel[0].peq[0] = {2000, 7, 30, {0, 0}};
  r.channel[2].lim_attack = 200;
  // Opening rewrites a crossover Q for its type: that is no finding.
  r.channel[1].xo[kHighPass].q[1] = 9;
  // check_file_record takes the values as the file holds them and compares them with what the
  // editor would open, whereas the check helper above judges a record as it stands.
  const std::vector<preset_finding> found = check_file_record(r, kQSB61);
  ASSERT_EQ(found.size(), 2u) << all(found);
  std::vector<preset_finding> german;
  {
    const test::german_texts in_german;
    german = check_file_record(r, kQSB61);
  }
  ASSERT_EQ(german.size(), 2u) << all(german);
  EXPECT_EQ(found[0].code, kCheckOutOfRange);
  EXPECT_EQ(found[0].severity, finding_severity::note);
  EXPECT_EQ(found[0].field, ref_to(field_id::band_freq, 0, 0));
  EXPECT_NE(found[0].text.find("2000 Hz for the frequency of PEQ 1"), std::string::npos) << found[0];
  EXPECT_NE(found[0].text.find("opens it as 500 Hz"), std::string::npos) << found[0];
  // Both findings are notes, and they come in channel order.
  EXPECT_EQ(found[1].field, ref_to(field_id::limiter_attack, 2));
  EXPECT_NE(found[1].text.find("200 ms"), std::string::npos) << found[1];
  EXPECT_EQ(found[1].where, "Out B \"Out B\"");
  // Compared as a whole sentence, which also pins the decimal-free units, the article and the
  // pronoun that go with this field's name.
  EXPECT_EQ(german[1].message(),
            "Ausgang B \u201eOut B\u201c: die Datei enth\u00e4lt 200 ms f\u00fcr die Limiter-Attack, jenseits des "
            "Reglers; der Editor \u00f6ffnet sie als 127 ms");
}

// ---- the shipped library and the defaults ----------------------------------------------------

const std::string kLibrary = NORVIA_SOURCE_DIR "/data/Debug/lib";

// A missing directory gives an empty list instead of an exception. Directory iteration has no
// fixed order, so the sort keeps failure texts the same from run to run.
std::vector<fs::path> files_under(const fs::path& dir) {
  std::vector<fs::path> found;
  if (!fs::is_directory(dir)) return found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".nvp") found.push_back(e.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Passes on errors alone; shipped presets may have warnings and notes.
std::string errors_of(const std::string& what, const std::vector<preset_finding>& findings) {
  std::string text;
  for (const preset_finding& f : findings)
    if (f.severity == finding_severity::error) text += what + ": " + f.message() + "\n";
  return text;
}

class LibraryChecks : public ::testing::TestWithParam<int> {};

// Each preset as its user gets it: applications opened as files, basis
// setups laid over the model's default, each speaker imported into every
// output that can take it.
TEST_P(LibraryChecks, NoShippedPresetHasAnError) {
  const int type = GetParam();
  const fs::path root = fs::path(kLibrary) / model_name(type);
  std::string errors;
  std::size_t presets = 0;
  // Stays unchanged through the test. The overlay loops below copy it for each file, so values
  // from one file do not leak into the next.
  preset_record base{};
  new_default_record(base, type);
  errors += errors_of("default", check_file_record(base, type));

  for (const fs::path& p : files_under(root / "APPS" / "PRESET")) {
    preset_record r{};
    int found_type = 0;
    // ASSERT, because a record that could not be read is not worth checking.
    ASSERT_EQ(read_preset(p.string(), &r, &found_type), 0) << p;
    ASSERT_EQ(found_type, type) << p;
    errors += errors_of(p.string(), check_file_record(r, type));
    ++presets;
  }
  for (const fs::path& p : files_under(root / "BASIS" / "SETUP")) {
    preset_record r = base;
    // An overlay read changes what the file holds and leaves the rest of the record at the model's
    // default, so the check sees the combination a user would get.
    ASSERT_EQ(xml_read(p.string(), &r, kReadOverlay), 0) << p;
    errors += errors_of(p.string(), check_file_record(r, type));
    ++presets;
  }
  for (const fs::path& p : files_under(root / "SPEAKERS" / "CHANNEL")) {
    // On the QSB61 the targets are 1 and 2, as channel 0 is the bass output. The amplifiers start
    // at 0 and take in their whole channel count: two on the RK614, four on the RK856.
    for (int target = type == kQSB61 ? 1 : 0; target < (type == kQSB61 ? 3 : channel_count(type)); ++target) {
      preset_record r = base;
      library_record lists{};
      lists.model = static_cast<std::uint32_t>(type);
      lists.channel = static_cast<std::uint32_t>(target);
      read_outputs outputs;
      outputs.model = type;
      // The reader gets a pointer to lists, so lists has to outlive the xml_read call. Both are
      // built anew for each target channel.
      outputs.library = &lists;
      ASSERT_EQ(xml_read(p.string(), &r, kReadOverlay, &outputs), 0) << p;
      errors += errors_of(p.string() + " in channel " + std::to_string(target + 1), check_file_record(r, type));
    }
    // Counted per file, not per target channel.
    ++presets;
  }
  // Guards against an empty pass: with a wrong library path the loops would find no files and
  // report no errors.
  EXPECT_GE(presets, 5u) << root;
  EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Models, LibraryChecks, ::testing::Values(kRK856, kRK614, kQSB61),
                         [](const auto& info) { return std::string(model_name(info.param)); });

// ---- nvp check --lint -----------------------------------------------------------------------

class NvpLint : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nvp_lint_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process number may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& file, const preset_record& r, int type) {
    const std::string path = (dir_ / file).string();
    EXPECT_EQ(xml_write(path, r, type), 0) << path;
    return path;
  }

  fs::path dir_;
};

// Both corners at 120 Hz leave no pass band, which is error E01. The name differs from the caption
// Out B, so the output shows which of the two is printed where.
preset_record with_error() {
  preset_record r = rk856();
  name(r.channel[kB], "Top R");
  r.channel[kB].xo[kHighPass] = xo(2, 120);
  r.channel[kB].xo[kLowPass] = xo(2, 120);
  return r;
}

// Two halves on one route with an octave between them, 100 Hz to 200 Hz, which is warning W03 on
// output D.
preset_record with_warning() {
  preset_record r = rk856();
  name(r.channel[kD], "Top R");
  r.channel[kD].route = r.channel[kB].route;
  r.channel[kB].xo[kLowPass] = xo(2, 100);
  r.channel[kD].xo[kHighPass] = xo(2, 200);
  return r;
}

TEST_F(NvpLint, ExitCodesFollowTheWorstFinding) {
  const std::string clean = write("clean.nvp", rk856(), kRK856);
  const std::string warning = write("warning.nvp", with_warning(), kRK856);
  const std::string error = write("error.nvp", with_error(), kRK856);
  const std::string broken = (dir_ / "broken.nvp").string();
  // An unfinished document, so reading it fails and the file counts as invalid, not as a preset
  // with findings.
  std::ofstream(broken) << "<PRESET>";
  struct row {
    std::vector<std::string> args;
    int code;
  };
  // A warning passes unless --strict is given, while an error or an unreadable file gives 1, even
  // next to a clean one. --strict and --json without --lint are usage errors and give 2.
  const row rows[] = {
      {{"check", "--lint", clean}, 0},
      {{"check", "--lint", warning}, 0},
      {{"check", "--lint", "--strict", warning}, 1},
      {{"check", "--lint", "--strict", clean}, 0},
      {{"check", "--lint", error}, 1},
      {{"check", "--lint", clean, broken}, 1},
      {{"check", error}, 0},  // without --lint only validity counts
      {{"check", "--json", clean}, 2},
      {{"check", "--strict", clean}, 2},
  };
  for (const row& r : rows) {
    const run_result got = nvp(r.args);
    // Joined just for the failure message, to show which command line went wrong.
    std::string args;
    for (const std::string& a : r.args) args += a + " ";
    EXPECT_EQ(got.code, r.code) << args << "\n" << got.out << got.err;
  }
}

TEST_F(NvpLint, PrintsOneLinePerFindingAfterTheValidityLine) {
  const std::string warning = write("warning.nvp", with_warning(), kRK856);
  const std::string error = write("error.nvp", with_error(), kRK856);
  const run_result got = nvp({"check", "--lint", warning, error});
  EXPECT_EQ(got.code, 1);
  std::vector<std::string> lines;
  std::istringstream in(got.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two lines per file: the validity line, then its single finding. ASSERT keeps the indexing
  // below within bounds.
  ASSERT_EQ(lines.size(), 4u) << got.out;
  EXPECT_EQ(lines[0], warning + ": ok RK856");
  // Compared by its beginning, so the rest of the sentence can change without breaking this test.
  EXPECT_EQ(lines[1].rfind(warning + ": warning W03 Out D \"Top R\": its high-pass at 200 Hz", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], error + ": ok RK856");
  EXPECT_EQ(lines[3].rfind(error + ": error E01 Out B \"Top R\": the pass band", 0), 0u) << lines[3];
  // Without --lint exactly what check always printed.
  EXPECT_EQ(nvp({"check", warning}).out, warning + ": ok RK856\n");
}

TEST_F(NvpLint, JsonGivesTheFindingsAsObjects) {
  const std::string error = write("error.nvp", with_error(), kRK856);
  // A different model from the first file, so the model is shown to be reported per file.
  const std::string clean = write("clean.nvp", qsb61(), kQSB61);
  const std::string broken = (dir_ / "broken.nvp").string();
  std::ofstream(broken) << "<PRESET>";
  const run_result got = nvp({"check", "--lint", "--json", error, clean, broken});
  EXPECT_EQ(got.code, 1);
  const nlohmann::json j = nlohmann::json::parse(got.out);
  // The array keeps the order of the arguments and has an entry for the unreadable file too.
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["file"], error);
  EXPECT_EQ(j[0]["valid"], true);
  EXPECT_EQ(j[0]["model"], "RK856");
  ASSERT_EQ(j[0]["findings"].size(), 1u);
  const nlohmann::json& f = j[0]["findings"][0];
  EXPECT_EQ(f["severity"], "error");
  EXPECT_EQ(f["code"], "E01");
  // Counted from 1 as on the command line, so index 1, output B, appears as 2; the field's channel
  // follows the same rule.
  EXPECT_EQ(f["channel"], 2);
  EXPECT_EQ(f["where"], "Out B \"Top R\"");
  EXPECT_NE(f["message"].get<std::string>().find("120 Hz"), std::string::npos);
  EXPECT_EQ(f["field"]["page"], "crossover");
  EXPECT_EQ(f["field"]["name"], "lp_type");
  EXPECT_EQ(f["field"]["channel"], 2);
  EXPECT_EQ(j[1]["model"], "QSB61");
  // A clean file still has the list, but an empty one.
  EXPECT_TRUE(j[1]["findings"].empty());
  // An invalid file carries a code and a reason in its entry, and the reason repeats the code in
  // words.
  EXPECT_EQ(j[2]["valid"], false);
  EXPECT_EQ(j[2]["code"], 7);
  EXPECT_NE(j[2]["reason"].get<std::string>().find("invalid (code 7): checksum wrong"), std::string::npos) << j[2];
}

}  // namespace
}  // namespace norvia
