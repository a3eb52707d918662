// The session's document: what belongs to the preset rather than to one
// editor window survives the window being built again; undo puts back the
// record it recorded and nothing else; the save chooser hands back its
// choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/nvp.h"
#include "dynamics_fixture.h"
#include "editor/file_dialogs.h"
#include "editor/session.h"
#include "pages/channel_setup_page.h"
#include "pages/channel_tools_page.h"
#include "pages/delay_page.h"
#include "real_user.h"
#include "ui/edits.h"

namespace norvia {
namespace {

using test::real_user;

class Session : public test::PageTest {};

// The outside preset of import slot `ch`, recognisable by its name.
preset_record marked_import(int ch) {
  preset_record r = preset_def2;
  std::snprintf(r.name, kPresetNameSize, "Import %d", ch);
  return r;
}

// ---- a Channel Tools copy keeps the document ------------------------------------------

TEST_F(Session, AChannelToolsCopyKeepsTheWindowAndTheDocument) {
  open_file(kRK856, [](preset_record& r) { r.channel[0].lim_threshold = -9; });
  const std::string file = document().file_name;
  ASSERT_FALSE(file.empty());
  for (int ch = 0; ch < kChannels; ++ch) document().imports[static_cast<std::size_t>(ch)] = marked_import(ch);

  // An unsaved change before the copy.
  show_page(kPageChannelSetup);
  setup().spinner_gain[2]->set_value(-4.5);
  test::pump();
  ASSERT_TRUE(main_window().is_enabled(main_command::save));
  const std::size_t depth = edits().undo_depth();

  EditorWindow* before = editor_window();
  editor_state* state = &before->state();
  show_page(kPageChannelTools);
  ChannelToolsPage& tools = before->page<ChannelToolsPage>();
  tools.combo_src->set_active(0);   // A
  tools.combo_dest->set_active(1);  // B
  preset_record expected = document().record();
  tools.butt_copy->clicked();
  test::pump();

  ASSERT_NE(editor_window(), nullptr);
  ASSERT_EQ(editor_window(), before) << "the copy keeps the window";
  // The copy itself is the Channel Tools page's; here only what the
  // document keeps around it matters: the other channels, the unsaved
  // change, the file, the imports, the history and the shared state.
  for (int ch : {0, 2, 3}) EXPECT_EQ(std::memcmp(&document().record().channel[ch], &expected.channel[ch], sizeof(channel_block)), 0) << ch;
  EXPECT_EQ(document().record().channel[1].lim_threshold, -9) << "A was copied to B";
  EXPECT_EQ(document().record().channel[2].gain, -45) << "the change before the copy stays";
  EXPECT_EQ(&editor_window()->record(), &document().record());
  EXPECT_EQ(&editor_window()->state(), state) << "the pages' shared state outlives the window";
  EXPECT_EQ(document().file_name, file);
  EXPECT_FALSE(document().is_new);
  EXPECT_TRUE(edits().unsaved());
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  EXPECT_EQ(edits().undo_depth(), depth + 1) << "the history goes on with the copy";
  for (int ch = 0; ch < kChannels; ++ch)
    EXPECT_EQ(document().imports[static_cast<std::size_t>(ch)], marked_import(ch)) << ch;

  // Undo of the copy gives back the record from before it.
  ASSERT_TRUE(edits().undo());
  EXPECT_EQ(document().record(), expected);
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the change before the copy is still unsaved";
}

TEST_F(Session, AnOpeningOtherThanARebuildStartsFromTheNewFile) {
  open_file(kRK856);
  setup().spinner_gain[1]->set_value(-3.0);
  test::pump();
  ASSERT_TRUE(edits().can_undo());
  close_editor();
  open_file(kRK614, test::default_record(kRK614), "Second.nvp");
  EXPECT_EQ(document().type, kRK614);
  EXPECT_EQ(document().file_name, path("Second.nvp"));
  EXPECT_FALSE(edits().can_undo()) << "a new opening starts a new history";
  EXPECT_FALSE(edits().unsaved());
}

// ---- undo restores what it recorded -----------------------------------------------------

TEST_F(Session, UndoPutsBackExactlyTheRecordEachEditRecorded) {
  open_file(kRK856);
  const preset_record opened = document().record();
  for (int ch = 0; ch < kChannels; ++ch) document().imports[static_cast<std::size_t>(ch)] = marked_import(ch);

  show_page(kPageChannelSetup);
  setup().spinner_gain[0]->set_value(-7.5);
  test::pump();
  const preset_record after_gain = document().record();
  show_page(kPageDelay);
  delay().spin_button_delay[3]->set_value(2.5);
  test::pump();
  ASSERT_NE(document().record(), after_gain);
  const preset_record after_delay = document().record();
  ASSERT_EQ(edits().undo_depth(), 2u);

  // Something outside what an edit records: an undo leaves it alone.
  const std::string file = document().file_name;

  ASSERT_TRUE(edits().undo());
  EXPECT_EQ(document().record(), after_gain);
  EXPECT_EQ(editor_window()->record(), after_gain);
  ASSERT_TRUE(edits().undo());
  EXPECT_EQ(document().record(), opened);
  EXPECT_FALSE(edits().unsaved()) << "back at the file's revision";
  ASSERT_TRUE(edits().redo());
  ASSERT_TRUE(edits().redo());
  EXPECT_EQ(document().record(), after_delay);

  EXPECT_EQ(document().file_name, file);
  EXPECT_FALSE(document().is_new);
  EXPECT_EQ(document().type, kRK856);
  for (int ch = 0; ch < kChannels; ++ch)
    EXPECT_EQ(document().imports[static_cast<std::size_t>(ch)], marked_import(ch)) << ch;
}

// The edit model writes into the record it was given, not into any other.
TEST(EditModel, UndoRestoresIntoTheAttachedRecord) {
  edit_model model;
  preset_record record = preset_def;
  const preset_record outside = document().record();
  model.attach(record);
  model.reset();
  record.channel[3].delay = 321;
  model.begin();
  model.commit();
  ASSERT_TRUE(model.can_undo());
  preset_record changed_elsewhere = outside;
  changed_elsewhere.channel[0].gain = 17;
  document().record() = changed_elsewhere;
  ASSERT_TRUE(model.undo());
  EXPECT_EQ(record, preset_def);
  EXPECT_EQ(document().record(), changed_elsewhere) << "a record the model was not given is not touched";
  document().record() = outside;
}

// ---- the save chooser returns what it chose ---------------------------------------------

struct chooser_case {
  const char* name;
  const char* typed;     // null: cancelled
  const char* returned;  // relative to the test folder; empty: nothing
};

void PrintTo(const chooser_case& c, std::ostream* os) { *os << c.name; }

class SaveChooserResult : public Session, public ::testing::WithParamInterface<chooser_case> {};

TEST_P(SaveChooserResult, IsReturnedAndNothingIsWrittenByTheChooser) {
  const chooser_case& c = GetParam();
  open_new(kRK614);
  std::vector<test::user_step> steps;
  if (c.typed != nullptr)
    steps.push_back(test::save_in_chooser(folder_, c.typed));
  else
    steps.push_back(test::click_in("Save File", GTK_RESPONSE_CANCEL));
  real_user user(std::move(steps));
  const std::string chosen = ask_save_file_name();
  EXPECT_TRUE(user.finished());
  EXPECT_EQ(chosen, *c.returned == '\0' ? std::string() : path(c.returned));
  EXPECT_TRUE(test::files_in(folder_).empty()) << "the caller writes, not the chooser";
  EXPECT_TRUE(document().is_new);
}

INSTANTIATE_TEST_SUITE_P(Choices, SaveChooserResult,
                         ::testing::Values(chooser_case{"completed", "Club", "Club.nvp"},
                                           chooser_case{"kept", "Club.nvp", "Club.nvp"},
                                           chooser_case{"upper_case_completed", "Club.NVP", "Club.NVP.nvp"},
                                           chooser_case{"cancelled", nullptr, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Save As through the real chooser: the name typed, its own Save button; the
// file holds what the screen shows.
TEST_F(Session, SaveAsThroughTheRealChooserWritesWhatTheScreenShows) {
  open_new(kRK856);
  name_preset("Hall East 12");
  show_page(kPageChannelSetup);
  setup().spinner_gain[3]->set_value(-11.5);
  test::pump();
  real_user user({test::save_in_chooser(folder_, "Hall East")});
  main_window().item(main_command::save_as).activate();
  test::pump();
  ASSERT_TRUE(user.finished());

  const std::string file = path("Hall East.nvp");
  ASSERT_EQ(document().file_name, file);
  EXPECT_FALSE(document().is_new);
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"show", file}, out, err), 0) << err.str();
  const nlohmann::json shown = nlohmann::json::parse(out.str());
  EXPECT_EQ(shown["name"], "Hall East 12");
  EXPECT_EQ(shown["device"], "RK856");
  EXPECT_EQ(shown["channels"][3]["gain"], std::lround(setup().spinner_gain[3]->get_value() * 10));
  EXPECT_EQ(shown["channels"][0]["gain"], std::lround(setup().spinner_gain[0]->get_value() * 10));
}

// The QSB61's slot dialog through its own widgets: the folder and slot
// chosen, its own Save button, then Yes in the real question over an
// existing slot file. The file holds what the screen shows.
TEST_F(Session, SlotDialogSavesThroughItsOwnButtonsAndReplacesOnYes) {
  open_new(kQSB61);
  name_preset("Bass Room 12");
  show_page(kPageChannelSetup);
  setup().spinner_gain[1]->set_value(-8.0);
  test::pump();
  test::write_file(path("QSB61UP3.nvp"), "old contents");

  main_window().item(main_command::save_as).activate();
  test::pump();
  SlotSaveDialog* dialog = open_slot_dialog();
  ASSERT_NE(dialog, nullptr);
  test::choose_slot(folder_, 2);
  // The question shares the slot dialog's title; it is the other one.
  real_user user({[dialog] {
    for (Gtk::Window* window : test::find_toplevels("Save Preset..."))
      if (auto* question = dynamic_cast<Gtk::Dialog*>(window))
        if (question != dialog && question->get_mapped()) return test::click_button(*question, GTK_RESPONSE_YES);
    return false;
  }});
  test::click_button(*dialog, GTK_RESPONSE_ACCEPT);
  test::pump();
  EXPECT_TRUE(user.finished());
  EXPECT_EQ(open_slot_dialog(), nullptr) << "the written slot closes the dialog";

  const std::string file = path("QSB61UP3.nvp");
  EXPECT_EQ(document().file_name, file);
  EXPECT_FALSE(document().is_new);
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"show", file}, out, err), 0) << err.str();
  const nlohmann::json shown = nlohmann::json::parse(out.str());
  EXPECT_EQ(shown["device"], "QSB61");
  EXPECT_EQ(shown["name"], "Bass Room 12");
  // The bass system keeps its gain in whole dB.
  EXPECT_EQ(shown["channels"][1]["gain"], std::lround(setup().spinner_gain[1]->get_value()));
}

}  // namespace
}  // namespace norvia
