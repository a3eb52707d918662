// The channel import of the Fast Configuration wizard: the import frames,
// outside files accepted and refused, what an import keeps, the import as
// one undo step, and a user building a preset at the real window.
#include "wizard_fixture.h"

namespace norvia::test {
namespace {

// ---- the import frames ---------------------------------------------------------------------

TEST_F(WizardTest, TickingImportOpensTheFrameAndTheGroupChoosesTheSpeakers) {
  // The numbers in braces are group sizes: two speakers, three, then none, so Group 2 exists only
  // for the empty list checked further down. Speakers are labelled by group and position, as in
  // "Speaker 1-2" for the last one of the second group.
  make_library(kRK856, 1, {2, 3, 0});
  FastConfigWindow& w = open(kRK856);
  ChannelImportFrame& f = *w.frame(1);
  EXPECT_NE(find_label(w.window, "3. Channel B:"), nullptr);
  EXPECT_EQ(f.check_import->get_name(), "checklight");
  EXPECT_EQ(f.evbox_speakers_ch2->get_name(), "bg_vert");
  EXPECT_EQ(combo_texts(f.combobox_speakerapps), (std::vector<std::string>{"Group 0", "Group 1", "Group 2"}));
  EXPECT_EQ(combo_texts(f.combobox_speakers), (std::vector<std::string>{"Speaker 0-0", "Speaker 0-1"}));
  EXPECT_EQ(f.combobox_speakers->get_active_row_number(), 0);
  EXPECT_EQ(combo_texts(f.combo_import_ch), std::vector<std::string>{"Default"});
  // The channel list stays out of this set on purpose: these widgets follow the tick, while
  // combo_import_ch also needs a loaded file and stays insensitive after ticking.
  const std::vector<Gtk::Widget*> opened = {f.radio_import1, f.radio_import2, f.combobox_speakerapps,
                                            f.combobox_speakers, f.button_speakers_import};
  for (Gtk::Widget* widget : opened) EXPECT_FALSE(widget->get_sensitive());
  EXPECT_FALSE(f.combo_import_ch->get_sensitive());

  f.check_import->set_active(true);
  pump();
  // Widget names are compared exactly. The box is "bg_vert" before the first tick, "tover" while
  // ticked and "bgvert" after unticking, so the first and last cannot share one constant.
  EXPECT_EQ(f.evbox_speakers_ch2->get_name(), "tover");
  for (Gtk::Widget* widget : opened) EXPECT_TRUE(widget->get_sensitive());
  EXPECT_FALSE(f.combo_import_ch->get_sensitive()) << "no file loaded";
  EXPECT_TRUE(f.row().importing);
  EXPECT_EQ(f.row().source, "Speaker 0-0");

  // Choosing a group refills the speaker list and selects its first row; going from group 0 to
  // group 1 changes two entries into three. The empty group must leave no entries over from the
  // group before.
  f.combobox_speakerapps->set_active(1);
  pump();
  EXPECT_EQ(combo_texts(f.combobox_speakers), (std::vector<std::string>{"Speaker 1-0", "Speaker 1-1", "Speaker 1-2"}));
  EXPECT_EQ(f.combobox_speakers->get_active_row_number(), 0);
  f.combobox_speakerapps->set_active(2);
  pump();
  EXPECT_TRUE(combo_texts(f.combobox_speakers).empty()) << "a group without speakers";

  f.check_import->set_active(false);
  pump();
  EXPECT_EQ(f.evbox_speakers_ch2->get_name(), "bgvert");
  for (Gtk::Widget* widget : opened) EXPECT_FALSE(widget->get_sensitive());
  EXPECT_FALSE(f.row().importing);
}

// One outside file that an RK856 wizard must turn down. The name also becomes part of the test
// name, so it may hold only letters and digits and must be unique in the table.
struct refusal_case {
  const char* name;
  int file_type;
  std::uint8_t lock;
  bool damaged;
};

// Lets GoogleTest print the case name in its messages; without it the parameter would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const refusal_case& c) { return os << c.name; }

class WizardRefusal : public WizardTest, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(WizardRefusal, FallsBackToTheSpeakerDefaultAndKeepsTheWizardsModel) {
  const refusal_case& c = GetParam();
  std::string file = outside_file("Other.nvp", c.file_type, c.lock);
  if (c.damaged) {
    // Overwrites the E of "Ext 1", giving "Xxt 1". The length stays the same, so the content
    // differs from the checksum by a single byte. This needs outside_file to store the channel
    // name as plain text, because the result of find is used as an index directly.
    std::string bytes = read_file(file);
    bytes[bytes.find("Ext 1")] = 'X';  // the checksum no longer fits
    write_file(file, bytes);
  }
  FastConfigWindow& w = open(kRK856);
  ChannelImportFrame& f = import(w, 1, false);
  load_outside(f, file);
  // The streamed text is built only when the expectation fails, and in that case there may be no
  // dialog at all, hence the test for an empty list before taking the first.
  EXPECT_TRUE(refusal_shown()) << all_label_text(error_dialogs().empty() ? nullptr : error_dialogs()[0]);
  EXPECT_EQ(combo_texts(f.combo_import_ch), std::vector<std::string>{"Default"});
  EXPECT_EQ(f.combo_import_ch->get_active_row_number(), 0);
  EXPECT_FALSE(f.combo_import_ch->get_sensitive());
  // Imports are indexed by channel, so frame 1 and entry 1 both mean channel B. The refused file
  // must leave the built-in default here as the source for Create.
  EXPECT_EQ(document().imports[1], preset_def2);
  close_error_dialogs();

  // The preset created afterwards is still an RK856 preset with the speaker
  // default in channel B.
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  // The answer to the save dialog is prepared before the command that opens the dialog is
  // activated. Checking finished() afterwards shows that the answer was really used.
  dialog_script script({save_as(folder_, "Created.nvp")});
  main_window().item(main_command::save_as).activate();
  pump();
  EXPECT_TRUE(script.finished());
  const nlohmann::json shown = nvp_show(path("Created.nvp"));
  EXPECT_EQ(shown["device"], "RK856");
  EXPECT_EQ(shown["channels"].size(), 4u);
  EXPECT_EQ(shown["channels"][1]["name"], "Default  ");
}

// Each row departs from an acceptable file in one respect only: the model, the lock or the
// checksum. A failing row therefore points at one check.
const refusal_case kRefusals[] = {
    {"OtherModel", kRK614, 0, false},
    {"FactoryPreset", kRK856, kLockFactory, false},
    {"DamagedFile", kRK856, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Files, WizardRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, AnAcceptedFileListsItsChannels) {
  // The number of entries follows the model, four outputs or three. Names appear with their
  // padding: "Ext 0" has five characters and four blanks fill it to nine.
  const struct {
    int type;
    std::vector<std::string> entries;
  } cases[] = {
      {kRK856, {"Out A: Ext 0    ", "Out B: Ext 1    ", "Out C: Ext 2    ", "Out D: Ext 3    "}},
      {kQSB61, {"Out A: Ext 0    ", "Out B: Ext 1    ", "Out C: Ext 2    "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(model_name(c.type));
    const std::string file = outside_file(std::string(model_name(c.type)) + ".nvp", c.type);
    FastConfigWindow& w = open(c.type);
    ChannelImportFrame& f = import(w, 2, false);
    load_outside(f, file);
    EXPECT_FALSE(refusal_shown());
    EXPECT_EQ(combo_texts(f.combo_import_ch), c.entries);
    EXPECT_EQ(f.combo_import_ch->get_active_row_number(), 0);
    EXPECT_TRUE(f.combo_import_ch->get_sensitive());
    f.combo_import_ch->set_active(1);
    pump();
    // Row 1 is the file's channel B. The source text drops the padding that the list entry shows.
    EXPECT_EQ(f.row().source, "Ext 1");
    // Unticking keeps the file and its list, but Create leaves the channel alone.
    const channel_block setup = document().record().channel[2];
    f.check_import->set_active(false);
    pump();
    EXPECT_TRUE(f.combo_import_ch->get_sensitive());
    click(w.create_button);
    ASSERT_NE(editor_window(), nullptr);
    // Takes exactly nine bytes, blanks included, so the comparison does not depend on a
    // terminator. Index 2 is valid for both models, being the last channel of the three-output
    // one.
    EXPECT_EQ(std::string(document().record().channel[2].name, 9), std::string(setup.name, 9));
    EXPECT_EQ(document().record().channel[2].gain, setup.gain);
    close_editor();
  }
}

struct survive_case {
  const char* name;
  bool from_library;
};

std::ostream& operator<<(std::ostream& os, const survive_case& c) { return os << c.name; }

// Runs the same checks for both kinds of source, since the rule on what an import may replace has
// to hold for a library speaker and for a file alike.
class WizardImportKeeps : public WizardTest, public ::testing::WithParamInterface<survive_case> {};

TEST_P(WizardImportKeeps, RouteGroupsAndTheTailAsTheSetupBuiltThem) {
  make_library(kRK856, 2);
  const std::string file = outside_file("Ext.nvp", kRK856);
  FastConfigWindow& w = open(kRK856);
  click(w.setup_buttons[1]);
  // Copied after the setup button and before the import, so it holds what the setup alone
  // produced. Normalising the copy keeps changes made on opening from being mistaken for effects
  // of the import.
  preset_record basis = document().record();
  normalise_on_open(&basis, kRK856);  // as the editor opens it
  ChannelImportFrame& f = import(w, 3, GetParam().from_library);
  if (!GetParam().from_library) {
    load_outside(f, file);
    // Selects the file's third channel, "Ext 2". The test files number their values by channel:
    // Ext 1 has gain -110 and delay 101, Ext 2 has gain -120 and delay 102, so a wrong row shows
    // up in the values too.
    f.combo_import_ch->set_active(2);
    pump();
  }
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  const channel_block& c = document().record().channel[3];
  // Route and groups must come from the setup even though name, gain and limiter below come from
  // the source. Replacing the whole channel block would break this.
  EXPECT_EQ(c.route, basis.channel[3].route);
  EXPECT_EQ(c.groups, basis.channel[3].groups);
  EXPECT_EQ(document().record().mute, basis.mute);
  EXPECT_EQ(document().record().lock, basis.lock);
  EXPECT_EQ(document().record().potmode, basis.potmode);
  if (GetParam().from_library) {
    EXPECT_EQ(trimmed(c.name, kChannelNameSize), "Spk00");
    EXPECT_EQ(c.gain, -35);
    EXPECT_EQ(c.phase, 1);
    EXPECT_EQ(c.lim_threshold, -9);
  } else {
    EXPECT_EQ(std::string(c.name, 9), "Ext 2    ");
    EXPECT_EQ(c.gain, -120);
    EXPECT_EQ(c.lim_threshold, -4);
    EXPECT_EQ(c.delay, 102);
  }
  // Compares 96 bytes of each channel before the imported one, so a change to any field in that
  // range fails, not just to the fields named above.
  for (int ch = 0; ch < 3; ++ch)
    EXPECT_EQ(std::memcmp(&document().record().channel[ch], &basis.channel[ch], 96), 0) << "channel " << ch << " imports nothing";
}

INSTANTIATE_TEST_SUITE_P(Sources, WizardImportKeeps,
                         ::testing::Values(survive_case{"Library", true}, survive_case{"OutsideFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, AnOutsideImportWithoutAFileGivesTheSpeakerDefault) {
  make_library(kRK614, 1);
  FastConfigWindow& w = open(kRK614);
  const preset_record basis = document().record();
  import(w, 0, false);
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  // Builds the expected record by hand in the order import, name, normalise, then compares the
  // whole record. The copy of seven bytes is the six letters of "Preset" and the terminator; the
  // bytes after it keep their value from the setup.
  preset_record expected = basis;
  import_channel(expected, 0, preset_def2, 0);
  std::memcpy(expected.name, "Preset", 7);
  normalise_on_open(&expected, kRK614);
  EXPECT_EQ(document().record(), expected);
  EXPECT_EQ(std::string(document().record().channel[0].name), "Default  ");
}

TEST_F(WizardTest, AGroupWithoutSpeakersLeavesTheChannelAsTheSetupBuiltIt) {
  make_library(kRK856, 1, {1, 0});
  FastConfigWindow& w = open(kRK856);
  preset_record basis = document().record();
  normalise_on_open(&basis, kRK856);
  ChannelImportFrame& f = import(w, 0, true);
  // The second group has no speakers, so the frame stays ticked with nothing to select. Create
  // must then leave the channel alone and record no undo step.
  f.combobox_speakerapps->set_active(1);
  pump();
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(std::memcmp(&document().record().channel[0], &basis.channel[0], 96), 0);
  EXPECT_FALSE(edits().can_undo()) << "nothing was imported";
}

// ---- undo ---------------------------------------------------------------------------------------

TEST_F(WizardTest, TheImportIsOneUndoStepOfTheNewEditor) {
  FastConfigWindow& w = open(kRK856);
  click(w.setup_buttons[3]);
  w.name_entry->set_text("Gig");
  pump();
  // Taken after the name is typed but before any import. That is why one undo may return to this
  // record and still show the name "Gig".
  preset_record before = document().record();
  import(w, 0, true);
  ChannelImportFrame& f = import(w, 2, true);
  f.combobox_speakerapps->set_active(1);
  pump();
  click(w.create_button);
  ASSERT_NE(editor_window(), nullptr);
  const preset_record imported = document().record();
  normalise_on_open(&before, kRK856);
  // Both channels must really have changed, otherwise the undo check below would pass without
  // proving anything.
  EXPECT_NE(std::memcmp(&imported.channel[0], &before.channel[0], 96), 0);
  EXPECT_NE(std::memcmp(&imported.channel[2], &before.channel[2], 96), 0);
  EXPECT_TRUE(main_window().is_enabled(main_command::undo));
  EXPECT_FALSE(main_window().is_enabled(main_command::redo));

  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  EXPECT_EQ(setup.ch_name[0]->get_text(), trimmed(imported.channel[0].name, kChannelNameSize));
  main_window().item(main_command::undo).activate();
  pump();
  EXPECT_EQ(document().record(), before) << "both imported channels return at once; the name stays";
  EXPECT_EQ(editor_window()->page<ChannelSetupPage>().ch_name[0]->get_text(),
            trimmed(before.channel[0].name, kChannelNameSize))
      << "the page shows the record undone";
  // A single undo has emptied the history, so the two channel imports were recorded together and
  // not as one step each.
  EXPECT_FALSE(edits().can_undo());
  EXPECT_TRUE(main_window().is_enabled(main_command::redo));
  main_window().item(main_command::redo).activate();
  pump();
  EXPECT_EQ(document().record(), imported);
}

// ---- a user at the real window -------------------------------------------------------------

// The open chooser as a person uses it: Ctrl+L for the location field, the
// path typed there, then, once the chooser has taken the file, its own Open
// button. A chooser that first moves to the typed file's folder gets Open
// once more, as a person clicks again.
user_step open_in_chooser(const std::string& file) {
  // The step is called repeatedly and may be copied, so its progress sits behind a shared pointer.
  // A plain int captured by value would be read-only inside the lambda.
  auto stage = std::make_shared<int>(0);
  return [=]() {
    auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(visible_dialog("Open File"));
    // No chooser at stage 0 means it has not opened yet, and the step keeps waiting. From stage 3
    // on, Open has been clicked at least once, so a missing chooser means success.
    if (chooser == nullptr) return *stage >= 3;  // done once Open has ended it
    if (*stage == 0) {
      press_key(*chooser, GDK_KEY_l, GDK_CONTROL_MASK);
      *stage = 1;
      return false;
    }
    if (*stage == 1) {
      Gtk::Entry* entry = name_entry(*chooser);
      // The location field may not exist right after the key press. Returning here without moving
      // the stage on makes the next call look again.
      if (entry == nullptr) return false;
      entry->set_text(file);
      entry->set_position(-1);
      *stage = 2;
      return false;
    }
    // The chooser reads the typed location in the main loop.
    if (*stage == 2 && chooser->get_filename() != file) return false;
    // From here the stage is a call counter. It clicks at 2, then at 22, 42 and so on, leaving
    // nineteen calls between clicks for the chooser to react. The file name check above applies at
    // stage 2 only, so it cannot hold up later clicks.
    if ((*stage)++ % 20 == 2) click_button(*chooser, GTK_RESPONSE_ACCEPT);
    return false;
  };
}

TEST_F(WizardTest, AUserBuildsAPresetInTheRealWindowAndSavesIt) {
  const std::string file = outside_file("Stage.nvp", kRK856);
  // The steps are listed in the order in which the dialogs will appear: first the open chooser for
  // channel C, later the save chooser.
  real_user user({open_in_chooser(file), save_in_chooser(folder_, "Wizard")});

  main_window().item(main_command::new_rk856).activate();
  pump();
  ASSERT_NE(wizard_window(), nullptr);
  FastConfigWindow& w = *wizard_window();
  w.input_type_combo->set_active(kInputDigital);
  click(w.setup_buttons[1]);
  const preset_record basis = document().record();

  // Channel A from the speaker library: the second subwoofer.
  ChannelImportFrame& a = *w.frame(0);
  click(a.check_import);
  // The group has to be set before the speaker, because changing the group refills the list and
  // goes back to its first row.
  a.combobox_speakerapps->set_active(1);
  a.combobox_speakers->set_active(1);
  pump();
  // Copied as text now, because the comparison comes after Create, when the test no longer reads
  // from the wizard's frames.
  const std::string speaker = a.row().source;
  // Channel C from channel B of another preset, through the real chooser.
  ChannelImportFrame& c = *w.frame(2);
  click(c.check_import);
  click(c.radio_import2);
  click(c.button_speakers_import);
  // Without a file the list holds just "Default", a size of 1. The test stops here instead of
  // choosing a row that does not exist.
  ASSERT_EQ(combo_texts(c.combo_import_ch).size(), 4u) << "the chooser gave no file";
  c.combo_import_ch->set_active(1);
  pump();
  EXPECT_EQ(c.row().source, "Ext 1");
  w.name_entry->set_text("Club Night");
  pump();
  click(w.create_button);

  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->window().get_title(), "RK856 Preset-Editor");
  // The digital input chosen in the wizard has to reach the editor's state, where it reads as mode
  // 3.
  EXPECT_EQ(editor_window()->state().display.input_mode, 3);
  main_window().item(main_command::save_as).activate();
  pump();
  EXPECT_TRUE(user.finished());

  const nlohmann::json shown = nvp_show(path("Wizard.nvp"));
  // Stops here if the saved file could not be shown as an object, since looking up keys in any
  // other JSON value throws.
  ASSERT_TRUE(shown.is_object());
  EXPECT_EQ(shown["device"], "RK856");
  EXPECT_EQ(shown["name"], "Club Night");
  // What the editor shows is what the file holds.
  for (int ch = 0; ch < 4; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(shown["channels"][ch]["name"], std::string(document().record().channel[ch].name, 9));
    // Routes are compared with the setup's record and not the editor's, so this also proves that
    // neither import touched them.
    EXPECT_EQ(shown["channels"][ch]["route"], basis.channel[ch].route);
    EXPECT_EQ(shown["channels"][ch]["gain"], document().record().channel[ch].gain);
    EXPECT_EQ(shown["channels"][ch]["limiter"]["threshold"], document().record().channel[ch].lim_threshold);
  }
  // The wizard's label is longer than the stored name: the channel keeps nine characters, which
  // here end just before the bracketed part.
  EXPECT_EQ(speaker, "Dorum 18S (18\" sub)");
  EXPECT_EQ(shown["channels"][0]["name"], "Dorum 18S");
  EXPECT_EQ(shown["channels"][2]["name"], "Ext 1    ");
  EXPECT_EQ(shown["channels"][2]["gain"], -110);
  EXPECT_EQ(shown["channels"][2]["delay"], 101);
  EXPECT_EQ(shown["channels"][1]["name"], std::string(basis.channel[1].name, 9)) << "channel B imports nothing";
}

}  // namespace
}  // namespace norvia::test
