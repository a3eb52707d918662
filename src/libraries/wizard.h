// The Fast Configuration wizard: the window New opens, which builds a new
// preset in five steps (input type, a basis routing setup from the model's
// library, optional per-channel imports, the name, Create) while a diagram
// shows what is being built.
//
// The wizard works on the global `preset` directly: a chosen basis setup is
// read into it at once, the input type "Dante Option" converts its routes
// (reversibly, keeping the routes it replaced), and Create lays the channel
// imports over it and opens the editor. Skip opens the editor on the model's default;
// closing the window goes back to the main window.
#pragma once

#include <gtkmm.h>
#include <sigc++/sigc++.h>

#include <array>
#include <memory>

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
  void stupid_select_input_mode();
  // Loads basis setup `index` into the preset (its radio button's "clicked").
  void stupid_select_basic(int index);
  void basis_page_set_nav();
  void basis_page_prev();
  void basis_page_next();
  void library_speakers_load_preset();  // "5. Create Preset"
  void stupid_wizard_skip();            // "Skip"
  // The outcome of reading an outside file for import slot n (channel n - 1).
  void library_speakers_basis_call(int ok, int file_type, int n);
  // Queues a redraw of the diagram.
  void library_speakers_changed();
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

  // ---- widgets (named as the rest of the program knows them) ----
  Gtk::Window* window_stupid = nullptr;
  Gtk::ComboBoxText* combobox_stupid_in = nullptr;
  Gtk::EventBox* evbox_stupid2 = nullptr;
  std::array<Gtk::RadioButton*, kBasisShown> radio_button_basis_stupid{};
  std::array<Gtk::EventBox*, kBasisShown> evbox_basis_stupid{};
  // Owned here, so a page taken out of the window survives until shown again.
  std::array<std::unique_ptr<Gtk::Box>, kBasisPages> basis_box{};
  Gtk::Box* vbox_stupid23 = nullptr;
  Gtk::Box* hbox_basis_nav = nullptr;  // the paging row (null with 5 setups or fewer)
  Gtk::Button* button_stupid_prev = nullptr;
  Gtk::Button* button_stupid_next = nullptr;
  Gtk::Button* button_stupid_skip = nullptr;
  Gtk::Entry* entry_speakers_pname = nullptr;
  Gtk::Button* button_speakers = nullptr;
  Gtk::DrawingArea* drawing_area_speakers = nullptr;
  Gtk::Label* label_error = nullptr;  // "Library Error" when the index files cannot be read

 private:
  void build();
  bool read_library();
  void stupid_add_basic(Gtk::Box& container);
  void turn_page(int step);
  int setups_shown() const;
  void change_entry();
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr);

  int type_;
  saved_routes saved_routes_;  // the routes before the Dante conversion
  bool loaded_ = false;
  int selected_ = -1;
  std::array<std::unique_ptr<ChannelImportFrame>, kChannels> frames_{};
  sigc::connection name_changed_;
  sigc::connection import_read_;
};

// The open wizard, or null.
extern FastConfigWindow* window_stupid;

// New's second half: builds and shows the wizard for `type` (2, 3 or 4) over
// the default record New has put into `preset`. An open wizard is replaced.
void library_speakers(int type);

// Closes the open wizard as the window manager's close does: back to the
// main window, no editor; the preset keeps what the wizard had loaded.
void stupid_wizard_close();

// The "Library Error!" dialog (a basis setup or speaker file that cannot be
// read), not modal.
void library_error();
// The same with what failed on a line of its own ("PATH: invalid (code 32):
// file cannot be opened: No such file or directory").
void library_error(const std::string& what);

// What the wizard tells the shell: it was opened; the user closed it
// without creating a preset. Create and Skip hand over to the editor, whose
// own "opened" takes over.
sigc::signal<void()>& wizard_opened();
sigc::signal<void()>& wizard_closed();

}  // namespace norvia
