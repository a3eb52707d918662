// The Limiter page: the threshold / output power calculator in both
// directions with its clamps and hints, the record fields its spin buttons
// write, the Save rule, the locks, and save -> reopen.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dynamics_fixture.h"
#include "model/round.h"

namespace norvia {
namespace {

using test::PageTest;

// The two ways to finish an entry are separate helpers because the page treats them differently:
// with 1 W typed on an RK614, Enter opens the hint dialog, while leaving the entry sets the same
// -24 dB silently.
class Limiter : public PageTest {
 protected:
  // Types `text` into channel n's output entry and presses Enter.
  static void enter_output(int n, const char* text) {
    limiter().entry_output[n]->set_text(text);
    // Emits the entry's activate signal directly, so the test needs neither a key event nor the
    // focus.
    limiter().entry_output[n]->activate();
    test::pump();
  }

  // Types `text` and leaves the entry (Tab, a click elsewhere).
  static void leave_output(int n, const char* text) {
    Gtk::Entry& entry = *limiter().entry_output[n];
    entry.set_text(text);
    // The focus-out is synthesised, so the entry need not hold the keyboard focus, which a test
    // window may not be given.
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(entry.gobj()));
    // gdk_event_free drops a reference on the event's window, so the event has to own one; without
    // g_object_ref each call would take a reference away from the entry. An unrealized entry has
    // no window, and the field stays null.
    event->focus_change.window = window != nullptr ? GDK_WINDOW(g_object_ref(window)) : nullptr;
    event->focus_change.send_event = TRUE;
    event->focus_change.in = FALSE;
    gtk_widget_send_focus_change(GTK_WIDGET(entry.gobj()), event);
    gdk_event_free(event);
    test::pump();
  }

  // The texts of the one open information dialog ("" when none is open).
  static std::string info_text() {
    std::vector<Gtk::Window*> open = test::info_dialogs();
    if (open.empty()) return "";
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function returns a
    // string. With several dialogs open the test fails, but the front one is still read.
    EXPECT_EQ(open.size(), 1u) << "one dialog at a time";
    return test::all_label_text(open.front());
  }
};

// ---- threshold -> output power --------------------------------------------------------------

struct output_case {
  const char* name;
  int type;
  // Row 0 is 4 ohms, 1 is 8 and 2 is 16. The rated power halves with each step: 700, 350 and 175 W
  // on the RK856.
  int impedance;  // combo index
  int gain;
  int threshold;
  // Expected entry text: the rated power times 10^((gain + threshold) / 10). For the RK614 at 8
  // ohms and -3 dB that is 750 * 10^(-0.3) = 375.9, shown as 376.
  const char* shown;
};

// Failures name the case.
void PrintTo(const output_case& c, std::ostream* os) { *os << c.name; }

class LimiterOutput : public Limiter, public ::testing::WithParamInterface<output_case> {};

// Uses channel 1 with the calculator in its default direction, where the spin buttons are the
// input and the entry is the result. A change has to reach the entry, the record and the display
// state alike.
TEST_P(LimiterOutput, ThresholdShowsThePowerReached) {
  const output_case& c = GetParam();
  open_file(c.type);
  show_page(kPageLimiter);
  limiter().combo_box_impedance[1]->set_active(c.impedance);
  limiter().spin_button_gain[1]->set_value(c.gain);
  limiter().spin_button_thres[1]->set_value(c.threshold);
  test::pump();
  EXPECT_EQ(limiter().entry_output[1]->get_text(), c.shown);
  EXPECT_EQ(document().record().channel[1].lim_threshold, c.threshold);
  EXPECT_EQ(document().record().channel[1].lim_gain, c.gain);
  char text[16];
  // The number is padded to three characters, so 0 and -3 line up with -10 in the display.
  std::snprintf(text, sizeof text, "%3i dB", c.threshold);
  EXPECT_EQ(std::string(editor_window()->state().display.dyn_values[1]), text);
  // Bit n of the mask belongs to channel n. It is set for a threshold other than 0, so the
  // full-power case expects it clear.
  EXPECT_EQ((editor_window()->state().display.activity.limiter >> 1) & 1u, c.threshold != 0 ? 1u : 0u);
  // Channel 0 still has 4 ohms and no attenuation, so it shows its rated power; mixing in channel
  // 1's gain or impedance would change this text.
  EXPECT_EQ(limiter().entry_output[0]->get_text(), c.type == kRK614 ? "1500" : "700")
      << "the other channel keeps its own calculation";
  EXPECT_TRUE(test::info_dialogs().empty());
}

// The low powers check the number of decimals: 175 * 10^(-2.9) = 0.2203 shows as 0.220 and 1500 *
// 10^(-2.4) = 5.972 as 5.97, three significant digits in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimiterOutput,
    ::testing::Values(output_case{"RK614_8ohm_minus3", kRK614, 1, 0, -3, "376"},
                      output_case{"RK856_16ohm_gain", kRK856, 2, -2, -10, "11.0"},
                      output_case{"RK856_16ohm_below_1W", kRK856, 2, -5, -24, "0.220"},
                      output_case{"RK614_4ohm_below_10W", kRK614, 0, -10, -14, "5.97"},
                      output_case{"RK856_4ohm_full", kRK856, 0, 0, 0, "700"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- output power -> threshold ------------------------------------------------------------

struct generate_case {
  const char* name;
  int type;
  int impedance;
  int gain;
  const char* typed;
  bool leave;        // focus-out instead of Enter
  int threshold;     // spin and record afterwards
  const char* shown; // entry afterwards
  // Whether the dialog is expected. In these cases that takes Enter and a power out of reach:
  // below what -24 dB gives, or above the range while the gain is not 0, when raising the gain
  // could still help.
  bool hint;
};

// Failures name the case.
void PrintTo(const generate_case& c, std::ostream* os) { *os << c.name; }

class LimiterGenerate : public Limiter, public ::testing::WithParamInterface<generate_case> {};

TEST_P(LimiterGenerate, TypedPowerSetsTheThreshold) {
  const generate_case& c = GetParam();
  // The starting -7 differs from every threshold the cases expect (0, -3, -9 and -24), so each
  // case has to write the record and thereby enable Save.
  open_file(c.type, [](preset_record& r) { r.channel[0].lim_threshold = -7; });
  show_page(kPageLimiter);
  LimiterPage& page = limiter();
  page.combo_box_impedance[0]->set_active(c.impedance);
  page.spin_button_gain[0]->set_value(c.gain);
  // Impedance and gain are set before the switch, while the calculator still runs from threshold
  // to power; afterwards they would regenerate the threshold themselves.
  page.check_gen_thres->set_active(true);
  test::pump();
  EXPECT_FALSE(page.spin_button_thres[0]->get_sensitive());
  EXPECT_TRUE(page.entry_output[0]->get_sensitive());

  if (c.leave)
    leave_output(0, c.typed);
  else
    enter_output(0, c.typed);

  // Thresholds are whole dB, so the entry is rewritten with the power really reached: 100 W of 750
  // W needs 10 * log10(100 / 750) = -8.75 dB, rounded to -9, and 750 * 10^(-0.9) = 94.4.
  EXPECT_EQ(page.spin_button_thres[0]->get_value_as_int(), c.threshold);
  EXPECT_EQ(document().record().channel[0].lim_threshold, c.threshold);
  EXPECT_EQ(page.entry_output[0]->get_text(), c.shown);
  const std::string dialog = info_text();
  if (c.hint) {
    EXPECT_NE(dialog.find("Please read the manual!"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("Maybe you could use GAIN to get closer to the desired output."),
              std::string::npos);
  } else {
    EXPECT_EQ(dialog, "");
  }
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
}

// Out of range, the threshold stops at 0 or -24. 5000 W of 1500 W with -6 dB of gain asks for
// about +11 dB, stops at 0 and leaves 1500 * 10^(-0.6) = 377. Empty text takes the lowest
// threshold, 700 * 10^(-2.4) = 2.79.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimiterGenerate,
    ::testing::Values(
        generate_case{"RK856_350W_minus3", kRK856, 0, 0, "350", false, -3, "351", false},
        generate_case{"RK614_8ohm_in_range", kRK614, 1, 0, "100", false, -9, "94.4", false},
        generate_case{"above_range_no_gain_silent", kRK614, 0, 0, "5000", false, 0, "1500", false},
        generate_case{"above_range_with_gain_hint", kRK614, 0, -6, "5000", false, 0, "377", true},
        generate_case{"below_range_hint", kRK614, 0, 0, "1", false, -24, "5.97", true},
        generate_case{"below_range_focus_out_silent", kRK614, 0, 0, "1", true, -24, "5.97", false},
        generate_case{"comma_ends_the_number", kRK856, 0, 0, "350,9", false, -3, "351", false},
        generate_case{"empty_is_no_power", kRK856, 0, 0, "", false, -24, "2.79", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Limiter, InvalidCharacterChangesNothing) {
  open_file(kRK614, [](preset_record& r) { r.channel[1].lim_threshold = -5; });
  show_page(kPageLimiter);
  LimiterPage& page = limiter();
  page.check_gen_thres->set_active(true);
  // The whole record is compared afterwards, so reading just the valid start of a text would be
  // caught: 12 from "12a" would move the threshold from -5 to -21.
  const preset_record before = document().record();
  for (const char* typed : {"12a", "1e3", "-5"}) {
    enter_output(1, typed);
    EXPECT_NE(info_text().find("Invalid input!"), std::string::npos) << typed;
    // Closed before the entry is left, or the dialog from Enter would still be there to satisfy
    // the next check.
    test::close_info_dialogs();
    leave_output(1, typed);
    EXPECT_NE(info_text().find("Invalid input!"), std::string::npos)
        << "leaving the entry checks it too";
    test::close_info_dialogs();
  }
  EXPECT_EQ(page.spin_button_thres[1]->get_value_as_int(), -5);
  EXPECT_EQ(document().record(), before);
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "nothing changed, nothing to save";
}

TEST_F(Limiter, PassingThroughTheEntryKeepsThePreset) {
  open_file(kRK856, [](preset_record& r) {
    // Gives the channels 0, -5, -10 and -15 dB. The entry shows a rounded power that still has to
    // lead back to the same threshold: -5 dB shows 221, and 10 * log10(221 / 700) = -5.007 rounds
    // to -5.
    for (int n = 0; n < 4; ++n) r.channel[n].lim_threshold = static_cast<std::int8_t>(-5 * n);
  });
  show_page(kPageLimiter);
  limiter().check_gen_thres->set_active(true);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const Glib::ustring shown = limiter().entry_output[n]->get_text();
    leave_output(n, shown.c_str());
    EXPECT_EQ(document().record().channel[n].lim_threshold, -5 * n) << "the power shown gives back its threshold";
    EXPECT_EQ(limiter().entry_output[n]->get_text(), shown);
  }
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

TEST_F(Limiter, GainChangeRegeneratesTheThresholdWithoutAHint) {
  open_file(kRK614);
  show_page(kPageLimiter);
  LimiterPage& page = limiter();
  page.check_gen_thres->set_active(true);
  enter_output(0, "100");
  // 10 * log10(100 / 1500) = -11.76 rounds to -12, and 1500 * 10^(-1.2) = 94.6.
  ASSERT_EQ(document().record().channel[0].lim_threshold, -12);
  ASSERT_EQ(page.entry_output[0]->get_text(), "94.6");

  // 94.6 W needs -12 dB in all; with -20 dB of gain the threshold would be
  // +8 and stops at 0, silently.
  page.spin_button_gain[0]->set_value(-20);
  test::pump();
  EXPECT_EQ(document().record().channel[0].lim_gain, -20);
  EXPECT_EQ(document().record().channel[0].lim_threshold, 0);
  // Threshold 0 with -20 dB of gain leaves 1500 * 10^(-2) = 15 W.
  EXPECT_EQ(page.entry_output[0]->get_text(), "15.0");
  // The same clamp opens the hint when a power is typed and confirmed with Enter; moving the gain
  // must not.
  EXPECT_EQ(info_text(), "");
}

TEST_F(Limiter, ImpedanceChangeRegeneratesAndMayHint) {
  open_file(kRK856);
  show_page(kPageLimiter);
  LimiterPage& page = limiter();
  page.spin_button_gain[2]->set_value(-3);
  page.check_gen_thres->set_active(true);
  // With -3 dB of gain the entry ends at 700 * 10^(-0.3) = 351 W, the power from which the
  // impedance change below starts.
  enter_output(2, "700");
  EXPECT_EQ(document().record().channel[2].lim_threshold, 0) << "700 W at 4 ohms is full power, +3 dB wanted";
  // Clears the hint for the typed power, so that the one found at the end can come only from the
  // impedance change.
  test::close_info_dialogs();

  // 351 W into 16 ohms (175 W rated) is out of reach even at 0 dB.
  page.combo_box_impedance[2]->set_active(2);
  test::pump();
  EXPECT_EQ(document().record().channel[2].lim_threshold, 0);
  // The gain of -3 dB still counts: 175 * 10^(-0.3) = 87.7.
  EXPECT_EQ(page.entry_output[2]->get_text(), "87.7");
  EXPECT_NE(info_text().find("Please read the manual!"), std::string::npos);
}

TEST_F(Limiter, GermanHint) {
  // Chosen before the editor opens, so that the page's own labels are checked in German as well as
  // the dialog.
  set_language(1);
  open_file(kRK614);
  show_page(kPageLimiter);
  limiter().check_gen_thres->set_active(true);
  enter_output(0, "1");
  const std::string dialog = info_text();
  EXPECT_NE(dialog.find("Bitte lesen Sie die Bedienungsanleitung!"), std::string::npos) << dialog;
  // The umlauts are UTF-8 bytes in hex escapes. Such an escape swallows any hex digits that
  // follow; here g or n comes next, but a letter from a to f would need a split literal.
  EXPECT_NE(dialog.find("M\xc3\xb6glicherweise k\xc3\xb6nnen Sie GAIN nutzen, um die "
                        "gew\xc3\xbcnschte Ausgangsleistung zu erreichen."),
            std::string::npos);
  EXPECT_NE(test::find_label(limiter().content, "Impedanz:"), nullptr);
}

TEST_F(Limiter, GenerateThresholdSwapsWhatCanBeEdited) {
  open_file(kRK856);
  LimiterPage& page = limiter();
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(page.spin_button_thres[n]->get_sensitive());
    EXPECT_FALSE(page.entry_output[n]->get_sensitive());
  }
  // One switch serves all channels. In each channel either the threshold or the power can be
  // edited, not both, so it is clear which one is derived.
  page.check_gen_thres->set_active(true);
  for (int n = 0; n < 4; ++n) {
    EXPECT_FALSE(page.spin_button_thres[n]->get_sensitive());
    EXPECT_TRUE(page.entry_output[n]->get_sensitive());
  }
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "the switch is no part of the record";
  page.check_gen_thres->set_active(false);
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(page.spin_button_thres[n]->get_sensitive());
    EXPECT_FALSE(page.entry_output[n]->get_sensitive());
  }
}

// ---- record fields, ranges, Save rule --------------------------------------------------------

TEST_F(Limiter, SpinButtonsWriteTheirFieldsWithinTheRecordRange) {
  open_file(kRK614);
  LimiterPage& page = limiter();
  // The record keeps the release in steps of 10 ms: 250 is stored as 25, and 5000 stops at 1270,
  // stored as 127.
  page.spin_button_rel[0]->set_value(250);
  EXPECT_EQ(document().record().channel[0].lim_release, 25);
  page.spin_button_rel[0]->set_value(5000);
  EXPECT_EQ(page.spin_button_rel[0]->get_value_as_int(), 1270);
  EXPECT_EQ(document().record().channel[0].lim_release, 127);
  // Attack is stored unscaled, so its limit of 127 shows directly.
  page.spin_button_attack[0]->set_value(500);
  EXPECT_EQ(document().record().channel[0].lim_attack, 127);
  page.spin_button_thres[0]->set_value(-50);
  EXPECT_EQ(document().record().channel[0].lim_threshold, -24);
  page.spin_button_thres[0]->set_value(10);
  EXPECT_EQ(document().record().channel[0].lim_threshold, 0);
  page.spin_button_gain[0]->set_value(-200);
  EXPECT_EQ(document().record().channel[0].lim_gain, -99);
  page.spin_button_gain[0]->set_value(3);
  EXPECT_EQ(document().record().channel[0].lim_gain, 0);
  EXPECT_EQ(document().record().channel[1].lim_attack, preset_def.channel[1].lim_attack) << "channel B untouched";
}

// Every editing widget of the page, as a user changes it.
const std::vector<std::pair<const char*, std::function<void()>>>& limiter_edits(int type) {
  // The lists are static and outlive the editor of a single test, so each step looks up its page
  // when it runs and captures no widget.
  static const std::vector<std::pair<const char*, std::function<void()>>> rk = {
      {"attack", [] { PageTest::limiter().spin_button_attack[1]->set_value(20); }},
      {"release", [] { PageTest::limiter().spin_button_rel[1]->set_value(700); }},
      {"threshold", [] { PageTest::limiter().spin_button_thres[1]->set_value(-6); }},
      {"gain", [] { PageTest::limiter().spin_button_gain[1]->set_value(-4); }},
      {"typed output", [] {
         // The entry can be edited only with the switch on. After the steps above (threshold -6,
         // gain -4), 100 W gives -4 dB on the RK856 and -8 on the RK614, so this step changes the
         // record too.
         PageTest::limiter().check_gen_thres->set_active(true);
         PageTest::limiter().entry_output[1]->set_text("100");
         PageTest::limiter().entry_output[1]->activate();
       }},
  };
  // The bass system has no limiter gain and no output entry, which leaves three fields to edit.
  static const std::vector<std::pair<const char*, std::function<void()>>> qsb = {
      {"attack", [] { PageTest::limiter().spin_button_attack[2]->set_value(20); }},
      {"release", [] { PageTest::limiter().spin_button_rel[2]->set_value(700); }},
      {"threshold", [] { PageTest::limiter().spin_button_thres[2]->set_value(-6); }},
  };
  return type == kQSB61 ? qsb : rk;
}

class LimiterPerModel : public Limiter, public ::testing::WithParamInterface<int> {};

TEST_P(LimiterPerModel, EveryEditMarksAPresetFromAFileChanged) {
  const int type = GetParam();
  open_file(type);
  for (const auto& [name, edit] : limiter_edits(type)) {
    // Starts each step from a saved state, so an edit that fails to mark the preset cannot hide
    // behind the one before it.
    edits().mark_saved();
    edit();
    test::pump();
    EXPECT_TRUE(main_window().is_enabled(main_command::save)) << name;
  }
}

// The same edits on a preset that was not opened from a file: Save stays disabled however much is
// changed.
TEST_P(LimiterPerModel, EditsOfANewPresetLeaveSaveAlone) {
  const int type = GetParam();
  open_new(type);
  ASSERT_NE(editor_window(), nullptr);
  for (const auto& [name, edit] : limiter_edits(type)) {
    edit();
    test::pump();
    EXPECT_FALSE(main_window().is_enabled(main_command::save)) << name;
  }
  test::close_info_dialogs();
}

TEST_P(LimiterPerModel, EditingWidgetsAreRegisteredWithTheDynamicsLock) {
  const int type = GetParam();
  open_file(type);
  LimiterPage& page = limiter();
  for (int n = 0; n < kChannels; ++n) {
    // The model constant doubles as its channel count. The widget arrays have kChannels places,
    // and those beyond the model's channels stay null.
    if (n >= type) {
      EXPECT_EQ(page.spin_button_attack[n], nullptr);
      continue;
    }
    EXPECT_EQ(registered_lock(page.spin_button_attack[n]), kLockDynamics);
    EXPECT_EQ(registered_lock(page.spin_button_rel[n]), kLockDynamics);
    EXPECT_EQ(registered_lock(page.spin_button_thres[n]), kLockDynamics);
    if (type == kQSB61) {
      EXPECT_EQ(page.spin_button_gain[n], nullptr) << "the bass system has no limiter gain";
      EXPECT_EQ(page.entry_output[n], nullptr);
      // Skips the checks below, which would look up locks for widgets this model does not have.
      continue;
    }
    EXPECT_EQ(registered_lock(page.spin_button_gain[n]), kLockDynamics);
    EXPECT_EQ(registered_lock(page.entry_output[n]), kLockDynamics);
    EXPECT_EQ(registered_lock(page.combo_box_impedance[n]), kLockDynamics);
  }
}

TEST_P(LimiterPerModel, SaveAndReopenKeepsEveryField) {
  const int type = GetParam();
  open_file(type, [](preset_record& r) { r.channel[0].lim_release = 7; });
  EXPECT_EQ(limiter().spin_button_rel[0]->get_value_as_int(), 70) << "shown in ms";
  for (int n = 0; n < type; ++n) {
    limiter().spin_button_attack[n]->set_value(10 + n);
    // Multiples of 10 ms survive the storage in tens: channel 1 gets 350, stored as 35. All values
    // differ per channel, so swapped channels would be noticed.
    limiter().spin_button_rel[n]->set_value(100 + 250 * n);
    limiter().spin_button_thres[n]->set_value(-3 - n);
    if (type != kQSB61) limiter().spin_button_gain[n]->set_value(-10 - n);
  }
  save_and_reopen(type);

  // The file and the reopened widgets are checked separately, which tells a field lost in saving
  // from one lost in loading.
  const preset_record saved = read_back();
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(saved.channel[n].lim_attack, 10 + n);
    EXPECT_EQ(saved.channel[n].lim_release, 10 + 25 * n);
    EXPECT_EQ(saved.channel[n].lim_threshold, -3 - n);
    EXPECT_EQ(limiter().spin_button_attack[n]->get_value_as_int(), 10 + n);
    EXPECT_EQ(limiter().spin_button_rel[n]->get_value_as_int(), 100 + 250 * n);
    EXPECT_EQ(limiter().spin_button_thres[n]->get_value_as_int(), -3 - n);
    if (type != kQSB61) {
      EXPECT_EQ(saved.channel[n].lim_gain, -10 - n);
      EXPECT_EQ(limiter().spin_button_gain[n]->get_value_as_int(), -10 - n);
      EXPECT_EQ(limiter().combo_box_impedance[n]->get_active_row_number(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, LimiterPerModel, ::testing::Values(kRK856, kRK614, kQSB61),
                         [](const auto& info) { return std::string(model_name(info.param)); });

TEST_F(Limiter, FactoryPresetGreysOutTheWholeLimiter) {
  open_file(kRK856, [](preset_record& r) { r.lock = kLockFactory; });
  LimiterPage& page = limiter();
  EXPECT_FALSE(page.check_gen_thres->get_sensitive());
  for (int n = 0; n < 4; ++n) {
    // The initializer list needs its explicit Gtk::Widget* type, because spin buttons, entries and
    // combos have no common type to deduce.
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
             page.spin_button_attack[n], page.spin_button_rel[n], page.spin_button_thres[n],
             page.spin_button_gain[n], page.entry_output[n], page.combo_box_impedance[n]})
      EXPECT_FALSE(w->get_sensitive());
  }
}

TEST_F(Limiter, RenamedChannelShowsInTheCaption) {
  open_file(kRK614);
  ASSERT_NE(setup().ch_name[1], nullptr);
  setup().ch_name[1]->set_text("Top Left");
  test::pump();
  EXPECT_EQ(limiter().labels_li2[1]->get_text(), name_text(document().record().channel[1].name, 10, true));
  // Only the first eight characters are compared, the length of "Top Left", because name_text
  // decides what follows the name.
  EXPECT_EQ(limiter().labels_li2[1]->get_text().substr(0, 8), "Top Left");
  EXPECT_EQ(limiter().labels_li[1]->get_text(), "Out B: ");
}

}  // namespace
}  // namespace norvia
