// Undo and redo on the Channel Setup, Crossover, Parametric EQ, Limiter and
// Delay pages: the window stays (the pages show the restored record in
// place), every widget of the five pages shows the record, the curves are
// those of the restored record, and Save after an undo writes what the
// screen shows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cli/preset_json.h"
#include "dynamics_fixture.h"
#include "filters/calc_filters.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"
#include "model/round.h"
#include "pages/crossover_page.h"
#include "pages/peq_page.h"
#include "pages/potentiometer.h"
#include "real_user.h"
#include "routing_fixture.h"
#include "ui/text.h"
#include "views/display_state.h"
#include "views/response_views.h"

namespace norvia {
namespace {

using test::PageTest;

// ---- what the five pages show, against a record --------------------------------------

std::string shown_name(const preset_record& r, int n) { return name_text(r.channel[n].name, kChannelNameSize, true); }

// The value of type doubles as the channel count here and in the other page checks, so it bounds
// each channel loop as well as picking the QSB61 branches. ASSERT in these helpers returns only
// from the helper, so the checks of the other pages still run.
void expect_channel_setup(const preset_record& r, int type) {
  ChannelSetupPage& p = PageTest::setup();
  const bool qsb = type == kQSB61;
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE("Channel Setup, channel " + std::to_string(n));
    const channel_block& c = r.channel[n];
    EXPECT_EQ(p.ch_name[n]->get_text(), shown_name(r, n));
    // A gain is held in whole dB on QSB61 and in tenths of a dB otherwise: a record value of -60
    // stands for -6.0 dB on the other types but -3 stands for -3 dB on QSB61.
    const double db = qsb ? c.gain : c.gain / 10.0;
    EXPECT_NEAR(p.spinner_gain[n]->get_value(), db, 1e-9);
    EXPECT_NEAR(p.vscale[n]->get_value(), db, 1e-9);
    EXPECT_NEAR(p.vscale[n]->get_fill_level(), db, 1e-9);
    EXPECT_EQ(p.combobox[n]->get_active_row_number(), c.phase);
    if (qsb) {
      // Only the first kPotChannels channels have this combo; bit n of potmode is its row, so
      // potmode 0x02 expects row 1 on channel 1 and row 0 on channel 0.
      if (n < kPotChannels) {
        EXPECT_EQ(p.combo_poti[n]->get_active_row_number(), (r.potmode >> n) & 1);
      }
      // Mute and the two group combos are checked only for the other types.
      continue;
    }
    EXPECT_EQ(p.button_mute[n]->get_active(), ((r.mute >> n) & 1) != 0);
    // One byte holds both groups: the low four bits are the level group, equal to its combo row,
    // and the high four bits are the mute group code.
    EXPECT_EQ(p.combo_lvl[n]->get_active_row_number(), c.groups & 0x0F);
    // The mute codes by combo row. They skip 0x10, so the row can't be had by shifting the byte:
    // groups 0x30 belongs to row 2, not 3.
    const int codes[] = {0x00, 0x20, 0x30, 0x40, 0x50};
    const int mute_index = p.combo_mute[n]->get_active_row_number();
    // GTK gives -1 when no row is active, so the index is checked before it reaches the table.
    ASSERT_TRUE(mute_index >= 0 && mute_index < 5);
    EXPECT_EQ(codes[mute_index], c.groups & 0xF0);
  }
  if (qsb) {
    EXPECT_EQ(p.radio_potmode2->get_active(), (r.potmode & kPotModeLimiter) != 0);
  }
}

void expect_crossover(const preset_record& r, int type) {
  CrossoverPage& p = editor_window()->page<CrossoverPage>();
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE("Crossover, channel " + std::to_string(n));
    const channel_block& c = r.channel[n];
    // Channel 0 of QSB61 is the special case: its high-pass has no type combo to check, its
    // low-pass list has no off row, and its frequencies are read from freq[0] whatever the type.
    const bool sub = type == kQSB61 && n == 0;
    EXPECT_EQ(p.labels_xo[n]->get_text(), name_text(c.name, kChannelNameSize - 1));
    for (int s = 0; s < 2; ++s) {
      const xo_section& section = c.xo[s];
      // A section of type 2 keeps its frequency in freq[1], other types in freq[0]. Reading the
      // wrong slot would compare the button with a number the page is not using.
      const int f = !sub && section.type == 2 ? section.freq[1] : section.freq[0];
      // Both sections share one array, high-pass first and low-pass four slots on: the low-pass of
      // channel 1 is slot 5. The handle columns use the same numbering.
      EXPECT_EQ(p.spin_button_xo[n + 4 * s]->get_value_as_int(), f) << (s == 0 ? "high-pass" : "low-pass");
      // Where the view draws the handle (it keeps the drawn column).
      EXPECT_EQ(xo_clamp_column(editor_window()->state().crossover_handle_columns[n + 4 * s], type, n), xo_clamp_column(freq_to_column(f), type, n))
          << "the handle";
    }
    if (!sub) {
      // The high-pass list puts type 1 first and type 0 last, unlike the low-pass list, where row
      // and type are the same number outside channel 0 of QSB61.
      const int hp_index[] = {2, 0, 1};  // by TYPE 0, 1, 2
      // The table has three entries, so a larger type must stop the check before it is used as an
      // index.
      ASSERT_LE(c.xo[0].type, 2);
      EXPECT_EQ(p.combobox_crossover[n]->get_active_row_number(), hp_index[c.xo[0].type]);
    }
    const bool lp_on = c.xo[1].type != 0;
    // Without an off row the list starts at type 1, so type 1 is row 0 on channel 0 of QSB61.
    // Elsewhere type 1 is row 1.
    EXPECT_EQ(p.combobox_crossover[n + 4]->get_active_row_number(), sub ? c.xo[1].type - 1 : c.xo[1].type);
    EXPECT_EQ(p.spin_button_xo[n + 4]->get_sensitive(), lp_on);
    EXPECT_EQ(p.evbox_xo2lp[n]->get_name(), sub || lp_on ? "tover" : "bg_small");
  }
}

// What a spin button shows for a record value: the value, or the end of its
// range for a value beyond it (a file may hold one).
double within(Gtk::SpinButton* spin, double v) {
  double lo = 0, hi = 0;
  spin->get_range(lo, hi);
  // The same limits GTK applies to a value set on the button, so a record value of 10 in a button
  // that ends at 6 is expected as 6.
  return std::clamp(v, lo, hi);
}

// One EQ section: its switch, its spin buttons (Q may be null) and box.
void expect_section(const char* what, bool on, Gtk::CheckButton* onoff, Gtk::EventBox* box, Gtk::SpinButton* freq,
                    Gtk::SpinButton* q, Gtk::SpinButton* gain, int f, int q10, int g10) {
  SCOPED_TRACE(what);
  EXPECT_EQ(onoff->get_active(), on);
  EXPECT_EQ(box->get_name(), on ? "tover" : "bg_small");
  EXPECT_EQ(freq->get_value(), within(freq, f));
  // Shelves have no Q button; their callers pass null here and an unused 0 for the Q value.
  if (q != nullptr) {
    EXPECT_NEAR(q->get_value(), q10 / 10.0, 1e-9);
  }
  // An off section keeps no gain in the record; its button shows 0 dB as
  // when the page is built.
  EXPECT_NEAR(gain->get_value(), within(gain, g10 / 10.0), 1e-9);
  // The switch itself stays out of this list, since it must remain usable to turn the section on
  // again. The null check is for a shelf's missing Q.
  for (Gtk::SpinButton* spin : {freq, q, gain})
    if (spin != nullptr) {
      EXPECT_EQ(spin->get_sensitive(), on);
    }
}

// The handle of a section that is on: where the view draws it (at its
// frequency's column and its gain's row, as far as the view lets it stand
// there; a draw keeps the clamped place).
void expect_handle(const PeqPage& p, int type, int ch, int i, int freq, int gain10) {
  const peq_handle_range range = peq_handle_limits(p, type, ch, i);
  auto column = [&](int c) { return std::clamp(c, range.min_column, range.max_column); };
  auto row = [&](int r) { return std::clamp(r, range.min_row, range.max_row); };
  // Each channel takes ten handle slots: bands in 0 to 7 and the shelves in 8 and 9. QSB61 uses
  // the same stride of ten but only the first three slots.
  const int slot = ch * 10 + i;
  // Both sides go through the same limits, because the stored column may not have been clamped by
  // a draw yet while the expected one may lie outside the range.
  EXPECT_EQ(column(editor_window()->state().eq_handle_columns[slot]), column(freq_to_column(freq))) << "handle " << i;
  // Rows grow downwards, so a boost is subtracted: a gain of 30 is 3.0 dB and lands 3 * kPixPerDb
  // above the zero line. The whole row is truncated, not just the offset.
  EXPECT_EQ(row(editor_window()->state().eq_handle_rows[slot]), row(static_cast<int>(std::trunc(kZeroDbRow - gain10 / 10.0 * kPixPerDb))))
      << "handle " << i;
}

// The record has no on/off flag for a section: a gain other than 0 means on. QSB61 has its own
// branch because two of its sections share one record entry and can't be on together.
void expect_peq(const preset_record& r, int type) {
  PeqPage& p = editor_window()->page<PeqPage>();
  for (int ch = 0; ch < type; ++ch) {
    SCOPED_TRACE("Parametric EQ, channel " + std::to_string(ch));
    const channel_block& c = r.channel[ch];
    EXPECT_EQ(p.labels_peq[ch]->get_text(), name_text(c.name, kChannelNameSize - 1));
    bool any_on = false;
    if (type != kQSB61) {
      for (int b = 0; b < kPeqBands; ++b) {
        // The band widgets lie in flat arrays with eight per channel, so band index 2 of channel 2
        // is widget 18. Handles use a stride of ten instead, so the two indexes must not be mixed.
        const int idx = ch * 8 + b;
        const peq_band& band = c.peq[b];
        const bool on = band.gain != 0;
        any_on = any_on || on;
        expect_section(("band " + std::to_string(b + 1)).c_str(), on, p.eqonoff[idx], p.evbox_peq[idx],
                       p.peq_spin_freq[idx], p.peq_spin_q[idx], p.peq_spin_gain[idx], band.freq, band.q, band.gain);
        if (on) expect_handle(p, type, ch, b, band.freq, band.gain);
      }
      expect_section("low shelf", c.shelf[0].gain != 0, p.ls_onoff[ch], p.evbox_ls[ch], p.ls_spin_freq[ch], nullptr,
                     p.ls_spin_gain[ch], c.shelf[0].freq, 0, c.shelf[0].gain);
      expect_section("high shelf", c.shelf[1].gain != 0, p.hs_onoff[ch], p.evbox_hs[ch], p.hs_spin_freq[ch], nullptr,
                     p.hs_spin_gain[ch], c.shelf[1].freq, 0, c.shelf[1].gain);
      // The shelves follow the eight bands in the handle numbering, low shelf at 8 and high shelf
      // at 9.
      for (int s = 0; s < 2; ++s)
        if (c.shelf[s].gain != 0) expect_handle(p, type, ch, 8 + s, c.shelf[s].freq, c.shelf[s].gain);
      any_on = any_on || c.shelf[0].gain != 0 || c.shelf[1].gain != 0;
    } else {
      const int base = ch * 8;
      const bool sub = ch == 0;
      // Bass Dyn. has no entry of its own: it uses peq[1] of channel 0, the same one as PEQ 2, and
      // dyn_ratio decides which of the two the entry belongs to. With a gain of 0 neither is on.
      const bool bass_dyn = sub && r.dyn_ratio != kDynEqOff && c.peq[1].gain != 0;
      // Bass Dyn. turns off both PEQ 2 and High Shelf in this view. With peq[1].gain at 30 and
      // dyn_ratio other than kDynEqOff, only the last entry and perhaps PEQ 1 are true.
      const bool on[4] = {c.peq[0].gain != 0, c.peq[1].gain != 0 && !bass_dyn, c.shelf[1].gain != 0 && !bass_dyn,
                          bass_dyn};
      expect_section("PEQ 1", on[0], p.eqonoff[base], p.evbox_peq[base], p.peq_spin_freq[base], p.peq_spin_q[base],
                     p.peq_spin_gain[base], c.peq[0].freq, c.peq[0].q, c.peq[0].gain);
      expect_section("PEQ 2", on[1], p.eqonoff[base + 1], p.evbox_peq[base + 1], p.peq_spin_freq[base + 1],
                     p.peq_spin_q[base + 1], p.peq_spin_gain[base + 1], c.peq[1].freq, c.peq[1].q, c.peq[1].gain);
      // High Shelf sits in widget slot 2 among the bands, but its data is shelf[1] of the record,
      // and it has no Q button.
      expect_section("High Shelf", on[2], p.eqonoff[base + 2], p.evbox_peq[base + 2], p.peq_spin_freq[base + 2],
                     nullptr, p.peq_spin_gain[base + 2], c.shelf[1].freq, 0, c.shelf[1].gain);
      if (sub) {
        // The buttons follow peq[1] even while PEQ 2 is the section that is on. A cut is expected
        // as 0 here, so a gain of -30 shows -3.0 dB under PEQ 2 and 0 dB under Bass Dyn.
        expect_section("Bass Dyn.", on[3], p.eqonoff[3], p.evbox_peq[3], p.peq_spin_freq[3], p.peq_spin_q[3],
                       p.peq_spin_gain[3], c.peq[1].freq, c.peq[1].q, std::max<int>(0, c.peq[1].gain));
        EXPECT_EQ(p.eqonoff[1]->get_sensitive(), !bass_dyn) << "PEQ 2 gives way to Bass Dyn.";
        EXPECT_EQ(p.eqonoff[2]->get_sensitive(), !bass_dyn) << "High Shelf gives way to Bass Dyn.";
        // The lock works both ways: while PEQ 2 or High Shelf is on, Bass Dyn. can't be switched
        // on, so the user has to turn off one side before choosing the other.
        EXPECT_EQ(p.eqonoff[3]->get_sensitive(), !on[1] && !on[2]) << "Bass Dyn. gives way to PEQ 2 and High Shelf";
      }
      if (on[0]) expect_handle(p, type, ch, 0, c.peq[0].freq, c.peq[0].gain);
      // PEQ 2 and Bass Dyn. share handle 1 as they share the record entry; at most one of them is
      // on.
      if (on[1] || on[3]) expect_handle(p, type, ch, 1, c.peq[1].freq, c.peq[1].gain);
      if (on[2]) expect_handle(p, type, ch, 2, c.shelf[1].freq, c.shelf[1].gain);
      for (const bool b : on) any_on = any_on || b;
    }
    // The activity word has one bit per channel, set when at least one section of that channel is
    // on.
    EXPECT_EQ((editor_window()->state().display.activity.eq >> ch) & 1, any_on ? 1u : 0u) << "the overview's EQ activity";
  }
}

void expect_limiter(const preset_record& r, int type) {
  LimiterPage& p = PageTest::limiter();
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE("Limiter, channel " + std::to_string(n));
    const channel_block& c = r.channel[n];
    EXPECT_EQ(p.labels_li2[n]->get_text(), shown_name(r, n));
    EXPECT_EQ(p.spin_button_attack[n]->get_value_as_int(), c.lim_attack);
    // Release is stored in tens of the shown unit: a record value of 5 shows as 50.
    EXPECT_EQ(p.spin_button_rel[n]->get_value_as_int(), c.lim_release * 10);
    EXPECT_EQ(p.spin_button_thres[n]->get_value_as_int(), c.lim_threshold);
    if (type == kQSB61) {
      // When the pot controls the threshold of this channel, the button must be locked, though it
      // still has to show the record's value.
      EXPECT_EQ(p.spin_button_thres[n]->get_sensitive(), !pot_controls_threshold(r.potmode, n));
      if (n < kPotChannels) {
        EXPECT_EQ(p.combo_potia[n]->get_active_row_number(), (r.potmode >> n) & 1);
      }
      continue;
    }
    EXPECT_EQ(p.spin_button_gain[n]->get_value_as_int(), c.lim_gain);
    // The power the limiter lets through into the impedance shown.
    const int rated = rated_power_into(type, p.combo_box_impedance[n]->get_active_row_number());
    // The power follows threshold plus gain in dB: -3 with a gain of 0 gives 10^(-0.3), about
    // 0.501 of the rated power into the chosen impedance.
    const double watts = std::pow(10.0, (c.lim_threshold + c.lim_gain) / 10.0) * rated;
    // The entry holds rounded text, hence the one percent. Text that doesn't start with a number
    // makes stod throw, which also fails the test.
    EXPECT_NEAR(std::stod(p.entry_output[n]->get_text()), watts, watts * 0.01) << p.entry_output[n]->get_text();
  }
  if (type == kQSB61) {
    EXPECT_EQ(p.radio_potmode2a->get_active(), (r.potmode & kPotModeLimiter) != 0);
  }
}

// A delay value as a unit shows it stores the record's centimetres, and lies
// within a rounding step of them.
void expect_delay_value(Gtk::SpinButton& spin, int cm, int unit, bool system_delay) {
  const double v = spin.get_value();
  EXPECT_EQ(system_delay ? encode_sysdelay(v, unit) : encode_delay(v, unit), cm) << v;
  // Several button values can store the same centimetre, as one centimetre is only about 0.029 ms,
  // so the shown value is also held near the exact conversion.
  EXPECT_NEAR(v, convert_delay(cm / 100.0, kUnitMetre, unit), 0.015) << cm << " cm";
}

void expect_delay(const preset_record& r, int type) {
  DelayPage& p = PageTest::delay();
  // The unit is a choice of view read from the page, not from the record, so undo must leave it
  // alone while the values are shown in it.
  EXPECT_EQ(p.combo_delay->get_active_row_number(), p.unit);
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE("Delay, channel " + std::to_string(n));
    const channel_block& c = r.channel[n];
    EXPECT_EQ(p.labels2[n]->get_text(), shown_name(r, n));
    // The added 1 skips the first character of the suffix, which the label does not show.
    EXPECT_EQ(p.label_unit[n]->get_text(), delay_unit_suffix(p.unit) + 1);
    expect_delay_value(*p.spin_button_delay[n], c.delay, p.unit, false);
    if (type != kQSB61) expect_delay_value(*p.spin_button_sysdelay[n], c.sysdelay, p.unit, true);
    // Either delay is enough to set the channel's bit; on QSB61 only the channel delay counts.
    EXPECT_EQ((editor_window()->state().display.activity.delay >> n) & 1, c.delay != 0 || (type != kQSB61 && c.sysdelay != 0) ? 1u : 0u);
  }
}

// Compares the widgets now on screen with whichever record is passed. The test passes the
// document's record after undo and redo, and the one read back from disk after a save.
void expect_pages_show(const preset_record& r, int type) {
  expect_channel_setup(r, type);
  expect_crossover(r, type);
  expect_peq(r, type);
  expect_limiter(r, type);
  expect_delay(r, type);
}

// The two response views' curves of every channel at every 8th column (the
// "Bass Dyn." curve too): what the views draw.
std::vector<double> curves(int type) {
  std::vector<double> v;
  for (int ch = 0; ch < type; ++ch)
    for (int col = 0; col < kEqPoints; col += 8) {
      double db = 0;
      const channel_response& r = editor_window()->state().responses[static_cast<std::size_t>(ch)];
      // The -1000.0 stands in for a curve that is not there, so a missing curve differs from one
      // at 0 dB and every sample keeps its place in the vector.
      v.push_back(xo_curve_db(r, col, &db) ? db : -1000.0);
      v.push_back(eq_curve_db(r, col));
      if (type == kQSB61 && ch == 0) v.push_back(r.bass_dyn.db.empty() ? -1000.0 : r.bass_dyn.db[static_cast<std::size_t>(col)]);
    }
  // Callers compare these vectors for exact equality, so undo has to lead to the very same
  // numbers, not just close ones.
  return v;
}

// ---- the cases -------------------------------------------------------------------------

struct undo_case {
  const char* name;
  int type;
  int page;
  // Changes the record that goes into the opened file, so it is no undo step. It may be empty; the
  // test checks before calling it.
  std::function<void(preset_record&)> prepare;
  // Has to change the record and leave exactly one undo step, both of which the test asserts.
  std::function<void()> edit;  // one user action (a choice of view may come first)
};

// Makes gtest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const undo_case& c, std::ostream* os) { *os << c.name; }

PeqPage& peq() { return editor_window()->page<PeqPage>(); }
CrossoverPage& xo() { return editor_window()->page<CrossoverPage>(); }

// The table is built before there is a window. That works because the lambdas look up their page
// only when the test calls them.
const undo_case kCases[] = {
    {"SetupLevelGroupGain", kRK856, kPageChannelSetup,
     [](preset_record& r) {
       r.channel[0].groups = 0x01;
       r.channel[1].groups = 0x01;
       // Channel 1 starts 5.0 dB above channel 0 in the same level group, so one edit changes the
       // gains of two channels and a single undo has to restore both.
       r.channel[1].gain = 50;
     },
     [] { PageTest::setup().spinner_gain[0]->set_value(3.0); }},  // both move by 1.0 dB
    {"SetupMuteGroup", kRK856, kPageChannelSetup,
     [](preset_record& r) {
       r.channel[0].groups = 0x20;
       r.channel[2].groups = 0x30;
     },
     [] { PageTest::setup().button_mute[0]->set_active(true); }},
    {"SetupNameReachesEveryPage", kRK614, kPageChannelSetup, {},
     [] { PageTest::setup().ch_name[1]->set_text("Bass Left"); }},
    {"SetupMuteGroupCombo", kRK856, kPageChannelSetup, {},
     [] { PageTest::setup().combo_mute[3]->set_active(4); }},
    {"SetupPotiModeQSB61", kQSB61, kPageChannelSetup, [](preset_record& r) { r.potmode = 0x02; },
     [] { PageTest::setup().radio_potmode2->set_active(true); }},
    {"SetupLevelQSB61", kQSB61, kPageChannelSetup, {}, [] { PageTest::setup().vscale[2]->set_value(-12); }},
    {"CrossoverLowPassOn", kRK856, kPageCrossover, {}, [] { xo().combobox_crossover[4 + 1]->set_active(1); }},
    {"CrossoverHighPassType", kRK614, kPageCrossover, {}, [] { xo().combobox_crossover[0]->set_active(2); }},
    {"CrossoverFrequencyQSB61Sub", kQSB61, kPageCrossover, {}, [] { xo().spin_button_xo[4]->set_value(150); }},
    {"PeqBandGain", kRK856, kPagePeq, {}, [] { peq().peq_spin_gain[2 * 8 + 2]->set_value(-3.5); }},
    {"PeqOnlyBandOff", kRK614, kPagePeq, [](preset_record& r) { r.channel[0].peq[0] = {500, 14, 30, {0, 0}}; },
     [] { peq().eqonoff[0]->set_active(false); }},
    {"PeqShelfOn", kRK856, kPagePeq, [](preset_record& r) { r.channel[3].shelf[1].freq = 6000; },
     [] {
       // The gain goes into the button while the shelf is still off, when the record has no gain
       // for it. Switching the shelf on then stores both together, which keeps this a single step.
       peq().hs_spin_gain[3]->set_value(5.0);
       peq().hs_onoff[3]->set_active(true);
     }},
    {"PeqBassDynOffQSB61", kQSB61, kPagePeq,
     [](preset_record& r) {
       // Bass Dyn. counts as on only with both lines: a ratio in use and a gain other than 0 in
       // peq[1].
       r.dyn_ratio = 6;
       r.channel[0].peq[1] = {60, 10, 30, {0, 0}};
     },
     [] { peq().eqonoff[3]->set_active(false); }},
    {"PeqHighShelfQSB61", kQSB61, kPagePeq, [](preset_record& r) { r.channel[1].shelf[1].freq = 4000; },
     [] {
       peq().peq_spin_gain[8 + 2]->set_value(4.0);
       peq().eqonoff[8 + 2]->set_active(true);
     }},
    {"LimiterThresholdIn8Ohm", kRK614, kPageLimiter, {},
     [] {
       PageTest::limiter().combo_box_impedance[0]->set_active(1);  // a choice of view, no edit
       PageTest::limiter().spin_button_thres[0]->set_value(-3);
     }},
    {"LimiterGain", kRK856, kPageLimiter, {}, [] { PageTest::limiter().spin_button_gain[3]->set_value(-6); }},
    {"LimiterPotiActiveQSB61", kQSB61, kPageLimiter, [](preset_record& r) { r.potmode = kPotModeLimiter; },
     [] { PageTest::limiter().combo_potia[0]->set_active(1); }},
    {"DelayInMillisecondsOnALevelGroup", kRK856, kPageDelay,
     [](preset_record& r) {
       r.channel[0].delay = 100;  // shown as 2.91 ms once the unit changes
       r.channel[2].groups = 0x02;
       r.channel[3].groups = 0x02;
     },
     [] {
       // The unit must change first, so that the 10.0 that follows is taken as milliseconds and
       // not metres.
       PageTest::delay().combo_delay->set_active(kUnitMillisecond);
       PageTest::delay().spin_button_delay[2]->set_value(10.0);
     }},
    {"DelaySystemDelayInFeet", kRK614, kPageDelay, [](preset_record& r) { r.channel[1].sysdelay = 100; },
     [] {
       PageTest::delay().combo_delay->set_active(kUnitFoot);
       PageTest::delay().spin_button_sysdelay[0]->set_value(2.5);
     }},
    {"DelayQSB61", kQSB61, kPageDelay, {}, [] { PageTest::delay().spin_button_delay[1]->set_value(3.25); }},
};

// The fixture serves the parameterised test and the plain TEST_F cases below. GetParam may be
// called only in the former, as the plain ones have no parameter.
class UndoInPlace : public PageTest, public ::testing::WithParamInterface<undo_case> {
 protected:
  // Goes through a key press on the window, so the shortcut is tested along with the undo itself,
  // and then lets pending GTK work finish before anything is checked.
  static void ctrl(guint key) {
    test::press_key(editor_window()->window(), key, GDK_CONTROL_MASK);
    test::pump();
  }
};

// Set when the editor window a test watches is destroyed (a rebuild).
bool window_destroyed = false;
// GObject calls this while the object is being destroyed, so the pointer it passes must not be
// used.
void note_destroyed(gpointer, GObject*) { window_destroyed = true; }

// Takes the record and curves before and after one edit, then expects undo to give back the first
// pair and redo the second, in the same window. The save part follows last, since it changes which
// state counts as saved.
TEST_P(UndoInPlace, KeepsTheWindowAndShowsTheRecordCurvesAndFile) {
  const undo_case& c = GetParam();
  open_file(c.type, [&c](preset_record& r) {
    if (c.prepare) c.prepare(r);
  });
  // Without this, a page opened for the first time after the undo would be built from the restored
  // record and pass even if undo never refreshed existing pages.
  for (int id = 0; id < kPageCount; ++id) editor_window()->page(id);  // every page and tab built
  show_page(c.page);
  // The flag is shared by all cases, so one left set by an earlier case would fail this one.
  window_destroyed = false;
  GObject* window = G_OBJECT(editor_window()->window().gobj());
  // A weak reference does not keep the window alive, so a rebuild can still destroy it and be
  // noticed.
  g_object_weak_ref(window, note_destroyed, nullptr);
  const bool& destroyed = window_destroyed;
  EditorPage* page = editor_window()->built_page(c.page);

  // A copy is needed here, as the edit changes the document's own record.
  const preset_record before = document().record();
  const std::vector<double> curves_before = curves(c.type);
  c.edit();
  test::pump();
  // If the edit did nothing, the comparisons after undo would pass without proving anything.
  ASSERT_NE(document().record(), before) << "the edit changed nothing";
  ASSERT_EQ(edits().undo_depth(), 1u) << "the edit is one step";
  const preset_record after = document().record();
  const std::vector<double> curves_after = curves(c.type);

  ctrl(GDK_KEY_z);
  ASSERT_FALSE(destroyed) << "undo built the window again";
  // The same page object must still be there: pages may be refreshed but not replaced.
  EXPECT_EQ(editor_window()->built_page(c.page), page);
  EXPECT_EQ(document().record(), before);
  expect_pages_show(document().record(), c.type);
  EXPECT_EQ(curves(c.type), curves_before) << "the curves of the restored record";

  ctrl(GDK_KEY_y);
  ASSERT_FALSE(destroyed) << "redo built the window again";
  EXPECT_EQ(document().record(), after);
  expect_pages_show(document().record(), c.type);
  EXPECT_EQ(curves(c.type), curves_after);

  // Save after an undo: the file holds what the five pages show.
  auto save = [] {
    // These ASSERTs leave only the lambda. A failure marks the test as failed, but the lines after
    // the call still run.
    ASSERT_TRUE(main_window().is_enabled(main_command::save)) << "nothing to save";
    test::dialog_script none({});
    main_window().item(main_command::save).activate();
    test::pump();
    ASSERT_FALSE(main_window().is_enabled(main_command::save)) << "the save failed";
  };
  // The redone state is saved first so that the undo afterwards differs from the file. Undoing
  // straight from the opened file would return to its own state, where Save is disabled and there
  // is nothing to write.
  save();
  ctrl(GDK_KEY_z);
  save();
  // The file is read back from disk, so what follows tests what was written and not what the
  // document holds in memory.
  const nlohmann::json shown = test::nvp_show(file_);
  preset_record on_disk{};
  int type = 0;
  std::string error;
  ASSERT_TRUE(json_to_preset(shown, &on_disk, &type, &error)) << error;
  EXPECT_EQ(type, c.type);
  expect_pages_show(on_disk, c.type);
  // Compares everything the JSON carries, including values that the five pages' checks do not look
  // at.
  EXPECT_EQ(shown, nlohmann::json(preset_to_json(document().record(), c.type)));
  ASSERT_FALSE(destroyed);
  // Must come after the check above, because the window has to be alive to drop the reference.
  // Left in place, it would report the window's normal closing at the end of the test.
  g_object_weak_unref(window, note_destroyed, nullptr);
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, UndoInPlace, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<undo_case>& info) { return std::string(info.param.name); });

// A unit other than metres converts a record value with a rounding that the
// encoding truncates (1.00 m is 2.912 ms; 2.91 ms stores 99 cm): the value an
// undone step shows is the one that stores the record's own, so a later edit
// of another channel leaves this one as it is.
TEST_F(UndoInPlace, AnUndoneDelayInMillisecondsStaysItsCentimetresThroughTheNextEdit) {
  open_file(kRK856, [](preset_record& r) { r.channel[0].delay = 100; });
  show_page(kPageDelay);
  delay().combo_delay->set_active(kUnitMillisecond);
  // The edit is on channel 1, so channel 0 only takes part through the refresh that the undo
  // brings.
  delay().spin_button_delay[1]->set_value(5.0);
  test::pump();
  ctrl(GDK_KEY_z);
  ASSERT_EQ(document().record().channel[0].delay, 100);
  EXPECT_EQ(delay().unit, kUnitMillisecond);
  delay().spin_button_delay[2]->set_value(1.0);  // rewrites every channel's DELAY from its button
  test::pump();
  EXPECT_EQ(document().record().channel[0].delay, 100);
  // One metre is 2.912 ms, so 1.0 ms is 34.3 cm, stored as 34.
  EXPECT_EQ(document().record().channel[2].delay, 34);
}

// Undo of a unit change together with its rewritten system delay: the record
// comes back as it was, not converted again from what the page showed.
TEST_F(UndoInPlace, UndoOfAUnitChangeGivesTheSystemDelayBackUnconverted) {
  open_file(kRK614, [](preset_record& r) { r.channel[0].sysdelay = 100; });
  show_page(kPageDelay);
  delay().combo_delay->set_active(kUnitMillisecond);
  test::pump();
  // 1.00 m is shown as 2.91 ms, which converts back to 99.9 cm and is cut to 99. Changing the unit
  // is therefore an edit that undo has to take back.
  ASSERT_EQ(document().record().channel[0].sysdelay, 99) << "the unit change stores the converted system delay";
  ctrl(GDK_KEY_z);
  EXPECT_EQ(document().record().channel[0].sysdelay, 100);
  // Here the unit does go back, unlike in the test above, because the unit change itself is the
  // undone step.
  EXPECT_EQ(delay().unit, kUnitMetre);
  EXPECT_EQ(delay().spin_button_sysdelay[0]->get_value(), 1.0);
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "back at the file's state";
}

}  // namespace
}  // namespace norvia
