// The Delay page: the units and their conversions, the record's centimetres,
// level-group linking with its limits, the overview texts and activity bits,
// the Save rule, the locks, and save -> reopen.
#include <cstdio>
#include <ostream>
#include <string>

#include "dynamics_fixture.h"

namespace norvia {
namespace {

using test::PageTest;

// The spin buttons hold a delay in the unit on show, with two decimals, while the record holds
// whole centimetres. The tests check both sides, because the two can differ by rounding.
class Delay : public PageTest {
 protected:
  static void set_unit(int unit) {
    delay().combo_delay->set_active(unit);
    test::pump();
  }
  static double shown(int n) { return delay().spin_button_delay[n]->get_value(); }
  // The bass system has no system delay and its entries are null, so this must not be called for
  // that model.
  static double shown_sys(int n) { return delay().spin_button_sysdelay[n]->get_value(); }
  static double spin_max(Gtk::SpinButton* spin) { return spin->get_adjustment()->get_upper(); }
};

// ---- units ------------------------------------------------------------------------------------

TEST_F(Delay, OneMetreIsTwoPointNineOneMilliseconds) {
  open_file(kRK614);
  delay().spin_button_delay[0]->set_value(1.00);
  EXPECT_EQ(document().record().channel[0].delay, 100);
  EXPECT_STREQ(editor_window()->state().display.delay_values[0], "  1.00 m");
  EXPECT_TRUE(editor_window()->state().display.activity.delay & 1u);

  set_unit(kUnitMillisecond);
  // 400 m are 1164.82 ms, so one metre is 2.912 ms, shown with two decimals as 2.91.
  EXPECT_DOUBLE_EQ(shown(0), 2.91);
  EXPECT_EQ(document().record().channel[0].delay, 100) << "a unit change leaves DELAY as it is";
  EXPECT_EQ(delay().label_unit[0]->get_text(), "ms");
  EXPECT_EQ(delay().label_sdunit[1]->get_text(), "ms");
  EXPECT_STREQ(editor_window()->state().display.delay_values[0], "  2.91 ms");
  // The limits are those of the record in the new unit: 400 m, or 40000 cm, is 1164.82 ms, and
  // 2.55 m, or 255 cm, is 7.43 ms.
  EXPECT_DOUBLE_EQ(spin_max(delay().spin_button_delay[0]), 1164.82);
  EXPECT_DOUBLE_EQ(spin_max(delay().spin_button_sysdelay[0]), 7.43);
}

TEST_F(Delay, TenMillisecondsAreDelay343) {
  open_file(kRK856);
  set_unit(kUnitMillisecond);
  delay().spin_button_delay[3]->set_value(10.00);
  // 10.00 ms at 2.912 ms per metre is 3.434 m, stored in whole centimetres as 343.
  EXPECT_EQ(document().record().channel[3].delay, 343);
  EXPECT_STREQ(editor_window()->state().display.delay_values[3], " 10.00 ms");
}

TEST_F(Delay, SystemDelayRoundTripThroughMilliseconds) {
  open_file(kRK614, [](preset_record& r) { r.channel[1].sysdelay = 100; });
  EXPECT_DOUBLE_EQ(shown_sys(1), 1.00);
  // Unlike DELAY, SYSDELAY is stored anew on a unit change, from the rounded value on show. The
  // 99.93 cm lose their fraction and become 99; back in metres the display rounds to 1.00 again,
  // which stores 100.
  set_unit(kUnitMillisecond);
  EXPECT_DOUBLE_EQ(shown_sys(1), 2.91);
  EXPECT_EQ(document().record().channel[1].sysdelay, 99) << "2.91 ms are 99.93 cm";
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the unit change rewrote SYSDELAY";
  set_unit(kUnitMetre);
  EXPECT_DOUBLE_EQ(shown_sys(1), 1.00);
  EXPECT_EQ(document().record().channel[1].sysdelay, 100);
  EXPECT_EQ(document().record().channel[0].sysdelay, 0);
}

TEST_F(Delay, UnitChangeWithoutSystemDelayChangesNothing) {
  open_file(kRK856, [](preset_record& r) { r.channel[2].delay = 1234; });
  const preset_record before = document().record();
  // With every system delay at 0 there is nothing to rewrite, so three unit changes leave both the
  // record and Save alone. The shown 12.34 m passes through 40.49 ft and 35.94 ms and still ends
  // at 12.34.
  set_unit(kUnitFoot);
  set_unit(kUnitMillisecond);
  set_unit(kUnitMetre);
  EXPECT_EQ(document().record(), before);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_DOUBLE_EQ(shown(2), 12.34);
}

struct unit_case {
  const char* name;
  int from;
  int to;
  double value;
  double converted;
};

// Failures name the case.
void PrintTo(const unit_case& c, std::ostream* os) { *os << c.name; }

class DelayUnits : public Delay, public ::testing::WithParamInterface<unit_case> {};

// Conversions in every direction, each rounded to 2 decimals; DELAY follows
// the next delay edit in the new unit.
TEST_P(DelayUnits, ConvertsTheShownDelay) {
  const unit_case& c = GetParam();
  open_file(kRK856);
  set_unit(c.from);
  delay().spin_button_delay[1]->set_value(c.value);
  // Taken before the unit change, so the later check shows that the change converts the spin
  // button and leaves the record.
  const std::uint16_t stored = document().record().channel[1].delay;
  set_unit(c.to);
  EXPECT_DOUBLE_EQ(shown(1), c.converted);
  EXPECT_EQ(document().record().channel[1].delay, stored);
  EXPECT_DOUBLE_EQ(spin_max(delay().spin_button_delay[1]), delay_spin_max(c.to));
  EXPECT_DOUBLE_EQ(spin_max(delay().spin_button_sysdelay[1]), sysdelay_spin_max(c.to));

  // An edit of another channel rewrites every DELAY from its spin button.
  delay().spin_button_delay[0]->set_value(1.00);
  // In the first case the record held 1000 for 10.00 m, while 29.12 ms is 999.98 cm, so writing it
  // back can lose a centimetre. The comparison with the old value therefore allows a small
  // difference.
  EXPECT_EQ(document().record().channel[1].delay, encode_delay(c.converted, c.to));
  EXPECT_NEAR(document().record().channel[1].delay, stored, 2) << "the round trip loses at most rounding";
}

// The last three cases lie at the top of the range: 400.00 m, 1164.82 ms and 1312.34 ft are the
// same delay, so the new unit's limit must be in place without cutting the converted value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayUnits,
    ::testing::Values(unit_case{"m_to_ms", kUnitMetre, kUnitMillisecond, 10.00, 29.12},
                      unit_case{"m_to_ft", kUnitMetre, kUnitFoot, 10.00, 32.81},
                      unit_case{"ms_to_m", kUnitMillisecond, kUnitMetre, 29.12, 10.00},
                      unit_case{"ms_to_ft", kUnitMillisecond, kUnitFoot, 29.12, 32.81},
                      unit_case{"ft_to_m", kUnitFoot, kUnitMetre, 32.81, 10.00},
                      unit_case{"ft_to_ms", kUnitFoot, kUnitMillisecond, 32.81, 29.12},
                      unit_case{"full_range_to_ms", kUnitMetre, kUnitMillisecond, 400.00, 1164.82},
                      unit_case{"full_range_to_ft", kUnitMetre, kUnitFoot, 400.00, 1312.34},
                      unit_case{"full_ft_back_to_m", kUnitFoot, kUnitMetre, 1312.34, 400.00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Delay, TopOfEveryUnitStaysInTheRecordRange) {
  open_file(kRK856);
  for (int unit : {kUnitMetre, kUnitMillisecond, kUnitFoot}) {
    SCOPED_TRACE(unit);
    set_unit(unit);
    // The spin button clamps this to its upper end. That end is itself rounded to two decimals, so
    // converting it back may give 39999 instead of 40000.
    delay().spin_button_delay[0]->set_value(1e6);
    delay().spin_button_sysdelay[0]->set_value(1e6);
    EXPECT_LE(document().record().channel[0].delay, 40000);
    EXPECT_GE(document().record().channel[0].delay, 39999);
    EXPECT_EQ(document().record().channel[0].sysdelay, 255);
    // Back to 0 before the next unit. A value left at the top would be converted to the new top,
    // and setting 1e6 would then change nothing.
    delay().spin_button_delay[0]->set_value(0);
    delay().spin_button_sysdelay[0]->set_value(0);
  }
}

// ---- level-group linking ------------------------------------------------------------------

struct link_case {
  const char* name;
  int type;
  int unit;
  // Group 0 means independent. For a two-channel model the remaining entries are 0 and not used.
  int groups[4];      // level group per channel
  double before[4];   // delays shown before, in the unit
  int changed;        // the channel the user changes
  double to;          // its new value
  double after[4];    // what every channel shows then
};

// Failures name the case.
void PrintTo(const link_case& c, std::ostream* os) { *os << c.name; }

class DelayLink : public Delay, public ::testing::WithParamInterface<link_case> {};

TEST_P(DelayLink, GroupMovesByTheStepAllCanTake) {
  const link_case& c = GetParam();
  open_file(c.type, [&c](preset_record& r) {
    // The model constant is also the number of channels, 2 for the RK614 and 4 for the RK856, so
    // it serves as the loop limit here and in the tests below.
    for (int n = 0; n < c.type; ++n) set_level_group(r.channel[n], c.groups[n]);
  });
  set_unit(c.unit);
  // The starting values, set one by one with the groups not yet in place
  // would move each other, so lay them out while every channel is alone.
  for (int n = 0; n < c.type; ++n) set_level_group(document().record().channel[n], 0);
  for (int n = 0; n < c.type; ++n) delay().spin_button_delay[n]->set_value(c.before[n]);
  // Written straight into the record, where the next edit looks the groups up, so nothing has to
  // be reopened.
  for (int n = 0; n < c.type; ++n) set_level_group(document().record().channel[n], c.groups[n]);

  delay().spin_button_delay[c.changed]->set_value(c.to);
  for (int n = 0; n < c.type; ++n) {
    SCOPED_TRACE(n);
    EXPECT_DOUBLE_EQ(shown(n), c.after[n]);
    EXPECT_EQ(document().record().channel[n].delay, encode_delay(c.after[n], c.unit));
  }
}

// In the first case channel 1 asks for +100, but channel 0 at 350 m can take only 50 up to 400, so
// both move by 50. In the second, -40 is cut to -30 by the member at 30, which gives 20, 0 and 50.
// In milliseconds the room is 1164.82 - 1100 = 64.82, in feet 1312.34 - 1300 = 12.34.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayLink,
    ::testing::Values(
        link_case{"upper_limit_stops_the_group", kRK614, kUnitMetre, {1, 1}, {350, 100}, 1, 200,
                  {400, 150}},
        link_case{"member_reaching_zero_first", kRK856, kUnitMetre, {1, 1, 1, 0},
                  {50, 30, 80, 5}, 0, 10, {20, 0, 50, 5}},
        link_case{"other_group_stays", kRK856, kUnitMetre, {1, 2, 1, 2}, {10, 20, 30, 40}, 2, 35,
                  {15, 20, 35, 40}},
        link_case{"independent_alone", kRK856, kUnitMetre, {0, 1, 1, 0}, {10, 20, 30, 40}, 0, 12,
                  {12, 20, 30, 40}},
        link_case{"limit_in_milliseconds", kRK614, kUnitMillisecond, {1, 1}, {1100, 100}, 1, 200,
                  {1164.82, 164.82}},
        link_case{"limit_in_feet", kRK856, kUnitFoot, {2, 0, 2, 2}, {1300, 0, 10, 1000}, 3, 1100,
                  {1312.34, 0, 22.34, 1012.34}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Delay, LinkedChangesKeepTheirUnitWhicheverPageIsShownFirst) {
  // The pages are built when first shown; the Delay page before Channel
  // Setup must not lose the shown delays its linked changes step from.
  new_document(kRK856);
  set_level_group(document().record().channel[0], 1);
  set_level_group(document().record().channel[1], 1);
  document().record().channel[0].delay = 343;
  rk_start_preset(kRK856, 0);
  ASSERT_NE(editor_window(), nullptr);
  editor_window()->notebook->set_current_page(page_index(kRK856, kPageDelay));
  ASSERT_FALSE(editor_window()->page_built(kPageChannelSetup));
  delay().combo_delay->set_active(kUnitMillisecond);
  ASSERT_DOUBLE_EQ(shown(0), 9.99);
  editor_window()->notebook->set_current_page(page_index(kRK856, kPageChannelSetup));
  ASSERT_TRUE(editor_window()->page_built(kPageChannelSetup));
  delay().spin_button_delay[0]->set_value(15.00);
  // The step is 15.00 - 9.99 = 5.01 ms, counted from the value shown before. Had building the
  // other page reset that to the 3.43 of the metre display, the member would move by 11.57.
  EXPECT_DOUBLE_EQ(shown(1), 5.01) << "the member moves by the same step";
}

TEST_F(Delay, BassSystemChannelsChangeAlone) {
  // The bass system has no level groups, whatever the GROUP byte holds.
  open_file(kQSB61, [](preset_record& r) {
    for (int n = 0; n < 3; ++n) set_level_group(r.channel[n], 1);
  });
  // Set once more after opening, so the bytes are surely 1 at the moment of the edit, whatever
  // opening does with them.
  for (int n = 0; n < 3; ++n) set_level_group(document().record().channel[n], 1);
  delay().spin_button_delay[1]->set_value(3.00);
  EXPECT_EQ(document().record().channel[1].delay, 300);
  EXPECT_EQ(document().record().channel[0].delay, 0);
  EXPECT_EQ(document().record().channel[2].delay, 0);
  EXPECT_DOUBLE_EQ(shown(0), 0);
}

// ---- texts, activity, Save rule, locks ---------------------------------------------------

TEST_F(Delay, OverviewTextIsTheTotalAndActivityFollowsTheRecord) {
  open_file(kRK856, [](preset_record& r) { r.channel[2].delay = 250; });
  // Bit n stands for channel n: 4 is channel 2, and 2 further down is channel 1.
  EXPECT_TRUE(editor_window()->state().display.activity.delay & 4u);
  delay().spin_button_sysdelay[1]->set_value(0.50);
  EXPECT_EQ(document().record().channel[1].sysdelay, 50);
  EXPECT_STREQ(editor_window()->state().display.delay_values[1], "  0.50 m");
  EXPECT_TRUE(editor_window()->state().display.activity.delay & 2u) << "a system delay alone makes the channel active";
  delay().spin_button_delay[1]->set_value(12.25);
  // The text adds both delays, 12.25 + 0.50 = 12.75 m, in a field six characters wide.
  EXPECT_STREQ(editor_window()->state().display.delay_values[1], " 12.75 m");
  delay().spin_button_delay[2]->set_value(0);
  EXPECT_EQ(document().record().channel[2].delay, 0);
  EXPECT_FALSE(editor_window()->state().display.activity.delay & 4u);
  EXPECT_STREQ(editor_window()->state().display.delay_values[2], "  0.00 m");
  set_unit(kUnitFoot);
  EXPECT_STREQ(editor_window()->state().display.delay_values[1], " 41.83 ft") << "40.19 ft + 1.64 ft";
}

TEST_F(Delay, BassSystemTextIsTheDelayAlone) {
  open_file(kQSB61);
  // The pointers are null for this model, so code that walks over the channels has to test the
  // model before it touches a system delay.
  EXPECT_EQ(delay().spin_button_sysdelay[0], nullptr);
  EXPECT_EQ(delay().label_sdunit[0], nullptr);
  EXPECT_EQ(test::find_label(delay().content, "System Delay:"), nullptr);
  EXPECT_EQ(delay().labels[0]->get_text(), "Out Sub: ") << "named as on Channel Setup";
  EXPECT_EQ(delay().labels[1]->get_text(), "Out A: ");
  delay().spin_button_delay[2]->set_value(7.5);
  EXPECT_EQ(document().record().channel[2].delay, 750);
  EXPECT_STREQ(editor_window()->state().display.delay_values[2], "  7.50 m");
  EXPECT_TRUE(editor_window()->state().display.activity.delay & 4u);
  set_unit(kUnitMillisecond);
  EXPECT_STREQ(editor_window()->state().display.delay_values[2], " 21.84 ms");
}

class DelayPerModel : public Delay, public ::testing::WithParamInterface<int> {};

TEST_P(DelayPerModel, EditsMarkOnlyAPresetFromAFileChanged) {
  const int type = GetParam();
  open_file(type);
  delay().spin_button_delay[type - 1]->set_value(2.0);
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  if (type != kQSB61) {
    // Clears the change left by the delay edit. Otherwise Save would be on already and the next
    // check would prove nothing.
    edits().mark_saved();
    delay().spin_button_sysdelay[0]->set_value(0.2);
    EXPECT_TRUE(main_window().is_enabled(main_command::save));
  }
  close_editor();

  open_new(type);
  ASSERT_NE(editor_window(), nullptr);
  delay().spin_button_delay[0]->set_value(2.0);
  if (type != kQSB61) delay().spin_button_sysdelay[0]->set_value(0.2);
  delay().combo_delay->set_active(kUnitFoot);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

TEST_P(DelayPerModel, SpinsAreRegisteredWithTheirLocks) {
  const int type = GetParam();
  open_file(type);
  for (int n = 0; n < type; ++n) {
    EXPECT_EQ(registered_lock(delay().spin_button_delay[n]), kLockDelay);
    if (type != kQSB61) {
      // The system delay goes with the crossover lock and not with the delay lock, although both
      // spin buttons are on this page.
      EXPECT_EQ(registered_lock(delay().spin_button_sysdelay[n]), kLockXover);
    }
  }
  EXPECT_EQ(registered_lock(delay().combo_delay), -1) << "the unit is no part of the record";
}

TEST_P(DelayPerModel, SaveAndReopenKeepsEveryDelay) {
  const int type = GetParam();
  open_file(type);
  set_unit(kUnitFoot);  // the record holds centimetres whatever the unit
  for (int n = 0; n < type; ++n) {
    // Each channel gets its own value, 10 ft for the first and 10 more for each next one, so a
    // mix-up of channels would show. The system delays reach at most 4 ft, or 122 cm, well within
    // the record's 255.
    delay().spin_button_delay[n]->set_value(10.0 * (n + 1));
    if (type != kQSB61) delay().spin_button_sysdelay[n]->set_value(1.0 + n);
  }
  const preset_record edited = document().record();
  save_and_reopen(type);
  const preset_record saved = read_back();
  EXPECT_EQ(delay().combo_delay->get_active_row_number(), kUnitMetre) << "every open shows metres";
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(saved.channel[n].delay, edited.channel[n].delay);
    EXPECT_EQ(saved.channel[n].delay, encode_delay(10.0 * (n + 1), kUnitFoot));
    // The page is back in metres, so it must show the stored centimetres divided by 100 and not
    // the feet that were entered: 10 ft come back as about 3 m.
    EXPECT_DOUBLE_EQ(shown(n), saved.channel[n].delay / 100.0);
    if (type != kQSB61) {
      EXPECT_EQ(saved.channel[n].sysdelay, edited.channel[n].sysdelay);
      EXPECT_EQ(saved.channel[n].sysdelay, encode_sysdelay(1.0 + n, kUnitFoot));
      EXPECT_DOUBLE_EQ(shown_sys(n), saved.channel[n].sysdelay / 100.0);
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so model_name has to
// return nothing else.
INSTANTIATE_TEST_SUITE_P(Models, DelayPerModel, ::testing::Values(kRK856, kRK614, kQSB61),
                         [](const auto& info) { return std::string(model_name(info.param)); });

TEST_F(Delay, FactoryPresetGreysOutEveryDelay) {
  open_file(kRK614, [](preset_record& r) { r.lock = kLockFactory; });
  for (int n = 0; n < 2; ++n) {
    EXPECT_FALSE(delay().spin_button_delay[n]->get_sensitive());
    EXPECT_FALSE(delay().spin_button_sysdelay[n]->get_sensitive());
  }
  // The unit changes how values are shown and is registered under no lock, so it stays usable.
  EXPECT_TRUE(delay().combo_delay->get_sensitive());
}

TEST_F(Delay, RenamedChannelShowsInTheCaption) {
  open_file(kRK856);
  ASSERT_NE(setup().ch_name[3], nullptr);
  setup().ch_name[3]->set_text("Delay Twr");
  test::pump();
  // There are two labels per channel: labels2 follows the name typed on Channel Setup, while
  // labels keeps the fixed caption.
  EXPECT_EQ(delay().labels2[3]->get_text(), "Delay Twr");
  EXPECT_EQ(delay().labels[3]->get_text(), "Out D: ");
}

}  // namespace
}  // namespace norvia
