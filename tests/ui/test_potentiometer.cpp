// The QSB61's potentiometer controls: what an open shows for each POTMODE,
// the mirrored "Poti Active:" combos and mode radios of the Channel Setup and
// Limiter pages, the threshold spins the potentiometer takes over, the Save
// rule, and save -> reopen.
#include <cstdint>
#include <string>

#include "dynamics_fixture.h"
#include "pages/potentiometer.h"

namespace norvia {
namespace {

using test::PageTest;

// Drives the potentiometer controls through their widgets and checks them against the potmode byte
// of the document's record. A test opens a QSB61 preset with a chosen byte, operates a combo or
// radio on one page, and compares the record and the controls of both pages with the result. Bits
// 0 to 2 hold the yes/no choice of the three channels and bit 3 selects limiter mode. The expected
// byte is also asserted literally, because expect_consistent() takes the record as its reference
// and would pass if a click had changed nothing at all.
class Poti : public PageTest {
 protected:
  void open_qsb(std::uint8_t potmode) {
    open_file(kQSB61, [potmode](preset_record& r) { r.potmode = potmode; });
  }

  // What a user sees, channel by channel and for the two radio pairs, must
  // agree with the record.
  static void expect_consistent() {
    const std::uint8_t pm = document().record().potmode;
    // For 0x0A, bit 3 gives limiter mode and bit 1 gives "yes" for n = 1 alone: the second radio
    // of each pair is on, the Limiter page's combos are usable, and just threshold 1 is locked.
    const bool limiter_mode = (pm & kPotModeLimiter) != 0;
    EXPECT_EQ(setup().radio_potmode1->get_active(), !limiter_mode);
    EXPECT_EQ(setup().radio_potmode2->get_active(), limiter_mode);
    EXPECT_EQ(limiter().radio_potmode1a->get_active(), !limiter_mode);
    EXPECT_EQ(limiter().radio_potmode2a->get_active(), limiter_mode);
    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE(n);
      const int yes = (pm >> n) & 1;
      // Row 0 is "no" and row 1 is "yes", so the channel's bit serves directly as the row number.
      EXPECT_EQ(setup().combo_poti[n]->get_active_row_number(), yes);
      EXPECT_EQ(limiter().combo_potia[n]->get_active_row_number(), yes);
      // Both pages show the same choice, but the mode decides which page may change it.
      EXPECT_EQ(setup().combo_poti[n]->get_sensitive(), !limiter_mode);
      EXPECT_EQ(limiter().combo_potia[n]->get_sensitive(), limiter_mode);
      // A threshold is locked only when both conditions hold, so 0x07 in gain mode leaves all
      // three free.
      EXPECT_EQ(limiter().spin_button_thres[n]->get_sensitive(), !(limiter_mode && yes));
    }
  }
};

class PotiOpen : public Poti, public ::testing::WithParamInterface<int> {};

TEST_P(PotiOpen, ControlsShowTheRecord) {
  open_qsb(static_cast<std::uint8_t>(GetParam()));
  expect_consistent();
  EXPECT_EQ(document().record().potmode, GetParam()) << "opening changes nothing";
  // Filling the combos and radios on opening must not count as an edit, or an untouched preset
  // would offer Save.
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

// Three bytes in gain mode and three in limiter mode, with no, some and all channels chosen. The
// test names use decimal, so 0x0A becomes potmode_10.
INSTANTIATE_TEST_SUITE_P(Potmodes, PotiOpen, ::testing::Values(0x00, 0x07, 0x05, 0x08, 0x0A, 0x0F),
                         [](const auto& info) { return "potmode_" + std::to_string(info.param); });

TEST_F(Poti, LimiterModeChannelAYesOnTheLimiterPage) {
  open_qsb(0x08);
  show_page(kPageLimiter);
  limiter().combo_potia[1]->set_active(1);
  test::pump();
  EXPECT_EQ(document().record().potmode, 0x0A);
  EXPECT_EQ(setup().combo_poti[1]->get_active_text(), "yes");
  EXPECT_FALSE(setup().combo_poti[1]->get_sensitive());
  EXPECT_FALSE(limiter().spin_button_thres[1]->get_sensitive());
  EXPECT_TRUE(limiter().spin_button_thres[0]->get_sensitive());
  EXPECT_TRUE(limiter().spin_button_thres[2]->get_sensitive());
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  expect_consistent();

  // There is no pump() before the checks here, so the record and the other page must follow within
  // the change itself.
  limiter().combo_potia[1]->set_active(0);
  EXPECT_EQ(document().record().potmode, 0x08);
  EXPECT_EQ(setup().combo_poti[1]->get_active_text(), "no");
  EXPECT_TRUE(limiter().spin_button_thres[1]->get_sensitive());
  expect_consistent();
}

TEST_F(Poti, BackToGainFreesEveryThresholdAndKeepsTheChannels) {
  open_qsb(0x0D);  // Limiter, channels Sub and B
  // The locks are asserted first, so that finding the spins free later proves a transition.
  ASSERT_FALSE(limiter().spin_button_thres[0]->get_sensitive());
  ASSERT_FALSE(limiter().spin_button_thres[2]->get_sensitive());
  setup().radio_potmode1->clicked();
  test::pump();
  EXPECT_EQ(document().record().potmode, 0x05) << "bits 0..2 unchanged, bit 3 cleared";
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(limiter().spin_button_thres[n]->get_sensitive());
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  expect_consistent();
}

TEST_F(Poti, EitherPairSwitchesTheModeAndTheOtherFollows) {
  open_qsb(0x02);
  limiter().radio_potmode2a->clicked();
  test::pump();
  EXPECT_EQ(document().record().potmode, 0x0A);
  EXPECT_FALSE(limiter().spin_button_thres[1]->get_sensitive());
  expect_consistent();

  limiter().radio_potmode1a->clicked();
  test::pump();
  EXPECT_EQ(document().record().potmode, 0x02);
  expect_consistent();

  setup().radio_potmode2->clicked();
  test::pump();
  EXPECT_EQ(document().record().potmode, 0x0A);
  expect_consistent();

  // Clicking the chosen button again changes nothing.
  setup().radio_potmode2->clicked();
  test::pump();
  EXPECT_EQ(document().record().potmode, 0x0A);
  expect_consistent();
}

TEST_F(Poti, GainModeChoiceOnChannelSetupLeavesThresholdsAlone) {
  open_qsb(0x00);
  setup().combo_poti[0]->set_active(1);
  setup().combo_poti[2]->set_active(1);
  EXPECT_EQ(document().record().potmode, 0x05);
  EXPECT_EQ(limiter().combo_potia[0]->get_active_text(), "yes");
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(limiter().spin_button_thres[n]->get_sensitive());
  expect_consistent();
  setup().combo_poti[0]->set_active(0);
  EXPECT_EQ(document().record().potmode, 0x04);
  expect_consistent();
}

TEST_F(Poti, GermanChoices) {
  set_language(1);
  open_qsb(0x01);
  EXPECT_EQ(limiter().combo_potia[0]->get_active_text(), "ja");
  EXPECT_EQ(limiter().combo_potia[1]->get_active_text(), "nein");
  EXPECT_NE(test::find_label(limiter().content, "Poti Aktiv:"), nullptr);
  EXPECT_NE(test::find_label(limiter().content, "Poti Modus: Limiter"), nullptr);
  EXPECT_EQ(limiter().labels_li[0]->get_text(), "Subwoofer: ");
  EXPECT_EQ(limiter().labels_li[2]->get_text(), "Ausgang B: ");
}

TEST_F(Poti, ModeChangeOnANewPresetLeavesSaveAlone) {
  open_new(kQSB61);
  ASSERT_NE(editor_window(), nullptr);
  limiter().radio_potmode2a->clicked();
  limiter().combo_potia[0]->set_active(0);
  test::pump();
  // The test sets bit 3 and clears bit 0, so 0x0E also requires that a new QSB61 preset starts
  // with bits 1 and 2 set.
  EXPECT_EQ(document().record().potmode, 0x0E);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

TEST_F(Poti, ModeOnlyChangeIsSavedAndReopened) {
  open_qsb(0x03);
  setup().radio_potmode2->clicked();
  test::pump();
  ASSERT_EQ(document().record().potmode, 0x0B);
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the mode alone is a change";
  limiter().combo_potia[2]->set_active(1);
  limiter().combo_potia[0]->set_active(0);
  // From 0x0B, "yes" for channel 2 gives 0x0F, and "no" for channel 0 then gives 0x0E.
  ASSERT_EQ(document().record().potmode, 0x0E);
  save_and_reopen(kQSB61);
  EXPECT_EQ(read_back().potmode, 0x0E);
  EXPECT_EQ(document().record().potmode, 0x0E);
  expect_consistent();
}

}  // namespace
}  // namespace norvia
