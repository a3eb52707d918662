// The Parametric EQ page: construction from the record, the on/off,
// frequency, Q and gain handlers, the QSB61 "Bass Dyn." exclusions, the Save
// rule, the lock list and a save -> reopen round trip.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "files/xml_read.h"
#include "filters/calc_filters.h"
#include "response_state.h"
#include "pages/channel_setup_page.h"
#include "pages/crossover_page.h"
#include "peq_fixture.h"
#include "ui/channel_names.h"
#include "views/response_views.h"

namespace norvia {
namespace {

using test::eq_row;
using test::response_of;
using test::section_db;
using test::view;
using test::view_state;

using namespace peq_test;

// ---- construction -----------------------------------------------------------------------

class PeqPerModel : public PeqTest, public ::testing::WithParamInterface<model_case> {};

// The model constant doubles as the channel count, which is why it serves both as the expected
// number of tabs and as the loop bound here and in the tests below.
TEST_P(PeqPerModel, OneTabPerChannelNamedAfterIt) {
  const int type = GetParam().type;
  // Nine characters and the terminating zero make up the 10 bytes copied. The byte 0x80 is no
  // valid UTF-8 on its own, so the tab has to show it converted, as the left arrow U+2190, with
  // the padding spaces kept.
  open(type, [](preset_record& r) { std::memcpy(r.channel[1].name, "Kick \x80   ", 10); });
  PeqPage& p = page();
  ASSERT_EQ(p.notebook_peq->get_n_pages(), type);
  for (int ch = 0; ch < type; ++ch)
    EXPECT_EQ(p.notebook_peq->get_tab_label(*p.notebook_peq->get_nth_page(ch)), p.labels_peq[ch]);
  EXPECT_EQ(p.labels_peq[1]->get_text(), "Kick \u2190   ");
  // Label slots past the model's last channel stay null, so code that walks the whole array has to
  // check before it dereferences.
  for (int ch = type; ch < kChannels; ++ch) EXPECT_EQ(p.labels_peq[ch], nullptr);

  // Writing the name straight into the record notifies nobody; the signal, emitted with the
  // zero-based channel index, is what makes the tab label follow.
  std::memcpy(document().record().channel[1].name, "Snare    ", 10);
  channel_name_changed().emit(1);
  EXPECT_EQ(p.labels_peq[1]->get_text(), "Snare    ");
}

// Collects the spin buttons a model should have, paired with their expected ranges, and checks
// them in one loop. The peq arrays are flat with eight slots per channel, so slot ch * 8 + k is
// column or band k of channel ch.
TEST_P(PeqPerModel, SpinButtonsHaveTheSectionsRangesAndWidth) {
  const int type = GetParam().type;
  open(type);
  PeqPage& p = page();
  using range = std::pair<double, double>;
  // Ranges are in displayed units. The record holds Q and gain in tenths, so a Q of 0.7 to 12.5 is
  // stored as 7 to 125 and a gain of -12.0 to 12.0 as -120 to 120.
  const range gain{-12.0, 12.0}, q{0.7, 12.5};
  for (int ch = 0; ch < type; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    std::vector<std::pair<Gtk::SpinButton*, range>> expected;
    if (type == kQSB61) {
      // On the QSB61 the columns are two bands, then the high shelf. The Sub channel, index 0,
      // stops at 500 Hz where the other channels go up to 12000 Hz.
      const range freq = ch == 0 ? range{35, 500} : range{35, 12000};
      for (int k = 0; k < 3; ++k) {
        expected.push_back({p.peq_spin_freq[ch * 8 + k], freq});
        expected.push_back({p.peq_spin_gain[ch * 8 + k], gain});
      }
      expected.push_back({p.peq_spin_q[ch * 8], q});
      expected.push_back({p.peq_spin_q[ch * 8 + 1], q});
      EXPECT_EQ(p.peq_spin_q[ch * 8 + 2], nullptr) << "a shelf has no Q";
      // Column 3 of the Sub channel is "Bass Dyn.". It has limits of its own: up to 1000 Hz, and a
      // gain that only boosts, from 0 to 6 dB.
      if (ch == 0) {
        expected.push_back({p.peq_spin_freq[3], {35, 1000}});
        expected.push_back({p.peq_spin_q[3], q});
        expected.push_back({p.peq_spin_gain[3], {0.0, 6.0}});
      } else {
        EXPECT_EQ(p.eqonoff[ch * 8 + 3], nullptr) << "\"Bass Dyn.\" is the Sub channel's only";
      }
      // The QSB61 keeps its shelf in column 2 of the peq arrays, so the separate low shelf widgets
      // of the amplifiers stay null here.
      EXPECT_EQ(p.ls_onoff[ch], nullptr);
    } else {
      for (int b = 0; b < kPeqBands; ++b) {
        expected.push_back({p.peq_spin_freq[ch * 8 + b], {35, 16000}});
        expected.push_back({p.peq_spin_q[ch * 8 + b], q});
        expected.push_back({p.peq_spin_gain[ch * 8 + b], gain});
      }
      for (Gtk::SpinButton* s : {p.ls_spin_freq[ch], p.hs_spin_freq[ch]}) expected.push_back({s, {35, 12000}});
      for (Gtk::SpinButton* s : {p.ls_spin_gain[ch], p.hs_spin_gain[ch]}) expected.push_back({s, gain});
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      Gtk::SpinButton* spin = expected[i].first;
      // This has to be an ASSERT: the lines below dereference the pointer, and a widget missing
      // from the page would otherwise crash the run instead of failing the test.
      ASSERT_NE(spin, nullptr) << "widget " << i;
      EXPECT_EQ(range_of(spin), expected[i].second) << "widget " << i;
      int w = 0, h = 0;
      spin->get_size_request(w, h);
      EXPECT_EQ(w, 95) << "widget " << i;
    }
  }
}

TEST_P(PeqPerModel, ViewsAreSizedAndTakePointerEvents) {
  const int type = GetParam().type;
  open(type);
  for (int ch = 0; ch < type; ++ch) {
    int w = 0, h = 0;
    page().drawing_area_peq[ch]->get_size_request(w, h);
    EXPECT_EQ(w, 846);
    EXPECT_EQ(h, 205);
    page().drawing_area_peq_txt[ch]->get_size_request(w, h);
    EXPECT_EQ(w, 846);
    EXPECT_EQ(h, 12);
    // The view needs presses and motion with a button held for editing the curve by mouse. The
    // factory preset test further down expects both bits to be cleared.
    const Gdk::EventMask events = page().drawing_area_peq[ch]->get_events();
    EXPECT_TRUE((events & Gdk::BUTTON_PRESS_MASK) != 0);
    EXPECT_TRUE((events & Gdk::BUTTON_MOTION_MASK) != 0);
  }
}

// The record's gains decide what opens switched on; off sections still show
// their frequency and Q.
TEST_P(PeqPerModel, SectionsOpenOnExactlyWhenTheirGainIsSet) {
  const int type = GetParam().type;
  open(type, [type](preset_record& r) {
    // The band's fields are frequency in Hz, Q in tenths and gain in tenths of a dB: 300 Hz, Q
    // 1.4, -3.5 dB. The next band has gain 0 but its own frequency and Q, to show that these play
    // no part in the on/off decision.
    r.channel[1].peq[0] = {300, 14, -35, {0, 0}};
    r.channel[1].peq[1] = {450, 23, 0, {0, 0}};
    r.channel[1].shelf[1] = {6000, 40, 0};
    // Band 6 is set for the amplifiers only, as the QSB61 page has no such band. A gain of 120 is
    // 12.0 dB, the top of the spin button's range.
    if (type != kQSB61) r.channel[1].peq[6] = {9000, 50, 120, {0, 0}};
  });
  PeqPage& p = page();
  // Each entry holds the section number for the trace, the switch, the box that is highlighted,
  // the spins that must follow the switch, and the expected on state.
  std::vector<std::tuple<int, Gtk::CheckButton*, Gtk::EventBox*, std::vector<Gtk::SpinButton*>, bool>> sections;
  // Columns 0 and 2 take their gains from peq[0] (-35) and shelf[1] (40) and open on; column 1
  // takes the 0 of peq[1] and opens off, hence k != 1.
  if (type == kQSB61) {
    for (int k = 0; k < 3; ++k)
      sections.emplace_back(k, p.eqonoff[8 + k], p.evbox_peq[8 + k],
                            std::vector<Gtk::SpinButton*>{p.peq_spin_freq[8 + k], p.peq_spin_gain[8 + k]},
                            k != 1);
  } else {
    for (int b = 0; b < kPeqBands; ++b)
      sections.emplace_back(b, p.eqonoff[8 + b], p.evbox_peq[8 + b],
                            std::vector<Gtk::SpinButton*>{p.peq_spin_freq[8 + b], p.peq_spin_q[8 + b],
                                                          p.peq_spin_gain[8 + b]},
                            b == 0 || b == 6);
    // Nothing above sets shelf[0], so the low shelf is expected off, while shelf[1], the high
    // shelf, carries 40 and is expected on.
    sections.emplace_back(8, p.ls_onoff[1], p.evbox_ls[1],
                          std::vector<Gtk::SpinButton*>{p.ls_spin_freq[1], p.ls_spin_gain[1]}, false);
    sections.emplace_back(9, p.hs_onoff[1], p.evbox_hs[1],
                          std::vector<Gtk::SpinButton*>{p.hs_spin_freq[1], p.hs_spin_gain[1]}, true);
  }
  for (const auto& [index, onoff, box, spins, on] : sections) {
    SCOPED_TRACE("section " + std::to_string(index));
    EXPECT_EQ(onoff->get_active(), on);
    EXPECT_EQ(box->get_name(), on ? "tover" : "bg_small");
    for (Gtk::SpinButton* spin : spins) EXPECT_EQ(spin->get_sensitive(), on);
  }
  EXPECT_EQ(p.peq_spin_freq[8]->get_value(), 300);
  EXPECT_DOUBLE_EQ(p.peq_spin_q[8]->get_value(), 1.4);
  EXPECT_DOUBLE_EQ(p.peq_spin_gain[8]->get_value(), -3.5);
  EXPECT_EQ(p.peq_spin_freq[9]->get_value(), 450) << "an off band shows its frequency";
  EXPECT_DOUBLE_EQ(p.peq_spin_q[9]->get_value(), 2.3) << "and its Q";
  // Handles use ten slots per channel, not the eight of the widget arrays: bands 0 to 7, low shelf
  // 8, high shelf 9. Slot 10 is therefore the first band of channel 1.
  EXPECT_EQ(view_state().eq_handle_columns[10], freq_to_column(300));
  // A row is 102 minus 8 per dB, so -3.5 dB lands on 102 + 28 = 130, and the gain of 0 checked
  // below on the middle row 102.
  EXPECT_EQ(view_state().eq_handle_rows[10], 130);
  EXPECT_EQ(view_state().eq_handle_columns[11], freq_to_column(450)) << "handles of off sections come from the record too";
  EXPECT_EQ(view_state().eq_handle_rows[11], 102);
}

INSTANTIATE_TEST_SUITE_P(Models, PeqPerModel, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- handlers, amplifiers ------------------------------------------------------------------

TEST_F(PeqTest, Peq3GainMinus35TenthsPutsItsHandleOnRow130) {
  open(kRK856);
  PeqPage& p = page();
  // Widget slot 8 + 2 is band 2 of channel 1, labelled from one in the test's name; its handle
  // below is slot 10 + 2 = 12.
  p.eqonoff[8 + 2]->set_active(true);
  p.peq_spin_gain[8 + 2]->set_value(-3.5);
  EXPECT_EQ(document().record().channel[1].peq[2].gain, -35);
  EXPECT_EQ(view_state().eq_handle_rows[12], 130);
  // The band was recomputed: exactly its gain at its own frequency, and the sum follows.
  const int col = freq_to_column(document().record().channel[1].peq[2].freq);
  // The two checks cover separate results: the section's own curve in dB, and the summed EQ curve
  // as a pixel row. With one band on, the sum must reach the same 102 + 28 = 130.
  EXPECT_NEAR(section_db(1, band_section(2), col), -3.5, 0.05);
  EXPECT_NEAR(eq_row(1, col), 102 + 8 * 3.5, 0.4);
}

TEST_F(PeqTest, FrequencyAndQReachTheRecordAndTheHandle) {
  open(kRK614);
  PeqPage& p = page();
  p.eqonoff[5]->set_active(true);
  p.peq_spin_freq[5]->set_value(2000);
  p.peq_spin_q[5]->set_value(3.3);
  p.peq_spin_gain[5]->set_value(6.0);
  EXPECT_EQ(document().record().channel[0].peq[5].freq, 2000);
  // The spin shows 3.3 and the record keeps tenths, so 33 is stored; the gain of 6.0 becomes 60 in
  // the same way.
  EXPECT_EQ(document().record().channel[0].peq[5].q, 33);
  EXPECT_EQ(document().record().channel[0].peq[5].gain, 60);
  // Channel 0 is the one channel where the widget slot and the handle slot of a band agree, both 5
  // here. Column 533 is where 2000 Hz falls, and the next check samples the band there, at its
  // centre.
  EXPECT_EQ(view_state().eq_handle_columns[5], 533);
  EXPECT_NEAR(section_db(0, band_section(5), 533), 6.0, 0.05);

  p.hs_onoff[0]->set_active(true);
  p.hs_spin_freq[0]->set_value(5000);
  p.hs_spin_gain[0]->set_value(-6.0);
  EXPECT_EQ(document().record().channel[0].shelf[1].freq, 5000);
  EXPECT_EQ(document().record().channel[0].shelf[1].gain, -60);
  // Slot 9 is the high shelf's handle. Its row is 102 + 8 * 6 = 150.
  EXPECT_EQ(view_state().eq_handle_columns[9], 653);
  EXPECT_EQ(view_state().eq_handle_rows[9], 150);
  // Column 600 lies below the shelf's corner at column 653, so only a part of the -6 dB shows
  // there. The narrow tolerance pins the slope of the shelf, not just its final gain.
  EXPECT_NEAR(section_db(0, kResponseHighShelf, 600), -1.125, 0.002);
}

struct off_case {
  const char* name;
  bool low_shelf_on;  // another section of the channel stays on
};

class PeqSwitchOff : public PeqTest, public ::testing::WithParamInterface<off_case> {};

// Runs the same switch-off twice, with and without a low shelf on in the same channel. The
// outcomes may differ in one thing only, the channel's activity bit.
TEST_P(PeqSwitchOff, KeepsFrequencyAndQAndClearsActivityWhenItWasTheLastOne) {
  open(kRK856, [](preset_record& r) {
    r.channel[2].peq[2] = {1200, 25, 40, {0, 0}};
    if (GetParam().low_shelf_on) r.channel[2].shelf[0].gain = -20;
  });
  PeqPage& p = page();
  // The eq activity is a bit mask with one bit per channel, so 0x4, or 1 << 2, stands for channel
  // 2.
  EXPECT_TRUE((editor_window()->state().display.activity.eq & 0x4) != 0);
  p.eqonoff[16 + 2]->set_active(false);
  // A reference into the live record, not a copy, so the checks after switching on again see what
  // the handler has written.
  const peq_band& band = document().record().channel[2].peq[2];
  EXPECT_EQ(band.gain, 0);
  EXPECT_EQ(band.freq, 1200);
  EXPECT_EQ(band.q, 25);
  EXPECT_FALSE(p.peq_spin_freq[18]->get_sensitive());
  EXPECT_FALSE(p.peq_spin_q[18]->get_sensitive());
  EXPECT_FALSE(p.peq_spin_gain[18]->get_sensitive());
  EXPECT_EQ(p.evbox_peq[18]->get_name(), "bg_small");
  // The handle of band 2 on channel 2 is slot 2 * 10 + 2 = 22. Its row after switching off is a
  // fixed 40, not the row its gain would give: 4.0 dB would be row 70 and 0 dB row 102.
  EXPECT_EQ(view_state().eq_handle_rows[22], 40);
  EXPECT_DOUBLE_EQ(p.peq_spin_gain[18]->get_value(), 4.0) << "the spin keeps the gain for switching on";
  EXPECT_EQ((editor_window()->state().display.activity.eq & 0x4) != 0, GetParam().low_shelf_on);
  // An off section must be flat, so any column would do; the test samples column 400.
  EXPECT_NEAR(section_db(2, band_section(2), 400), 0.0, 1e-9);

  p.eqonoff[18]->set_active(true);
  EXPECT_EQ(band.gain, 40) << "switching on stores the gain spin's value";
  EXPECT_TRUE(p.peq_spin_q[18]->get_sensitive());
  EXPECT_EQ(p.evbox_peq[18]->get_name(), "tover");
  EXPECT_TRUE((editor_window()->state().display.activity.eq & 0x4) != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeqSwitchOff,
                         ::testing::Values(off_case{"only_section", false}, off_case{"shelf_still_on", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PeqTest, ShelfSwitchedOffLeavesTheSumAndGetsRowZero) {
  // Shelf fields start with frequency and gain in tenths: 100 Hz and 6.0 dB. At column 100 the
  // shelf reaches 4.696 dB of that, which puts the sum at about row 64.4.
  open(kRK856, [](preset_record& r) { r.channel[0].shelf[0] = {100, 60, 0}; });
  EXPECT_NEAR(eq_row(0, 100), 102 - 8 * 4.696, 0.01);
  page().ls_onoff[0]->set_active(false);
  EXPECT_EQ(document().record().channel[0].shelf[0].gain, 0);
  EXPECT_EQ(document().record().channel[0].shelf[0].freq, 100);
  // A shelf switched off by hand gets row 0, unlike an amplifier band, whose handle goes to row
  // 40. The frequency stays in the record so that switching on again can find it.
  EXPECT_EQ(view_state().eq_handle_rows[8], 0);
  EXPECT_NEAR(eq_row(0, 100), 102, 1e-6);
  EXPECT_FALSE(page().ls_spin_gain[0]->get_sensitive());
  EXPECT_EQ(page().evbox_ls[0]->get_name(), "bg_small");
}

// ---- handlers, bass system -----------------------------------------------------------------

TEST_F(PeqTest, BassDynExcludesPeq2AndHighShelf) {
  open(kQSB61);
  PeqPage& p = page();
  // Starting from an enabled switch shows that neither PEQ 2 nor the high shelf is on, the
  // precondition for everything below.
  ASSERT_TRUE(p.eqonoff[3]->get_sensitive());
  p.eqonoff[3]->set_active(true);
  // The record has no flag for "Bass Dyn."; dyn_ratio carries the state, with 6 for on and 31 for
  // off, as the second half of the test confirms.
  EXPECT_EQ(document().record().dyn_ratio, 6);
  EXPECT_FALSE(p.eqonoff[1]->get_sensitive());
  EXPECT_FALSE(p.eqonoff[2]->get_sensitive());
  EXPECT_FALSE(p.eqonoff[1]->get_active());
  EXPECT_EQ(p.evbox_peq[3]->get_name(), "tover");
  EXPECT_TRUE(p.peq_spin_gain[3]->get_sensitive());

  p.peq_spin_gain[3]->set_value(3.0);
  // "Bass Dyn." has no band of its own: its gain goes into peq[1], the band that "PEQ 2" edits
  // too. That is why the two must not be on together.
  EXPECT_EQ(document().record().channel[0].peq[1].gain, 30);
  // Both curves are sampled at band 2's own frequency. There the "Bass Dyn." curve must show the
  // boost, near row 102 - 24 = 78, while the main curve stays at 0 dB, row 102.
  const int col = freq_to_column(document().record().channel[0].peq[1].freq);
  EXPECT_NEAR(db_to_row(response_of(0).bass_dyn.db[static_cast<std::size_t>(col)]), 102 - 8 * 3.0, 2.0) << "the Bass Dyn. curve shows band 2";
  EXPECT_NEAR(eq_row(0, col), 102, 1e-6) << "the main curve shows band 1 only";

  p.eqonoff[3]->set_active(false);
  EXPECT_EQ(document().record().dyn_ratio, 31);
  // Switching off must clear the shared gain. Otherwise band 2 would count as a switched-on PEQ 2
  // when the preset is opened next, since a set gain opens a section on.
  EXPECT_EQ(document().record().channel[0].peq[1].gain, 0);
  EXPECT_TRUE(p.eqonoff[1]->get_sensitive());
  EXPECT_TRUE(p.eqonoff[2]->get_sensitive());
  EXPECT_FALSE(p.peq_spin_gain[3]->get_sensitive());
  EXPECT_EQ(p.evbox_peq[3]->get_name(), "bg_small");
}

TEST_F(PeqTest, Peq2AndHighShelfEachLockBassDynOut) {
  open(kQSB61);
  PeqPage& p = page();
  p.eqonoff[1]->set_active(true);
  EXPECT_FALSE(p.eqonoff[3]->get_sensitive());
  // The high shelf goes on before PEQ 2 goes off, so one of the two is on throughout. This catches
  // a handler that releases "Bass Dyn." as soon as either is switched off without looking at the
  // other.
  p.eqonoff[2]->set_active(true);
  p.eqonoff[1]->set_active(false);
  EXPECT_FALSE(p.eqonoff[3]->get_sensitive()) << "the high shelf is still on";
  EXPECT_EQ(document().record().dyn_ratio, 31);
  p.eqonoff[2]->set_active(false);
  EXPECT_TRUE(p.eqonoff[3]->get_sensitive());
  EXPECT_FALSE(p.eqonoff[3]->get_active());
  EXPECT_EQ(document().record().dyn_ratio, 31);
}

// "PEQ 2" and "Bass Dyn." share band 2 of the Sub channel; whichever is
// switched on writes band 2 from its own spin buttons.
TEST_F(PeqTest, Peq2AndBassDynEachTakeBand2FromTheirOwnSpins) {
  // Band 2 starts at 100 Hz, Q 0.7 and gain 0, so both sets of spins can be told apart from the
  // values entered below.
  open(kQSB61, [](preset_record& r) { r.channel[0].peq[1] = {100, 7, 0, {0, 0}}; });
  PeqPage& p = page();
  p.eqonoff[3]->set_active(true);
  p.peq_spin_freq[3]->set_value(80);
  p.peq_spin_q[3]->set_value(1.5);
  p.peq_spin_gain[3]->set_value(2.0);
  const peq_band& band = document().record().channel[0].peq[1];
  ASSERT_EQ(band.freq, 80);
  ASSERT_EQ(band.q, 15);
  ASSERT_EQ(band.gain, 20);
  // "Bass Dyn." has to go off first, because it locks the PEQ 2 switch while it is on.
  p.eqonoff[3]->set_active(false);

  p.eqonoff[1]->set_active(true);
  EXPECT_EQ(band.freq, 100) << "PEQ 2's spins still show the band as it opened";
  EXPECT_EQ(band.q, 7);
  // Switching on stores what the spin shows, and PEQ 2's still shows 0. The section is thus on
  // with a gain of 0, a state that the record alone cannot tell from off.
  EXPECT_EQ(band.gain, 0);
  p.peq_spin_freq[1]->set_value(250);
  p.peq_spin_q[1]->set_value(4.0);
  p.peq_spin_gain[1]->set_value(-3.0);
  EXPECT_EQ(band.freq, 250);
  EXPECT_EQ(band.q, 40);
  EXPECT_EQ(band.gain, -30);
  // Both sections also share handle slot 1, so it must move to whichever was switched on last: row
  // 102 + 24 = 126 for -3.0 dB here, and row 102 - 16 = 86 for 2.0 dB at the end.
  EXPECT_EQ(view_state().eq_handle_columns[1], freq_to_column(250));
  EXPECT_EQ(view_state().eq_handle_rows[1], 126);
  p.eqonoff[1]->set_active(false);
  EXPECT_EQ(band.gain, 0);
  EXPECT_EQ(view_state().eq_handle_rows[1], 0);

  p.eqonoff[3]->set_active(true);
  EXPECT_EQ(band.freq, 80);
  EXPECT_EQ(band.q, 15) << "the curve uses the Q that Bass Dyn. shows";
  EXPECT_EQ(band.gain, 20);
  EXPECT_EQ(view_state().eq_handle_columns[1], freq_to_column(80));
  EXPECT_EQ(view_state().eq_handle_rows[1], 86);
}

TEST_F(PeqTest, BassDynOpensWithItsExclusions) {
  open(kQSB61, [](preset_record& r) {
    // With a ratio of 6 the gain in peq[1] belongs to "Bass Dyn.". The usual rule that a set gain
    // opens its section on would otherwise turn on PEQ 2 as well.
    r.dyn_ratio = 6;
    r.channel[0].peq[1] = {200, 20, 30, {0, 0}};
  });
  PeqPage& p = page();
  EXPECT_TRUE(p.eqonoff[3]->get_active());
  EXPECT_FALSE(p.eqonoff[1]->get_active()) << "band 2 belongs to Bass Dyn.";
  EXPECT_FALSE(p.peq_spin_gain[1]->get_sensitive());
  EXPECT_FALSE(p.eqonoff[1]->get_sensitive());
  EXPECT_FALSE(p.eqonoff[2]->get_sensitive());
  EXPECT_DOUBLE_EQ(p.peq_spin_gain[3]->get_value(), 3.0);
  EXPECT_EQ(p.peq_spin_freq[3]->get_value(), 200);
  EXPECT_DOUBLE_EQ(p.peq_spin_q[3]->get_value(), 2.0);
}

TEST_F(PeqTest, QsbChannelAHighShelfStoresShelf2Gain) {
  open(kQSB61);
  PeqPage& p = page();
  // Column 2 on the QSB61 is the high shelf, though it sits among the peq widgets. Its gain must
  // reach shelf[1] and not peq[2], and its handle is slot 10 + 2 = 12 rather than the amplifiers'
  // slot 19.
  p.eqonoff[8 + 2]->set_active(true);
  p.peq_spin_gain[8 + 2]->set_value(4.0);
  EXPECT_EQ(document().record().channel[1].shelf[1].gain, 40);
  EXPECT_EQ(view_state().eq_handle_rows[12], 70);
  EXPECT_TRUE((editor_window()->state().display.activity.eq & 0x2) != 0);
  EXPECT_TRUE(p.peq_spin_freq[10]->get_sensitive());
  EXPECT_EQ(p.evbox_peq[10]->get_name(), "tover");
}

TEST_F(PeqTest, QsbChannelBAllOffClearsItsActivityBit) {
  open(kQSB61, [](preset_record& r) { r.channel[2].peq[0].gain = 20; });
  PeqPage& p = page();
  EXPECT_TRUE((editor_window()->state().display.activity.eq & 0x4) != 0);
  p.eqonoff[16]->set_active(false);
  EXPECT_EQ(document().record().channel[2].peq[0].gain, 0);
  EXPECT_EQ(view_state().eq_handle_rows[20], 0);
  EXPECT_EQ(editor_window()->state().display.activity.eq & 0x4, 0u);
}

// ---- the Save rule -----------------------------------------------------------------------

struct save_rule_case {
  const char* name;
  // One user action on the open page. It gets the page as an argument because the test runs it on
  // two editors in turn, so a case must not keep widget pointers.
  std::function<void(PeqPage&)> edit;
};

class PeqSaveRule : public PeqTest, public ::testing::WithParamInterface<save_rule_case> {};

TEST_P(PeqSaveRule, FilePresetBecomesSavableNewPresetDoesNot) {
  for (const bool from_file : {true, false}) {
    SCOPED_TRACE(from_file ? "file preset" : "new preset");
    // Band 3 opens with a gain of 1.0 dB, so it is on: the toggle case then has something to
    // switch off, and the spin cases edit an active section.
    open(kRK856, [](preset_record& r) { r.channel[0].peq[3].gain = 10; }, from_file);
    ASSERT_FALSE(main_window().is_enabled(main_command::save));
    GetParam().edit(page());
    EXPECT_EQ(main_window().is_enabled(main_command::save), from_file);
    // The editor is closed inside the loop so that the new preset starts with its own Save state,
    // not with the one the file preset's edit left enabled.
    close_editor();
  }
}

// An edit added here must change a value: a GTK spin button emits its value-changed signal only
// when the new value differs, so setting the current one would leave Save untouched.
INSTANTIATE_TEST_SUITE_P(
    Handlers, PeqSaveRule,
    ::testing::Values(save_rule_case{"toggle", [](PeqPage& p) { p.eqonoff[3]->set_active(false); }},
                      save_rule_case{"freq", [](PeqPage& p) { p.peq_spin_freq[3]->set_value(900); }},
                      save_rule_case{"q", [](PeqPage& p) { p.peq_spin_q[3]->set_value(2.0); }},
                      save_rule_case{"gain", [](PeqPage& p) { p.peq_spin_gain[3]->set_value(-1.0); }},
                      save_rule_case{"mouse",
                                     [](PeqPage& p) {
                                       // The mouse case calls the press handler directly with a
                                       // made-up event, for channel 0, instead of sending it
                                       // through GTK.
                                       GdkEventButton e = press_event(300, 60);
                                       change_curve_first_press(&e, 0, p, view());
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- locks ---------------------------------------------------------------------------------

TEST_F(PeqTest, EveryEditingWidgetIsRegisteredWithThePeqLock) {
  // One band is on, channel 1's band 4 in widget slot 12, and the others are expected off, so the
  // unlock rules are seen giving both answers.
  open(kRK614, [](preset_record& r) { r.channel[1].peq[4].gain = 15; });
  PeqPage& p = page();
  // Spins and switches are kept apart because their entries differ: spins take the factory style
  // and must have an unlock rule, switches take no such style and may have none.
  std::vector<Gtk::Widget*> spins, boxes;
  for (int ch = 0; ch < 2; ++ch) {
    for (int b = 0; b < kPeqBands; ++b) {
      boxes.push_back(p.eqonoff[ch * 8 + b]);
      for (Gtk::Widget* w : {p.peq_spin_freq[ch * 8 + b], p.peq_spin_q[ch * 8 + b], p.peq_spin_gain[ch * 8 + b]})
        spins.push_back(w);
    }
    boxes.push_back(p.ls_onoff[ch]);
    boxes.push_back(p.hs_onoff[ch]);
    for (Gtk::Widget* w : {p.ls_spin_freq[ch], p.ls_spin_gain[ch], p.hs_spin_freq[ch], p.hs_spin_gain[ch]})
      spins.push_back(w);
  }
  // Finds a widget's entry in the editor's lock list; null means that it was never registered and
  // would stay editable under a lock.
  auto entry_of = [&](Gtk::Widget* w) -> const locked_widget* {
    for (const locked_widget& e : editor_window()->locks().widgets())
      if (e.widget == w) return &e;
    return nullptr;
  };
  for (Gtk::Widget* w : spins) {
    const locked_widget* e = entry_of(w);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->lock, kLockPeq);
    EXPECT_TRUE(e->factory_style);
    ASSERT_TRUE(static_cast<bool>(e->sensitive_when_unlocked));
    // This preset is not locked, so the rule's answer can be compared with the sensitivity the
    // spin has right now.
    EXPECT_EQ(e->sensitive_when_unlocked(), w->get_sensitive()) << "unlocking restores only sections that are on";
  }
  for (Gtk::Widget* w : boxes) {
    const locked_widget* e = entry_of(w);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->lock, kLockPeq);
    EXPECT_FALSE(e->factory_style);
    // The amplifiers have no exclusions between sections, so a switch either has no rule or has
    // one that says yes.
    EXPECT_TRUE(!e->sensitive_when_unlocked || e->sensitive_when_unlocked());
  }
  // The rule follows the switch.
  const locked_widget* q = entry_of(p.peq_spin_q[12]);
  ASSERT_NE(q, nullptr);
  // The same entry is asked before and after the switch, which shows that the rule looks up the
  // state when called and does not hold the answer from registration.
  EXPECT_TRUE(q->sensitive_when_unlocked());
  p.eqonoff[12]->set_active(false);
  EXPECT_FALSE(q->sensitive_when_unlocked());
}

TEST_F(PeqTest, QsbExclusionsAreTheUnlockRulesOfItsSwitches) {
  open(kQSB61, [](preset_record& r) {
    r.dyn_ratio = 6;
    r.channel[0].peq[1].gain = 20;
  });
  PeqPage& p = page();
  // Returns the rule itself, empty when the widget is not registered. Calling an empty
  // std::function throws, so an unregistered widget still fails the test.
  auto rule_of = [&](Gtk::Widget* w) {
    for (const locked_widget& e : editor_window()->locks().widgets())
      if (e.widget == w) return e.sensitive_when_unlocked;
    return std::function<bool()>{};
  };
  ASSERT_TRUE(static_cast<bool>(rule_of(p.eqonoff[1])));
  EXPECT_FALSE(rule_of(p.eqonoff[1])());
  EXPECT_FALSE(rule_of(p.eqonoff[2])());
  EXPECT_TRUE(rule_of(p.eqonoff[3])());
  // The spins' rules follow their own sections: "Bass Dyn." is on and its spins may be unlocked,
  // PEQ 2 is off and its spins stay grey.
  EXPECT_TRUE(rule_of(p.peq_spin_freq[3])());
  EXPECT_FALSE(rule_of(p.peq_spin_freq[1])());
  p.eqonoff[3]->set_active(false);
  // The high shelf locks out "Bass Dyn." but not PEQ 2, so after the exchange the first rule says
  // no and the second yes.
  p.eqonoff[2]->set_active(true);
  EXPECT_FALSE(rule_of(p.eqonoff[3])());
  EXPECT_TRUE(rule_of(p.eqonoff[1])());
}

TEST_F(PeqTest, FactoryPresetGreysOutTheSpinsWithTheFactoryStyle) {
  open(kRK856, [](preset_record& r) {
    r.lock = kLockFactory;
    // Channel 0's first band is on, so its grey spins can only come from the lock. For the
    // sections that are off, insensitive spins alone would prove nothing; there the "tfact" name
    // shows the lock at work.
    r.channel[0].peq[0].gain = 30;
  });
  PeqPage& p = page();
  for (int ch = 0; ch < 4; ++ch) {
    for (int b = 0; b < kPeqBands; ++b) {
      EXPECT_FALSE(p.eqonoff[ch * 8 + b]->get_sensitive());
      for (Gtk::SpinButton* s : {p.peq_spin_freq[ch * 8 + b], p.peq_spin_q[ch * 8 + b], p.peq_spin_gain[ch * 8 + b]}) {
        EXPECT_FALSE(s->get_sensitive());
        EXPECT_EQ(s->get_name(), "tfact");
      }
    }
    for (Gtk::SpinButton* s : {p.ls_spin_freq[ch], p.hs_spin_gain[ch]}) EXPECT_EQ(s->get_name(), "tfact");
    EXPECT_FALSE(p.hs_onoff[ch]->get_sensitive());
    EXPECT_EQ(p.drawing_area_peq[ch]->get_events() & (Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_MOTION_MASK),
              Gdk::EventMask(0))
        << "a factory preset's view takes no pointer events";
  }
}

// ---- save and reopen -------------------------------------------------------------------------

struct section_values {
  // When this is false, the other three fields are never read, so off sections can leave them at
  // zero. The values are in displayed units, not the record's tenths.
  bool on;
  int freq;
  double q;  // unused for shelves
  double gain;
};

struct trip_case {
  const char* name;
  int type;
  // Per channel: the widget columns of the QSB61 (4 on the Sub channel, 3
  // else), or the 8 bands, low shelf and high shelf of the amplifiers.
  std::function<section_values(int ch, int k)> values;
};

struct section_widgets {
  Gtk::CheckButton* onoff;
  Gtk::SpinButton* freq;
  // Null for shelves, which have no Q; the loops that use it check first.
  Gtk::SpinButton* q;
  Gtk::SpinButton* gain;
};

// The position in the returned list is the k handed to a case's values function, so the order is
// part of the contract: columns 0 to 3 on the QSB61, and bands 0 to 7, low shelf 8, high shelf 9
// on the amplifiers.
std::vector<section_widgets> widgets_of(PeqPage& p, int type, int ch) {
  std::vector<section_widgets> out;
  if (type == kQSB61) {
    for (int k = 0; k < (ch == 0 ? 4 : 3); ++k) {
      const int i = ch * 8 + k;
      out.push_back({p.eqonoff[i], p.peq_spin_freq[i], p.peq_spin_q[i], p.peq_spin_gain[i]});
    }
  } else {
    for (int b = 0; b < kPeqBands; ++b) {
      const int i = ch * 8 + b;
      out.push_back({p.eqonoff[i], p.peq_spin_freq[i], p.peq_spin_q[i], p.peq_spin_gain[i]});
    }
    out.push_back({p.ls_onoff[ch], p.ls_spin_freq[ch], nullptr, p.ls_spin_gain[ch]});
    out.push_back({p.hs_onoff[ch], p.hs_spin_freq[ch], nullptr, p.hs_spin_gain[ch]});
  }
  return out;
}

class PeqRoundTrip : public PeqTest, public ::testing::WithParamInterface<trip_case> {};

TEST_P(PeqRoundTrip, EveryFieldThePageEditsSurvivesSaveAndReopen) {
  const trip_case& c = GetParam();
  // Opened as a file preset, since Save never becomes available for a new one.
  open(c.type, {}, true);
  PeqPage& p = page();
  for (int ch = 0; ch < c.type; ++ch) {
    const std::vector<section_widgets> ws = widgets_of(p, c.type, ch);
    for (std::size_t k = 0; k < ws.size(); ++k) {
      const section_values v = c.values(ch, static_cast<int>(k));
      if (!v.on) continue;
      ws[k].onoff->set_active(true);
      ws[k].freq->set_value(v.freq);
      if (ws[k].q != nullptr) ws[k].q->set_value(v.q);
      ws[k].gain->set_value(v.gain);
    }
  }
  // A full copy, taken before saving and closing, so that the comparison does not depend on what
  // either does to the document.
  const preset_record edited = document().record();
  ASSERT_TRUE(main_window().is_enabled(main_command::save));
  main_window().item(main_command::save).activate();
  test::pump();
  ASSERT_FALSE(main_window().is_enabled(main_command::save)) << "saved";
  close_editor();

  preset_record back{};
  ASSERT_EQ(xml_read(path("eq.nvp"), &back, kReadPreset), kReadOk);
  // The QSB61 uses two bands and the high shelf, shelf[1], in each channel. The fields its page
  // does not edit are left out of the comparison here and in the shelf loop below.
  const int bands = c.type == kQSB61 ? 2 : kPeqBands;
  for (int ch = 0; ch < c.type; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    for (int b = 0; b < bands; ++b) {
      EXPECT_EQ(back.channel[ch].peq[b].freq, edited.channel[ch].peq[b].freq) << "band " << b;
      EXPECT_EQ(back.channel[ch].peq[b].q, edited.channel[ch].peq[b].q) << "band " << b;
      EXPECT_EQ(back.channel[ch].peq[b].gain, edited.channel[ch].peq[b].gain) << "band " << b;
    }
    for (int s = c.type == kQSB61 ? 1 : 0; s < 2; ++s) {
      EXPECT_EQ(back.channel[ch].shelf[s].freq, edited.channel[ch].shelf[s].freq) << "shelf " << s;
      EXPECT_EQ(back.channel[ch].shelf[s].gain, edited.channel[ch].shelf[s].gain) << "shelf " << s;
    }
  }
  if (c.type == kQSB61) {
    EXPECT_EQ(back.dyn_ratio, edited.dyn_ratio);
  }

  // The record read back goes straight into the document and the editor is started on it, so the
  // page is built from the file's values alone.
  document().record() = back;
  document().is_new = false;
  rk_start_preset(c.type, 0);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  for (int ch = 0; ch < c.type; ++ch) {
    // The widgets are fetched again from the new page; the reference p and the pointers taken from
    // it belong to the editor closed above.
    const std::vector<section_widgets> ws = widgets_of(page(), c.type, ch);
    for (std::size_t k = 0; k < ws.size(); ++k) {
      SCOPED_TRACE("channel " + std::to_string(ch) + " section " + std::to_string(k));
      const section_values v = c.values(ch, static_cast<int>(k));
      // Off sections are checked too, which would reveal a value that landed in the wrong band or
      // channel.
      EXPECT_EQ(ws[k].onoff->get_active(), v.on);
      if (!v.on) continue;
      EXPECT_EQ(ws[k].freq->get_value(), v.freq);
      if (ws[k].q != nullptr) {
        EXPECT_DOUBLE_EQ(ws[k].q->get_value(), v.q);
      }
      EXPECT_DOUBLE_EQ(ws[k].gain->get_value(), v.gain);
    }
  }
}

section_values amplifier_values(int ch, int k) {
  if (ch == 0 && k == 5) return {false, 0, 0, 0};  // one band stays off
  // Frequencies differ for every band and channel, so swapped fields show up. For k = 7 and ch = 3
  // this gives 40 + 6979 + 39 = 7058 Hz, Q 3.1 and 10.4 dB. No gain comes out as 0, which would
  // reopen the section off, and the values stay within the spins' ranges.
  if (k < kPeqBands) return {true, 40 + 997 * k + 13 * ch, (7 + 3 * k + ch) / 10.0, (-119 + 31 * k + 2 * ch) / 10.0};
  if (k == 8) return {true, 60 + 10 * ch, 0, (45 + ch) / 10.0};
  return {true, 9000 + 100 * ch, 0, (-70 - ch) / 10.0};
}

section_values qsb_bass_dyn_values(int ch, int k) {
  if (ch == 0) {
    // On the Sub channel columns 1 and 2 must be off, as "Bass Dyn." in column 3 locks both. Its
    // 4.5 dB respects the 0 to 6 dB range.
    switch (k) {
      case 0: return {true, 45, 2.3, -5.5};
      case 3: return {true, 80, 1.5, 4.5};
      default: return {false, 0, 0, 0};
    }
  }
  switch (k) {
    case 0: return {true, 300 + ch, 1.1, 2.2};
    case 1: return {true, 2000 + ch, 3.3, -7.7};
    default: return {true, 8000 + ch, 0, 6.6};
  }
}

section_values qsb_peq2_values(int ch, int k) {
  if (ch == 0) {
    // The counterpart of the case above: PEQ 2 and the high shelf are on together, which is
    // allowed, and "Bass Dyn." stays off.
    switch (k) {
      case 1: return {true, 250, 4.0, -3.0};
      case 2: return {true, 450, 0, 2.0};
      default: return {false, 0, 0, 0};
    }
  }
  // The other channels test the ends of the ranges: highest frequency, highest Q and lowest gain.
  return k == 0 ? section_values{true, 12000, 12.5, -12.0} : section_values{false, 0, 0, 0};
}

INSTANTIATE_TEST_SUITE_P(Models, PeqRoundTrip,
                         ::testing::Values(trip_case{"RK856", kRK856, amplifier_values},
                                           trip_case{"RK614", kRK614, amplifier_values},
                                           trip_case{"QSB61_bass_dyn", kQSB61, qsb_bass_dyn_values},
                                           trip_case{"QSB61_peq2_and_shelf", kQSB61, qsb_peq2_values}),
                         [](const auto& info) { return std::string(info.param.name); });


// ---- the responses the editor keeps ------------------------------------------------------

// Through the widgets a user touches, on three pages: each channel's response
// the editor holds (the whole channel included) stays what the record gives.
TEST_F(PeqTest, TheEditorKeepsEveryChannelsResponseCurrent) {
  open(kRK856);
  PeqPage& p = page();
  p.eqonoff[8 + 4]->set_active(true);
  p.peq_spin_gain[8 + 4]->set_value(4.5);
  p.peq_spin_freq[8 + 4]->set_value(2500);
  p.ls_onoff[1]->set_active(true);
  p.ls_spin_gain[1]->set_value(-3.0);
  CrossoverPage& xo = editor_window()->page<CrossoverPage>();
  xo.combobox_crossover[4 + 1]->set_active(2);  // Linkwitz-Riley low-pass
  xo.spin_button_xo[4 + 1]->set_value(1800);
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  // The channel gain enters neither the crossover nor the EQ curve, so only the whole response can
  // reveal a missed update.
  setup.spinner_gain[1]->set_value(-6.5);  // the whole channel only
  test::pump();

  for (int ch = 0; ch < kRK856; ++ch) {
    SCOPED_TRACE(ch);
    const channel_response& kept = current_response(editor_window()->state(), editor_window()->record(), ch);
    // A fresh computation from the same record is the reference. The comparisons are exact, and
    // they include the channels that were not touched, which an edit of channel 1 must leave
    // correct.
    const channel_response fresh = compute_channel_response(editor_window()->record(), kRK856, ch);
    EXPECT_EQ(kept.crossover_shown, fresh.crossover_shown);
    EXPECT_EQ(kept.crossover.db, fresh.crossover.db);
    EXPECT_EQ(kept.eq.db, fresh.eq.db);
    EXPECT_EQ(kept.whole, fresh.whole);
  }
  EXPECT_EQ(document().record().channel[1].gain, -65);
  // The whole response is the crossover, the EQ and the channel gain added in dB, checked here at
  // column 600 independently of the function that computes it.
  EXPECT_NEAR(whole_db(response_of(1), 600), response_of(1).crossover.db[600] + response_of(1).eq.db[600] - 6.5, 1e-9);
}

}  // namespace
}  // namespace norvia
