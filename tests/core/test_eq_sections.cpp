// The EQ sections a record switches on, with the QSB61's "Bass Dyn."
// exclusion, as the Parametric EQ page, the routing overview and the opening
// step read them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/eq_sections.h"
#include "model/preset.h"

namespace norvia {
namespace {

// Checks which EQ sections count as switched on for a preset record, and which columns of the
// QSB61 may be switched given the state of the others. Rows change a copy of a default record or
// pass the on flags directly, then compare all four columns. For the QSB61 the same answer is read
// through qsb_sections_on, eq_section_on and bass_dyn_on, which must agree.
struct qsb_case {
  const char* name;
  int ch;
  std::uint8_t ratio;
  int band2_gain;
  int high_shelf_gain;
  // Expected: PEQ 1, PEQ 2, High Shelf, Bass Dyn.
  bool on[4];
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// Without it a failure would print the row as raw bytes.
void PrintTo(const qsb_case& c, std::ostream* os) { *os << c.name; }

class QsbSections : public ::testing::TestWithParam<qsb_case> {};

TEST_P(QsbSections, BassDynTakesBand2AndExcludesPeq2AndTheHighShelf) {
  const qsb_case& c = GetParam();
  preset_record r = preset_defqsb61;
  r.dyn_ratio = c.ratio;
  // Band 1 is kept without gain, so column 0 is off in each row.
  r.channel[c.ch].peq[0].gain = 0;
  r.channel[c.ch].peq[1].gain = static_cast<std::int8_t>(c.band2_gain);
  r.channel[c.ch].shelf[1].gain = static_cast<std::int8_t>(c.high_shelf_gain);
  const qsb_eq_sections s = qsb_sections_on(r, c.ch);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.on[k], c.on[k]) << "column " << k;
    EXPECT_EQ(eq_section_on(r, kQSB61, c.ch, k), c.on[k]) << "column " << k;
  }
  EXPECT_EQ(s.bass_dyn, c.on[kQsbSectionBassDyn]);
  EXPECT_EQ(bass_dyn_on(r, c.ch), c.on[kQsbSectionBassDyn]);
}

// Bass Dyn needs channel 0, a ratio other than kDynEqOff and a nonzero gain in band 2. In the
// first row the shelf has gain 20 and still reads as off; in the third, band 2 has no gain, so the
// shelf stays on.
INSTANTIATE_TEST_SUITE_P(
    Cases, QsbSections,
    ::testing::Values(qsb_case{"sub_bass_dyn_on", 0, kDynEqOn, 30, 20, {false, false, false, true}},
                      qsb_case{"sub_ratio_off_band_2_is_peq_2", 0, kDynEqOff, 30, 20, {false, true, true, false}},
                      qsb_case{"sub_ratio_on_band_2_without_gain", 0, kDynEqOn, 0, 20, {false, false, true, false}},
                      qsb_case{"any_ratio_but_off_counts", 0, 0, -10, 0, {false, false, false, true}},
                      qsb_case{"other_channel_never_bass_dyn", 1, kDynEqOn, 30, 20, {false, true, true, false}},
                      qsb_case{"everything_off", 0, kDynEqOff, 0, 0, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EqSections, AmplifiersSwitchEachSectionByItsGain) {
  preset_record r = preset_def;
  for (peq_band& b : r.channel[2].peq) b.gain = 0;
  // Gains of -1 here and 1 on the high shelf show that the smallest step either way switches a
  // section on.
  r.channel[2].peq[5].gain = -1;
  r.channel[2].shelf[0].gain = 0;
  r.channel[2].shelf[1].gain = 1;
  r.dyn_ratio = kDynEqOn;  // no meaning on the amplifiers
  for (int section = 0; section < kPeqBands; ++section)
    EXPECT_EQ(eq_section_on(r, kRK856, 2, section), section == 5) << section;
  EXPECT_FALSE(eq_section_on(r, kRK856, 2, kSectionLowShelf));
  EXPECT_TRUE(eq_section_on(r, kRK856, 2, kSectionHighShelf));
  // A section or channel out of range must read as off and not index past the arrays.
  EXPECT_FALSE(eq_section_on(r, kRK856, 2, 10));
  EXPECT_FALSE(eq_section_on(r, kRK856, kChannels, 5));
  EXPECT_FALSE(eq_section_on(r, kRK856, -1, 5));
}

// on is the state handed in, selectable the expected answer for each column.
struct selectable_case {
  const char* name;
  int ch;
  bool on[4];
  bool selectable[4];
};

void PrintTo(const selectable_case& c, std::ostream* os) { *os << c.name; }

class QsbSwitches : public ::testing::TestWithParam<selectable_case> {};

// On channel 0, Bass Dyn blocks PEQ 2 and the shelf, and either of those blocks Bass Dyn. A column
// that is on stays selectable, so it can be switched off again. Channel 1 has no such rule.
TEST_P(QsbSwitches, FollowTheExclusion) {
  const selectable_case& c = GetParam();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(qsb_column_selectable(c.ch, k, c.on), c.selectable[k]) << "column " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QsbSwitches,
    ::testing::Values(
        selectable_case{"all_off", 0, {false, false, false, false}, {true, true, true, true}},
        selectable_case{"bass_dyn_on_blocks_peq_2_and_shelf", 0, {true, false, false, true}, {true, false, false, true}},
        selectable_case{"peq_2_on_blocks_bass_dyn", 0, {false, true, false, false}, {true, true, true, false}},
        selectable_case{"shelf_on_blocks_bass_dyn", 0, {false, false, true, false}, {true, true, true, false}},
        selectable_case{"other_channels_have_no_exclusion", 1, {true, true, true, false}, {true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
