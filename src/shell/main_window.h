// The application shell, the top floor: the main window with its menus,
// toolbar, start picture and status bar, and the start-up that builds it.
// The main window follows the editor (opened, closed, unsaved state, history)
// and the wizard and library windows through their signals; nothing below it
// reaches into its widgets.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "drawing/icon.h"
#include "shell/help_window.h"
#include "shell/update.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

// What the main window's menus and toolbar offer. A command with a tool
// button (the model shortcuts) is greyed in both places at once.
enum class main_command : int {
  new_preset,     // File > Generate new preset... (the model submenu)
  open,           // File > Open
  open_recent,    // File > Open Recent
  save,           // File > Save
  save_as,        // File > Save As
  close_preset,   // File > Close Preset
  quit,           // File > Quit
  undo,           // Edit > Undo
  redo,           // Edit > Redo
  check_preset,   // Edit > Check Preset...
  new_rk856,      // New > RK856 Preset-Editor, tool button RK856
  new_rk614,      // New > RK614 Preset-Editor, tool button RK614
  new_qsb61,      // New > QSB61 Preset-Editor, tool button QSB61
  library_rk856,  // New > RK856 Library, tool button RK856 Library
  library_rk614,  // New > RK614 Library, tool button RK614 Library
  check_updates,  // Other > Check for Updates...
  help,           // Other > Help
};
constexpr int kMainCommands = static_cast<int>(main_command::help) + 1;

class MainWindow : public Gtk::Window {
 public:
  // Builds the window in the current txt_language, greyed for no editor.
  MainWindow();
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The one switch for what a command offers: its menu item and, where it
  // has one, its tool button.
  void set_enabled(main_command command, bool enabled);
  bool is_enabled(main_command command) const;

  // The widgets, for the tests that drive them as a user does.
  Gtk::MenuItem& item(main_command command) const;
  // The command's tool button; null for a command without one.
  Gtk::ToolButton* tool_button(main_command command) const;
  Gtk::Box& content() { return content_; }
  Gtk::MenuBar& menu_bar() { return menu_bar_; }
  Gtk::MenuItem& file_menu() { return file_menu_; }
  Gtk::MenuItem& edit_menu() { return edit_menu_; }
  Gtk::MenuItem& other_menu() { return other_menu_; }
  Gtk::Menu& new_preset_menu() { return new_preset_menu_; }
  Gtk::SeparatorMenuItem& quit_separator() { return quit_separator_; }
  Gtk::Box& toolbar_row() { return toolbar_row_; }
  Gtk::Toolbar& toolbar() { return toolbar_; }
  Gtk::Separator& toolbar_separator() { return toolbar_separator_; }
  Gtk::Image& start_picture() { return start_picture_; }
  Gtk::Statusbar& status_bar() { return status_bar_; }
  Glib::RefPtr<Gtk::AccelGroup> shortcuts() const { return shortcuts_; }
  Glib::RefPtr<Gtk::WindowGroup> window_group() const { return window_group_; }

  // Help > Help: a new help window over this one (an open one is replaced).
  void show_help();
  // The open help window; null when there is none.
  HelpWindow* help_window() { return help_window_.get(); }

  // Fills File > Open Recent from the desktop's recent-files list; the File
  // menu does it each time it opens.
  void refresh_recent_menu();

 private:
  void build_menus();
  void build_toolbar();
  Gtk::ToolButton* add_tool_button(const char* icon_name, const Glib::ustring& label);
  void follow_other_windows();
  // The greying rules: a window that makes a preset (editor, library,
  // wizard) is open; an editor is open; unsaved changes; the edit history.
  void show_preset_window_open(bool open);
  void show_editor_open(bool open);
  void show_unsaved();
  void show_history();
  void on_editor_opened(int type, int open_mode);
  void on_editor_closed();
  void close_help_window();
  // What the first picture does not need, done once the window is painted.
  void when_first_painted();

  sigc::connection first_paint_;
  sigc::connection after_first_paint_;

  Glib::RefPtr<Gtk::WindowGroup> window_group_;
  Glib::RefPtr<Gtk::AccelGroup> shortcuts_;

  Gtk::Box content_;
  Gtk::MenuBar menu_bar_;
  // The menu-bar titles and their menus.
  Gtk::MenuItem file_menu_;
  Gtk::MenuItem edit_menu_;
  Gtk::MenuItem other_menu_;
  Gtk::Menu file_menu_items_;
  Gtk::Menu edit_menu_items_;
  Gtk::Menu other_menu_items_;
  Gtk::Menu new_preset_menu_;
  Gtk::Menu recent_menu_;
  Gtk::SeparatorMenuItem quit_separator_;
  // The items belong to their menus (those with a stock image are made by
  // GTK's stock constructors); these point at them.
  Gtk::MenuItem* new_preset_item_ = nullptr;
  Gtk::MenuItem* open_item_ = nullptr;
  Gtk::MenuItem* open_recent_item_ = nullptr;
  Gtk::MenuItem* save_item_ = nullptr;
  Gtk::MenuItem* save_as_item_ = nullptr;
  Gtk::MenuItem* close_preset_item_ = nullptr;
  Gtk::MenuItem* quit_item_ = nullptr;
  Gtk::MenuItem* undo_item_ = nullptr;
  Gtk::MenuItem* redo_item_ = nullptr;
  Gtk::MenuItem* check_preset_item_ = nullptr;
  Gtk::MenuItem* new_rk856_item_ = nullptr;
  Gtk::MenuItem* new_rk614_item_ = nullptr;
  Gtk::MenuItem* new_qsb61_item_ = nullptr;
  Gtk::MenuItem* library_rk856_item_ = nullptr;
  Gtk::MenuItem* library_rk614_item_ = nullptr;
  Gtk::MenuItem* check_updates_item_ = nullptr;
  Gtk::MenuItem* help_item_ = nullptr;

  Gtk::Box toolbar_row_;
  Gtk::Toolbar toolbar_;
  Gtk::ToolButton* new_rk856_button_ = nullptr;
  Gtk::ToolButton* library_rk856_button_ = nullptr;
  Gtk::ToolButton* new_rk614_button_ = nullptr;
  Gtk::ToolButton* library_rk614_button_ = nullptr;
  Gtk::ToolButton* new_qsb61_button_ = nullptr;
  Gtk::Separator toolbar_separator_;
  Gtk::Image start_picture_;
  Gtk::Statusbar status_bar_;

  std::unique_ptr<HelpWindow> help_window_;
  // Other > Check for Updates...: the dialog and its check go with the window.
  update_dialog updates_;
};

// The start after GTK's initialisation: language, style sheet, main window
// (what the first picture needs; the rest follows once it is painted). `main` calls it; tests call it to get a main window.
void build_application();
// The main window alone, in the current txt_language. Called again, it
// replaces the main window (tests build it in both languages).
void build_main_window();
// Frees the main window (and the help window it owns) now, for a program
// that ends gtkmm itself before its static objects go (a Gtk::Main object
// in main): a window freed after that finds no C++ wrappers to tear down.
void release_main_window();
// The one main window; build_application() or build_main_window() made it.
MainWindow& main_window();

}  // namespace norvia
