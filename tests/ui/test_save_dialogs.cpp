// The save and close paths through the real dialogs, without the dialog
// seam: the Save File chooser with the name typed and its own Save button,
// the overwrite question, the save question with Escape and its close
// button, the chooser's start folder, and a value still being typed when
// Save or Close comes.
#include <glib/gstdio.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "files/crc.h"
#include "files/xml_read.h"
#include "pages/limiter_page.h"
#include "real_user.h"

namespace norvia {
namespace {

using test::real_user;

// Tests that meet a dialog queue their answers in a real_user, activate the command, pump the main
// loop and then check finished(), so a dialog that never came fails the test as surely as a wrong
// result. The outcome is judged in three places: the document, the windows, and the file on disk.
// One helper opens the editor on a preset that already has a file. The other reads a saved file
// back independently of the open document.
class RealDialogs : public test::EditorTest {
 protected:
  // A preset file of the model with a value of its own, opened in the editor
  // as File > Open opens it.
  std::string open_file_preset(const std::string& name, int type) {
    new_document(type);
    std::snprintf(document().record().name, kPresetNameSize, "Stage Left 1");
    // The tests of a half-typed value start from this 11: it tells the old value from the typed 42
    // or 57, both in the record and in the file.
    document().record().channel[1].lim_attack = 11;
    const std::string file = path(name);
    EXPECT_EQ(xml_write(file, document().record(), type), kWriteOk);
    // The document gets the record as the reader returned it, not the one written, so the editor
    // starts from exactly what the file holds.
    preset_record read{};
    EXPECT_EQ(xml_read(file, &read, kReadPreset), kReadOk);
    document().record() = read;
    // With a file name set and is_new false, Save and a Yes to the save question write straight to
    // this file, with no chooser in between.
    document().file_name = file;
    document().is_new = false;
    rk_start_preset(type, 0);
    test::pump();
    return file;
  }

  // The checksum and the parse are checked separately, both without stopping the test. After a
  // failed read the caller may get a zeroed record, so its own value check can fail as well.
  static preset_record read_back(const std::string& file) {
    preset_record back{};
    EXPECT_TRUE(crc_file_valid(file)) << file;
    EXPECT_EQ(xml_read(file, &back, kReadPreset), kReadOk) << file;
    return back;
  }
};

// ---- Save As: the name the user types ---------------------------------------------

struct typed_case {
  const char* name;
  const char* typed;    // null: the proposed name as it stands
  const char* written;  // relative to the test folder
  bool full_path;       // typed as a full path, the chooser elsewhere
  bool press_return;    // Return in the name field instead of the Save button
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const typed_case& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class SaveAsTyped : public RealDialogs, public ::testing::WithParamInterface<typed_case> {};

TEST_P(SaveAsTyped, WritesTheCompletedNameShownValuesIncluded) {
  const typed_case& c = GetParam();
  open_new(kRK856);
  document().record().name[0] = '\0';  // proposed as "Preset"
  // A marker value: finding -42 in the file shows that this record was written, not a fresh
  // default one.
  document().record().channel[2].gain = -42;
  g_mkdir(path("sub").c_str(), 0700);

  // Building a std::string from a null pointer is undefined, so null becomes an empty string here.
  // The chooser step below still gets the null itself, which means "leave the proposed name
  // alone".
  std::string typed = c.typed == nullptr ? std::string() : c.typed;
  std::string folder = folder_;
  if (c.full_path) {
    typed = path(typed);
    // With the chooser in "sub" and a full path typed, "Club" must end up as Club.nvp in the test
    // folder. A save that joined the name to the folder on show would miss the expected path.
    folder = path("sub");  // the chooser shows another folder
  }
  real_user user({test::save_in_chooser(folder, c.typed == nullptr ? nullptr : typed.c_str(), c.press_return)});
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_TRUE(user.finished());

  const std::string written = path(c.written);
  ASSERT_TRUE(test::file_exists(written)) << "nothing at " << written;
  EXPECT_EQ(document().file_name, written);
  const preset_record back = read_back(written);
  EXPECT_EQ(back.channel[2].gain, -42);
  // Compares just the six characters of "Preset", not the rest of the fixed-size field. The name
  // was emptied above, so it has been filled in on the way, and it stays "Preset" even where the
  // file is called Club.
  EXPECT_EQ(std::string(back.name, 6), "Preset");
  EXPECT_FALSE(document().is_new);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(test::error_dialogs().empty());
}

// The extension match is case-sensitive: "Club.nvp" stays as typed, while "Club.NVP" counts as
// having no extension and becomes "Club.NVP.nvp".
INSTANTIATE_TEST_SUITE_P(
    Names, SaveAsTyped,
    ::testing::Values(typed_case{"proposed_Preset", nullptr, "Preset.nvp", false, false},
                      typed_case{"proposed_Preset_Return", nullptr, "Preset.nvp", false, true},
                      typed_case{"Club", "Club", "Club.nvp", false, false},
                      typed_case{"Club_Return", "Club", "Club.nvp", false, true},
                      typed_case{"Club_nvp", "Club.nvp", "Club.nvp", false, false},
                      typed_case{"Club_NVP", "Club.NVP", "Club.NVP.nvp", false, false},
                      typed_case{"full_path_without_extension", "Club", "Club.nvp", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct replace_case {
  const char* name;
  const char* typed;
  int answer;
};

void PrintTo(const replace_case& c, std::ostream* os) { *os << c.name; }

class SaveAsOverExisting : public RealDialogs, public ::testing::WithParamInterface<replace_case> {};

// One question for the completed name; No keeps the old bytes and goes back
// to the chooser, Yes replaces the file.
TEST_P(SaveAsOverExisting, AsksOnceForTheCompletedName) {
  const replace_case& c = GetParam();
  // Deliberately not a valid preset: after No the bytes must match exactly, and after Yes
  // read_back can succeed only if the file was really replaced.
  const std::string old_bytes = "not a preset, but the user's own bytes\n";
  test::write_file(path("Club.nvp"), old_bytes);
  open_new(kRK614);
  document().record().channel[1].gain = 33;

  int questions = 0;
  std::vector<test::user_step> steps = {
      test::save_in_chooser(folder_, c.typed),
      test::click_in("Save Preset...", c.answer, [&](Gtk::Dialog& q) {
        ++questions;
        EXPECT_NE(test::find_label(&q, "The selected filename already exists."), nullptr);
      })};
  // No leads back to the chooser, which would stay open without a further answer, so this case
  // needs a third step to cancel it.
  if (c.answer == GTK_RESPONSE_NO) steps.push_back(test::click_in("Save File", GTK_RESPONSE_CANCEL));
  real_user user(steps);
  main_window().item(main_command::save_as).activate();
  test::pump();
  EXPECT_TRUE(user.finished());
  EXPECT_EQ(questions, 1);
  // Exactly one file may exist afterwards, which also rules out a stray "Club" without its
  // extension.
  EXPECT_EQ(test::files_in(folder_), std::vector<std::string>{"Club.nvp"});
  if (c.answer == GTK_RESPONSE_NO) {
    EXPECT_EQ(test::read_file(path("Club.nvp")), old_bytes);
    EXPECT_TRUE(document().is_new);
  } else {
    EXPECT_EQ(read_back(path("Club.nvp")).channel[1].gain, 33);
    EXPECT_FALSE(document().is_new);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAsOverExisting,
                         ::testing::Values(replace_case{"typed_Club_No", "Club", GTK_RESPONSE_NO},
                                           replace_case{"typed_Club_nvp_No", "Club.nvp", GTK_RESPONSE_NO},
                                           replace_case{"typed_Club_Yes", "Club", GTK_RESPONSE_YES}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- where the chooser starts -------------------------------------------------------

TEST_F(RealDialogs, ChooserStartsInThePresetsFolderElseTheLastOneElseHome) {
  // A folder remembered from earlier would take precedence over the home directory, so it is
  // cleared before the fallback is tested.
  document().last_folder.clear();
  open_new(kRK856);
  EXPECT_EQ(chooser_start_folder(), Glib::get_home_dir()) << "a new preset, nothing used yet";

  g_mkdir(path("a").c_str(), 0700);
  g_mkdir(path("b").c_str(), 0700);
  std::string shown;
  // This step gives no answer, it only looks. It reports false until the chooser is visible and
  // names a folder, and it comes before the saving step because that one moves the chooser to "a".
  real_user user({[&] {
                    auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(test::visible_dialog("Save File"));
                    if (chooser == nullptr) return false;
                    shown = chooser->get_current_folder();
                    return !shown.empty();
                  },
                  test::save_in_chooser(path("a"), "First")});
  main_window().item(main_command::save_as).activate();
  test::pump();
  ASSERT_TRUE(user.finished());
  EXPECT_EQ(shown, Glib::get_home_dir());
  EXPECT_EQ(chooser_start_folder(), path("a")) << "the preset's own folder";

  // Another new preset starts where the last one went.
  close_editor();
  open_new(kRK614);
  EXPECT_EQ(chooser_start_folder(), path("a"));

  // A preset opened from a file starts in its own folder.
  close_editor();
  // Folder "b" differs from the last used "a", so the check below can tell the preset's own folder
  // from the remembered one.
  const std::string file = path("b/Own.nvp");
  ASSERT_EQ(xml_write(file, preset_def, kRK614), kWriteOk);
  document().file_name = file;
  document().is_new = false;
  rk_start_preset(kRK614, 0);
  test::pump();
  EXPECT_EQ(chooser_start_folder(), path("b"));
}

// ---- a value typed without Enter ---------------------------------------------------

TEST_F(RealDialogs, CtrlSCommitsTheValueBeingTyped) {
  const std::string file = open_file_preset("Stage.nvp", kRK856);
  editor_window()->notebook->set_current_page(page_index(kRK856, kPageLimiter));
  test::pump();
  Gtk::SpinButton* attack = editor_window()->page<LimiterPage>().spin_button_attack[1];
  attack->grab_focus();
  // set_text changes only the entry's text; a spin button takes over its value later, on Enter or
  // when it loses the focus. The assertion below confirms that the record still holds 11,
  // otherwise the shortcut would have nothing to commit.
  attack->set_text("42");  // no Enter
  test::pump();
  ASSERT_EQ(document().record().channel[1].lim_attack, 11) << "nothing committed yet";

  EXPECT_TRUE(test::press_key(editor_window()->window(), GDK_KEY_s, GDK_CONTROL_MASK));
  test::pump();
  EXPECT_EQ(read_back(file).channel[1].lim_attack, 42);
  EXPECT_EQ(attack->get_text(), "42");
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "saved: nothing left unsaved";
}

TEST_F(RealDialogs, CloseAsksForTheValueBeingTypedAndSavesIt) {
  const std::string file = open_file_preset("Stage.nvp", kRK614);
  Gtk::SpinButton* attack = editor_window()->page<LimiterPage>().spin_button_attack[1];
  editor_window()->notebook->set_current_page(page_index(kRK614, kPageLimiter));
  test::pump();
  attack->grab_focus();
  attack->set_text("57");
  // Nothing here calls mark_preset_changed, so the question can come only if closing commits the
  // typed text before it looks for unsaved changes. One answer is enough because the preset
  // already has a file.
  real_user user({test::click_in("Save Preset?", GTK_RESPONSE_YES)});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(user.finished()) << "the typed value is a change: the question comes";
  EXPECT_EQ(read_back(file).channel[1].lim_attack, 57);
  EXPECT_EQ(editor_window(), nullptr);
}

// ---- the save question -----------------------------------------------------------

enum class dismiss { escape, close_button, cancel_button };

struct dismiss_case {
  const char* name;
  dismiss how;
  int close_mode;  // 3 Close Preset, 0 Quit, 2 the editor's close button
};

void PrintTo(const dismiss_case& c, std::ostream* os) { *os << c.name; }

class SaveQuestionDismissed : public RealDialogs, public ::testing::WithParamInterface<dismiss_case> {};

TEST_P(SaveQuestionDismissed, KeepsTheEditorOpenWithItsChanges) {
  const dismiss_case& c = GetParam();
  const std::string file = open_file_preset("Stage.nvp", kRK856);
  const std::string before = test::read_file(file);
  document().record().channel[0].gain = -60;
  // The gain was written directly into the record, not through a widget, so the change has to be
  // announced by hand.
  mark_preset_changed();
  // Kept to compare with later: the same window must survive, not a new one opened in its place.
  EditorWindow* editor = editor_window();

  bool editor_open_while_asked = false;
  auto seen = [&](Gtk::Dialog& q) {
    editor_open_while_asked = editor_window() == editor && editor->window().get_visible();
    EXPECT_NE(q.get_widget_for_response(GTK_RESPONSE_CANCEL), nullptr) << "no Cancel button";
  };
  test::user_step step;
  switch (c.how) {
    case dismiss::escape:
      step = test::press_escape_in("Save Preset?");
      break;
    case dismiss::close_button:
      step = test::close_button_of("Save Preset?");
      break;
    case dismiss::cancel_button:
      step = test::click_in("Save Preset?", GTK_RESPONSE_CANCEL);
      break;
  }
  // The first step inspects the question without answering it and is done once the dialog is
  // visible; the second dismisses it. Merged into one, the editor's state during the question
  // could not be seen.
  real_user user({[&, step] {
                    if (Gtk::Dialog* q = test::visible_dialog("Save Preset?")) seen(*q);
                    return test::visible_dialog("Save Preset?") != nullptr;
                  },
                  step});
  // Only the close-button route sets this. A true result from the delete event means it was
  // handled, which stops GTK from destroying the window.
  bool kept = false;
  if (c.close_mode == 3)
    main_window().item(main_command::close_preset).activate();
  else if (c.close_mode == 0)
    main_window().item(main_command::quit).activate();
  else
    kept = test::send_delete(editor->window());
  test::pump();

  EXPECT_TRUE(user.finished());
  EXPECT_TRUE(editor_open_while_asked) << "the question comes while the editor is open";
  if (c.close_mode == 2) {
    EXPECT_TRUE(kept) << "the editor window must not be let go";
  }
  EXPECT_EQ(editor_window(), editor);
  EXPECT_TRUE(editor->window().get_visible());
  EXPECT_FALSE(test::quit_requested());
  EXPECT_EQ(document().record().channel[0].gain, -60);
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
  EXPECT_FALSE(main_window().toolbar().get_visible());
  EXPECT_EQ(test::read_file(file), before);
}

// Escape is tried on all three ways of closing, the dialog's close button and Cancel only on Close
// Preset: five of the nine combinations.
INSTANTIATE_TEST_SUITE_P(
    Ways, SaveQuestionDismissed,
    ::testing::Values(dismiss_case{"Escape_at_Close_Preset", dismiss::escape, 3},
                      dismiss_case{"close_button_at_Close_Preset", dismiss::close_button, 3},
                      dismiss_case{"Cancel_at_Close_Preset", dismiss::cancel_button, 3},
                      dismiss_case{"Escape_at_Quit", dismiss::escape, 0},
                      dismiss_case{"Escape_at_editor_close_button", dismiss::escape, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealDialogs, SaveQuestionNoClosesWithoutWriting) {
  const std::string file = open_file_preset("Stage.nvp", kRK856);
  const std::string before = test::read_file(file);
  // The 45 must be lost: after No the file has to match its earlier bytes although the record in
  // memory differs.
  document().record().channel[2].gain = 45;
  mark_preset_changed();
  real_user user({test::click_in("Save Preset?", GTK_RESPONSE_NO)});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(user.finished());
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_EQ(test::read_file(file), before);
}

// Yes, then Cancel in the chooser: nothing was saved, so nothing is closed.
TEST_F(RealDialogs, SaveQuestionYesWithTheChooserCancelledKeepsTheEditor) {
  open_new(kRK856);
  document().record().channel[3].gain = -12;
  // A new preset has no file yet, so Yes opens the chooser and a second answer is needed.
  // Cancelling there must also drop the pending quit.
  real_user user({test::click_in("Save Preset?", GTK_RESPONSE_YES),
                  test::click_in("Save File", GTK_RESPONSE_CANCEL)});
  main_window().item(main_command::quit).activate();
  test::pump();
  EXPECT_TRUE(user.finished());
  EXPECT_FALSE(test::quit_requested());
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().record().channel[3].gain, -12);
  EXPECT_TRUE(document().is_new);
  EXPECT_TRUE(test::files_in(folder_).empty());
}

TEST_F(RealDialogs, GermanSaveQuestionOffersAbbrechen) {
  set_language(1);
  open_new(kRK856);
  // The dialog is found by its German title, so a question still in English would leave this step
  // unfinished. ASSERT_NE leaves only the lambda, not the test, and protects the label check from
  // a null button.
  real_user user({test::click_in("Preset speichern?", GTK_RESPONSE_CANCEL, [](Gtk::Dialog& q) {
    auto* cancel = dynamic_cast<Gtk::Button*>(q.get_widget_for_response(GTK_RESPONSE_CANCEL));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(std::string(cancel->get_label()), "Abbrechen");
  })});
  main_window().item(main_command::close_preset).activate();
  test::pump();
  EXPECT_TRUE(user.finished());
  EXPECT_NE(editor_window(), nullptr);
}

}  // namespace
}  // namespace norvia
