// The opening step that brings a record's values into the ranges of the
// controls that show them: which fields move, to which end, on which model,
// and which stay (sections that are off, channels beyond the model, values
// already at an end).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/control_ranges.h"
#include "model/preset.h"

namespace norvia {
namespace {

// One default record paired with the model it is opened as. The record is held by pointer, so a
// case refers to the shared default and the test makes its own copy before calling anything that
// can write.
struct default_case {
  const char* name;
  const preset_record* record;
  int type;
};

// GoogleTest finds this overload through the namespace of the argument and prints the case's name
// in a failure, instead of the raw bytes of the struct.
void PrintTo(const default_case& c, std::ostream* os) { *os << c.name; }

class DefaultsInRange : public ::testing::TestWithParam<default_case> {};

// Untouched defaults open unchanged: their only value outside a control's
// range (the QSB61 Sub's high shelf at 4 kHz) sits in a section that is off.
TEST_P(DefaultsInRange, OpenWithoutAChange) {
  // Work on a copy: the default is shared with the other tests and is also the value compared
  // against below.
  preset_record r = *GetParam().record;
  // The return value tells whether a field moved; the comparison after it also catches a write
  // that was not reported.
  EXPECT_FALSE(bring_into_range(r, GetParam().type));
  EXPECT_EQ(r, *GetParam().record);
}

// The same record runs as both RK856 and RK614 because the type decides which channels are looked
// at. The lambda turns each name into part of the test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, DefaultsInRange,
                         ::testing::Values(default_case{"RK856", &preset_def, kRK856},
                                           default_case{"RK614", &preset_def, kRK614},
                                           default_case{"RK856_speaker", &preset_def2, kRK856},
                                           default_case{"QSB61", &preset_defqsb61, kQSB61}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both calls work on the same record. The RK614 call has to leave the threshold of channel index 3
// at -99, or the RK856 call would find nothing to move and return false.
TEST(BringIntoRange, OffSectionsKeepTheirBytesAndChannelsBeyondTheModelAreLeftAlone) {
  preset_record r = preset_def;
  // A band counts as off when its gain is 0, so the 30000 set next lies beyond the control's range
  // and still stays.
  r.channel[0].peq[2].gain = 0;  // off
  r.channel[0].peq[2].freq = 30000;
  r.channel[0].xo[1].type = 0;  // low-pass off
  r.channel[0].xo[1].freq[0] = 9000;
  r.channel[3].lim_threshold = -99;  // the RK614 has two channels
  // Taken after the edits, so the comparison covers the out-of-range bytes just written and not
  // only the default ones.
  const preset_record before = r;
  EXPECT_FALSE(bring_into_range(r, kRK614));
  EXPECT_EQ(r, before);
  // On the RK856 the fourth channel is shown, so its threshold moves.
  EXPECT_TRUE(bring_into_range(r, kRK856));
  EXPECT_EQ(r.channel[3].lim_threshold, kThresholdMin);
}

// Type 5 matches none of the models, so no ranges apply: the call reports no move and keeps a
// threshold of -99, which the RK856 would have raised to kThresholdMin.
TEST(BringIntoRange, UnknownModelChangesNothing) {
  preset_record r = preset_def;
  r.channel[0].lim_threshold = -99;
  EXPECT_FALSE(bring_into_range(r, 5));
  EXPECT_EQ(r.channel[0].lim_threshold, -99);
}

// One field set on the model's default record, and where the opening leaves
// it; `moves` false for a value that must stay as it is.
struct field_case {
  const char* name;
  int type;
  // Puts the field under test out of range, or at a value that must stay, and sets whatever else
  // decides whether the field is in play, such as a gain that turns a band on.
  std::function<void(preset_record&)> prepare;
  // Reads the field back as an int, so that fields of different widths share one expected type.
  // The braces in int{...} reject a narrowing conversion at compile time.
  std::function<int(const preset_record&)> field;
  int expected;
  // Also fixes the length of the report, one entry or none, so a case must not put a second field
  // out of range.
  bool moves;
};

void PrintTo(const field_case& c, std::ostream* os) { *os << c.name; }

class FieldIntoRange : public ::testing::TestWithParam<field_case> {};

// The order matters: the report is taken first, since after bring_into_range the field is at its
// end and there would be nothing left to report.
TEST_P(FieldIntoRange, MovesToTheNearestEndOrStays) {
  const field_case& c = GetParam();
  // The QSB61 starts from its own default and both amplifiers from preset_def, so that only what
  // prepare sets can be out of range.
  preset_record r = c.type == kQSB61 ? preset_defqsb61 : preset_def;
  c.prepare(r);
  const preset_record before = r;
  const std::vector<range_fix> fixes = out_of_range_fields(r, c.type);
  EXPECT_EQ(r, before) << "the report leaves the record as it is";
  EXPECT_EQ(bring_into_range(r, c.type), c.moves);
  EXPECT_EQ(c.field(r), c.expected);
  // Ties the two functions together: a move must appear as exactly one entry, and a field that
  // stays must not be reported.
  EXPECT_EQ(fixes.size(), c.moves ? 1u : 0u);
}

using R = preset_record;

// Channel gain has a different unit per model: on the amplifiers 61 means 6.1 dB and moves to 60,
// while on the QSB61 7 means 7 dB and moves to 6. The value exactly at an end is tested too,
// because it must not count as a move.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldIntoRange,
    ::testing::Values(
        // Channel level: 0.1 dB on the amplifiers, whole dB on the QSB61.
        field_case{"rk_gain_above", kRK856, [](R& r) { r.channel[1].gain = 61; },
                   [](const R& r) { return int{r.channel[1].gain}; }, 60, true},
        field_case{"rk_gain_at_top_stays", kRK856, [](R& r) { r.channel[1].gain = 60; },
                   [](const R& r) { return int{r.channel[1].gain}; }, 60, false},
        field_case{"rk_gain_below", kRK614, [](R& r) { r.channel[0].gain = -1000; },
                   [](const R& r) { return int{r.channel[0].gain}; }, -990, true},
        field_case{"qsb_gain_in_whole_db", kQSB61, [](R& r) { r.channel[2].gain = 7; },
                   [](const R& r) { return int{r.channel[2].gain}; }, 6, true},
        field_case{"qsb_gain_minus_99_stays", kQSB61, [](R& r) { r.channel[2].gain = -99; },
                   [](const R& r) { return int{r.channel[2].gain}; }, -99, false},
        // Crossover: the pair the type reads; the other pair stays.
        field_case{"hp_linkwitz_reads_pair_2", kRK856,
                   [](R& r) {
                     // Type 2 makes the crossover read freq[1], so 9000 there moves to 8000.
                     r.channel[0].xo[0].type = 2;
                     r.channel[0].xo[0].freq[1] = 9000;
                   },
                   [](const R& r) { return int{r.channel[0].xo[0].freq[1]}; }, 8000, true},
        field_case{"hp_linkwitz_leaves_pair_1", kRK856,
                   [](R& r) {
                     // Same type and same 9000, but in freq[0], which type 2 does not read, so it
                     // stays.
                     r.channel[0].xo[0].type = 2;
                     r.channel[0].xo[0].freq[0] = 9000;
                   },
                   [](const R& r) { return int{r.channel[0].xo[0].freq[0]}; }, 9000, false},
        field_case{"lp_on_below", kRK856,
                   [](R& r) {
                     // Type 1 turns the low-pass on and reads freq[0]; 20 moves up to the lower
                     // end, 35.
                     r.channel[2].xo[1].type = 1;
                     r.channel[2].xo[1].freq[0] = 20;
                   },
                   [](const R& r) { return int{r.channel[2].xo[1].freq[0]}; }, 35, true},
        field_case{"qsb_sub_low_pass_up_to_200", kQSB61, [](R& r) { r.channel[0].xo[1].freq[0] = 201; },
                   [](const R& r) { return int{r.channel[0].xo[1].freq[0]}; }, 200, true},
        field_case{"qsb_sub_has_no_high_pass", kQSB61, [](R& r) { r.channel[0].xo[0].freq[0] = 10; },
                   [](const R& r) { return int{r.channel[0].xo[0].freq[0]}; }, 10, false},
        field_case{"qsb_other_low_pass_up_to_8000", kQSB61,
                   [](R& r) {
                     // The low-pass is switched on so that 201 stays because it is in range here,
                     // not because the section is off. On channel 0 the same 201 moves to 200.
                     r.channel[1].xo[1].type = 1;
                     r.channel[1].xo[1].freq[0] = 201;
                   },
                   [](const R& r) { return int{r.channel[1].xo[1].freq[0]}; }, 201, false},
        // EQ bands and shelves while they are on.
        field_case{"band_q_below", kRK856,
                   [](R& r) {
                     // A gain other than 0 turns the band on; with 0 the q of 5 would be left
                     // alone.
                     r.channel[3].peq[7].gain = 10;
                     r.channel[3].peq[7].q = 5;
                   },
                   [](const R& r) { return int{r.channel[3].peq[7].q}; }, 7, true},
        field_case{"band_gain_above", kRK614, [](R& r) { r.channel[1].peq[0].gain = 127; },
                   [](const R& r) { return int{r.channel[1].peq[0].gain}; }, 120, true},
        field_case{"low_shelf_freq_up_to_12000", kRK856,
                   [](R& r) {
                     r.channel[0].shelf[0].gain = 10;
                     r.channel[0].shelf[0].freq = 12001;
                   },
                   [](const R& r) { return int{r.channel[0].shelf[0].freq}; }, 12000, true},
        field_case{"qsb_sub_band_up_to_500", kQSB61,
                   [](R& r) {
                     r.channel[0].peq[0].gain = 10;
                     r.channel[0].peq[0].freq = 600;
                   },
                   [](const R& r) { return int{r.channel[0].peq[0].freq}; }, 500, true},
        field_case{"qsb_other_band_up_to_12000", kQSB61,
                   [](R& r) {
                     r.channel[1].peq[0].gain = 10;
                     r.channel[1].peq[0].freq = 13000;
                   },
                   [](const R& r) { return int{r.channel[1].peq[0].freq}; }, 12000, true},
        field_case{"qsb_has_no_band_3", kQSB61,
                   [](R& r) {
                     // The band is given a gain so that only its absence on this model, not being
                     // off, can explain why 30000 stays.
                     r.channel[1].peq[2].gain = 10;
                     r.channel[1].peq[2].freq = 30000;
                   },
                   [](const R& r) { return int{r.channel[1].peq[2].freq}; }, 30000, false},
        field_case{"qsb_has_no_low_shelf", kQSB61,
                   [](R& r) {
                     r.channel[1].shelf[0].gain = 10;
                     r.channel[1].shelf[0].freq = 30000;
                   },
                   [](const R& r) { return int{r.channel[1].shelf[0].freq}; }, 30000, false},
        // "Bass Dyn.": band 2 of the Sub in 0..6 dB up to 1 kHz, the high
        // shelf out of play; without it band 2 is an ordinary band.
        field_case{"bass_dyn_gain_up_to_6_db", kQSB61,
                   [](R& r) {
                     // A ratio of 6 together with a nonzero gain in band 2 of channel 0 puts "Bass
                     // Dyn." in play. Gains are in tenths, so 100 is 10 dB and moves to 60.
                     r.dyn_ratio = 6;
                     r.channel[0].peq[1].gain = 100;
                   },
                   [](const R& r) { return int{r.channel[0].peq[1].gain}; }, 60, true},
        field_case{"bass_dyn_frequency_up_to_1000", kQSB61,
                   [](R& r) {
                     r.dyn_ratio = 6;
                     r.channel[0].peq[1].gain = 30;
                     // 900 tells the two ranges apart: above the 500 an ordinary Sub band may
                     // reach, below the 1000 allowed here.
                     r.channel[0].peq[1].freq = 900;
                   },
                   [](const R& r) { return int{r.channel[0].peq[1].freq}; }, 900, false},
        field_case{"bass_dyn_gain_never_below_0", kQSB61,
                   [](R& r) {
                     r.dyn_ratio = 6;
                     // A negative gain still counts as on, so "Bass Dyn." applies and -30 moves to
                     // 0.
                     r.channel[0].peq[1].gain = -30;
                   },
                   [](const R& r) { return int{r.channel[0].peq[1].gain}; }, 0, true},
        field_case{"bass_dyn_keeps_the_high_shelf_out", kQSB61,
                   [](R& r) {
                     r.dyn_ratio = 6;
                     r.channel[0].peq[1].gain = 30;
                     r.channel[0].shelf[1].gain = 10;
                     // 4000 is above the shelf's upper end of 500 and its gain is on, yet it stays
                     // while "Bass Dyn." is in play.
                     r.channel[0].shelf[1].freq = 4000;
                   },
                   [](const R& r) { return int{r.channel[0].shelf[1].freq}; }, 4000, false},
        field_case{"band_2_without_bass_dyn_up_to_500", kQSB61,
                   [](R& r) {
                     r.dyn_ratio = kDynEqOff;
                     // -30 is on and in range for an ordinary band. With "Bass Dyn." it would move
                     // to 0 and add a second entry to the report.
                     r.channel[0].peq[1].gain = -30;
                     r.channel[0].peq[1].freq = 900;
                   },
                   [](const R& r) { return int{r.channel[0].peq[1].freq}; }, 500, true},
        field_case{"bass_dyn_ratio_with_band_2_off", kQSB61,
                   [](R& r) {
                     r.dyn_ratio = 6;
                     // The ratio alone is not enough: with band 2 at gain 0 the high shelf is back
                     // in play, and its 4000 moves to 500.
                     r.channel[0].peq[1].gain = 0;
                     r.channel[0].shelf[1].gain = 10;
                     r.channel[0].shelf[1].freq = 4000;
                   },
                   [](const R& r) { return int{r.channel[0].shelf[1].freq}; }, 500, true},
        field_case{"bass_dyn_only_on_the_sub", kQSB61,
                   [](R& r) {
                     r.dyn_ratio = 6;
                     // -100 would move to 0 under the "Bass Dyn." range; on channel 1 the ordinary
                     // range applies despite the ratio.
                     r.channel[1].peq[1].gain = -100;
                   },
                   [](const R& r) { return int{r.channel[1].peq[1].gain}; }, -100, false},
        // Limiter and delay.
        field_case{"release_up_to_127", kRK856, [](R& r) { r.channel[0].lim_release = 128; },
                   [](const R& r) { return int{r.channel[0].lim_release}; }, 127, true},
        field_case{"threshold_above_0", kQSB61, [](R& r) { r.channel[1].lim_threshold = 3; },
                   [](const R& r) { return int{r.channel[1].lim_threshold}; }, 0, true},
        field_case{"limiter_gain_below", kRK856, [](R& r) { r.channel[0].lim_gain = -100; },
                   [](const R& r) { return int{r.channel[0].lim_gain}; }, -99, true},
        field_case{"qsb_has_no_limiter_gain", kQSB61, [](R& r) { r.channel[0].lim_gain = 5; },
                   [](const R& r) { return int{r.channel[0].lim_gain}; }, 5, false},
        field_case{"delay_above", kRK614, [](R& r) { r.channel[1].delay = 40001; },
                   [](const R& r) { return int{r.channel[1].delay}; }, 40000, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The report names each field the opening moves, with the value the file
// holds and the one the editor shows, in the record's integers.
TEST(OutOfRangeFields, NameEachMovedFieldWithBothValues) {
  // The fields are set out of channel order on purpose to the check: the report has its own order,
  // whatever the order of the edits.
  preset_record r = preset_defqsb61;
  r.dyn_ratio = 6;
  r.channel[0].peq[1].gain = 100;  // "Bass Dyn.": 0..6 dB
  r.channel[0].peq[1].freq = 2000;
  r.channel[2].lim_release = 200;
  r.channel[1].gain = 9;
  // Vectors compare element by element, so the order is part of what is tested: by channel, and
  // within channel 0 the frequency before the gain. Each entry holds the field, the stored value
  // and the value after the move; 2000 goes to 1000 and not 500 because "Bass Dyn." is in play.
  const std::vector<range_fix> expected = {
      {ref_to(field_id::band_freq, 0, 1), 2000, 1000},
      {ref_to(field_id::band_gain, 0, 1), 100, 60},
      {ref_to(field_id::gain, 1), 9, 6},
      {ref_to(field_id::limiter_release, 2), 200, 127},
  };
  EXPECT_EQ(out_of_range_fields(r, kQSB61), expected);
  EXPECT_TRUE(out_of_range_fields(preset_defqsb61, kQSB61).empty());
}

}  // namespace
}  // namespace norvia
