// Presets that reach the program from outside File > Open: the desktop's
// recent-files list with File > Open Recent, files dropped on the main
// window, and a file handed in while another preset is open.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/recent_files.h"
#include "editor_fixture.h"
#include "files/xml_write.h"
#include "pages/channel_setup_page.h"
#include "shell/outside_files.h"
#include "tools_fixture.h"

namespace norvia {
namespace {

using test::dialog_script;
using test::EditorTest;

class OutsideFiles : public EditorTest {
 protected:
  std::string make_file(const std::string& name, int type, std::int16_t gain) {
    preset_record record = type == kQSB61 ? preset_defqsb61 : preset_def;
    record.channel[0].gain = gain;
    const std::string file = path(name);
    EXPECT_EQ(xml_write(file, record, type), kWriteOk);
    return file;
  }
  // The labels of the Open Recent submenu, after the File menu has filled it.
  static std::vector<std::string> recent_menu_labels() {
    main_window().refresh_recent_menu();
    return labels_in_recent_menu();
  }
  // The labels the submenu holds now.
  static std::vector<std::string> labels_in_recent_menu() {
    std::vector<std::string> labels;
    for (Gtk::Widget* child : main_window().item(main_command::open_recent).get_submenu()->get_children())
      if (auto* item = dynamic_cast<Gtk::MenuItem*>(child)) labels.push_back(item->get_label());
    return labels;
  }
};

TEST_F(OutsideFiles, OpenedAndSavedPresetsGoOnTheRecentList) {
  const std::string first = make_file("First.nvp", kRK614, -20);
  open_preset_path(first);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  close_editor();

  open_new(kRK856);
  dialog_script script({test::save_as(folder_, "Second")});
  main_window().item(main_command::save_as).activate();
  test::pump();
  ASSERT_TRUE(script.finished());
  close_editor();

  // Both are on the list and in the menu (within one second their order is
  // the list's own).
  const std::vector<std::string> recent = recent_presets(10);
  EXPECT_NE(std::find(recent.begin(), recent.end(), first), recent.end());
  EXPECT_NE(std::find(recent.begin(), recent.end(), path("Second.nvp")), recent.end());
  const std::vector<std::string> labels = recent_menu_labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "First.nvp"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Second.nvp"), labels.end());
}

// A file chooser puts what it hands out on the desktop's list by itself (the
// wizard's import chooser, rejected files among them); Open Recent leaves
// those out and lists only what the editor opened or saved.
TEST_F(OutsideFiles, OpenRecentListsOnlyTheEditorsOwnEntries) {
  const std::string picked = make_file("PickedInAChooser.nvp", kRK856, 4);
  const std::string saved = make_file("OpenedInTheEditor.nvp", kRK856, 4);
  ASSERT_TRUE(Gtk::RecentManager::get_default()->add_item(Glib::filename_to_uri(picked)));
  add_recent_preset(saved);
  test::pump();
  const std::vector<std::string> recent = recent_presets(100);
  EXPECT_EQ(std::find(recent.begin(), recent.end(), picked), recent.end());
  EXPECT_NE(std::find(recent.begin(), recent.end(), saved), recent.end());
  const std::vector<std::string> labels = recent_menu_labels();
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "PickedInAChooser.nvp"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "OpenedInTheEditor.nvp"), labels.end());
}

// The list is read after the start's first picture, not on its way: a new
// main window lists a recent preset once it has been painted, before anyone
// opens the File menu.
TEST_F(OutsideFiles, ANewMainWindowListsTheRecentPresetsOnceItIsPainted) {
  const std::string file = make_file("AfterThePicture.nvp", kRK856, 2);
  add_recent_preset(file);
  test::pump();
  test::rebuild_main_window(txt_language);
  EXPECT_TRUE(test::wait_for([] {
    const std::vector<std::string> labels = labels_in_recent_menu();
    return std::find(labels.begin(), labels.end(), "AfterThePicture.nvp") != labels.end();
  }));
}

TEST_F(OutsideFiles, OpenRecentOpensTheFileAndFollowsOpenSensitivity) {
  const std::string file = make_file("Stage.nvp", kQSB61, 3);
  add_recent_preset(file);
  EXPECT_TRUE(main_window().is_enabled(main_command::open_recent));
  // The menu item as a user clicks it: it opens once the menu has closed.
  Gtk::MenuItem* item = nullptr;
  main_window().refresh_recent_menu();
  for (Gtk::Widget* child : main_window().item(main_command::open_recent).get_submenu()->get_children())
    if (auto* i = dynamic_cast<Gtk::MenuItem*>(child); i && i->get_tooltip_text() == file) item = i;
  ASSERT_NE(item, nullptr);
  item->activate();
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->window().get_title(), "QSB61 Preset-Editor");
  EXPECT_EQ(document().record().channel[0].gain, 3);
  EXPECT_EQ(document().file_name, file);
  EXPECT_FALSE(main_window().is_enabled(main_command::open_recent)) << "like Open while an editor is open";
  close_editor();
  EXPECT_TRUE(main_window().is_enabled(main_command::open_recent));
}

TEST_F(OutsideFiles, AMissingRecentFileIsTakenOffTheListWithAMessage) {
  const std::string file = make_file("Gone.nvp", kRK856, 0);
  add_recent_preset(file);
  test::pump();
  g_remove(file.c_str());
  open_recent_file(file);
  test::pump();
  EXPECT_EQ(editor_window(), nullptr);
  const std::vector<std::string> recent = recent_presets(100);
  EXPECT_EQ(std::find(recent.begin(), recent.end(), file), recent.end());
  ASSERT_EQ(test::error_dialogs().size(), 1u);
  EXPECT_NE(test::all_label_text(test::error_dialogs()[0]).find("no longer exists"), std::string::npos);
}

TEST_F(OutsideFiles, DroppedFilesOpenTheFirstPreset) {
  const std::string file = make_file("Drop.nvp", kRK614, -35);
  // The main window takes dropped URI lists.
  GtkTargetList* targets = gtk_drag_dest_get_target_list(GTK_WIDGET(main_window().gobj()));
  ASSERT_NE(targets, nullptr);
  EXPECT_TRUE(gtk_target_list_find(targets, gdk_atom_intern_static_string("text/uri-list"), nullptr));

  EXPECT_FALSE(open_dropped_uris({"http://example.invalid/x.nvp", Glib::filename_to_uri(path("notes.txt"))}));
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_TRUE(open_dropped_uris({Glib::filename_to_uri(path("notes.txt")), Glib::filename_to_uri(file)}));
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().record().channel[0].gain, -35);
}

TEST_F(OutsideFiles, AFileHandedInAsksBeforeReplacingUnsavedChanges) {
  const std::string first = make_file("First.nvp", kRK856, 0);
  const std::string second = make_file("Second.nvp", kRK614, -35);
  open_preset_path(first);
  test::pump();
  change_preset();
  const std::string before = test::read_file(first);
  dialog_script script({test::press("Save Preset?", GTK_RESPONSE_NO)});
  EXPECT_TRUE(open_from_outside(second));
  test::pump();
  EXPECT_TRUE(script.finished());
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->window().get_title(), "RK614 Preset-Editor");
  EXPECT_EQ(document().file_name, second);
  EXPECT_EQ(test::read_file(first), before) << "No keeps the old file";
}

// The ways a file reaches the running program besides File > Open.
enum class hand_in { open_recent, dropped, second_start };

struct refused_case {
  const char* name;
  hand_in way;
  bool damaged;  // a checksum that no longer matches; else a folder named like a preset
  const char* heading;
  const char* reason;
};

class RefusedOutsideFile : public OutsideFiles, public ::testing::WithParamInterface<refused_case> {};

// A refused file is checked before anything is closed: the open preset with
// its unsaved change stays, without the save question, the message names
// the file and why, and a save afterwards writes what the editor shows.
TEST_P(RefusedOutsideFile, KeepsTheOpenPresetAndNamesTheFile) {
  const refused_case& c = GetParam();
  const std::string own = make_file("Own.nvp", kRK856, 0);
  open_preset_path(own);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EditorWindow* editor = editor_window();
  ChannelSetupPage& setup = editor->page<ChannelSetupPage>();
  setup.spinner_gain[1]->set_value(-12.5);  // the user's unsaved change
  test::pump();
  ASSERT_TRUE(main_window().is_enabled(main_command::save));

  const std::string bad = path("Bad.nvp");
  if (c.damaged) {
    std::string bytes = test::read_file(make_file("Bad.nvp", kRK614, -60));
    bytes[bytes.find("<GAIN>") + 6] = '5';
    test::write_file(bad, bytes);
  } else {
    ASSERT_EQ(g_mkdir(bad.c_str(), 0700), 0);
  }

  test::dialog_script no_question({});  // any dialog run here is a failure
  switch (c.way) {
    case hand_in::open_recent: {
      add_recent_preset(bad);
      main_window().refresh_recent_menu();
      Gtk::MenuItem* item = nullptr;
      for (Gtk::Widget* child : main_window().item(main_command::open_recent).get_submenu()->get_children())
        if (auto* i = dynamic_cast<Gtk::MenuItem*>(child); i && i->get_tooltip_text() == bad) item = i;
      ASSERT_NE(item, nullptr);
      item->activate();
      break;
    }
    case hand_in::dropped:
      EXPECT_FALSE(open_dropped_uris({Glib::filename_to_uri(bad)}));
      break;
    case hand_in::second_start:
      EXPECT_FALSE(open_from_outside(bad));
      break;
  }
  test::pump();
  EXPECT_TRUE(no_question.seen().empty());

  EXPECT_EQ(editor_window(), editor) << "the open editor stays";
  EXPECT_EQ(document().file_name, own);
  EXPECT_EQ(document().type, kRK856);
  EXPECT_EQ(document().record().channel[1].gain, -125);
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the change is still unsaved";
  EXPECT_EQ(setup.spinner_gain[1]->get_value(), -12.5);

  ASSERT_EQ(test::error_dialogs().size(), 1u);
  const std::string text = test::all_label_text(test::error_dialogs()[0]);
  EXPECT_NE(text.find(std::string(c.heading) + "\n" + bad + "\n" + c.reason), std::string::npos) << text;
  test::close_error_dialogs();

  main_window().item(main_command::save).activate();
  test::pump();
  const nlohmann::json saved = test::nvp_show(own);
  ASSERT_FALSE(saved.is_null());
  EXPECT_EQ(saved["device"], "RK856");
  EXPECT_EQ(saved["channels"][1]["gain"], std::lround(setup.spinner_gain[1]->get_value() * 10));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RefusedOutsideFile,
    ::testing::Values(
        refused_case{"OpenRecentDamaged", hand_in::open_recent, true, "Preset not valid!", "code 7: checksum wrong"},
        refused_case{"DroppedDamaged", hand_in::dropped, true, "Preset not valid!", "code 7: checksum wrong"},
        refused_case{"SecondStartDamaged", hand_in::second_start, true, "Preset not valid!", "code 7: checksum wrong"},
        refused_case{"SecondStartFolder", hand_in::second_start, false, "IO Error!", "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
