// Start-up and the main window: language, style sheet, the menu bar, the
// toolbar of model shortcuts, the start picture and the status bar; and the
// close handling of the main and editor windows.
#include "shell/main_window.h"


#include <initializer_list>
#include <string>

#include "drawing/draw.h"
#include "drawing/icon.h"
#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "editor/preset_check_panel.h"
#include "files/input_file.h"
#include "libraries/preset_library.h"
#include "libraries/wizard.h"
#include "model/preset.h"
#include "shell/outside_files.h"
#include "shell/update.h"
#include "ui/accessible_names.h"
#include "ui/check_marks.h"
#include "ui/dialogs.h"
#include "ui/edits.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

namespace {

constexpr int kCssPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1;  // 601
constexpr const char* kStyleSheet = "Debug/editor.css";
constexpr const char* kBannerGerman = "Debug/main_editor_DE.png";
constexpr const char* kBannerEnglish = "Debug/main_editor_EN.png";
constexpr const char* kMainTitle = "Norvia - Preset Editor V2";

// The stock items of the menus come from GTK's deprecated stock API, which
// is the only way to get the stock labels, icons and accelerators together.
// Its deprecation is GTK's, not ours: the warnings are silenced right here.
// With a group, the item installs its stock accelerator there; with a null
// one it carries none.
Gtk::MenuItem* stock_item(const char* stock_id, const Glib::RefPtr<Gtk::AccelGroup>& accelerators) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* item = gtk_image_menu_item_new_from_stock(
      stock_id, accelerators ? accelerators->gobj() : nullptr);
  // GTK 3 hides menu images by default; the program's menus show them.
  gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(item), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return Gtk::manage(Glib::wrap(GTK_MENU_ITEM(item)));
}

Gtk::MenuItem* stock_item(const char* stock_id, const Glib::RefPtr<Gtk::AccelGroup>& accelerators,
                          const Glib::ustring& label) {
  Gtk::MenuItem* item = stock_item(stock_id, accelerators);
  item->set_label(label);
  return item;
}

// An item with its own label (with its mnemonic) and a stock image at menu size.
Gtk::MenuItem* labelled_image_item(const Glib::ustring& label, const char* stock_id) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(label.c_str());
  GtkWidget* image = gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_MENU);
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), image);
  gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(item), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return Gtk::manage(Glib::wrap(GTK_MENU_ITEM(item)));
}

void load_style_sheet() {
  auto provider = Gtk::CssProvider::create();
  // Read as every input file is (a regular file of at most 1 MiB, never
  // blocking); the sheet refers to no other file.
  std::string sheet;
  try {
    if (read_input_file(kStyleSheet, &sheet)) provider->load_from_data(sheet);
  } catch (const Glib::Error&) {
    // Without the sheet the program keeps GTK's default look.
  }
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider, kCssPriority);
  use_prerendered_check_marks();
}


std::unique_ptr<MainWindow>& the_main_window() {
  static std::unique_ptr<MainWindow> window;
  return window;
}

}  // namespace

MainWindow::MainWindow()
    : window_group_(Gtk::WindowGroup::create()),
      shortcuts_(Gtk::AccelGroup::create()),
      content_(Gtk::ORIENTATION_VERTICAL, 0),
      file_menu_(_("_File"), true),
      edit_menu_(_("_Edit"), true),
      other_menu_(_("_Other"), true),
      toolbar_row_(Gtk::ORIENTATION_HORIZONTAL, 0),
      toolbar_separator_(Gtk::ORIENTATION_HORIZONTAL),
      start_picture_(txt_language == 1 ? kBannerGerman : kBannerEnglish) {
  prepare_window(*this, -1, -1, kMainTitle, kWindowMain);
  window_group_->add_window(*this);
  set_name("main_win");
  set_accept_focus(false);
  set_icon(window_icon());
  accept_dropped_files(*this);
  maximize();
  add(content_);
  build_menus();
  build_toolbar();
  // The picture keeps its own size in the middle of the free space, so the
  // style sheet can frame exactly the picture.
  start_picture_.set_halign(Gtk::ALIGN_CENTER);
  start_picture_.set_valign(Gtk::ALIGN_CENTER);
  content_.pack_start(start_picture_, true, false, 0);
  content_.pack_end(status_bar_, false, false, 0);
  follow_other_windows();
  register_parent_window(this);
  first_paint_ = signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        when_first_painted();
        return false;
      },
      false);
}

MainWindow::~MainWindow() {
  first_paint_.disconnect();
  after_first_paint_.disconnect();
  if (parent_window() == this) register_parent_window(nullptr);
}

// The recent-files list is read from the desktop's store, which grows with
// the user's history, and the response views' backgrounds are rendered for
// the editor: neither is in the first picture, so both wait until it has
// been painted, then run when the loop has nothing else to do.
void MainWindow::when_first_painted() {
  first_paint_.disconnect();
  after_first_paint_ = Glib::signal_idle().connect(
      [this] {
        refresh_recent_menu();
        init_surface();
        return false;
      },
      Glib::PRIORITY_LOW);
}

void MainWindow::build_menus() {
  add_accel_group(shortcuts_);
  file_menu_.set_submenu(file_menu_items_);
  edit_menu_.set_submenu(edit_menu_items_);
  other_menu_.set_submenu(other_menu_items_);

  // ---- File ----
  new_preset_item_ = labelled_image_item(_("_Generate new preset..."), "gtk-new");
  new_preset_item_->set_submenu(new_preset_menu_);
  open_item_ = stock_item("gtk-open", shortcuts_);
  open_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&open_file), 0));
  open_recent_item_ = Gtk::manage(new Gtk::MenuItem(_("Open _Recent"), true));
  // Filled once the window is painted and whenever the File menu opens.
  open_recent_item_->set_submenu(recent_menu_);
  save_item_ = stock_item("gtk-save", shortcuts_);
  save_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&save_file), 0));
  save_as_item_ = stock_item("gtk-save-as", shortcuts_);
  // GTK 3's stock table no longer carries the conventional Save As key.
  save_as_item_->add_accelerator("activate", shortcuts_, GDK_KEY_s, Gdk::SHIFT_MASK | Gdk::CONTROL_MASK,
                                 Gtk::ACCEL_VISIBLE);
  save_as_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&save_file), 1));
  close_preset_item_ = stock_item("gtk-close", shortcuts_, _("_Close Preset"));
  close_preset_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&close_command), 3));
  quit_item_ = stock_item("gtk-quit", shortcuts_, _("Preset Editor & Wizard _Quit"));
  quit_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&close_command), 0));

  // ---- Edit ----
  undo_item_ = stock_item("gtk-undo", {}, _("_Undo"));
  undo_item_->add_accelerator("activate", shortcuts_, GDK_KEY_z, Gdk::CONTROL_MASK, Gtk::ACCEL_VISIBLE);
  undo_item_->signal_activate().connect([] { edits().undo(); });
  redo_item_ = stock_item("gtk-redo", {}, _("_Redo"));
  redo_item_->add_accelerator("activate", shortcuts_, GDK_KEY_z, Gdk::SHIFT_MASK | Gdk::CONTROL_MASK,
                              Gtk::ACCEL_VISIBLE);
  redo_item_->add_accelerator("activate", shortcuts_, GDK_KEY_y, Gdk::CONTROL_MASK, Gtk::AccelFlags(0));
  redo_item_->signal_activate().connect([] { edits().redo(); });
  edit_menu_items_.append(*undo_item_);
  edit_menu_items_.append(*redo_item_);
  check_preset_item_ = Gtk::manage(new Gtk::MenuItem(_("_Check Preset") + "\u2026", true));
  check_preset_item_->signal_activate().connect(&open_preset_check);
  edit_menu_items_.append(*check_preset_item_);

  // ---- File > New ----
  new_rk856_item_ = stock_item("gtk-new", {}, "RK_856 Preset-Editor");
  new_rk856_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&new_preset_command), kRK856));
  new_rk614_item_ = stock_item("gtk-new", {}, "RK_614 Preset-Editor");
  new_rk614_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&new_preset_command), kRK614));
  new_qsb61_item_ = stock_item("gtk-new", {}, "_QSB61 Preset-Editor");
  new_qsb61_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&new_preset_command), kQSB61));
  // Made with the group, though their stock item has no standard key.
  library_rk856_item_ = stock_item("gtk-convert", shortcuts_, _("RK856 _Library"));
  library_rk614_item_ = stock_item("gtk-convert", shortcuts_, _("RK614 L_ibrary"));
  library_rk856_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK856));
  library_rk614_item_->signal_activate().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK614));

  // ---- Other ----
  check_updates_item_ = Gtk::manage(new Gtk::MenuItem(_("_Check for Updates..."), true));
  check_updates_item_->signal_activate().connect([this] { updates_.open(); });
  help_item_ = stock_item("gtk-help", {});
  help_item_->signal_activate().connect(sigc::mem_fun(*this, &MainWindow::show_help));

  for (Gtk::MenuItem* item : {new_rk856_item_, new_rk614_item_, new_qsb61_item_, library_rk856_item_,
                              library_rk614_item_})
    new_preset_menu_.append(*item);
  for (Gtk::MenuItem* item : std::initializer_list<Gtk::MenuItem*>{
           new_preset_item_, open_item_, open_recent_item_, save_item_, save_as_item_, close_preset_item_,
           &quit_separator_, quit_item_})
    file_menu_items_.append(*item);
  // The recent-files list changes outside the program too.
  file_menu_items_.signal_show().connect(sigc::mem_fun(*this, &MainWindow::refresh_recent_menu));
  other_menu_items_.append(*check_updates_item_);
  other_menu_items_.append(*help_item_);
  menu_bar_.append(file_menu_);
  menu_bar_.append(edit_menu_);
  menu_bar_.append(other_menu_);

  // Nothing to save, close or undo before an editor is open.
  for (main_command command : {main_command::save, main_command::save_as, main_command::close_preset,
                               main_command::undo, main_command::redo, main_command::check_preset})
    set_enabled(command, false);

  content_.pack_start(menu_bar_, false, true, 0);
}

Gtk::ToolButton* MainWindow::add_tool_button(const char* icon_name, const Glib::ustring& label) {
  auto* image = Gtk::manage(new Gtk::Image());
  image->set_from_icon_name(icon_name, Gtk::ICON_SIZE_SMALL_TOOLBAR);
  auto* button = Gtk::manage(new Gtk::ToolButton(*image, label));
  button->set_is_important(true);
  toolbar_.append(*button);
  return button;
}

void MainWindow::build_toolbar() {
  content_.pack_start(toolbar_row_, false, false, 0);
  content_.pack_start(toolbar_separator_, false, false, 0);
  toolbar_.set_toolbar_style(Gtk::TOOLBAR_BOTH_HORIZ);
  toolbar_.set_show_arrow(false);
  // The tool items take the toolbar's icon size over their own.
  toolbar_.set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
  toolbar_row_.pack_start(toolbar_, true, true, 0);

  new_rk856_button_ = add_tool_button("document-new", "RK856");
  new_rk856_button_->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&new_preset_command), kRK856));
  library_rk856_button_ = add_tool_button("gtk-convert", _("RK856 Library"));
  library_rk856_button_->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK856));
  new_rk614_button_ = add_tool_button("document-new", "RK614");
  new_rk614_button_->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&new_preset_command), kRK614));
  library_rk614_button_ = add_tool_button("gtk-convert", _("RK614 Library"));
  library_rk614_button_->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&preset_library), kRK614));
  new_qsb61_button_ = add_tool_button("document-new", "QSB61");
  new_qsb61_button_->signal_clicked().connect(sigc::bind(sigc::ptr_fun(&new_preset_command), kQSB61));
}

Gtk::MenuItem& MainWindow::item(main_command command) const {
  switch (command) {
    case main_command::new_preset: return *new_preset_item_;
    case main_command::open: return *open_item_;
    case main_command::open_recent: return *open_recent_item_;
    case main_command::save: return *save_item_;
    case main_command::save_as: return *save_as_item_;
    case main_command::close_preset: return *close_preset_item_;
    case main_command::quit: return *quit_item_;
    case main_command::undo: return *undo_item_;
    case main_command::redo: return *redo_item_;
    case main_command::check_preset: return *check_preset_item_;
    case main_command::new_rk856: return *new_rk856_item_;
    case main_command::new_rk614: return *new_rk614_item_;
    case main_command::new_qsb61: return *new_qsb61_item_;
    case main_command::library_rk856: return *library_rk856_item_;
    case main_command::library_rk614: return *library_rk614_item_;
    case main_command::check_updates: return *check_updates_item_;
    case main_command::help: break;
  }
  return *help_item_;
}

Gtk::ToolButton* MainWindow::tool_button(main_command command) const {
  switch (command) {
    case main_command::new_rk856: return new_rk856_button_;
    case main_command::new_rk614: return new_rk614_button_;
    case main_command::new_qsb61: return new_qsb61_button_;
    case main_command::library_rk856: return library_rk856_button_;
    case main_command::library_rk614: return library_rk614_button_;
    default: return nullptr;
  }
}

void MainWindow::set_enabled(main_command command, bool enabled) {
  item(command).set_sensitive(enabled);
  if (Gtk::ToolButton* button = tool_button(command)) button->set_sensitive(enabled);
}

bool MainWindow::is_enabled(main_command command) const {
  return item(command).get_sensitive();
}

// New, Open and the toolbar rest while a window that makes a preset (the
// editor, the application library, the wizard) is open.
void MainWindow::show_preset_window_open(bool open) {
  if (open)
    toolbar_.hide();
  else
    toolbar_.show();
  for (main_command command : {main_command::new_preset, main_command::open, main_command::open_recent})
    set_enabled(command, !open);
}

// The File items and the toolbar while an editor is open or not.
void MainWindow::show_editor_open(bool open) {
  show_preset_window_open(open);
  set_enabled(main_command::save_as, open);
  set_enabled(main_command::close_preset, open);
  set_enabled(main_command::check_preset, open);
}

// Save needs unsaved changes and a file of the preset's own.
void MainWindow::show_unsaved() {
  set_enabled(main_command::save, editor_window() != nullptr && !document().is_new && edits().unsaved());
}

void MainWindow::show_history() {
  set_enabled(main_command::undo, editor_window() != nullptr && edits().can_undo());
  set_enabled(main_command::redo, editor_window() != nullptr && edits().can_redo());
}

void MainWindow::on_editor_opened(int, int) {
  show_editor_open(true);
  show_unsaved();
  show_history();
}

void MainWindow::on_editor_closed() {
  show_editor_open(false);
  show_unsaved();
  show_history();
}

// The main window follows the editor, its edit model, the library window and
// the wizard; it is never poked. The connections end with the window.
void MainWindow::follow_other_windows() {
  editor_opened().connect(sigc::mem_fun(*this, &MainWindow::on_editor_opened));
  editor_closed().connect(sigc::mem_fun(*this, &MainWindow::on_editor_closed));
  edits().signal_unsaved_changed().connect(sigc::hide(sigc::mem_fun(*this, &MainWindow::show_unsaved)));
  edits().signal_history_changed().connect(sigc::mem_fun(*this, &MainWindow::show_history));
  library_window_opened().connect(sigc::bind(sigc::mem_fun(*this, &MainWindow::show_preset_window_open), true));
  library_window_closed().connect(sigc::bind(sigc::mem_fun(*this, &MainWindow::show_preset_window_open), false));
  wizard_opened().connect(sigc::bind(sigc::mem_fun(*this, &MainWindow::show_preset_window_open), true));
  wizard_closed().connect(sigc::bind(sigc::mem_fun(*this, &MainWindow::show_preset_window_open), false));
}

void MainWindow::refresh_recent_menu() { fill_recent_menu(recent_menu_); }

void MainWindow::show_help() {
  // One help window at a time: a new one replaces the one that is open.
  help_window_ = std::make_unique<HelpWindow>();
  help_window_->set_transient_for(*this);
  help_window_->signal_delete_event().connect([this](GdkEventAny*) {
    close_help_window();
    return true;
  });
  help_window_->show_all();
}

// A closed help window is gone; opening the help again builds a new one. It
// is closed from its own handler, so it is freed once the main loop is idle.
void MainWindow::close_help_window() {
  std::shared_ptr<HelpWindow> closing(help_window_.release());
  if (!closing) return;
  closing->hide();
  Glib::signal_idle().connect_once([closing] {});
}

void build_main_window() {
  // A rebuild replaces the window with everything in it.
  the_main_window().reset();
  the_main_window() = std::make_unique<MainWindow>();
}

MainWindow& main_window() { return *the_main_window(); }

void release_main_window() { the_main_window().reset(); }

void build_application() {
  // The style sheet belongs to the process; a second call (tests) only
  // builds the main window again. The response views' backgrounds are
  // rendered once the main window has been painted (when_first_painted).
  static bool process_ready = false;
  if (!process_ready) {
    set_close_handler(kWindowMain, [](GdkEventAny* event) { return close_window(event, 0); });
    set_close_handler(kWindowMainAlt, [](GdkEventAny* event) { return close_window(event, 1); });
    set_close_handler(kWindowEditor, [](GdkEventAny* event) { return close_window(event, 2); });
    // New builds the preset in the Fast Configuration wizard.
    set_new_preset_handler(&open_wizard);
    load_style_sheet();
    name_controls_when_shown();
    process_ready = true;
  }
  build_main_window();
}

}  // namespace norvia
