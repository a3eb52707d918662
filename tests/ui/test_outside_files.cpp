// Presets that reach the program from outside File > Open: the desktop's
// recent-files list with File > Open Recent, files dropped on the main
// window, and a file handed in while another preset is open.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/recent_files.h"
#include "editor_fixture.h"
#include "files/xml_write.h"
#include "shell/outside_files.h"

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

  // A refused file shows the open error and leaves no editor behind.
  test::write_file(path("Bad.nvp"), "not a preset");
  EXPECT_FALSE(open_from_outside(path("Bad.nvp")));
  test::pump();
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_EQ(test::error_dialogs().size(), 1u);
}

}  // namespace
}  // namespace norvia
