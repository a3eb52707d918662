// The application shell: the main window with its menus and toolbar, the
// language fixed at start, window creation by kind, and the one seam through
// which every modal dialog is run (so tests can answer dialogs).
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace norvia {

// ---- Language ---------------------------------------------------------------
// 1 German, 0 English; fixed at start from pango's default language.
extern int txt_language;
extern int user_mode_set;
// The language rule: German exactly when the first two characters are "de".
int language_from_tag(const std::string& pango_language);
// Picks the text for the current language.
inline const char* tr(const char* english, const char* german) {
  return txt_language == 1 ? german : english;
}

// ---- Main window globals ----------------------------------------------------
extern Glib::RefPtr<Gtk::WindowGroup> win_group;
extern Gtk::Window* window_main;
extern Gtk::Box* box_main;
extern Gtk::MenuBar* widget_menubar;
extern Gtk::MenuBar* menubar_main;  // the same menu bar
extern Glib::RefPtr<Gtk::AccelGroup> accel_group;
// The menu-bar titles "File" and "Other".
extern Gtk::MenuItem* datei;
extern Gtk::MenuItem* help;
// File menu: New, Open, Save, Save As, Close Preset, separator, Quit.
extern Gtk::MenuItem* neu;
extern Gtk::MenuItem* oeffnen;
extern Gtk::MenuItem* speichern;
extern Gtk::MenuItem* speichern_u;
extern Gtk::MenuItem* schliessen;
extern Gtk::SeparatorMenuItem* menu_seperator;
extern Gtk::MenuItem* beenden;
extern Gtk::Menu* sub_menu;
extern Gtk::MenuItem* rk856;
extern Gtk::MenuItem* rk614;
extern Gtk::MenuItem* qsb61;
extern Gtk::MenuItem* lib_menu_rk856;
extern Gtk::MenuItem* lib_menu_rk614;
extern Gtk::MenuItem* info;
extern Gtk::MenuItem* pe_help;
extern Gtk::Box* hbox_toolbar;
extern Gtk::Toolbar* toolbar1;
extern Gtk::ToolButton* toolbutton_rk856;
extern Gtk::ToolButton* toolbutton_lib1;
extern Gtk::ToolButton* toolbutton_rk614;
extern Gtk::ToolButton* toolbutton_lib2;
extern Gtk::ToolButton* toolbutton_qsb61;
extern Gtk::Separator* separator1;
extern Gtk::Image* banner;
extern Gtk::Statusbar* statusbar_main;

// Start-up steps 3 to 11: language, style sheet, surfaces, grid, main window.
// `main` calls it after Gtk initialisation; tests call it to get a main window.
void build_application();
// Steps 6 to 11 alone: the main window in the current txt_language. Called
// again, it replaces the main window (tests build it in both languages).
void build_main_window();
// Creates the menu bar (packed into box_main) and the toolbar row.
Gtk::MenuBar* create_menubar();
void Create_Menushortcuts();

// Kinds of top-level window; they select the close handling.
enum window_kind : int {
  kWindowMain = 0,
  kWindowMainAlt = 1,
  kWindowEditor = 2,
  kWindowLibrary = 3,
  kWindowWizard = 4,
  kWindowHelp = 5,
};
// A resizable top-level window with border width 1 and the close handling of
// its kind. The window is owned by the caller (delete it, or let the close
// handling destroy it).
Gtk::Window* make_window(int width, int height, const Glib::ustring& title, int kind);

// The program's 80 x 80 window icon.
Glib::RefPtr<Gdk::Pixbuf> window_icon();

// ---- Dialog seam ------------------------------------------------------------
// Every modal dialog of the program is run through run_dialog. A test installs
// a runner that answers the dialog (it may set a file chooser's name and emit
// a response) and returns the response id; an empty runner restores the real
// modal run.
using dialog_runner = std::function<int(Gtk::Dialog&)>;
int run_dialog(Gtk::Dialog& dialog);
void set_dialog_runner(dialog_runner runner);

// Ends the GTK main loop (Quit, the main window's close button). Outside a
// running loop (tests) it only sets quit_requested.
void quit_main_loop();
extern bool quit_requested;

// Latin-1 texts (German umlauts) to UTF-8 for GTK.
Glib::ustring latin1_to_utf8(const char* latin1);

}  // namespace norvia
