// Shared pieces of the editor and file command tests: a fixture that leaves
// no editor, dialog or temporary file behind, and a dialog script that
// answers the modal dialogs the way a person does.
#pragma once

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "editor/file_dialogs.h"
#include "files/xml_write.h"
#include "harness.h"
#include "libraries/wizard.h"
#include "model/preset.h"
#include "shell/main_window.h"
#include "ui/edits.h"

namespace norvia::test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : Glib::Dir(folder)) names.push_back(name);
  return names;
}

inline bool file_exists(const std::string& path) {
  return Glib::file_test(path, Glib::FILE_TEST_EXISTS);
}

// Waits (running the main loop) until `done` holds; false after 5 s.
inline bool wait_for(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Gives a response the way a real modal run sees it: a file chooser may hold
// an accept back for its own checks (which finish in the main loop) and
// answer again later; the run ends with the first response that gets
// through every handler.
inline int respond_like_modal_run(Gtk::Dialog& dialog, int response) {
  bool through = false;
  int last = GTK_RESPONSE_NONE;
  sigc::connection watch = dialog.signal_response().connect(
      [&](int id) {
        through = true;
        last = id;
      },
      true);
  dialog.show();  // a modal run shows the dialog first
  dialog.response(response);
  const bool ended = wait_for([&] { return through; });
  watch.disconnect();
  EXPECT_TRUE(ended) << "dialog \"" << dialog.get_title() << "\" never ended";
  return last;
}

// A dialog script: each step expects a title and answers the dialog.
struct dialog_step {
  std::string title;
  std::function<int(Gtk::Dialog&)> answer;
};

class dialog_script {
 public:
  explicit dialog_script(std::vector<dialog_step> steps) : steps_(steps.begin(), steps.end()) {
    set_dialog_runner([this](Gtk::Dialog& dialog) { return run(dialog); });
  }
  ~dialog_script() { set_dialog_runner({}); }
  dialog_script(const dialog_script&) = delete;
  dialog_script& operator=(const dialog_script&) = delete;

  bool finished() const { return steps_.empty(); }
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  int run(Gtk::Dialog& dialog) {
    const std::string title = dialog.get_title();
    seen_.push_back(title);
    if (steps_.empty()) {
      ADD_FAILURE() << "unexpected dialog \"" << title << "\"";
      dialog.response(GTK_RESPONSE_CANCEL);
      return GTK_RESPONSE_CANCEL;
    }
    dialog_step step = steps_.front();
    steps_.pop_front();
    EXPECT_EQ(step.title, title) << "dialogs came in another order";
    return step.answer(dialog);
  }

  std::deque<dialog_step> steps_;
  std::vector<std::string> seen_;
};

// ---- steps ------------------------------------------------------------------------

inline dialog_step press(const std::string& title, int response) {
  return {title, [response](Gtk::Dialog& dialog) { return respond_like_modal_run(dialog, response); }};
}

// The save chooser: types `name` into the folder `folder`, then presses Save.
// `proposed` (when given) is the name the chooser must have offered.
inline dialog_step save_as(const std::string& folder, const std::string& name,
                           std::string* proposed = nullptr) {
  return {"Save File", [folder, name, proposed](Gtk::Dialog& dialog) {
            auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
            if (proposed != nullptr) *proposed = chooser.get_current_name();
            chooser.show();
            chooser.set_current_folder(folder);
            chooser.set_current_name(name);
            const std::string path = Glib::build_filename(folder, name);
            EXPECT_TRUE(wait_for([&] { return chooser.get_filename() == path; }))
                << "the chooser did not take " << path;
            return respond_like_modal_run(dialog, GTK_RESPONSE_ACCEPT);
          }};
}

// The open chooser: selects `path`; with `remove_first` the file disappears
// between the choice and the reading.
inline dialog_step open_path(const std::string& path, bool remove_first = false) {
  return {"Open File", [path, remove_first](Gtk::Dialog& dialog) {
            auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
            chooser.set_filename(path);
            EXPECT_TRUE(wait_for([&] { return chooser.get_filename() == path; }))
                << "the chooser did not select " << path;
            if (remove_first) g_remove(path.c_str());
            return respond_like_modal_run(dialog, GTK_RESPONSE_ACCEPT);
          }};
}

// Points the QSB61 slot dialog at `folder` and slot `slot` (0..3).
inline void choose_slot(const std::string& folder, int slot) {
  ASSERT_NE(open_slot_dialog(), nullptr);
  open_slot_dialog()->folder_chooser->set_current_folder(folder);
  ASSERT_TRUE(wait_for([&] { return open_slot_dialog()->folder_chooser->get_current_folder() == folder; }));
  open_slot_dialog()->slot_combo->set_active(slot);
}

// Save As of a QSB61 preset into slot `slot` (0..3) of `folder`, answering
// the slot dialog as a person does.
inline void save_as_slot(const std::string& folder, int slot) {
  main_window().item(main_command::save_as).activate();
  pump();
  ASSERT_NE(open_slot_dialog(), nullptr);
  choose_slot(folder, slot);
  open_slot_dialog()->response(GTK_RESPONSE_ACCEPT);
  pump();
}

// The slot dialog, run by a close that waits for it: choose and press Save.
inline dialog_step save_slot(const std::string& folder, int slot) {
  return {"Save Preset...", [folder, slot](Gtk::Dialog& dialog) {
            choose_slot(folder, slot);
            dialog.response(GTK_RESPONSE_ACCEPT);
            return GTK_RESPONSE_ACCEPT;
          }};
}

// ---- finding widgets -----------------------------------------------------------------

inline void collect(Gtk::Widget* widget, std::vector<Gtk::Widget*>& out) {
  out.push_back(widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(widget))
    for (Gtk::Widget* child : container->get_children()) collect(child, out);
}

template <typename T>
std::vector<T*> find_all(Gtk::Widget* root) {
  std::vector<Gtk::Widget*> all;
  collect(root, all);
  std::vector<T*> found;
  for (Gtk::Widget* widget : all)
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  return found;
}

inline Gtk::Label* find_label(Gtk::Widget* root, const Glib::ustring& text) {
  for (Gtk::Label* label : find_all<Gtk::Label>(root))
    if (label->get_text() == text) return label;
  return nullptr;
}

// The texts of all labels of a window, one line, for failure messages and
// for looking for a text without caring about the exact label.
inline std::string all_label_text(Gtk::Widget* root) {
  std::string text;
  for (Gtk::Label* label : find_all<Gtk::Label>(root)) text += std::string(label->get_text()) + "|";
  return text;
}

// The non-modal "Error!" dialogs now open.
inline std::vector<Gtk::Window*> error_dialogs() { return find_toplevels("Error!"); }

inline void close_error_dialogs() {
  for (Gtk::Window* window : error_dialogs())
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window)) dialog->response(GTK_RESPONSE_OK);
  pump();
}

// Clicks an "Export Response..." button and answers the real Save File
// chooser from inside its own modal loop, as a user would: the folder
// chosen, `name` typed, Save pressed. Returns the chooser's title ("" when
// none ran).
inline std::string export_through_chooser(Gtk::Button& button, const std::string& folder, const std::string& name) {
  std::string title;
  set_dialog_runner([&](Gtk::Dialog& dialog) {
    title = dialog.get_title();
    Glib::signal_idle().connect_once([&dialog, folder, name] {
      auto* chooser = GTK_FILE_CHOOSER(dialog.gobj());
      gtk_file_chooser_set_current_folder(chooser, folder.c_str());
      gtk_file_chooser_set_current_name(chooser, name.c_str());
      pump();
      dialog.get_widget_for_response(Gtk::RESPONSE_ACCEPT)->activate();
    });
    return dialog.run();
  });
  button.clicked();
  pump();
  set_dialog_runner({});
  return title;
}

// ---- fixture ------------------------------------------------------------------------

class EditorTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    set_language(0);
    close_editor();
    char* made = g_dir_make_tmp("norvia-editor-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    folder_ = made;
    g_free(made);
  }

  void TearDown() override {
    set_dialog_runner({});
    if (open_slot_dialog() != nullptr) on_slot_dialog_response(GTK_RESPONSE_CANCEL);
    close_wizard();
    close_editor();
    // The next test starts a preset of its own, as after a fresh start.
    document() = preset_document{};
    close_error_dialogs();
    for (const std::string& name : Glib::Dir(folder_))
      g_remove(Glib::build_filename(folder_, name).c_str());
    g_rmdir(folder_.c_str());
    write_hook = &std::fwrite;
    set_language(0);
    test::forget_quit();
    MainWindowTest::TearDown();
  }

  // Closes any editor without a question and without writing.
  static void close_editor() {
    if (editor_window() != nullptr || main_window().is_enabled(main_command::save_as)) {
      document().is_new = false;
      edits().mark_saved();
      close_func(3);
    }
    pump();
  }

  // A change of the user's: one byte of the record differs, as an edit
  // handler leaves it.
  static void change_preset() {
    document().record().channel[0].delay = static_cast<std::uint16_t>(document().record().channel[0].delay + 1);
    mark_preset_changed();
  }

  // A new default preset of the model in the editor, as File > New and the
  // wizard's Skip give it.
  static void open_new(int type) {
    new_preset_command(type);
    pump();
    ASSERT_NE(wizard_window(), nullptr) << "New opens the Fast Configuration wizard";
    wizard_window()->skip_button->clicked();
    pump();
  }

  // The record with a 12-character name, so that it reads back byte for
  // byte (the reader pads names with blanks).
  static void name_preset(const char* twelve) {
    std::snprintf(document().record().name, kPresetNameSize, "%s", twelve);
  }

  std::string path(const std::string& name) const { return Glib::build_filename(folder_, name); }

  std::string folder_;
};

}  // namespace norvia::test
