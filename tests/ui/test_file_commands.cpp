// The file commands: New, Open, Save, Save As (chooser and QSB61 slots), the
// save question of Close Preset, Quit and the editor's close button, and the
// error dialogs; the File items through all of it.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "files/crc.h"
#include "files/xml_read.h"
#include "filters/preset_curves.h"
#include "ui_test_support.h"

namespace norvia {
namespace {

using test::dialog_script;
using test::dialog_step;
using test::EditorTest;
using test::press;
using test::save_as;
using test::send_delete;

// The File items and the toolbar with no editor open.
void expect_no_editor() {
  // With an editor open these expectations turn round: the toolbar hides, New and Open go
  // insensitive, Save As and Close Preset become sensitive. Calling this after a close therefore
  // shows that the main window went all the way back to its starting state.
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_TRUE(main_window().toolbar().get_visible());
  EXPECT_TRUE(main_window().is_enabled(main_command::new_preset));
  EXPECT_TRUE(main_window().is_enabled(main_command::open));
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_FALSE(main_window().is_enabled(main_command::save_as));
  EXPECT_FALSE(main_window().is_enabled(main_command::close_preset));
}

// The one open error dialog's text; fails unless exactly one is open.
std::string error_text() {
  // EXPECT is used because the fatal ASSERT macros need a function returning void. The explicit
  // return below then keeps dialogs[0] from being read on an empty list, and the caller sees an
  // empty string beside the count failure.
  const std::vector<Gtk::Window*> dialogs = test::error_dialogs();
  EXPECT_EQ(dialogs.size(), 1u) << "error dialogs open";
  if (dialogs.size() != 1) return {};
  // The message label is found by its widget name, not by its wording, so other labels in the
  // dialog cannot be mistaken for it.
  for (Gtk::Label* label : test::find_all<Gtk::Label>(dialogs[0]))
    if (label->get_name() == "tred") return label->get_text();
  ADD_FAILURE() << "no \"tred\" text in " << test::all_label_text(dialogs[0]);
  return {};
}

// The file holds the record: it reads back to what is saved again as the
// same file, and on the amplifiers (whose files hold every field) to the
// same record.
void expect_file_holds_preset(const std::string& file) {
  // The checksum and the parse are checked separately, so a failure tells which of the two went
  // wrong. The ASSERT below leaves only this helper; the calling test carries on.
  EXPECT_TRUE(crc_file_valid(file)) << file;
  preset_record back{};
  ASSERT_EQ(xml_read(file, &back, kReadPreset), kReadOk) << file;
  // Both sides are formatted with the document's current type, so that type must be the one the
  // file was saved as. Fields the format leaves out cannot cause a mismatch here, and for the same
  // reason the full comparison below skips kQSB61.
  EXPECT_EQ(xml_format(back, document().type), xml_format(document().record(), document().type));
  if (document().type != kQSB61) {
    EXPECT_EQ(back, document().record());
  }
}

// A question step that also checks what the question says.
dialog_step question(const std::string& title, const std::string& text, int response) {
  // The step runs after this function has returned, so text and response are captured by value.
  // The checks are non-fatal on purpose: the dialog must be answered even when its text is wrong,
  // or the command that asked would be left waiting.
  return {title, [text, response](Gtk::Dialog& dialog) {
            EXPECT_NE(test::find_label(&dialog, text), nullptr) << test::all_label_text(&dialog);
            EXPECT_EQ(dialog.get_transient_for(), &main_window());
            return test::respond_like_modal_run(dialog, response);
          }};
}

// The English wording; the German test passes its own title and text to question().
const char* const kSaveQuestion = "Do you want to save the current Preset?";

// Base of the plain tests and of both parameterised suites below, which inherit its helpers for
// preparing and opening preset files.
class FileCommands : public EditorTest {
 protected:
  // A valid preset file of the model with a few values of its own.
  std::string make_file(const std::string& name, int type) {
    // Starting from the model's own default keeps the record valid, and the few changed values
    // tell a loaded file from a default one. Other tests depend on them: the open test looks for
    // the gain of -35, and the damaged-file test searches the bytes for "Stage Left".
    preset_record record = type == kQSB61 ? preset_defqsb61 : preset_def;
    std::snprintf(record.name, kPresetNameSize, "Stage Left 1");
    record.channel[1].gain = -35;
    record.channel[0].delay = 120;
    const std::string file = path(name);
    EXPECT_EQ(xml_write(file, record, type), kWriteOk);
    return file;
  }

  // Opens `file` through File > Open and expects the editor.
  void open_through_menu(const std::string& file) {
    // The script has to exist before the command is activated, since it answers the chooser that
    // the command brings up. The ASSERT at the end returns from this helper only, so a test that
    // goes on to use editor_window() may need its own check.
    dialog_script script({test::open_path(file)});
    main_window().item(main_command::open).activate();
    test::pump();
    EXPECT_TRUE(script.finished());
    ASSERT_NE(editor_window(), nullptr) << "no editor for " << file;
  }
};

// ---- New --------------------------------------------------------------------------------

TEST_F(FileCommands, NewResetsTheWholeRecordAndSkipOpensTheModelsEditor) {
  // The record is filled with a junk pattern so that a byte New forgets to reset shows up in the
  // comparison with the default. Clearing is_new serves the same end: the true value checked later
  // can only come from New.
  std::memset(&document().record(), 0x5A, sizeof document().record());
  document().is_new = false;
  main_window().item(main_command::new_rk614).activate();
  test::pump();
  // New works in two stages: the command opens the wizard only, and the editor appears once the
  // wizard is left through its Skip button, which also closes it.
  ASSERT_NE(wizard_window(), nullptr) << "New opens the wizard first";
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_EQ(wizard_window()->type(), kRK614);
  wizard_window()->skip_button->clicked();
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(wizard_window(), nullptr);
  EXPECT_EQ(editor_window()->window().get_title(), "RK614 Preset-Editor");
  // Opening normalises the crossover Q bytes of the shown channels, nothing else.
  preset_record expected = preset_def;
  // The expected record goes through the same normalisation as the opened one, with the same
  // model, because the model decides which channels are shown and so which Q bytes change.
  normalise_on_open(&expected, kRK614);
  EXPECT_EQ(document().record(), expected) << "the two-channel model keeps blocks C and D of the default";
  EXPECT_TRUE(document().is_new);
  EXPECT_EQ(document().type, kRK614);
  close_editor();

  // The second round goes through the toolbar button instead of the menu item. The record is
  // filled with junk again, since the first round left a clean RK614 default in it.
  std::memset(&document().record(), 0x5A, sizeof document().record());
  g_signal_emit_by_name(main_window().tool_button(main_command::new_qsb61)->gobj(), "clicked");
  test::pump();
  ASSERT_NE(wizard_window(), nullptr);
  wizard_window()->skip_button->clicked();
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->window().get_title(), "QSB61 Preset-Editor");
  // The bass system has a default record of its own, so the other models' default would be the
  // wrong yardstick here.
  expected = preset_defqsb61;
  normalise_on_open(&expected, kQSB61);
  EXPECT_EQ(document().record(), expected);
}

TEST_F(FileCommands, ChangesToANewPresetLeaveSaveInsensitive) {
  // A change by itself does not enable Save: the document also needs a file to go to, and a preset
  // from New has none yet.
  open_new(kRK856);
  change_preset();
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "a new preset can only be saved with Save As";
}

// ---- the File items through open, change, save and close ---------------------------------------

TEST_F(FileCommands, OpenChangeSaveCloseFollowTheWindowStateTable) {
  const std::string file = make_file("Stage.nvp", kRK614);
  // Starting from a different model gives the type check below its meaning: kRK614 can then only
  // have come from opening the file.
  document().type = kQSB61;  // whatever model was open before
  open_through_menu(file);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->window().get_title(), "RK614 Preset-Editor");
  EXPECT_EQ(document().type, kRK614);
  EXPECT_FALSE(document().is_new);
  EXPECT_EQ(document().file_name, file);
  EXPECT_EQ(document().record().channel[1].gain, -35);
  EXPECT_FALSE(main_window().toolbar().get_visible());
  EXPECT_FALSE(main_window().is_enabled(main_command::new_preset));
  EXPECT_FALSE(main_window().is_enabled(main_command::open));
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "unchanged after opening";
  EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
  EXPECT_TRUE(main_window().is_enabled(main_command::close_preset));

  // The record is written directly, past the editor's widgets, so the change has to be announced
  // with mark_preset_changed() before Save is expected to become sensitive.
  document().record().channel[1].gain = -60;
  mark_preset_changed();
  EXPECT_TRUE(main_window().is_enabled(main_command::save));

  // An empty script that records what it sees. It stays alive over both the save and the close, so
  // the one check of seen() below covers both commands.
  dialog_script none({});
  main_window().item(main_command::save).activate();
  test::pump();
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(test::error_dialogs().empty());
  expect_file_holds_preset(file);

  main_window().item(main_command::close_preset).activate();  // saved: no question
  test::pump();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_EQ(test::find_toplevel("RK614 Preset-Editor"), nullptr);
  expect_no_editor();
  EXPECT_FALSE(test::quit_requested());
}

// ---- Save As -------------------------------------------------------------------------------

struct naming_case {
  // Only labels the test instance. The value in typed goes into the chooser, and written is the
  // file name that must then be found in the folder.
  const char* name;
  const char* typed;
  const char* written;
};

// Combines the file helpers with GetParam(), so each naming case runs as a test of its own with a
// fresh fixture.
class SaveAsNaming : public FileCommands, public ::testing::WithParamInterface<naming_case> {};

TEST_P(SaveAsNaming, CompletesTheExtension) {
  open_new(kRK856);
  name_preset("Club Night 1");
  document().record().channel[2].gain = 42;
  dialog_script script({save_as(folder_, GetParam().typed)});
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  const std::string written = path(GetParam().written);
  EXPECT_EQ(document().file_name, written);
  // The whole folder listing is compared, so a leftover temporary file or a second file under the
  // typed name would fail the test too.
  EXPECT_EQ(test::files_in(folder_), std::vector<std::string>{GetParam().written});
  expect_file_holds_preset(written);
  EXPECT_FALSE(document().is_new);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
}

// The extension is matched with regard to case: "Club" gains ".nvp", "Club.nvp" stays as it is,
// and "Club.NVP" counts as having none and becomes "Club.NVP.nvp". The case names must consist of
// letters, digits and underscores, as googletest demands of generated test names.
INSTANTIATE_TEST_SUITE_P(Names, SaveAsNaming,
                         ::testing::Values(naming_case{"plain", "Club", "Club.nvp"},
                                           naming_case{"with_extension", "Club.nvp", "Club.nvp"},
                                           naming_case{"upper_case_extension", "Club.NVP",
                                                       "Club.NVP.nvp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, SaveAsProposesThePresetNameAfterFillingEmptyNames) {
  open_new(kRK614);
  document().record().name[0] = '\0';
  document().record().channel[1].name[0] = '\0';
  document().record().channel[2].name[0] = '\0';  // not a channel of the RK614
  std::string proposed;
  // The step also stores the name the chooser proposed before "Filled.nvp" replaces it.
  dialog_script script({save_as(folder_, "Filled.nvp", &proposed)});
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_EQ(proposed, "Preset");
  EXPECT_STREQ(document().record().name, "Preset");
  // Channel 0 was not emptied and keeps its name. Channel 1 was, and gets the filler "Out" padded
  // with six spaces to nine characters, the same length as "Out A" with its four. Channel 2 stays
  // empty because filling stops at the model's own channels.
  EXPECT_STREQ(document().record().channel[0].name, "Out A    ");
  EXPECT_STREQ(document().record().channel[1].name, "Out      ");
  EXPECT_STREQ(document().record().channel[2].name, "");
  EXPECT_TRUE(crc_file_valid(path("Filled.nvp")));

  // With a name present nothing is filled in, and the proposal follows the preset's name, not the
  // file name "Filled.nvp" from the save just done.
  std::snprintf(document().record().name, kPresetNameSize, "Club");
  dialog_script again({save_as(folder_, "Other.nvp", &proposed)});
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_EQ(proposed, "Club");
}

TEST_F(FileCommands, CancelledSaveAsWritesNothing) {
  open_new(kRK856);
  // A marker that a completed Save As would replace. Finding it unchanged shows that cancelling
  // leaves the document alone as well as the folder.
  document().file_name = "/somewhere/else.nvp";
  dialog_script script({press("Save File", GTK_RESPONSE_CANCEL)});
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(test::files_in(folder_).empty());
  EXPECT_TRUE(document().is_new);
  EXPECT_EQ(document().file_name, "/somewhere/else.nvp");
}

// ---- QSB61 slots --------------------------------------------------------------------------------

TEST_F(FileCommands, BassSystemSavesIntoTheChosenSlot) {
  open_new(kQSB61);
  name_preset("Bass Room 12");
  main_window().item(main_command::save_as).activate();  // the slot dialog returns at once
  test::pump();
  // The slot dialog is driven by hand, without a script, because the command does not wait for it.
  // The pointer is null again once the dialog has closed, and the title lookup confirms that it
  // refers to the window on screen.
  ASSERT_NE(open_slot_dialog(), nullptr);
  EXPECT_EQ(test::find_toplevel("Save Preset..."), open_slot_dialog());
  EXPECT_TRUE(open_slot_dialog()->get_modal());
  EXPECT_EQ(open_slot_dialog()->get_transient_for(), &main_window());
  EXPECT_EQ(test::combo_texts(open_slot_dialog()->slot_combo), (std::vector<std::string>{"QSB61UP1.nvp", "QSB61UP2.nvp", "QSB61UP3.nvp",
                                             "QSB61UP4.nvp"}));
  EXPECT_EQ(open_slot_dialog()->slot_combo->get_active_row_number(), 0);
  EXPECT_EQ(open_slot_dialog()->folder_chooser->get_action(), Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);

  // Slots are counted from zero, so index 1 selects the second entry, QSB61UP2.nvp.
  test::choose_slot(folder_, 1);
  dialog_script none({});
  open_slot_dialog()->response(GTK_RESPONSE_ACCEPT);
  test::pump();
  EXPECT_TRUE(none.seen().empty()) << "a new slot file needs no question";
  EXPECT_EQ(open_slot_dialog(), nullptr);
  EXPECT_EQ(test::find_toplevel("Save Preset..."), nullptr);
  EXPECT_EQ(document().file_name, path("QSB61UP2.nvp"));
  expect_file_holds_preset(path("QSB61UP2.nvp"));
  EXPECT_FALSE(document().is_new);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

TEST_F(FileCommands, BassSystemAsksBeforeReplacingASlotFile) {
  const std::string slot_file = path("QSB61UP3.nvp");
  // The text is no preset at all. Reading it back unchanged later proves that the answer No left
  // the file untouched.
  test::write_file(slot_file, "old contents");
  open_new(kQSB61);
  name_preset("Bass Room 12");
  main_window().item(main_command::save_as).activate();
  test::pump();
  ASSERT_NE(open_slot_dialog(), nullptr);
  // Index 2 is QSB61UP3.nvp, the file created above.
  test::choose_slot(folder_, 2);

  // The question bears the same title as the slot dialog beneath it, so the step tells the two
  // apart by pointer and by parent. The response is a parameter because the test answers No first
  // and Yes afterwards.
  auto overwrite = [](int response) {
    return dialog_step{"Save Preset...", [response](Gtk::Dialog& dialog) {
                         EXPECT_NE(&dialog, open_slot_dialog()) << "the question, not the slot dialog";
                         EXPECT_EQ(dialog.get_transient_for(), open_slot_dialog());
                         EXPECT_FALSE(dialog.get_resizable());
                         EXPECT_NE(test::find_label(&dialog, "The selected filename already exists."),
                                   nullptr);
                         Gtk::Label* second = test::find_label(&dialog, "Do you want to replace it?");
                         EXPECT_NE(second, nullptr);
                         // EXPECT does not stop the step, so the pointer needs its own guard
                         // before the alignment is read; 0 means flush left.
                         if (second != nullptr) {
                           EXPECT_EQ(second->get_xalign(), 0.0f);
                         }
                         return test::respond_like_modal_run(dialog, response);
                       }};
  };
  {
    // Each script lives in its own block, so the one answering No is gone before the one answering
    // Yes takes over the same title.
    dialog_script script({overwrite(GTK_RESPONSE_NO)});
    open_slot_dialog()->response(GTK_RESPONSE_ACCEPT);
    test::pump();
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(test::read_file(slot_file), "old contents");
  ASSERT_NE(open_slot_dialog(), nullptr) << "No keeps the slot dialog open";
  EXPECT_TRUE(document().is_new);

  {
    // Folder and slot are not chosen again: the dialog that stayed open must still hold the
    // earlier choice, and accepting it a second time repeats the question.
    dialog_script script({overwrite(GTK_RESPONSE_YES)});
    open_slot_dialog()->response(GTK_RESPONSE_ACCEPT);
    test::pump();
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(open_slot_dialog(), nullptr);
  expect_file_holds_preset(slot_file);
  EXPECT_FALSE(document().is_new);
}

TEST_F(FileCommands, DismissedSlotDialogWritesNothing) {
  open_new(kQSB61);
  main_window().item(main_command::save_as).activate();
  test::pump();
  ASSERT_NE(open_slot_dialog(), nullptr);
  // A slot is chosen first so that a dialog which wrote on closing would leave QSB61UP1.nvp behind
  // for the check below. GTK_RESPONSE_DELETE_EVENT is what GTK reports when a dialog's window is
  // closed.
  test::choose_slot(folder_, 0);
  open_slot_dialog()->response(GTK_RESPONSE_DELETE_EVENT);
  test::pump();
  EXPECT_EQ(open_slot_dialog(), nullptr);
  EXPECT_FALSE(test::file_exists(path("QSB61UP1.nvp")));
  EXPECT_TRUE(document().is_new);
}

// ---- Open failures ------------------------------------------------------------------------------

TEST_F(FileCommands, DamagedFileShowsPresetNotValidAndNoEditor) {
  const std::string file = make_file("Damaged.nvp", kRK856);
  std::string bytes = test::read_file(file);
  // The search finds the preset name written by make_file(). The ASSERT keeps the replacement
  // below from indexing with npos. Turning "Stage" into "Xtage" keeps length and markup intact, so
  // the checksum is the only thing that can fail, which gives code 7.
  const std::size_t at = bytes.find("Stage Left");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'X';  // the checksum line no longer matches
  test::write_file(file, bytes);

  dialog_script script({test::open_path(file)});
  main_window().item(main_command::open).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(error_text(), "Preset not valid!\ncode 7: checksum wrong");
  EXPECT_EQ(editor_window(), nullptr);
  expect_no_editor();
}

TEST_F(FileCommands, VanishedFileShowsIoError) {
  const std::string file = make_file("Gone.nvp", kRK856);
  dialog_script script({test::open_path(file, true)});
  main_window().item(main_command::open).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  // The second line is the system's own text for ENOENT, passed on below the program's heading.
  EXPECT_EQ(error_text(), "IO Error!\nNo such file or directory");
  EXPECT_EQ(editor_window(), nullptr);
}

// A FIFO named like a preset: opening it neither blocks nor opens an editor.
TEST_F(FileCommands, OpeningAFifoShowsIoErrorWithoutBlocking) {
  // Opening a FIFO for reading normally blocks until a writer turns up. There is none here, so a
  // plain blocking open would hang the test instead of failing it.
  const std::string fifo = path("Pipe.nvp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dialog_script script({test::open_path(fifo)});
  main_window().item(main_command::open).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(error_text(), "IO Error!\nnot a regular file");
  EXPECT_EQ(editor_window(), nullptr);
  expect_no_editor();
}

TEST_F(FileCommands, CancelledOpenChangesNothing) {
  // Sets up a document without an editor, because Open is insensitive while one is up. The gain of
  // 17 marks the record so that any reset or load would show.
  new_document(kRK856);
  document().record().channel[0].gain = 17;
  dialog_script script({press("Open File", GTK_RESPONSE_CANCEL)});
  main_window().item(main_command::open).activate();
  test::pump();
  EXPECT_EQ(document().record().channel[0].gain, 17);
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_TRUE(test::error_dialogs().empty());
}

// The preset choosers of Open and Save As, as they stand on screen, name
// their one filter alike.
TEST_F(FileCommands, OpenAndSaveNameTheirPresetFilterAlike) {
  // The step writes through a pointer to the caller's vector, which must outlive the script. It
  // answers Cancel, so nothing is opened or written.
  auto answer_and_list = [](std::vector<std::string>* names) {
    return [names](Gtk::Dialog& dialog) {
      auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
      for (const Glib::RefPtr<Gtk::FileFilter>& filter : chooser.list_filters()) names->push_back(filter->get_name());
      // The filter in force is added with a prefix. The expected two entries thus say both that
      // the chooser offers exactly one filter and that this one is selected.
      if (chooser.get_filter()) names->push_back("current: " + chooser.get_filter()->get_name());
      return test::respond_like_modal_run(dialog, GTK_RESPONSE_CANCEL);
    };
  };
  const std::vector<std::string> want = {"Norvia Preset File (*.nvp)", "current: Norvia Preset File (*.nvp)"};
  std::vector<std::string> open_names, save_names;
  {
    dialog_script script({dialog_step{"Open File", answer_and_list(&open_names)}});
    main_window().item(main_command::open).activate();
    test::pump();
    EXPECT_TRUE(script.finished());
  }
  // Save As needs an open editor while Open needs none, so the Open chooser has to be examined
  // first.
  open_new(kRK856);
  {
    dialog_script script({dialog_step{"Save File", answer_and_list(&save_names)}});
    main_window().item(main_command::save_as).activate();
    test::pump();
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(open_names, want);
  EXPECT_EQ(save_names, want);
}

// ---- Save failures --------------------------------------------------------------------------------

TEST_F(FileCommands, SaveIntoAMissingFolderReportsAndKeepsTheChange) {
  open_through_menu(make_file("Stage.nvp", kRK856));
  // Save writes to the document's file name without asking, so pointing it into a folder that does
  // not exist makes the write fail. The folder must not be created along the way either.
  document().file_name = path("missing/Stage.nvp");
  change_preset();
  main_window().item(main_command::save).activate();
  test::pump();
  EXPECT_EQ(error_text(),
            "The Preset could not be saved!\n"
            "Please check the write protection of your storage medium.\n"
            "No such file or directory");
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the change is still unsaved";
  EXPECT_FALSE(test::file_exists(path("missing")));
}

// Save As onto the name of a FIFO, the chooser's question whether to replace
// it answered "Replace": the FIFO stays a FIFO, the dialog says why, and the
// preset stays new.
TEST_F(FileCommands, SaveAsOntoAFifoLeavesItAndSaysWhy) {
  const std::string fifo = path("Club.nvp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  open_new(kRK856);
  // The name exists, so the replace question comes; Yes, and the write
  // refuses the FIFO.
  dialog_script script({save_as(folder_, "Club.nvp"), test::press("Save Preset...", GTK_RESPONSE_YES)});
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(error_text(),
            "The Preset could not be saved!\n"
            "Please check the write protection of your storage medium.\n"
            "not a regular file");
  struct stat st{};
  // lstat looks at the name itself without following links, so the check proves that the FIFO was
  // neither replaced by a regular file nor removed.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(document().is_new);
}

// Has the signature of std::fwrite, so write_hook can point to it. Returning 0 items is how fwrite
// reports failure, so every write made through the hook fails without a full disk being needed.
std::size_t failing_write(const void*, std::size_t, std::size_t, std::FILE*) { return 0; }

TEST_F(FileCommands, FailedSaveLeavesTheExistingFileIntact) {
  const std::string file = make_file("Stage.nvp", kRK856);
  const std::string before = test::read_file(file);
  open_through_menu(file);
  document().record().channel[3].gain = 99;
  change_preset();
  // The hook is shared state. It is set after make_file(), which needs working writes, and put
  // back right after the command, before any check, so that later tests do not inherit the
  // failure.
  write_hook = &failing_write;
  main_window().item(main_command::save).activate();
  test::pump();
  write_hook = &std::fwrite;
  // Comparing all the bytes rules out a save that empties or shortens the old file before the new
  // contents are written.
  EXPECT_EQ(test::read_file(file), before);
  EXPECT_EQ(test::error_dialogs().size(), 1u);
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  EXPECT_EQ(document().file_name, file);
}

TEST_F(FileCommands, FailedSaveAsKeepsThePresetNew) {
  open_new(kRK614);
  // Emptied so that the check below can show that the file name is taken over only when the write
  // succeeds.
  document().file_name.clear();
  write_hook = &failing_write;
  dialog_script script({save_as(folder_, "Club")});
  main_window().item(main_command::save_as).activate();
  test::pump();
  write_hook = &std::fwrite;
  EXPECT_EQ(test::error_dialogs().size(), 1u);
  EXPECT_TRUE(document().is_new);
  EXPECT_EQ(document().file_name, "");
  EXPECT_FALSE(test::file_exists(path("Club.nvp")));
}

// ---- the save question -----------------------------------------------------------------------------

TEST_F(FileCommands, ClosePresetAnsweredNoClosesWithoutWriting) {
  const std::string file = make_file("Stage.nvp", kRK856);
  const std::string before = test::read_file(file);
  open_through_menu(file);
  document().record().channel[0].gain = 80;
  change_preset();
  dialog_script script({question("Save Preset?", kSaveQuestion, GTK_RESPONSE_NO)});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(test::read_file(file), before);
  // The window is looked up by title as well, since a cleared editor_window() alone would not
  // prove that it has left the screen.
  EXPECT_EQ(test::find_toplevel("RK856 Preset-Editor"), nullptr);
  expect_no_editor();
  EXPECT_FALSE(test::quit_requested()) << "the program keeps running";
}

TEST_F(FileCommands, ClosingANewPresetAnsweredYesRunsSaveAs) {
  open_new(kRK614);
  name_preset("Gig Night 12");
  // The steps follow each other: Yes on a preset that has no file yet leads on to the Save As
  // chooser, where "Gig" becomes "Gig.nvp". The close completes only after that.
  dialog_script script({question("Save Preset?", kSaveQuestion, GTK_RESPONSE_YES),
                        save_as(folder_, "Gig")});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  // The record outlives the editor, so it can still be compared with the file after the close.
  expect_file_holds_preset(path("Gig.nvp"));
  expect_no_editor();
}

TEST_F(FileCommands, ClosingANewBassPresetWaitsForTheSlotDialog) {
  open_new(kQSB61);
  name_preset("Bass Room 12");
  // The slot dialog returns at once when opened from the menu, so closing has to be held back
  // until the slot is saved. Index 3 is the last slot, QSB61UP4.nvp.
  dialog_script script({question("Save Preset?", kSaveQuestion, GTK_RESPONSE_YES),
                        test::save_slot(folder_, 3)});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(open_slot_dialog(), nullptr);
  expect_file_holds_preset(path("QSB61UP4.nvp"));
  expect_no_editor();
}

TEST_F(FileCommands, QuitAnsweredNoEndsWithoutWriting) {
  const std::string file = make_file("Stage.nvp", kRK856);
  const std::string before = test::read_file(file);
  open_through_menu(file);
  change_preset();
  dialog_script script({question("Save Preset?", kSaveQuestion, GTK_RESPONSE_NO)});
  main_window().item(main_command::quit).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
  // Quitting is observed through a flag, so the test process itself keeps running and can still
  // inspect the file.
  EXPECT_TRUE(test::quit_requested());
  EXPECT_EQ(test::read_file(file), before);
}

TEST_F(FileCommands, QuitAnsweredYesSavesFirst) {
  const std::string file = make_file("Stage.nvp", kRK856);
  open_through_menu(file);
  document().record().channel[2].delay = 777;
  change_preset();
  // One step is enough: the preset came from a file, so Yes writes back to it and no chooser
  // follows.
  dialog_script script({question("Save Preset?", kSaveQuestion, GTK_RESPONSE_YES)});
  main_window().item(main_command::quit).activate();
  test::pump();
  EXPECT_TRUE(test::quit_requested());
  expect_file_holds_preset(file);
}

TEST_F(FileCommands, EditorCloseButtonAsksAndKeepsTheProgramRunning) {
  open_through_menu(make_file("Stage.nvp", kRK856));
  change_preset();
  dialog_script script({question("Save Preset?", kSaveQuestion, GTK_RESPONSE_NO)});
  // In GTK a delete-event handler that returns false lets the window be destroyed, while true
  // would keep it. The question is answered while the event is being handled, so the script must
  // already be in place.
  EXPECT_FALSE(send_delete(editor_window()->window())) << "the window must be let go";
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(test::find_toplevel("RK856 Preset-Editor"), nullptr);
  expect_no_editor();
  EXPECT_FALSE(test::quit_requested());
}

TEST_F(FileCommands, SavedPresetClosesWithoutQuestion) {
  open_through_menu(make_file("Stage.nvp", kRK614));
  dialog_script none({});
  EXPECT_FALSE(send_delete(editor_window()->window()));
  test::pump();
  EXPECT_TRUE(none.seen().empty());
  expect_no_editor();
}

TEST_F(FileCommands, GermanSaveQuestion) {
  set_language(1);
  open_new(kRK856);
  // Nothing was changed after New, yet closing asks all the same: a new preset counts as unsaved
  // from the start.
  dialog_script script(
      {question("Preset speichern?", "Wollen Sie das aktuelle Preset speichern?", GTK_RESPONSE_NO)});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(script.finished());
}

// ---- error dialogs ------------------------------------------------------------------------------------

struct error_case {
  const char* name;
  int language;
  // Zero and above is passed to error_on_crc() as its result code.
  int crc_result;      // -1: the write error
  // Empty when there is nothing to add; the write and IO errors then show no reason line.
  const char* reason;  // the system's reason passed along
  const char* text;
};

class ErrorDialogs : public FileCommands, public ::testing::WithParamInterface<error_case> {};

TEST_P(ErrorDialogs, ShowTheTextBesideTheErrorIcon) {
  const error_case& c = GetParam();
  set_language(c.language);
  if (c.crc_result < 0)
    error_on_write(c.reason);
  else
    error_on_crc(c.crc_result, c.reason);
  // The error dialog is not modal, so the call has returned and the dialog stays open for the
  // checks that follow.
  test::pump();
  EXPECT_EQ(error_text(), c.text);
  const std::vector<Gtk::Window*> dialogs = test::error_dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  Gtk::Window& dialog = *dialogs[0];
  EXPECT_FALSE(dialog.get_modal());
  EXPECT_FALSE(dialog.get_resizable());
  EXPECT_EQ(dialog.get_transient_for(), &main_window());
  int width = 0, height = 0;
  // Reads the size that was requested, not the one allotted, so the value does not depend on theme
  // or font.
  dialog.get_size_request(width, height);
  EXPECT_EQ(width, 300);
  // One image with the error icon is enough; others in the dialog do not matter.
  bool icon = false;
  for (Gtk::Image* image : test::find_all<Gtk::Image>(&dialog))
    icon = icon || image->property_icon_name().get_value() == "dialog-error";
  EXPECT_TRUE(icon);
  dynamic_cast<Gtk::Dialog&>(dialog).response(GTK_RESPONSE_OK);
  test::pump();
  EXPECT_TRUE(test::error_dialogs().empty()) << "OK closes it";
}

// Codes 4, 7 and 8 show the code with its text, which stays English under the German heading; 32
// and 33 show "IO Error!" in both languages. The German literals are split after \xbc where a
// letter from a to f follows, because a hex escape would otherwise swallow it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorDialogs,
    ::testing::Values(
        error_case{"crc_english", 0, 7, "", "Preset not valid!\ncode 7: checksum wrong"},
        error_case{"crc_german", 1, 8, "", "Preset ung\xc3\xbcltig!\ncode 8: no complete PRESET element"},
        error_case{"crc_keeps_its_text", 0, 7, "checksum wrong", "Preset not valid!\ncode 7: checksum wrong"},
        error_case{"crc_says_its_code", 0, 4, "", "Preset not valid!\ncode 4: tag, text or character reference too long"},
        error_case{"io_english", 0, 32, "", "IO Error!"},
        error_case{"io_german", 1, 33, "", "IO Error!"},
        error_case{"io_with_reason", 0, 32, "Permission denied", "IO Error!\nPermission denied"},
        error_case{"write_english", 0, -1, "",
                   "The Preset could not be saved!\n"
                   "Please check the write protection of your storage medium."},
        error_case{"write_german", 1, -1, "",
                   "Preset konnte nicht gespeichert werden!\n"
                   "Bitte \xc3\xbc" "berpr\xc3\xbc" "fen Sie den Schreibschutz des Speichermediums."},
        error_case{"write_with_reason", 0, -1, "No space left on device",
                   "The Preset could not be saved!\n"
                   "Please check the write protection of your storage medium.\n"
                   "No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
