// The Fast Configuration wizard: New opens it; its basis setup pages, the
// input type with the reversible Dante conversion, Create, Skip, closing,
// the library errors and the texts of both languages.
#include "pages/routing_page.h"
#include "wizard_fixture.h"
#include "shell/outside_files.h"

namespace norvia::test {
namespace {

// ---- New and the window ------------------------------------------------------------------

TEST_F(WizardTest, NewOpensTheWizardAndTheMainWindowRests) {
  // The command goes through the main window's own New item, not the fixture's open(), so the path
  // from the item to the wizard is tested too.
  main_window().item(main_command::new_rk856).activate();
  pump();
  ASSERT_NE(wizard_window(), nullptr);
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_EQ(find_toplevels(kWizardTitle).size(), 1u);
  EXPECT_FALSE(main_window().toolbar().get_visible());
  EXPECT_FALSE(main_window().is_enabled(main_command::new_preset));
  EXPECT_FALSE(main_window().is_enabled(main_command::open));
  EXPECT_TRUE(wizard_window()->loaded());
  EXPECT_EQ(wizard_window()->window->get_name(), "tbackoff");
  EXPECT_EQ(combo_texts(wizard_window()->input_type_combo),
            (std::vector<std::string>{"Analog", "Digital", "Dante Option"}));
  EXPECT_EQ(wizard_window()->name_entry->get_text(), "Preset");
  EXPECT_EQ(document().record().lock, 0);
  int w = 0, h = 0;
  wizard_window()->diagram_area->get_size_request(w, h);
  EXPECT_EQ(w, 555);
  EXPECT_EQ(h, 330);
}

TEST_F(WizardTest, ClosingByTheWindowManagerGivesTheMainWindowBack) {
  FastConfigWindow& w = open(kRK856);
  click(w.setup_buttons[2]);
  // This is a copy, taken after the third setup was chosen, so the check after closing compares
  // against the wizard's last state and not the default.
  const preset_record loaded = document().record();
  send_delete(*w.window);
  pump();
  EXPECT_EQ(wizard_window(), nullptr);
  EXPECT_TRUE(find_toplevels(kWizardTitle).empty());
  EXPECT_EQ(editor_window(), nullptr) << "closing opens no editor";
  EXPECT_TRUE(main_window().toolbar().get_visible());
  EXPECT_TRUE(main_window().is_enabled(main_command::new_preset));
  EXPECT_TRUE(main_window().is_enabled(main_command::open));
  // Save As stays off because closing leaves no editor open; New and Open come back because the
  // wizard no longer holds the main window.
  EXPECT_FALSE(main_window().is_enabled(main_command::save_as));
  EXPECT_EQ(document().record(), loaded) << "the preset keeps what the wizard had loaded";
  // New works again.
  open(kRK614);
  // A different model than the first wizard's shows that the second one does not reuse the earlier
  // type.
  EXPECT_EQ(wizard_window()->type(), kRK614);
}

TEST_F(WizardTest, APresetOpenedFromOutsideTakesOverFromTheWizard) {
  // The file holds an RK614 preset while the wizard is opened for the RK856, so both type and name
  // must change for the checks below to pass.
  preset_record file_record = preset_def;
  std::snprintf(file_record.name, kPresetNameSize, "Dropped");
  const std::string file = path("Dropped.nvp");
  ASSERT_EQ(xml_write(file, file_record, kRK614), kWriteOk);
  open(kRK856);
  ASSERT_TRUE(open_dropped_uris({Glib::filename_to_uri(file)}));
  pump();
  EXPECT_EQ(wizard_window(), nullptr) << "no wizard beside the editor, whose Create would replace it";
  EXPECT_TRUE(find_toplevels(kWizardTitle).empty());
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().type, kRK614);
  EXPECT_EQ(std::string(document().record().name), "Dropped");
  EXPECT_FALSE(main_window().toolbar().get_visible());
  EXPECT_FALSE(main_window().is_enabled(main_command::new_preset));
  EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
}

TEST_F(WizardTest, SkipOpensTheEditorOnTheDefaultWhateverWasLoaded) {
  FastConfigWindow& w = open(kQSB61);
  // A setup other than the first and an input type other than Analog are chosen so that anything
  // Skip carried over from the wizard would show up in the record or in the input mode.
  click(w.setup_buttons[1]);
  w.input_type_combo->set_active(kInputDigital);
  pump();
  click(w.skip_button);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(wizard_window(), nullptr);
  EXPECT_EQ(document().type, kQSB61);
  // The expected record is the bass system's default after normalise_on_open, because that is the
  // form in which the editor holds it, not the raw default.
  preset_record expected = preset_defqsb61;
  normalise_on_open(&expected, kQSB61);
  EXPECT_EQ(document().record(), expected);
  // Mode 2 is also what Analog gives on this model, whereas the Digital chosen above would give 5
  // (see kModes).
  EXPECT_EQ(editor_window()->state().display.input_mode, 2) << "Skip starts in the editor's own default input mode";
  EXPECT_TRUE(document().is_new);
}

// ---- basis setup pages -------------------------------------------------------------------

struct paging_case {
  // It serves as the printed value and as the suffix of the test's name, so it must be unique and
  // made of letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // Setups written into the library; this may exceed the number shown, as 20 setups give 15 radio
  // buttons.
  int setups;
  int shown;  // radio buttons
  int pages;  // pages reachable; 0 = no paging row
};

// Without this operator GoogleTest would print a failing case as raw bytes.
std::ostream& operator<<(std::ostream& os, const paging_case& c) { return os << c.name; }

// WithParamInterface adds only the parameter: WizardTest already brings the test base class, and
// TestWithParam would bring a second one.
class WizardPaging : public WizardTest, public ::testing::WithParamInterface<paging_case> {};

// There are three ways through this test: an empty library ends after Create, a library that fits
// on one page ends after the first setup is checked, and the others are turned page by page to the
// end and one page back.
TEST_P(WizardPaging, ShowsAtMostFifteenSetupsFiveToAPage) {
  const paging_case& c = GetParam();
  make_library(kRK856, c.setups);
  FastConfigWindow& w = open(kRK856);
  ASSERT_TRUE(w.loaded());
  EXPECT_EQ(radio_count(w), c.shown);
  // The row is null when there is nothing to turn, so next_button and previous_button are touched
  // only after the return for zero pages below.
  EXPECT_EQ(w.page_buttons_row != nullptr, c.pages > 0);
  if (c.setups == 0) {
    // Nothing to load: the default routing stays, and Create still works.
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(document().record().channel[ch].route, ch);
    click(w.create_button);
    ASSERT_NE(editor_window(), nullptr);
    EXPECT_EQ(document().record().channel[3].route, 3);
    return;
  }
  EXPECT_EQ(std::string(document().record().name), "Setup 0") << "the first setup is loaded at once";
  EXPECT_EQ(w.setup_rows[0]->get_name(), "tover");
  if (c.pages == 0) return;

  for (int p = 0; p < c.pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    // Setups are numbered across the pages, so with five to a page the third page (p = 2) starts
    // at setup 10, and the same number indexes the buttons and the rows.
    const int first = p * kBasisPageSize;
    EXPECT_EQ(w.page(), p);
    // With six setups Next is sensitive on page 0 and insensitive on page 1; Previous is the other
    // way round.
    EXPECT_EQ(w.next_button->get_sensitive(), p + 1 < c.pages);
    EXPECT_EQ(w.previous_button->get_sensitive(), p > 0);
    EXPECT_TRUE(w.setup_buttons[first]->get_active());
    // Buttons of the other pages exist as well, so being mapped, not being present, tells which
    // page is on view.
    EXPECT_TRUE(w.setup_buttons[first]->get_mapped());
    EXPECT_EQ(std::string(document().record().name), "Setup " + std::to_string(first)) << "turning a page loads its first setup";
    EXPECT_EQ(document().record().channel[1].route, setup_route(kRK856, first, 1));
    EXPECT_EQ(w.setup_rows[first]->get_name(), "tover");
    if (p > 0) {
      // This is the last setup of the page just left. The condition also keeps the index from
      // becoming -1 on the first page.
      EXPECT_FALSE(w.setup_buttons[first - 1]->get_mapped());
    }
    // The click comes last so that the next round finds the new page. On the last page there is no
    // click, which leaves the wizard there for the checks after the loop.
    if (p + 1 < c.pages) click(w.next_button);
  }
  // Beyond the last page nothing turns.
  w.next_page();
  pump();
  EXPECT_EQ(w.page(), c.pages - 1);
  // With six setups this goes from page 1 back to page 0: "Setup 0" is loaded and row 5, the first
  // of the page left behind, loses its style.
  click(w.previous_button);
  EXPECT_EQ(w.page(), c.pages - 2);
  EXPECT_EQ(std::string(document().record().name), "Setup " + std::to_string((c.pages - 2) * kBasisPageSize));
  EXPECT_EQ(w.setup_rows[(c.pages - 1) * kBasisPageSize]->get_name(), "") << "the row left behind loses its style";
}

// The cases sit on the limits: five is the most without paging, six the fewest with it, fifteen
// fills three pages, and of twenty the last five are not offered.
const paging_case kPaging[] = {
    {"NoSetups", 0, 0, 0}, {"Five", 5, 5, 0}, {"Six", 6, 6, 2}, {"Fifteen", 15, 15, 3}, {"Twenty", 20, 15, 3},
};
INSTANTIATE_TEST_SUITE_P(Setups, WizardPaging, ::testing::ValuesIn(kPaging),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the input type -------------------------------------------------------------------------

TEST_F(WizardTest, DanteIsUndoneByAnalogAndFollowsANewSetup) {
  make_library(kRK856, 3);
  FastConfigWindow& w = open(kRK856);
  // The copy is taken before any conversion and is compared whole, so a change outside the routes
  // would be noticed as well.
  const preset_record basis = document().record();
  w.input_type_combo->set_active(kInputDante);
  pump();
  // The conversion is a table lookup: the setup's route is the index and the entry found there is
  // the route expected in the record.
  for (int ch = 0; ch < 4; ++ch)
    EXPECT_EQ(document().record().channel[ch].route, route_opt_conv856[setup_route(kRK856, 0, ch)]) << "channel " << ch;
  EXPECT_EQ(w.input_type_box->get_name(), "topt");
  EXPECT_EQ(w.setup_rows[0]->get_name(), "topt");

  w.input_type_combo->set_active(kInputAnalog);
  pump();
  EXPECT_EQ(document().record(), basis) << "the routes return exactly to the setup's";
  EXPECT_EQ(w.input_type_box->get_name(), "tover");

  // Dante, then another setup: its own routes are converted, and Digital
  // brings back that setup's routes, not the first one's.
  w.input_type_combo->set_active(kInputDante);
  pump();
  // The setup changes while Dante stays selected. The table must be applied once, to the routes of
  // setup 2 as they stand in its file.
  click(w.setup_buttons[2]);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(document().record().channel[ch].route, route_opt_conv856[setup_route(kRK856, 2, ch)]);
  EXPECT_EQ(w.setup_rows[2]->get_name(), "topt");
  EXPECT_EQ(w.setup_rows[0]->get_name(), "");
  w.input_type_combo->set_active(kInputDigital);
  pump();
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(document().record().channel[ch].route, setup_route(kRK856, 2, ch));
  EXPECT_EQ(w.input_type_box->get_name(), "tdigi");
  EXPECT_EQ(w.setup_rows[2]->get_name(), "tdigi");
}

TEST_F(WizardTest, DigitalFromAFreshWizardRestoresNothingOfAnEarlierRun) {
  make_library(kRK614, 2);
  FastConfigWindow& first = open(kRK614);
  first.input_type_combo->set_active(kInputDante);
  pump();
  // The first wizard is closed with Dante still selected, so its converted routes are never turned
  // back; the reference first is not used after this.
  close_wizard();
  pump();
  FastConfigWindow& w = open(kRK614);
  click(w.setup_buttons[1]);
  // This wizard has converted nothing. Had the routes kept by the earlier run survived, switching
  // to Digital would bring back those of setup 0 in place of setup 1's.
  w.input_type_combo->set_active(kInputDigital);
  pump();
  for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(document().record().channel[ch].route, setup_route(kRK614, 1, ch));
}

struct mode_case {
  const char* name;
  int type;
  int input_type;
  int mode;  // the editor's input mode
};

std::ostream& operator<<(std::ostream& os, const mode_case& c) { return os << c.name; }

class WizardInputMode : public WizardTest, public ::testing::WithParamInterface<mode_case> {};

TEST_P(WizardInputMode, TheEditorCreateOpensStartsInTheInputTypesMode) {
  const mode_case& c = GetParam();
  FastConfigWindow& w = open(c.type);
  w.input_type_combo->set_active(c.input_type);
  pump();
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(wizard_window(), nullptr);
  EXPECT_EQ(document().type, c.type);
  // The mode is checked in the editor's state and in the routing page's combo, since one could be
  // right while the other lags behind.
  EXPECT_EQ(editor_window()->state().display.input_mode, c.mode);
  EXPECT_EQ(editor_window()->page<RoutingPage>().combo_input->get_active_row_number(), c.mode);
  EXPECT_TRUE(document().is_new);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
}

// The same input type maps to different modes by model: Digital is 3 on the RK856, 1 on the RK614
// and 5 on the QSB61. Dante on the RK856 shares mode 3 with Digital.
const mode_case kModes[] = {
    {"RK856_Analog", kRK856, kInputAnalog, 0}, {"RK856_Digital", kRK856, kInputDigital, 3},
    {"RK856_Dante", kRK856, kInputDante, 3},   {"RK614_Digital", kRK614, kInputDigital, 1},
    {"QSB61_Analog", kQSB61, kInputAnalog, 2}, {"QSB61_Digital", kQSB61, kInputDigital, 5},
};
INSTANTIATE_TEST_SUITE_P(Types, WizardInputMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, TheBassSystemHasNoDanteAndNoFrameForItsSub) {
  make_library(kQSB61, 2);
  FastConfigWindow& w = open(kQSB61);
  EXPECT_EQ(combo_texts(w.input_type_combo), (std::vector<std::string>{"Analog", "Digital"}));
  // Frames are indexed by channel, not by letter: channel 0 is the Sub and has none, channels 1
  // and 2 are A and B, and this model has no channel 3.
  EXPECT_EQ(w.frame(0), nullptr);
  ASSERT_NE(w.frame(1), nullptr);
  ASSERT_NE(w.frame(2), nullptr);
  EXPECT_EQ(w.frame(3), nullptr);
  EXPECT_NE(find_label(w.window, "Channel A:"), nullptr);
  EXPECT_NE(find_label(w.window, "Channel B:"), nullptr);
  // The Sub's block is copied after opening, when the first setup is already loaded, so the byte
  // comparison after Create shows whether the imports on the other channels touched it.
  const channel_block sub = document().record().channel[0];
  import(w, 1, true);
  import(w, 2, false);
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(std::memcmp(&document().record().channel[0], &sub, sizeof sub), 0) << "only the setup sets the Sub";
  // The two imports differ in their last argument: with true channel 1 ends as "Spk00" at gain -3,
  // with false channel 2 ends as "Default".
  EXPECT_EQ(trimmed(document().record().channel[1].name, kChannelNameSize), "Spk00");
  EXPECT_EQ(document().record().channel[1].gain, -3);
  EXPECT_EQ(trimmed(document().record().channel[2].name, kChannelNameSize), "Default");
}

// ---- the name ---------------------------------------------------------------------------------

TEST_F(WizardTest, TheNameIsPrintableAsciiOfTwelveCharactersAndCreateTakesIt) {
  FastConfigWindow& w = open(kRK614);
  // Fifteen characters go in; the twelfth is the "2", so "026" is cut off.
  w.name_entry->set_text("Club Night 2026");
  pump();
  EXPECT_EQ(w.name_entry->get_text(), "Club Night 2") << "at most twelve characters";
  // The literal is split because a hex escape takes every hex digit that follows, and the "b"
  // would become part of it. The leading spaces are dropped and the result has eleven characters,
  // within the limit.
  w.name_entry->set_text("  Cl\xc3\xbc" "b Night");
  pump();
  EXPECT_EQ(w.name_entry->get_text(), "Clueb Night") << "the German letter written out";
  click(w.setup_buttons[1]);  // a setup brings a name of its own
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(std::string(document().record().name), "Clueb Night");
}

// ---- library errors ------------------------------------------------------------------------

TEST_F(WizardTest, AMissingIndexFileShowsLibraryErrorAndBuildsNoSteps) {
  make_library(kRK614, 3);
  // Only the speakers' index goes; the basis list and its setups stay in place.
  std::filesystem::remove(library_file(kRK614, "SPEAKERS/list.xml"));
  FastConfigWindow& w = open(kRK614);
  EXPECT_FALSE(w.loaded());
  ASSERT_NE(w.label_error, nullptr);
  EXPECT_EQ(w.label_error->get_text(), "Library Error");
  EXPECT_EQ(w.label_error->get_name(), "tred");
  EXPECT_TRUE(w.label_error->get_mapped());
  // Without a loaded library the step widgets are not built, so this pointer and the frames stay
  // null and need a check before use.
  EXPECT_EQ(w.diagram_area, nullptr);
  // One missing index withholds the whole library: no setups are offered although their own list
  // could be read.
  EXPECT_EQ(radio_count(w), 0);
  EXPECT_EQ(w.frame(0), nullptr);
  EXPECT_EQ(w.frame(1), nullptr);
  // What is there still works: the input type and Create.
  w.input_type_combo->set_active(kInputDigital);
  pump();
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->state().display.input_mode, 1);
}

// An index file that holds no index (empty, or random bytes) is as
// unreadable as a missing one, not a library without setups.
TEST_F(WizardTest, AnEmptyBasisListShowsLibraryError) {
  make_library(kRK856, 3);
  write_file(library_file(kRK856, "BASIS/basis.xml"), "");
  FastConfigWindow& w = open(kRK856);
  EXPECT_FALSE(w.loaded());
  ASSERT_NE(w.label_error, nullptr);
  EXPECT_EQ(w.label_error->get_text(), "Library Error");
  EXPECT_EQ(radio_count(w), 0);
}

TEST_F(WizardTest, AFailedReadFallsBackOnlyToTheSameModelsCompleteLists) {
  make_library(kRK614, 7);
  // This run, with every index still in place, is what makes the complete lists available to the
  // later one; it has to come before the file is removed.
  open(kRK614);
  close_wizard();
  pump();
  std::filesystem::remove(library_file(kRK614, "BASIS/basis.xml"));
  FastConfigWindow& again = open(kRK614);
  EXPECT_TRUE(again.loaded()) << "the lists read completely before serve";
  EXPECT_EQ(radio_count(again), 7);
  EXPECT_EQ(std::string(document().record().name), "Setup 0");
  close_wizard();
  pump();
  // The RK856 has never been read completely: its wizard must not offer the RK614's setups.
  make_library(kRK856, 2);
  // The basis list is intact this time, and a missing speaker index alone is enough to refuse the
  // library.
  std::filesystem::remove(library_file(kRK856, "SPEAKERS/apps.xml"));
  FastConfigWindow& other = open(kRK856);
  EXPECT_FALSE(other.loaded());
  EXPECT_EQ(radio_count(other), 0);
}

TEST_F(WizardTest, AnUnreadableSetupShowsTheErrorAndKeepsThePreset) {
  make_library(kRK856, 3);
  // This file belongs to the third setup, so the first loads on opening and the second on the
  // click below before the read fails.
  std::filesystem::remove(library_file(kRK856, "BASIS/SETUP/B2.nvp"));
  FastConfigWindow& w = open(kRK856);
  click(w.setup_buttons[1]);
  // The preset to be kept is the second setup's, so falling back to the first setup or to the
  // default would fail the comparison.
  const preset_record loaded = document().record();
  click(w.setup_buttons[2]);
  EXPECT_TRUE(library_error_shown());
  EXPECT_EQ(document().record(), loaded);
  EXPECT_EQ(w.setup_rows[2]->get_name(), "tover") << "the row follows the radio button";
}

TEST_F(WizardTest, AnUnreadableSpeakerFileStopsCreateAndSaysSo) {
  make_library(kRK856, 1);
  std::filesystem::remove(library_file(kRK856, "SPEAKERS/CHANNEL/G0/S01.nvp"));
  FastConfigWindow& w = open(kRK856);
  const preset_record basis = document().record();
  import(w, 0, true);
  // Channel 0 imports a speaker that can be read and channel 1 the one whose file is gone. If
  // Create wrote channel by channel, channel 0 would already be altered when channel 1 failed.
  ChannelImportFrame& f = import(w, 1, true);
  f.combobox_speakers->set_active(1);
  pump();
  click(w.create_button);
  EXPECT_EQ(editor_window(), nullptr);
  // The address is compared, so a wizard closed and opened anew would not pass unless it took the
  // same place.
  EXPECT_EQ(wizard_window(), &w) << "the wizard stays";
  EXPECT_TRUE(library_error_shown());
  EXPECT_EQ(document().record(), basis) << "no channel keeps part of a failed Create";
}

// ---- texts ---------------------------------------------------------------------------------------

TEST_F(WizardTest, EveryTextInBothLanguages) {
  const struct {
    // Both columns are UTF-8. A literal is split where a hex escape is followed by a letter that
    // is itself a hex digit, as in the German for "Skip".
    const char* english;
    const char* german;
  } texts[] = {
      {"Fast Configuration", "Schnellkonfiguration"},
      {"Skip", "\xc3\x9c" "berspringen"},
      {"1. Input Type:", "1. Eingangsmodus:"},
      {"2. Routing Setup:", "2. Routing Setup:"},
      {"4. Preset Name:", "4. Preset Name:"},
      {"How to use:", "Anleitung:"},
      {"1. Select Input Type", "1. Eingangsmodus w\xc3\xa4hlen"},
      {"2. Choose Routing Setup", "2. Routing Setup w\xc3\xa4hlen"},
      {"3. Channel Import (optional)", "3. Kanalimport (optional)"},
      {"4. Set Preset Name", "4. Preset Name w\xc3\xa4hlen"},
      {"5. Click Create Preset", "5. Preset erzeugen"},
      {"5. Create Preset", "5. Preset erzeugen"},
      {"3. Channel A:", "3. Kanal A:"},
      {"3. Channel D:", "3. Kanal D:"},
      {"import", "importieren"},
      {"from Library", "aus Bibliothek"},
      {"from ext. Preset", "aus ext. Preset"},
  };
  for (int language : {0, 1}) {
    // The language is set before the wizard is opened, so its labels are looked up in a window
    // built under that language.
    set_language(language);
    FastConfigWindow& w = open(kRK856);
    for (const auto& t : texts) {
      const char* text = language == 1 ? t.german : t.english;
      EXPECT_NE(find_label(w.window, text), nullptr) << text;
    }
    EXPECT_EQ(w.window->get_title(), language == 1 ? "Schnellkonfiguration" : "Fast Configuration");
    // The refusal and the library error speak the language too.
    show_setup_read_error();
    library_error();
    pump();
    // Both flags start afresh for each language and gather over all dialogs, so the order in which
    // the dialogs are found does not matter.
    bool refusal = false, error = false;
    for (Gtk::Window* d : error_dialogs()) {
      const std::string all = all_label_text(d);
      refusal |= all.find(language == 1 ? "Preset ung\xc3\xbcltig!\nFactory Presets und Presets anderer "
                                          "Ger\xc3\xa4te k\xc3\xb6nnen nicht importiert werden."
                                        : kRefusal) != std::string::npos;
      error |= all.find("Library Error!") != std::string::npos;
    }
    EXPECT_TRUE(refusal);
    EXPECT_TRUE(error);
    // Dialogs and wizard are closed before the next language, or texts left from this round could
    // satisfy the next one's checks.
    close_error_dialogs();
    close_wizard();
    pump();
  }
}

}  // namespace
}  // namespace norvia::test
