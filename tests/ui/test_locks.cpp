// The Create Preset page and the locks, through the real widgets: the name
// entry's filter, lock boxes mirrored between the page and the headers,
// the widgets a lock greys out (and what an unlock gives back), pages built
// after a lock, locks from a file, and locks and name surviving Save and Open.
#include <string>

#include "pages/channel_setup_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/peq_page.h"
#include "real_user.h"
#include "routing_fixture.h"
#include "ui/edits.h"

namespace norvia {
namespace {

using test::dialog_script;
using test::RoutingTest;

// Adds nothing to RoutingTest; it gives the lock tests a suite of their own, with open(),
// create(), document() and path() inherited from there.
class Locks : public RoutingTest {};

// ---- the name -----------------------------------------------------------------------

struct name_case {
  // Also becomes the suffix of the test's name, so it must be unique within the list and hold just
  // letters, digits and underscores.
  const char* name;
  // UTF-8, as GTK entries take it; an umlaut is two bytes here.
  const char* typed;
  // Expected in the record and in the entry alike, since the entry is rewritten with the filtered
  // text.
  const char* stored;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of its three pointers.
void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

class PresetName : public RoutingTest, public ::testing::WithParamInterface<name_case> {};

TEST_P(PresetName, EntryStoresTheFilteredText) {
  open(kRK856);
  Gtk::Entry& entry = *create().preset_name;
  entry.set_text(GetParam().typed);
  // Wrapped in std::string so that the characters are compared, not the addresses of two char
  // arrays.
  EXPECT_EQ(std::string(document().record().name), GetParam().stored);
  EXPECT_EQ(entry.get_text(), GetParam().stored) << "the entry shows what was stored";
  // The last byte must stay zero however much is typed; the twelve_at_most case, 16 letters cut to
  // 12, is the one that presses against it.
  EXPECT_EQ(document().record().name[kPresetNameSize - 1], '\0');
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
}

// The filter is tried from both sides: the umlaut case grows, as one letter becomes the two
// letters "ue", while leading blanks and everything past the twelfth character are dropped. Blanks
// alone leave an empty name, which is still a change that can be saved.
INSTANTIATE_TEST_SUITE_P(Texts, PresetName,
                         ::testing::Values(name_case{"plain", "Club Night", "Club Night"},
                                           name_case{"leading_blanks", "   Stage", "Stage"},
                                           name_case{"blanks_only", "     ", ""},
                                           name_case{"umlauts_written_out", "B\xc3\xbchne 2", "Buehne 2"},
                                           name_case{"twelve_at_most", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mirroring ----------------------------------------------------------------------

TEST_F(Locks, PeqLockFromTheCreatePageGreysTheEqAndUnlockRestoresOnlySwitchedOnSections) {
  // Two sections of channel 1 get a gain before the window opens: its third band and its high
  // shelf. The other sections keep their defaults, so after the unlock there are switched-on and
  // switched-off sections to tell apart.
  open(kRK856, [](preset_record& r) {
    r.channel[1].peq[2].gain = 25;
    r.channel[1].shelf[1].gain = -30;
  });
  // Fetched before the lock is set, so this page has to be greyed while it exists;
  // PagesBuiltAfterALockComeUpLocked covers the other order.
  PeqPage& eq = editor_window()->page<PeqPage>();
  CreatePresetPage& page = create();
  page.check_system_peq->set_active(true);
  // Compared for equality, not masked: a second lock bit set by the mirroring would fail here.
  EXPECT_EQ(document().record().lock, kLockPeq);
  EXPECT_TRUE(eq.check_lock_peq->get_active());
  EXPECT_EQ(eq.check_lock_peq->get_name(), "tlocked");
  EXPECT_EQ(page.check_system_peq->get_name(), "tlocked");
  EXPECT_EQ(page.check_system_dyn->get_name(), "tunlocked");
  // The bands of all channels lie in one array, eight to a channel, so 0 to 31 covers channels 0
  // to 3 and 8 + 2 below is the third band of channel 1.
  for (int idx = 0; idx < 32; ++idx) {
    EXPECT_FALSE(eq.eqonoff[idx]->get_sensitive()) << idx;
    EXPECT_FALSE(eq.peq_spin_gain[idx]->get_sensitive()) << idx;
  }
  // This shelf was given a gain above, so being greyed here can only come from the lock.
  EXPECT_FALSE(eq.hs_spin_freq[1]->get_sensitive());

  // Unlocked from the header box, although the lock was set on the Create Preset page, so the
  // mirroring is tested in both directions.
  eq.check_lock_peq->set_active(false);
  EXPECT_EQ(document().record().lock, 0);
  EXPECT_FALSE(page.check_system_peq->get_active()) << "mirrored back";
  EXPECT_TRUE(eq.eqonoff[8 + 0]->get_sensitive()) << "the ON boxes always";
  EXPECT_TRUE(eq.peq_spin_freq[8 + 2]->get_sensitive()) << "band 3 is on";
  EXPECT_FALSE(eq.peq_spin_freq[8 + 0]->get_sensitive()) << "band 1 is off";
  EXPECT_TRUE(eq.hs_spin_gain[1]->get_sensitive());
  // The low shelf of the same channel has no gain set, so an unlock that simply made every widget
  // sensitive would fail here.
  EXPECT_FALSE(eq.ls_spin_gain[1]->get_sensitive());
}

TEST_F(Locks, CrossoverLockHasThreeBoxesThatFollowEachOther) {
  // The device type constant also serves as the number of outputs in the loops below.
  open(kRK614);
  DelayPage& delay = editor_window()->page<DelayPage>();
  CrossoverPage& xo = editor_window()->page<CrossoverPage>();
  // Locked from the Delay page and unlocked from the Crossover page further down; the third box is
  // the one on the Create Preset page.
  delay.check_lock_xo2->set_active(true);
  EXPECT_TRUE(xo.check_lock_xo->get_active());
  EXPECT_TRUE(create().check_system_xo->get_active());
  EXPECT_EQ(document().record().lock, kLockXover);
  // The system delays belong to the crossover lock, although they stand on the Delay page beside
  // the delays that do not.
  for (int n = 0; n < kRK614; ++n) EXPECT_FALSE(delay.spin_button_sysdelay[n]->get_sensitive());
  EXPECT_TRUE(delay.spin_button_delay[0]->get_sensitive()) << "the delay has a lock of its own";
  xo.check_lock_xo->set_active(false);
  EXPECT_FALSE(delay.check_lock_xo2->get_active());
  for (int n = 0; n < kRK614; ++n) EXPECT_TRUE(delay.spin_button_sysdelay[n]->get_sensitive());
}

TEST_F(Locks, NamesLockGreysThePresetNameAndTheChannelNames) {
  open(kRK856);
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  setup.check_lock_names->set_active(true);
  EXPECT_TRUE(create().check_system_names->get_active());
  EXPECT_FALSE(create().preset_name->get_sensitive());
  EXPECT_FALSE(setup.ch_name[2]->get_sensitive());
  EXPECT_EQ(document().record().lock, kLockNames);
}

TEST_F(Locks, PagesBuiltAfterALockComeUpLocked) {
  // Passing false leaves pages unbuilt, which the two assertions confirm. If they were already
  // built, the test would only repeat the mirroring checks.
  open(kRK856, {}, false);
  ASSERT_FALSE(editor_window()->page_built(kPageChannelSetup));
  ASSERT_FALSE(editor_window()->page_built(kPageLimiter));
  routing().check_lock_rout->set_active(true);
  create().check_system_dyn->set_active(true);
  // Asking for the page builds it, so this has to come after both locks are set.
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  EXPECT_FALSE(setup.combobox[1]->get_sensitive()) << "polarity is locked with the routing";
  // The mute combos answer to the link lock, not to the routing lock, so they stay usable on the
  // same page.
  EXPECT_TRUE(setup.combo_mute[1]->get_sensitive());
  LimiterPage& lim = editor_window()->page<LimiterPage>();
  EXPECT_TRUE(lim.check_lock_dyn->get_active());
  EXPECT_EQ(lim.check_lock_dyn->get_name(), "tlocked");
  EXPECT_FALSE(lim.spin_button_attack[3]->get_sensitive());
  EXPECT_FALSE(lim.check_gen_thres->get_sensitive());
  // Its box is wired like the others.
  lim.check_lock_dyn->set_active(false);
  // Clearing one lock must leave the other bit alone: the routing lock set at the start is all
  // that remains.
  EXPECT_EQ(document().record().lock, kLockRouting);
  EXPECT_TRUE(lim.spin_button_attack[3]->get_sensitive());
}

TEST_F(Locks, LimiterUnlockFollowsGenerateThreshold) {
  open(kRK856, [](preset_record& r) { r.lock = kLockDynamics; });
  LimiterPage& lim = editor_window()->page<LimiterPage>();
  EXPECT_FALSE(lim.spin_button_thres[0]->get_sensitive());
  EXPECT_FALSE(lim.entry_output[0]->get_sensitive());
  lim.check_lock_dyn->set_active(false);
  // An unlock gives back one of the two, the threshold or the output entry, depending on the check
  // box. Both expectations are read from the box, so the test holds whichever way it is set by
  // default.
  EXPECT_EQ(lim.spin_button_thres[0]->get_sensitive(), !lim.check_gen_thres->get_active());
  EXPECT_EQ(lim.entry_output[0]->get_sensitive(), lim.check_gen_thres->get_active());
  EXPECT_TRUE(lim.check_gen_thres->get_sensitive());
}

TEST_F(Locks, LockByteFromAFileGreysDelayAndGroups) {
  const std::string file = path("Locked.nvp");
  preset_record r = preset_def;
  // "Locked Front" is exactly twelve characters, the longest name a preset can have; snprintf
  // keeps the terminating zero within the field.
  std::snprintf(r.name, kPresetNameSize, "%s", "Locked Front");
  r.lock = kLockLink | kLockDelay;
  ASSERT_EQ(xml_write(file, r, kRK856), kWriteOk);
  open_file(file);
  // Written as a number rather than with the constants, so that renumbering the lock bits, which
  // would change the meaning of existing files, fails here.
  EXPECT_EQ(document().record().lock, 0x21);
  DelayPage& delay = editor_window()->page<DelayPage>();
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  for (int n = 0; n < kRK856; ++n) {
    EXPECT_FALSE(delay.spin_button_delay[n]->get_sensitive()) << n;
    EXPECT_TRUE(delay.spin_button_sysdelay[n]->get_sensitive()) << n;
    EXPECT_FALSE(setup.combo_mute[n]->get_sensitive()) << n;
    EXPECT_FALSE(setup.combo_lvl[n]->get_sensitive()) << n;
  }
  EXPECT_TRUE(delay.check_lock_dly->get_active());
  EXPECT_TRUE(setup.check_lock_mutelvl->get_active());
  EXPECT_TRUE(create().check_system_del->get_active());
  EXPECT_TRUE(create().check_system_link->get_active());
  EXPECT_FALSE(create().check_system_peq->get_active());
  // Bringing the boxes in line with the record toggles them, and that must not count as an edit by
  // the user.
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "showing the locks changes nothing";
}

TEST_F(Locks, BassSystemHasNoLockBoxesAndIgnoresLockBits) {
  // The lock bits are set in the record on purpose, to show that this device type does not act on
  // them.
  open(kQSB61, [](preset_record& r) { r.lock = kLockDelay | kLockNames; });
  // Every page, built completely.
  editor_window()->page<ChannelSetupPage>();
  editor_window()->page<CrossoverPage>();
  editor_window()->page<PeqPage>();
  editor_window()->page<LimiterPage>();
  editor_window()->page<DelayPage>();
  CreatePresetPage& page = create();
  // Checked once the pages exist, so that a lock box added by any of them would be found.
  EXPECT_TRUE(editor_window()->locks().boxes().empty());
  // On this device type the box pointers stay null, so code shared between the types must test
  // them before use.
  EXPECT_EQ(page.check_system_rout, nullptr);
  EXPECT_TRUE(page.preset_name->get_sensitive());
  EXPECT_TRUE(editor_window()->page<DelayPage>().spin_button_delay[1]->get_sensitive());
  EXPECT_EQ(test::find_label(page.content, "Lock Settings:"), nullptr);
}

TEST_F(Locks, FactoryPresetLocksCannotBeChanged) {
  open(kRK614, [](preset_record& r) { r.lock = kLockFactory | kLockPeq; });
  CreatePresetPage& page = create();
  // The factory bit greys the lock boxes themselves, both the ticked one and the unticked one.
  EXPECT_FALSE(page.check_system_peq->get_sensitive());
  EXPECT_FALSE(page.check_system_rout->get_sensitive());
  // Greyed by the factory bit alone, as kLockNames is not set here.
  EXPECT_FALSE(page.preset_name->get_sensitive());
  EXPECT_TRUE(page.check_system_peq->get_active());
}

// ---- Save and Open ------------------------------------------------------------------

// As a user does it: types the name, clicks lock boxes, presses "Save
// Preset...", names the file in the chooser. The file says so, and opening
// it shows and applies the same locks.
TEST_F(Locks, NameAndLocksSurviveSaveAndOpen) {
  open(kRK856);
  document().is_new = true;
  CreatePresetPage& page = create();
  // The name has to be typed before the names lock is clicked, because that lock greys this entry.
  page.preset_name->set_text("Main Hall");
  page.check_system_names->clicked();
  editor_window()->page<DelayPage>().check_lock_dly->clicked();
  editor_window()->page<CrossoverPage>().check_lock_xo->clicked();
  ASSERT_EQ(document().record().lock, kLockNames | kLockDelay | kLockXover);

  // Must exist before the click, which opens the chooser that the script answers.
  dialog_script save({test::save_as(folder_, "Hall.nvp")});
  page.button_save->clicked();
  test::pump();
  ASSERT_TRUE(save.finished());
  const std::string file = path("Hall.nvp");

  const nlohmann::json shown = test::nvp_show(file);
  ASSERT_FALSE(shown.is_discarded());
  // 0x45 is 0x40 + 0x04 + 0x01, one bit for each of the three boxes clicked.
  EXPECT_EQ(shown["lock"], 0x45);
  EXPECT_EQ(shown["name"].get<std::string>().substr(0, 9), "Main Hall");

  close_editor();
  // Wiped between closing and opening, so that the locks and the name checked below can only have
  // come from the file.
  std::memset(&document().record(), 0, sizeof document().record());
  open_file(file);
  CreatePresetPage& back = create();
  EXPECT_EQ(document().record().lock, 0x45);
  EXPECT_TRUE(back.check_system_names->get_active());
  EXPECT_TRUE(back.check_system_xo->get_active());
  EXPECT_TRUE(back.check_system_del->get_active());
  EXPECT_FALSE(back.check_system_peq->get_active());
  EXPECT_FALSE(back.preset_name->get_sensitive());
  EXPECT_EQ(back.preset_name->get_text(), "Main Hall");
  EXPECT_FALSE(editor_window()->page<DelayPage>().spin_button_sysdelay[0]->get_sensitive());
  EXPECT_TRUE(editor_window()->page<DelayPage>().check_lock_xo2->get_active());
}

// A blank preset name and an emptied channel name are saved as "Preset" and
// "Out"; the entries (and the channel's labels elsewhere) show them after
// the save, as the file holds them. The user saves through the page's own
// button and the real chooser.
TEST_F(Locks, NamesSaveFillsInAreShownAfterTheSave) {
  open(kRK856);
  document().is_new = true;
  CreatePresetPage& page = create();
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  page.preset_name->set_text("   ");
  setup.ch_name[2]->set_text("");
  test::pump();
  // Both names are empty before the save, so the defaults found in the file were filled in by the
  // save itself.
  ASSERT_EQ(document().record().name[0], '\0');
  ASSERT_EQ(document().record().channel[2].name[0], '\0');

  test::real_user user({test::save_in_chooser(folder_, "Blank.nvp")});
  page.button_save->clicked();
  test::pump();
  ASSERT_TRUE(user.finished());

  const nlohmann::json shown = test::nvp_show(path("Blank.nvp"));
  ASSERT_FALSE(shown.is_discarded());
  EXPECT_EQ(shown["name"], "Preset");
  // The file pads the channel name with blanks to nine characters, three letters and six blanks;
  // the entry below shows it without them.
  EXPECT_EQ(shown["channels"][2]["name"], "Out      ");
  EXPECT_EQ(page.preset_name->get_text(), "Preset") << "the entry shows what was saved";
  EXPECT_EQ(setup.ch_name[2]->get_text(), "Out");
  // The label may go on after the name, so just its first three characters are compared.
  EXPECT_EQ(editor_window()->page<CrossoverPage>().labels_xo[2]->get_text().raw().substr(0, 3), "Out");
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "what is shown is what is saved";
}

// The name entries name their rule, with the limit of each.
TEST_F(Locks, NameEntriesSayTheyTakePlainAsciiOfTheirLength) {
  for (const int language : {0, 1}) {
    SCOPED_TRACE(language == 1 ? "German" : "English");
    // Set before open(), so that the window and its tooltips are built in this language.
    set_language(language);
    open(kRK856);
    const std::string channel = editor_window()->page<ChannelSetupPage>().ch_name[1]->get_tooltip_text();
    const std::string preset_entry = create().preset_name->get_tooltip_text();
    if (language == 0) {
      EXPECT_EQ(channel,
                "Names are plain ASCII of at most 9 characters: \xc3\xa4, \xc3\xb6, \xc3\xbc and \xc3\x9f are "
                "written as ae, oe, ue and ss, other special characters are left out.");
      EXPECT_NE(preset_entry.find("at most 12 characters"), std::string::npos) << preset_entry;
    } else {
      // The literal is split after the umlaut because "c" is a hex digit: written in one piece,
      // the escape would swallow it and no longer fit a char.
      EXPECT_NE(channel.find("h\xc3\xb6" "chstens 9 Zeichen"), std::string::npos) << channel;
      EXPECT_NE(preset_entry.find("h\xc3\xb6" "chstens 12 Zeichen"), std::string::npos) << preset_entry;
    }
    // The next round needs a new window to show the other language.
    close_editor();
  }
}

// Typed letter by letter into the preset name, as the keyboard delivers
// them: the German letters are written out, and the file holds the result.
TEST_F(Locks, GermanLettersOfThePresetNameAreWrittenOutInTheFile) {
  open(kRK856);
  Gtk::Entry& entry = *create().preset_name;
  entry.set_text("");
  // Eleven keys make thirteen letters, "Haello Woerld", since each umlaut is written as two; the
  // limit of twelve then drops the final "d".
  for (const char* key : {"H", "\xc3\xa4", "l", "l", "o", " ", "W", "\xc3\xb6", "r", "l", "d"}) {
    // Read afresh for every key, because an umlaut moves the end of the text by two characters and
    // not by one.
    int position = entry.get_text_length();
    entry.insert_text(key, -1, position);
  }
  EXPECT_EQ(entry.get_text(), "Haello Woerl") << "twelve characters at most";
  // The document was opened from a file, so this saves to routing.nvp without a chooser.
  main_window().item(main_command::save).activate();
  test::pump();
  const nlohmann::json shown = test::nvp_show(path("routing.nvp"));
  ASSERT_FALSE(shown.is_discarded());
  EXPECT_EQ(shown["name"], "Haello Woerl");
}

}  // namespace
}  // namespace norvia

namespace norvia {
namespace {

// ---- undo ---------------------------------------------------------------------------

TEST_F(Locks, EachChangeOnThesePagesIsOneUndoStep) {
  // The name is part of the opened preset and not an edit, which gives the undo a known text to
  // return to.
  open(kRK856, [](preset_record& r) { std::snprintf(r.name, kPresetNameSize, "%s", "Front"); });
  // Undo may build the window again, so the pages are looked up each time.
  auto routing = [] { return &editor_window()->page<RoutingPage>(); };
  auto page = [] { return &editor_window()->page<CreatePresetPage>(); };
  auto eq = [] { return &editor_window()->page<PeqPage>(); };
  test::pump();
  ASSERT_FALSE(edits().can_undo());

  page()->check_system_peq->clicked();  // mirrored to the header box: still one edit
  test::pump();
  routing()->combobox_rout[1]->set_active(12);
  test::pump();
  page()->preset_name->set_text("Back");
  test::pump();
  // Three actions give three steps, although the first also changed a second box and the record.
  ASSERT_EQ(edits().undo_depth(), 3u);

  main_window().item(main_command::undo).activate();  // Edit > Undo: the name
  test::pump();
  EXPECT_STREQ(document().record().name, "Front");
  EXPECT_EQ(page()->preset_name->get_text(), "Front");
  main_window().item(main_command::undo).activate();  // the route
  test::pump();
  // Output 1 goes back to the route it was opened with, and the combo has to follow the record.
  EXPECT_EQ(document().record().channel[1].route, 1);
  EXPECT_EQ(routing()->combobox_rout[1]->get_active_row_number(), 1);
  main_window().item(main_command::undo).activate();  // the lock
  test::pump();
  EXPECT_EQ(document().record().lock, 0);
  EXPECT_FALSE(page()->check_system_peq->get_active());
  EXPECT_FALSE(eq()->check_lock_peq->get_active());
  EXPECT_EQ(eq()->check_lock_peq->get_name(), "tunlocked");
  EXPECT_TRUE(eq()->eqonoff[0]->get_sensitive());
  EXPECT_FALSE(edits().can_undo());
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "back at the saved state";

  // Steps come back in the order they were made, so the first redo returns the lock, while the
  // route and the name stay undone.
  ASSERT_TRUE(edits().redo());
  test::pump();
  EXPECT_EQ(document().record().lock, kLockPeq);
  EXPECT_TRUE(eq()->check_lock_peq->get_active());
  EXPECT_FALSE(eq()->eqonoff[0]->get_sensitive());
  EXPECT_EQ(edits().undo_depth(), 1u) << "showing the locks again is no edit";
}

}  // namespace
}  // namespace norvia
