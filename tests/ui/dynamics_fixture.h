// Shared pieces of the Limiter, Delay and potentiometer tests: presets opened
// from a file of their own (so the Save rule can show), saving through
// File > Save and opening again, and the Limiter page's information dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "pages/channel_setup_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"

namespace norvia::test {

inline const char* const kInfoTitle = "Norvia Preset Editor Info";

inline std::vector<Gtk::Window*> info_dialogs() { return find_toplevels(kInfoTitle); }

inline void close_info_dialogs() {
  for (Gtk::Window* window : info_dialogs())
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window)) dialog->response(GTK_RESPONSE_OK);
  pump();
}

// The record of the model's default preset, as a new preset starts.
inline preset_record default_record(int type) {
  return type == kQSB61 ? preset_defqsb61 : preset_def;
}

class PageTest : public EditorTest {
 protected:
  void TearDown() override {
    close_info_dialogs();
    EditorTest::TearDown();
  }

  // Writes `record` as a preset file of the model and opens it through
  // File > Open, so that the preset has a file of its own.
  void open_file(int type, const preset_record& record, const std::string& name = "Page.nvp") {
    file_ = path(name);
    ASSERT_EQ(xml_write(file_, record, type), kWriteOk);
    open_saved(type);
  }

  void open_file(int type, const std::function<void(preset_record&)>& change = {}) {
    preset_record record = default_record(type);
    if (change) change(record);
    open_file(type, record);
  }

  // File > Save, close the editor, File > Open of the same file.
  void save_and_reopen(int type) {
    ASSERT_NE(editor_window(), nullptr);
    ASSERT_TRUE(main_window().is_enabled(main_command::save)) << "nothing to save";
    {
      dialog_script none({});
      main_window().item(main_command::save).activate();
      pump();
    }
    ASSERT_FALSE(main_window().is_enabled(main_command::save)) << "the save failed";
    close_editor();
    ASSERT_EQ(editor_window(), nullptr);
    open_saved(type);
  }

  // The file as the reader sees it.
  preset_record read_back() {
    preset_record record{};
    EXPECT_EQ(xml_read(file_, &record, kReadPreset), kReadOk);
    return record;
  }

 public:
  // Shows page `id`, so that its widgets are mapped as a user sees them.
  static void show_page(int id) {
    editor_window()->notebook->set_current_page(page_index(editor_window()->type(), id));
    pump();
  }

  static EditorWindow& editor() { return *editor_window(); }
  static LimiterPage& limiter() { return editor_window()->page<LimiterPage>(); }
  static DelayPage& delay() { return editor_window()->page<DelayPage>(); }
  static ChannelSetupPage& setup() { return editor_window()->page<ChannelSetupPage>(); }

  // The lock bit a widget is registered with; -1 when it is not registered.
  static int registered_lock(Gtk::Widget* widget) {
    for (const locked_widget& entry : editor_window()->locks().widgets())
      if (entry.widget == widget) return entry.lock;
    return -1;
  }

 protected:
  std::string file_;

 private:
  void open_saved(int type) {
    dialog_script script({open_path(file_)});
    main_window().item(main_command::open).activate();
    pump();
    ASSERT_TRUE(script.finished());
    ASSERT_NE(editor_window(), nullptr) << "no editor for " << file_;
    ASSERT_EQ(editor_window()->type(), type);
    ASSERT_FALSE(document().is_new);
    ASSERT_FALSE(main_window().is_enabled(main_command::save));
  }
};

}  // namespace norvia::test
