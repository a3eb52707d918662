// The Fast Configuration window: the wizard New opens, which builds a new
// preset in five steps (input type, a basis routing setup from the model's
// library, optional per-channel imports, the name, Create) while a diagram
// shows what is being built.
//
// The wizard works on the document's record directly: a chosen basis setup is
// read into it at once, the input type "Dante Option" converts its routes
// (reversibly, keeping the routes it replaced), and Create lays the channel
// imports over it and opens the editor. Skip opens the editor on the model's default;
// closing the window goes back to the main window.
#pragma once

#include <gtkmm.h>
#include <sigc++/sigc++.h>

#include <array>
#include <memory>

#include "files/library.h"
#include "libraries/channel_import.h"
#include "model/preset.h"
#include "model/routing.h"
#include "views/wizard_diagram.h"

namespace norvia {

constexpr int kBasisPageSize = 5;  // setups on one page
constexpr int kBasisPages = 3;
constexpr int kBasisShown = kBasisPageSize * kBasisPages;  // further setups are not offered

class FastConfigWindow {
 public:
  explicit FastConfigWindow(int type);
  ~FastConfigWindow();
  FastConfigWindow(const FastConfigWindow&) = delete;
  FastConfigWindow& operator=(const FastConfigWindow&) = delete;

  // ---- handlers (also what a test drives) ----
  void select_input_type();
  // Loads basis setup `index` into the preset (its radio button's "clicked").
  void select_setup(int index);
  void update_page_buttons();
  void previous_page();
  void next_page();
  void create_preset();  // "5. Create Preset"
  void skip();            // "Skip"
  // The outcome of reading an outside file for import slot n (channel n - 1).
  void on_import_file_read(int ok, int file_type, int n);
  // Queues a redraw of the diagram.
  void redraw_diagram();
  // What the diagram is drawn from, gathered from the widgets.
  wizard_diagram_state diagram_state() const;

  // Destroys the window (the page boxes stay until this object goes).
  void release_window();

  int type() const { return type_; }
  // The library's index files were read (now or earlier in this run).
  bool loaded() const { return loaded_; }
  int input_type() const;
  int page() const;
  // The basis setup chosen last (its row shows the input type), or -1.
  int selected_setup() const { return selected_; }
  // The import frame of channel ch, or null (a channel without one).
  ChannelImportFrame* frame(int ch) const;

  // ---- widgets ----
  Gtk::Window* window = nullptr;
  Gtk::ComboBoxText* input_type_combo = nullptr;
  Gtk::EventBox* input_type_box = nullptr;
  std::array<Gtk::RadioButton*, kBasisShown> setup_buttons{};
  std::array<Gtk::EventBox*, kBasisShown> setup_rows{};
  // Owned here, so a page taken out of the window survives until shown again.
  std::array<std::unique_ptr<Gtk::Box>, kBasisPages> setup_pages{};
  Gtk::Box* setup_page_holder = nullptr;
  Gtk::Box* page_buttons_row = nullptr;  // the paging row (null with 5 setups or fewer)
  Gtk::Button* previous_button = nullptr;
  Gtk::Button* next_button = nullptr;
  Gtk::Button* skip_button = nullptr;
  Gtk::Entry* name_entry = nullptr;
  Gtk::Button* create_button = nullptr;
  Gtk::DrawingArea* diagram_area = nullptr;
  Gtk::Label* label_error = nullptr;  // "Library Error" when the index files cannot be read

 private:
  void build();
  bool read_library();
  void add_setup_pages(Gtk::Box& container);
  void turn_page(int step);
  int setups_shown() const;
  void change_entry();
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr);
  // The record the wizard builds: the document's.
  static preset_record& record();

  int type_;
  // The index lists of the model's library: the speaker groups the import
  // frames offer and the basis setups; the frames read through it too.
  library_record library{};
  saved_routes saved_routes_;  // the routes before the Dante conversion
  bool loaded_ = false;
  int selected_ = -1;
  std::array<std::unique_ptr<ChannelImportFrame>, kChannels> frames_{};
  sigc::connection name_changed_;
  sigc::connection import_read_;
};

}  // namespace norvia
