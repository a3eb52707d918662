// The application library: the "Norvia - Preset Library" window, which offers
// ready-made presets for typical applications of the RK856 and the RK614 and
// loads the chosen one into the editor.
//
// Its selection lives in the library record `library` (files/library.h): the chosen
// application, and per application its chosen preset and the page shown, so
// coming back to an application shows what was chosen there. Presets loaded
// from any application but "VERS" are factory presets; "VERS" lets the user
// choose. The routes can be converted for the Dante option card on the way.
#pragma once

#include <gtkmm.h>
#include <sigc++/sigc++.h>

#include <array>
#include <memory>

#include "files/library.h"
#include "libraries/description_picture.h"

namespace norvia {

constexpr int kLibraryPageSize = 10;  // presets on one page
constexpr int kLibraryPages = 3;

class PresetLibraryWindow {
 public:
  explicit PresetLibraryWindow(int type);
  ~PresetLibraryWindow();
  PresetLibraryWindow(const PresetLibraryWindow&) = delete;
  PresetLibraryWindow& operator=(const PresetLibraryWindow&) = delete;

  // ---- handlers (also what a test drives) ----
  void library_select_app(int app);
  void library_select_app_preset(int index);
  void library_page_set_nav();
  void library_app_page_prev();
  void library_app_page_next();
  void library_apps_load_description();
  bool library_apps_draw_svg(const Cairo::RefPtr<Cairo::Context>& cr);
  void library_apps_load_preset();
  // "Create as Factory Preset" and its separator: shown for "VERS", ticked
  // and hidden for every other application.
  void show_factory_choice();

  // Destroys the window (the page boxes stay until this object goes).
  void release_window();

  int type() const { return type_; }
  bool loaded() const { return loaded_; }
  const DescriptionPicture& picture() const { return picture_; }
  // The applications and their presets as the index files list them, with
  // the selection made in this window.
  const library_record& library_index() const { return library; }

  // ---- widgets (named as the rest of the program knows them) ----
  Gtk::Window* window = nullptr;
  Gtk::Box* vbox_library = nullptr;
  std::array<Gtk::RadioButton*, kLibraryApps> radio_button_app{};
  std::array<Gtk::EventBox*, kLibraryApps> radio_button_evbox{};
  std::array<Gtk::RadioButton*, kLibraryApps * kLibraryAppPresets> radio_button_preset{};
  std::array<Gtk::EventBox*, kLibraryApps * kLibraryAppPresets> radio_button_evbox_preset{};
  std::array<Gtk::Box*, kLibraryApps * kLibraryAppPresets> radio_button_hbox_preset{};
  // Three page boxes per application (3 * app + page); owned here, so a page
  // taken out of the window survives until it is shown again.
  std::array<std::unique_ptr<Gtk::Box>, kLibraryApps * kLibraryPages> preset_box{};
  Gtk::Box* vbox_apps31 = nullptr;
  Gtk::Box* hbox_nav = nullptr;
  Gtk::Button* button_prev = nullptr;
  Gtk::Button* button_next = nullptr;
  Gtk::DrawingArea* drawing_area_apps = nullptr;
  Gtk::CheckButton* check_convert = nullptr;
  Gtk::CheckButton* check_create_factory = nullptr;
  Gtk::Separator* vseparator5 = nullptr;
  Gtk::Button* button_apps_load = nullptr;
  Gtk::Label* label_error = nullptr;  // "Library Error" when the index files cannot be read

 private:
  void build();
  void library_apps_add(Gtk::Box& list);
  void library_apps_create_preset_list(int app);
  Gtk::Box* shown_page() const;
  // Shows the next (+1) or previous (-1) page of the chosen application.
  void turn_page(int step);
  void show_page(int app);

  int type_;
  bool loaded_ = false;
  library_record library{};
  DescriptionPicture picture_;
};

// The open library window, or null; owned here from preset_library until it
// is closed or loads its preset.
PresetLibraryWindow* library_window();

// Menu and toolbar handler: opens the library for `type` (4 RK856, anything
// else RK614). While a library window is open it is only brought forward.
void preset_library(int type);

// Fills the document's record with the default record with no locks.
void library_apps_reset();

// Closes the open library window as the window manager's close does.
void library_window_close();

// What the library tells the floors above (the shell's menus and toolbar):
// the window was opened; the user closed it without loading a preset. After
// a load the editor's own "opened" takes over.
sigc::signal<void()>& library_window_opened();
sigc::signal<void()>& library_window_closed();

}  // namespace norvia
