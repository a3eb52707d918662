// Start-up and the main window: language, style sheet, the precomputed
// surfaces and grid, the menu bar, the toolbar of model shortcuts, the start
// picture and the status bar; and the close handling of the main and editor
// windows.
#include <pango/pango.h>

#include <initializer_list>

#include "drawing/draw.h"
#include "drawing/icon.h"
#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "filters/calc_filters.h"
#include "libraries/preset_library.h"
#include "libraries/wizard.h"
#include "model/preset.h"
#include "shell/help.h"
#include "shell/outside_files.h"
#include "shell/shell.h"
#include "shell/update.h"
#include "ui/check_marks.h"
#include "ui/edits.h"

namespace norvia {

Gtk::Box* box_main = nullptr;
Gtk::MenuBar* widget_menubar = nullptr;
Gtk::MenuBar* menubar_main = nullptr;
Gtk::MenuItem* datei = nullptr;
Gtk::MenuItem* help = nullptr;
Gtk::MenuItem* neu = nullptr;
Gtk::MenuItem* oeffnen = nullptr;
Gtk::MenuItem* speichern = nullptr;
Gtk::MenuItem* speichern_u = nullptr;
Gtk::MenuItem* schliessen = nullptr;
Gtk::SeparatorMenuItem* menu_seperator = nullptr;
Gtk::MenuItem* beenden = nullptr;
Gtk::Menu* sub_menu = nullptr;
Gtk::MenuItem* rk856 = nullptr;
Gtk::MenuItem* rk614 = nullptr;
Gtk::MenuItem* qsb61 = nullptr;
Gtk::MenuItem* lib_menu_rk856 = nullptr;
Gtk::MenuItem* lib_menu_rk614 = nullptr;
Gtk::MenuItem* bearbeiten = nullptr;
Gtk::MenuItem* rueckgaengig = nullptr;
Gtk::MenuItem* wiederholen = nullptr;
Gtk::MenuItem* info = nullptr;
Gtk::MenuItem* pe_help = nullptr;
Gtk::Box* hbox_toolbar = nullptr;
Gtk::Toolbar* toolbar1 = nullptr;
Gtk::ToolButton* toolbutton_rk856 = nullptr;
Gtk::ToolButton* toolbutton_lib1 = nullptr;
Gtk::ToolButton* toolbutton_rk614 = nullptr;
Gtk::ToolButton* toolbutton_lib2 = nullptr;
Gtk::ToolButton* toolbutton_qsb61 = nullptr;
Gtk::Separator* separator1 = nullptr;
Gtk::Image* banner = nullptr;
Gtk::Statusbar* statusbar_main = nullptr;

namespace {

constexpr int kCssPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1;  // 601
constexpr const char* kStyleSheet = "Debug/editor.css";
constexpr const char* kBannerGerman = "Debug/main_editor_DE.png";
constexpr const char* kBannerEnglish = "Debug/main_editor_EN.png";
constexpr const char* kMainTitle = "Norvia - Preset Editor V2";

// The stock items of the menus come from GTK's deprecated stock API, which
// is the only way to get the stock labels, icons and accelerators together.
// Its deprecation is GTK's, not ours: the warnings are silenced right here.
Gtk::MenuItem* stock_item(const char* stock_id, bool with_accelerator) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* item = gtk_image_menu_item_new_from_stock(
      stock_id, with_accelerator ? accel_group->gobj() : nullptr);
  // GTK 3 hides menu images by default; the program's menus show them.
  gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(item), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return Gtk::manage(Glib::wrap(GTK_MENU_ITEM(item)));
}

Gtk::MenuItem* stock_item(const char* stock_id, bool with_accelerator, const Glib::ustring& label) {
  Gtk::MenuItem* item = stock_item(stock_id, with_accelerator);
  item->set_label(label);
  return item;
}

// An item with its own label and a stock image at menu size.
Gtk::MenuItem* labelled_image_item(const Glib::ustring& label, const char* stock_id) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* item = gtk_image_menu_item_new_with_label(label.c_str());
  GtkWidget* image = gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_MENU);
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), image);
  gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(item), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return Gtk::manage(Glib::wrap(GTK_MENU_ITEM(item)));
}

Gtk::ToolButton* tool_button(const char* icon_name, const Glib::ustring& label) {
  auto* image = Gtk::manage(new Gtk::Image());
  image->set_from_icon_name(icon_name, Gtk::ICON_SIZE_SMALL_TOOLBAR);
  auto* button = Gtk::manage(new Gtk::ToolButton(*image, label));
  button->set_is_important(true);
  toolbar1->append(*button);
  return button;
}

void load_style_sheet() {
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_path(kStyleSheet);
  } catch (const Glib::Error&) {
    // Without the sheet the program keeps GTK's default look.
  }
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider, kCssPriority);
  use_prerendered_check_marks();
}

// New, Open and the toolbar rest while a window that makes a preset (the
// editor, the application library, the wizard) is open.
void show_preset_window_open(bool open) {
  if (toolbar1 == nullptr) return;
  if (open)
    toolbar1->hide();
  else
    toolbar1->show();
  neu->set_sensitive(!open);
  oeffnen->set_sensitive(!open);
  if (open_recent != nullptr) open_recent->set_sensitive(!open);
}

// The File items and the toolbar while an editor is open or not.
void show_editor_open(bool open) {
  if (toolbar1 == nullptr) return;
  show_preset_window_open(open);
  speichern_u->set_sensitive(open);
  schliessen->set_sensitive(open);
}

// Save needs unsaved changes and a file of the preset's own.
void show_unsaved() {
  if (speichern == nullptr) return;
  speichern->set_sensitive(editor_window() != nullptr && !document().is_new && edits().unsaved());
}

void show_history() {
  if (rueckgaengig == nullptr) return;
  rueckgaengig->set_sensitive(editor_window() != nullptr && edits().can_undo());
  wiederholen->set_sensitive(editor_window() != nullptr && edits().can_redo());
}

// The shell follows the editor, its edit model and the library window; it is
// never poked.
void follow_editor() {
  static sigc::connection connections[8];
  for (sigc::connection& c : connections) c.disconnect();
  connections[0] = editor_opened().connect([](int, int) {
    show_editor_open(true);
    show_unsaved();
    show_history();
  });
  connections[1] = editor_closed().connect([] {
    show_editor_open(false);
    show_unsaved();
    show_history();
  });
  connections[2] = edits().signal_unsaved_changed().connect([](bool) { show_unsaved(); });
  connections[3] = edits().signal_history_changed().connect([] { show_history(); });
  connections[4] = library_window_opened().connect([] { show_preset_window_open(true); });
  connections[5] = library_window_closed().connect([] { show_preset_window_open(false); });
  connections[6] = wizard_opened().connect([] { show_preset_window_open(true); });
  connections[7] = wizard_closed().connect([] { show_preset_window_open(false); });
}

}  // namespace

Gtk::MenuBar* create_menubar() {
  widget_menubar = Gtk::manage(new Gtk::MenuBar());
  menubar_main = widget_menubar;
  auto* menu_file = Gtk::manage(new Gtk::Menu());
  auto* menu_other = Gtk::manage(new Gtk::Menu());
  sub_menu = Gtk::manage(new Gtk::Menu());
  accel_group = Gtk::AccelGroup::create();
  window_main->add_accel_group(accel_group);

  datei = Gtk::manage(new Gtk::MenuItem(tr("File", "Datei")));
  datei->set_submenu(*menu_file);
  auto* menu_edit = Gtk::manage(new Gtk::Menu());
  bearbeiten = Gtk::manage(new Gtk::MenuItem(tr("Edit", "Bearbeiten")));
  bearbeiten->set_submenu(*menu_edit);
  help = Gtk::manage(new Gtk::MenuItem(tr("Other", "Sonstiges")));
  help->set_submenu(*menu_other);

  // ---- File ----
  neu = labelled_image_item(tr("Generate new preset...", "Neues Preset erzeugen..."), "gtk-new");
  neu->set_submenu(*sub_menu);
  oeffnen = stock_item("gtk-open", true);
  oeffnen->signal_activate().connect(sigc::bind(sigc::ptr_fun(&open_file), 0));
  speichern = stock_item("gtk-save", true);
  speichern->signal_activate().connect(sigc::bind(sigc::ptr_fun(&save_file), 0));
  speichern_u = stock_item("gtk-save-as", true);
  // GTK 3's stock table no longer carries the conventional Save As key.
  speichern_u->add_accelerator("activate", accel_group, GDK_KEY_s,
                               Gdk::SHIFT_MASK | Gdk::CONTROL_MASK, Gtk::ACCEL_VISIBLE);
  speichern_u->signal_activate().connect(sigc::bind(sigc::ptr_fun(&save_file), 1));
  schliessen = stock_item("gtk-close", true, tr("Close Preset", "Preset schliessen"));
  schliessen->signal_activate().connect(sigc::bind(sigc::ptr_fun(&close_schliessen), 3));
  menu_seperator = Gtk::manage(new Gtk::SeparatorMenuItem());
  beenden = stock_item("gtk-quit", true,
                       tr("Preset Editor & Wizard Quit", "Preset Editor & Wizard beenden"));
  beenden->signal_activate().connect(sigc::bind(sigc::ptr_fun(&close_schliessen), 0));

  // ---- Edit ----
  rueckgaengig = stock_item("gtk-undo", false, tr("Undo", "R\xfc" "ckg\xe4" "ngig"));
  rueckgaengig->add_accelerator("activate", accel_group, GDK_KEY_z, Gdk::CONTROL_MASK,
                                Gtk::ACCEL_VISIBLE);
  rueckgaengig->signal_activate().connect([] { edits().undo(); });
  wiederholen = stock_item("gtk-redo", false, tr("Redo", "Wiederholen"));
  wiederholen->add_accelerator("activate", accel_group, GDK_KEY_z,
                               Gdk::SHIFT_MASK | Gdk::CONTROL_MASK, Gtk::ACCEL_VISIBLE);
  wiederholen->add_accelerator("activate", accel_group, GDK_KEY_y, Gdk::CONTROL_MASK,
                               Gtk::AccelFlags(0));
  wiederholen->signal_activate().connect([] { edits().redo(); });
  menu_edit->append(*rueckgaengig);
  menu_edit->append(*wiederholen);

  // ---- File > New ----
  rk856 = stock_item("gtk-new", false, "RK856 Preset-Editor");
  rk856->signal_activate().connect(sigc::bind(sigc::ptr_fun(&neu_default), kRK856));
  rk614 = stock_item("gtk-new", false, "RK614 Preset-Editor");
  rk614->signal_activate().connect(sigc::bind(sigc::ptr_fun(&neu_default), kRK614));
  qsb61 = stock_item("gtk-new", false, "QSB61 Preset-Editor");
  qsb61->signal_activate().connect(sigc::bind(sigc::ptr_fun(&neu_default), kQSB61));
  // The application library connects these two ("activate" opens it for the model).
  lib_menu_rk856 = stock_item("gtk-convert", true, tr("RK856 Library", "RK856 Bibliothek"));
  lib_menu_rk614 = stock_item("gtk-convert", true, tr("RK614 Library", "RK614 Bibliothek"));
  lib_menu_rk856->signal_activate().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK856));
  lib_menu_rk614->signal_activate().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK614));

  // ---- Other ----
  info = Gtk::manage(new Gtk::MenuItem(tr("Check for Updates...", "Auf Updates pr\xfc" "fen...")));
  // The update dialog belongs to the item that opens it and goes with it.
  auto updates = std::make_shared<update_dialog>();
  info->signal_activate().connect([updates] { updates->open(); });
  pe_help = stock_item("gtk-help", false);
  pe_help->signal_activate().connect(sigc::ptr_fun(&show_help));

  sub_menu->append(*rk856);
  sub_menu->append(*rk614);
  sub_menu->append(*qsb61);
  sub_menu->append(*lib_menu_rk856);
  sub_menu->append(*lib_menu_rk614);
  for (Gtk::MenuItem* item : std::initializer_list<Gtk::MenuItem*>{
           neu, oeffnen, make_open_recent_item(), speichern, speichern_u, schliessen,
           menu_seperator, beenden})
    menu_file->append(*item);
  // The recent-files list changes outside the program too.
  menu_file->signal_show().connect(&refresh_open_recent);
  menu_other->append(*info);
  menu_other->append(*pe_help);
  widget_menubar->append(*datei);
  widget_menubar->append(*bearbeiten);
  widget_menubar->append(*help);

  // Nothing to save or close before an editor is open.
  speichern->set_sensitive(false);
  speichern_u->set_sensitive(false);
  schliessen->set_sensitive(false);
  rueckgaengig->set_sensitive(false);
  wiederholen->set_sensitive(false);

  box_main->pack_start(*widget_menubar, false, true, 0);
  return widget_menubar;
}

void Create_Menushortcuts() {
  hbox_toolbar = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  box_main->pack_start(*hbox_toolbar, false, false, 0);
  separator1 = Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL));
  box_main->pack_start(*separator1, false, false, 0);

  toolbar1 = Gtk::manage(new Gtk::Toolbar());
  toolbar1->set_toolbar_style(Gtk::TOOLBAR_BOTH_HORIZ);
  toolbar1->set_show_arrow(false);
  // The tool items take the toolbar's icon size over their own.
  toolbar1->set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
  hbox_toolbar->pack_start(*toolbar1, true, true, 0);

  toolbutton_rk856 = tool_button("document-new", "RK856");
  toolbutton_rk856->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&neu_default), kRK856));
  // The application library connects the two library buttons.
  toolbutton_lib1 = tool_button("gtk-convert", tr("RK856 Library", "RK856 Bibliothek"));
  toolbutton_lib1->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK856));
  toolbutton_rk614 = tool_button("document-new", "RK614");
  toolbutton_rk614->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&neu_default), kRK614));
  toolbutton_lib2 = tool_button("gtk-convert", tr("RK614 Library", "RK614 Bibliothek"));
  toolbutton_lib2->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK614));
  toolbutton_qsb61 = tool_button("document-new", "QSB61");
  toolbutton_qsb61->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&neu_default), kQSB61));
}

void build_main_window() {
  if (window_main != nullptr) {
    // A rebuild replaces the window with everything in it.
    delete window_main;
    window_main = nullptr;
  }
  win_group = Gtk::WindowGroup::create();

  window_main = make_window(-1, -1, kMainTitle, kWindowMain);
  win_group->add_window(*window_main);
  window_main->set_name("main_win");
  window_main->set_accept_focus(false);
  window_main->set_icon(window_icon());
  accept_dropped_files(*window_main);
  window_main->maximize();

  box_main = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  window_main->add(*box_main);

  create_menubar();
  Create_Menushortcuts();

  banner = Gtk::manage(new Gtk::Image(tr(kBannerEnglish, kBannerGerman).raw()));
  // The picture keeps its own size in the middle of the free space, so the
  // style sheet can frame exactly the picture.
  banner->set_halign(Gtk::ALIGN_CENTER);
  banner->set_valign(Gtk::ALIGN_CENTER);
  box_main->pack_start(*banner, true, false, 0);

  statusbar_main = Gtk::manage(new Gtk::Statusbar());
  box_main->pack_end(*statusbar_main, false, false, 0);
  follow_editor();
}

void build_application() {
  txt_language = language_from_tag(pango_language_to_string(pango_language_get_default()));
  user_mode_set = 1;

  // The style sheet, the surfaces and the grid belong to the process; a
  // second call (tests) only builds the main window again.
  static bool process_ready = false;
  if (!process_ready) {
    set_close_handler(kWindowMain, [](GdkEventAny* event) { return close_window(event, 0); });
    set_close_handler(kWindowMainAlt, [](GdkEventAny* event) { return close_window(event, 1); });
    set_close_handler(kWindowEditor, [](GdkEventAny* event) { return close_window(event, 2); });
    // New builds the preset in the Fast Configuration wizard.
    set_new_preset_handler(&open_wizard);
    load_style_sheet();
    init_surface();
    process_ready = true;
  }
  build_main_window();
}

}  // namespace norvia
