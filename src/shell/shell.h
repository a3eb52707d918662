// The application shell, the top floor: the main window with its menus and
// toolbar. It follows the editor (opened, closed, unsaved state) through the
// editor's signals; nothing below it reaches into these widgets.
#pragma once

#include <gtkmm.h>

#include "drawing/icon.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

// ---- Main window globals ----------------------------------------------------
extern Gtk::Box* box_main;
extern Gtk::MenuBar* widget_menubar;
extern Gtk::MenuBar* menubar_main;  // the same menu bar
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
// Edit menu: Undo, Redo (the edit model's history).
extern Gtk::MenuItem* bearbeiten;
extern Gtk::MenuItem* rueckgaengig;
extern Gtk::MenuItem* wiederholen;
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

}  // namespace norvia
