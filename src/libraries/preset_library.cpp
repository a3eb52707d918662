/*
 * Runs the window that lists a model's applications and their presets, shows a picture for the
 * chosen one and opens it in the editor. preset_library() resets the document's record and creates
 * a single window, whose build() reads the index files into the library record and makes one radio
 * button per application and per preset. Selection lives in that record: current_app, and for each
 * application its page and its selected preset, so every switch changes it first and then
 * refreshes the highlight, paging buttons and picture from it. Loading reads the preset file into
 * a separate record, copies it over the document's, disposes of the window and starts the editor.
 */
#include "libraries/preset_library.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "editor/session.h"
#include "libraries/wizard.h"
#include "model/preset.h"
#include "model/routing.h"
#include "ui/dialogs.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {


namespace {

constexpr const char* kTitle = "Norvia - Preset Library";
constexpr const char* kVersatile = "VERS";  // the application whose presets may stay editable

// A title band: a label on a "tblue1" box of the given size.
Gtk::EventBox* title_band(int width, int height) {
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_name("tblue1");
  band->set_size_request(width, height);
  return band;
}

// Style names are set only when they change: each change restyles the row.
void set_style(Gtk::Widget& w, const char* name) {
  if (w.get_name() != name) w.set_name(name);
}

Gtk::Label* left_label(const Glib::ustring& s) {
  auto* label = Gtk::manage(new Gtk::Label(s));
  label->set_halign(Gtk::ALIGN_START);
  return label;
}

// Destroys the window at once; what it owns here goes once the handler that
// asked for it has returned.
std::unique_ptr<PresetLibraryWindow>& owned_library_window() {
  // The single owner of the open window; an empty pointer means that no library is open.
  static std::unique_ptr<PresetLibraryWindow> window;
  return window;
}

// The pointer is released first, so library_window() is null from here on and a second call does
// nothing. Deletion waits for the idle loop because the caller may be a method or button handler
// of this same object.
void dispose_library_window() {
  PresetLibraryWindow* w = owned_library_window().release();
  if (!w) return;
  w->release_window();
  Glib::signal_idle().connect_once([w] { delete w; });
}

}  // namespace

// Null while no library is open, and also while the opened signal runs, since the window is
// created after that.
PresetLibraryWindow* library_window() { return owned_library_window().get(); }

// Emitted once the document's record has been reset but before the window exists, so a handler
// gets null from library_window().
sigc::signal<void()>& library_window_opened() {
  static sigc::signal<void()> s;
  return s;
}

// Emitted by library_window_close() only. When Load Preset or an opening editor disposes of the
// window, this signal stays silent.
sigc::signal<void()>& library_window_closed() {
  static sigc::signal<void()> s;
  return s;
}

// Puts the document's record back to the default preset with no lock bits set. It runs before the
// window is created and again in build() after the index files were read.
void library_apps_reset() {
  preset_record& record = document().record();
  Create_Default_Preset(&record);
  record.lock = 0;
}

// The model goes into the library record before build(), because build() hands that record to the
// index reader.
PresetLibraryWindow::PresetLibraryWindow(int type) : type_(type) {
  library.model = static_cast<std::uint32_t>(type);
  build();
}

// After dispose_library_window() the window is already gone and this call returns at once; it does
// the work when the object is destroyed directly.
PresetLibraryWindow::~PresetLibraryWindow() { release_window(); }

void PresetLibraryWindow::release_window() {
  if (!window) return;
  // Take the shown page out first, so the window's destruction leaves every
  // page box to its owner here.
  if (Gtk::Box* page = shown_page(); page && page->get_parent()) vbox_apps31->remove(*page);
  dispose_window(window);
  // Marks the release as done, so the destructor's later call stops at the check above.
  window = nullptr;
}

// Builds the widgets around the result of reading the index files. After a failed read it stops at
// an error label and a disabled Load Preset button, so the lists, the paging row and the
// conversion check box are not made. The selection and loading methods therefore return early when
// loaded_ is false, and library_page_set_nav() when there is no hbox_nav.
void PresetLibraryWindow::build() {
  window = make_window(-1, -1, kTitle, kWindowLibrary);
  join_main_window(*window);
  window->set_position(Gtk::WIN_POS_CENTER);
  vbox_library = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  window->add(*vbox_library);

  // Header, with the factory choice at its right end.
  Gtk::Box* header = editor_add_header(*vbox_library, _("Library for Applications"));
  vseparator5 = Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_VERTICAL));
  header->pack_start(*vseparator5, false, false, 10);
  check_create_factory = Gtk::manage(new Gtk::CheckButton(_("Create as Factory Preset")));
  check_create_factory->set_active(true);
  header->pack_start(*check_create_factory, false, false, 0);

  // Body: applications on the left, presets and the picture in the middle.
  auto* body_bg = Gtk::manage(new Gtk::EventBox());
  body_bg->set_name("main_win");
  vbox_library->pack_start(*body_bg, true, true, 0);
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  body->set_border_width(10);
  body_bg->add(*body);

  auto* apps_column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  body->pack_start(*apps_column, false, false, 0);
  Gtk::EventBox* apps_band = title_band(140, 30);
  apps_band->add(*left_label(_("Applications")));
  apps_column->pack_start(*apps_band, false, false, 0);
  auto* apps_bg = Gtk::manage(new Gtk::EventBox());
  apps_bg->set_name("bg_vert");
  apps_column->pack_start(*apps_bg, true, true, 0);
  auto* apps_list = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 1));
  apps_bg->add(*apps_list);

  auto* presets_column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  body->pack_start(*presets_column, true, true, 0);
  Gtk::EventBox* presets_band = title_band(420, 30);
  auto* band_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  Gtk::Label* preset_title = left_label("Preset");
  preset_title->set_size_request(170, -1);
  band_row->pack_start(*preset_title, false, false, 5);
  band_row->pack_start(*left_label(_("Description")), false, false, 75);
  presets_band->add(*band_row);
  presets_column->pack_start(*presets_band, false, false, 0);
  auto* presets_bg = Gtk::manage(new Gtk::EventBox());
  presets_bg->set_name("bg_vert");
  presets_column->pack_start(*presets_bg, true, true, 0);
  auto* presets_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5));
  presets_bg->add(*presets_row);
  vbox_apps31 = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  vbox_apps31->set_size_request(235, -1);
  presets_row->pack_start(*vbox_apps31, false, false, 0);
  presets_row->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_VERTICAL)), false, false, 0);
  auto* white = Gtk::manage(new Gtk::EventBox());
  white->set_name("twhite");
  white->set_size_request(520, 300);
  presets_row->pack_start(*white, false, false, 0);
  drawing_area_apps = make_drawing_area(520, 310, 0);
  auto* picture_box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  white->add(*picture_box);
  picture_box->pack_start(*drawing_area_apps, false, false, 0);

  // The index files.
  std::string failure;
  // Anything but kReadOk counts as not loaded; the reason is kept for the error label below.
  loaded_ = library_read_apps(type_, &document().record(), &library, &failure) == kReadOk;
  library.wizard = loaded_ ? 1 : 0;

  vbox_library->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 0);
  auto* bottom = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  bottom->set_border_width(6);
  vbox_library->pack_start(*bottom, false, false, 0);

  if (!loaded_) {
    label_error = Gtk::manage(new Gtk::Label(with_reason("Library Error", failure)));
    label_error->set_name("tred");
    label_error->set_line_wrap(true);
    picture_box->remove(*drawing_area_apps);
    picture_box->pack_start(*label_error, true, true, 0);
    button_apps_load = make_button(_("Load Preset"), 120, -1, 1);
    button_apps_load->set_sensitive(false);
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    row->pack_end(*button_apps_load, false, false, 0);
    bottom->pack_start(*row, false, false, 0);
    return;
  }

  // Reading the index files laid nothing over the record, but the
  // selection starts over with every opening.
  library_apps_reset();
  // shown_page() looks up its box through current_app, so this must be valid before show_page(0)
  // runs.
  library.current_app = 0;
  for (library_app& app : library.apps) app.selected = 0;
  library.wizard = 1;

  hbox_nav = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2));
  button_next = make_button(">>", 90, -1, 1);
  button_prev = make_button("<<", 90, -1, 1);
  // pack_end fills from the right edge, so the button packed first, ">>", ends up to the right of
  // "<<".
  hbox_nav->pack_end(*button_next, false, false, 0);
  hbox_nav->pack_end(*button_prev, false, false, 0);
  button_prev->signal_clicked().connect(sigc::mem_fun(*this, &PresetLibraryWindow::library_app_page_prev));
  button_next->signal_clicked().connect(sigc::mem_fun(*this, &PresetLibraryWindow::library_app_page_next));
  // Packed at the end of the column, so it stays at the bottom while the preset pages are swapped
  // in and out above it.
  vbox_apps31->pack_end(*hbox_nav, false, false, 4);

  library_apps_add(*apps_list);
  // All preset boxes are made up front; show_page() and turn_page() only move them in and out of
  // the column.
  for (std::uint32_t a = 0; a < library.app_count; ++a) library_apps_create_preset_list(static_cast<int>(a));
  // The first radio button of a group starts out active without a click, so its row gets the
  // highlight by hand, matching the selected value of 0 set above.
  if (library.app_count > 0 && library.apps[0].preset_count > 0) radio_button_evbox_preset[0]->set_name("tover");
  show_page(0);
  drawing_area_apps->signal_draw().connect(sigc::mem_fun(*this, &PresetLibraryWindow::library_apps_draw_svg));
  library_apps_load_description();

  check_convert = Gtk::manage(new Gtk::CheckButton(_("Convert Routing for Dante Option")));
  bottom->pack_start(*check_convert, false, false, 0);
  auto* hint = Gtk::manage(new Gtk::Label(_("Click \"Load Preset\" to open the selected Preset with Preset Editor!")));
  hint->set_name("tred");
  hint->set_halign(Gtk::ALIGN_START);
  bottom->pack_start(*hint, false, false, 0);
  button_apps_load = make_button(_("Load Preset"), 120, -1, 1);
  button_apps_load->signal_clicked().connect(sigc::mem_fun(*this, &PresetLibraryWindow::library_apps_load_preset));
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  row->pack_end(*button_apps_load, false, false, 0);
  bottom->pack_start(*row, false, false, 0);
}

// Fills the left column with one radio button per application, all in one group, and starts each
// application on its first page.
void PresetLibraryWindow::library_apps_add(Gtk::Box& list) {
  Gtk::RadioButton::Group group;
  for (std::uint32_t a = 0; a < library.app_count && a < kLibraryApps; ++a) {
    auto* row = Gtk::manage(new Gtk::EventBox());
    row->set_size_request(-1, 24);
    auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    row->add(*inner);
    auto* button = Gtk::manage(new Gtk::RadioButton(group, name_text(library.apps[a].name, kLibraryEntryNameSize, true)));
    inner->pack_start(*button, false, false, 5);
    const int app = static_cast<int>(a);
    // GTK emits "clicked" for the button that loses the choice as well as for the one that gains
    // it; the get_active() test lets only the latter select.
    button->signal_clicked().connect([this, button, app] {
      if (button->get_active()) library_select_app(app);
    });
    library.apps[a].page = 0;
    radio_button_app[a] = button;
    radio_button_evbox[a] = row;
    list.pack_start(*row, false, false, 0);
  }
  if (library.app_count > 0) radio_button_evbox[0]->set_name("tover");
}

// Makes the page boxes of one application. Its presets share one radio group across all pages, so
// one is active per application. Widgets sit in flat arrays: preset i of application a is at a *
// kLibraryAppPresets + i, and page p at a * kLibraryPages + p. Pages beyond the last preset get an
// empty box.
void PresetLibraryWindow::library_apps_create_preset_list(int app) {
  const library_app& entry = library.apps[app];
  Gtk::RadioButton::Group group;
  for (int page = 0; page < kLibraryPages; ++page) {
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    box->set_size_request(235, -1);
    for (int i = page * kLibraryPageSize; i < (page + 1) * kLibraryPageSize && i < static_cast<int>(entry.preset_count);
         ++i) {
      const int slot = app * static_cast<int>(kLibraryAppPresets) + i;
      auto* row = Gtk::manage(new Gtk::EventBox());
      row->set_size_request(-1, 24);
      auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
      row->add(*inner);
      auto* button = Gtk::manage(new Gtk::RadioButton(group, name_text(entry.preset_name[i], kLibraryAppPresetNameSize, true)));
      inner->pack_start(*button, false, false, 5);
      // Only the preset's index is captured, not its application: library_select_app_preset()
      // applies it to current_app, whose page is the one on display.
      button->signal_clicked().connect([this, button, i] {
        if (button->get_active()) library_select_app_preset(i);
      });
      radio_button_preset[slot] = button;
      radio_button_evbox_preset[slot] = row;
      radio_button_hbox_preset[slot] = inner;
      box->pack_start(*row, false, false, 0);
    }
    // Pages other than the first join the window after its own show_all(), so their contents must
    // be made visible here.
    box->show_all();
    // The boxes are owned here rather than managed by GTK, so taking one out of the column does
    // not destroy it.
    preset_box[app * kLibraryPages + page] = std::move(box);
  }
}

// The box for the current application's current page, whether or not it is in the column yet. Null
// when the index was not read or lists no application; the modulo keeps the lookup within that
// application's own boxes.
Gtk::Box* PresetLibraryWindow::shown_page() const {
  if (!loaded_ || library.current_app >= library.app_count) return nullptr;
  const library_app& app = library.apps[library.current_app];
  return preset_box[library.current_app * kLibraryPages + (app.page % kLibraryPages)].get();
}

void PresetLibraryWindow::show_page(int app) {
  // The old page has to go before current_app changes, since shown_page() would then return the
  // new one. On the first call the box has no parent yet, so nothing is removed.
  if (Gtk::Box* old = shown_page(); old && old->get_parent()) vbox_apps31->remove(*old);
  library.current_app = static_cast<std::uint32_t>(app);
  if (Gtk::Box* page = shown_page()) vbox_apps31->pack_start(*page, false, false, 0);
}

// Switches the application and restores the page and preset last used in it, because both are
// stored per application. An application without presets passes index 0, which the preset
// selection turns down while still updating the paging row and the picture.
void PresetLibraryWindow::library_select_app(int app) {
  if (!loaded_ || app < 0 || static_cast<std::uint32_t>(app) >= library.app_count) return;
  show_page(app);
  for (std::uint32_t a = 0; a < library.app_count; ++a) {
    set_style(*radio_button_evbox[a], static_cast<int>(a) == app ? "tover" : "");
  }
  library_select_app_preset(static_cast<int>(library.apps[app].selected));
  show_factory_choice();
}

// Offers the factory check box only for applications of the kVersatile mode. For others it is
// ticked and hidden, and the tick remains when the user goes back to a versatile application.
void PresetLibraryWindow::show_factory_choice() {
  if (!loaded_ || library.current_app >= library.app_count) return;
  if (std::strcmp(library.apps[library.current_app].mode, kVersatile) == 0) {
    check_create_factory->show();
    vseparator5->show();
  } else {
    check_create_factory->set_active(true);
    check_create_factory->hide();
    vseparator5->hide();
  }
}

// Records the choice for the current application, then updates highlight, paging buttons and
// picture. An index out of range leaves the stored selection alone but still refreshes the last
// two.
void PresetLibraryWindow::library_select_app_preset(int index) {
  if (!loaded_ || library.current_app >= library.app_count) return;
  library_app& app = library.apps[library.current_app];
  if (index < 0 || static_cast<std::uint32_t>(index) >= app.preset_count) {
    library_page_set_nav();
    library_apps_load_description();
    return;
  }
  app.selected = static_cast<std::uint32_t>(index);
  const int base = static_cast<int>(library.current_app * kLibraryAppPresets);
  const int first = static_cast<int>(app.page) * kLibraryPageSize;
  // Rows on earlier pages are skipped and may keep an old highlight. They are out of sight, and
  // turning back selects that page's first preset, which restyles from there on.
  for (int i = first; i < static_cast<int>(app.preset_count); ++i) {
    set_style(*radio_button_evbox_preset[base + i], i == index ? "tover" : "");
  }
  // Covers an index that lies before the current page, which the loop does not reach.
  set_style(*radio_button_evbox_preset[base + index], "tover");
  library_page_set_nav();
  library_apps_load_description();
}

// Shows the paging row only when the presets need more than one page. Both the next and the
// previous button depend on the current page.
void PresetLibraryWindow::library_page_set_nav() {
  if (!hbox_nav || library.current_app >= library.app_count) return;
  const library_app& app = library.apps[library.current_app];
  if (app.preset_count > static_cast<std::uint32_t>(kLibraryPageSize)) {
    hbox_nav->show_all();
  } else {
    hbox_nav->hide();
  }
  // Next needs a preset beyond this page and a further page box. If the page size were 10, 25
  // presets on page 1 give 25 > 20 and the button is enabled; on page 2, 25 > 30 fails and it is
  // disabled.
  button_next->set_sensitive(app.preset_count > app.page * kLibraryPageSize + kLibraryPageSize &&
                             app.page + 1 < static_cast<std::uint32_t>(kLibraryPages));
  button_prev->set_sensitive(app.page != 0);
}

void PresetLibraryWindow::library_app_page_next() {
  if (!loaded_ || library.current_app >= library.app_count) return;
  const library_app& app = library.apps[library.current_app];
  // The same test as for the button's sensitivity, so a direct call cannot run past the last page
  // either.
  if (app.preset_count > app.page * kLibraryPageSize + kLibraryPageSize &&
      app.page + 1 < static_cast<std::uint32_t>(kLibraryPages)) {
    turn_page(+1);
  }
}

void PresetLibraryWindow::library_app_page_prev() {
  if (!loaded_ || library.current_app >= library.app_count) return;
  // The page number is unsigned, so a step back from 0 must be stopped here.
  if (library.apps[library.current_app].page > 0) turn_page(-1);
}

// Swaps the page and selects its first preset, so the selection moves with the page. It checks
// nothing itself: the callers make sure that an application is current and the target page exists.
void PresetLibraryWindow::turn_page(int step) {
  library_app& app = library.apps[library.current_app];
  // Must come before the page number changes, because shown_page() finds the box through it.
  vbox_apps31->remove(*shown_page());
  // Added as signed numbers, since step may be -1: page 1 becomes 1 - 1 = 0.
  app.page = static_cast<std::uint32_t>(static_cast<int>(app.page) + step);
  vbox_apps31->pack_start(*shown_page(), false, false, 0);
  library_page_set_nav();
  const int first = static_cast<int>(app.page) * kLibraryPageSize;
  Gtk::RadioButton* button = radio_button_preset[library.current_app * kLibraryAppPresets + first];
  // Making the page's first preset active selects it and loads its
  // description; when it was active already (chosen before on this page),
  // it is selected here.
  if (button->get_active()) {
    library_select_app_preset(first);
  } else {
    button->set_active(true);
  }
}

// Points the picture at the description of the selected preset and queues a redraw; the drawing
// itself happens in library_apps_draw_svg().
void PresetLibraryWindow::library_apps_load_description() {
  if (!loaded_ || library.current_app >= library.app_count) return;
  const library_app& app = library.apps[library.current_app];
  if (app.selected >= app.preset_count) {
    picture_.load("");
  } else {
    picture_.load(library_app_description(type_, app.mode, app.preset_file[app.selected], txt_language == 1));
  }
  // Keeps the picture's path in the library record, cut to the size of that field if it is longer.
  std::snprintf(library.description, sizeof library.description, "%s", picture_.path().c_str());
  if (drawing_area_apps) drawing_area_apps->queue_draw();
}

bool PresetLibraryWindow::library_apps_draw_svg(const Cairo::RefPtr<Cairo::Context>& cr) {
  picture_.draw(cr);
  // Returning false lets GTK go on with its other draw handlers.
  return false;
}

// Checks the chosen file completely before touching the document. On either error the window stays
// open with the selection as it was, so another preset can be chosen.
void PresetLibraryWindow::library_apps_load_preset() {
  if (!loaded_ || library.current_app >= library.app_count) return;
  const library_app& app = library.apps[library.current_app];
  if (app.selected >= app.preset_count) return;
  const std::string path = library_app_preset(type_, app.mode, app.preset_file[app.selected]);
  // Read into a record of its own first: a file that fails leaves the
  // preset as it was, and a preset of the other model is not loaded as this one.
  // Read as File > Open reads it, without the window's lists: a preset
  // file is no index, and a SYNC element in it (which would report the
  // library's model over the file's own) makes it invalid.
  preset_record loaded;
  read_outputs found;
  std::string reason;
  const int result = xml_read(path, &loaded, kReadPreset, &found, &reason);
  if (result != kReadOk) {
    library_error(read_failure(path, result, reason));
    return;
  }
  // The comparison uses the model found in the file, not the one the library was opened for.
  if (found.model != type_) {
    library_error(path + ": a preset of the " + model_name(found.model) + ", not of the " + model_name(type_));
    return;
  }
  preset_document& doc = document();
  preset_record& record = doc.record();
  record = loaded;

  const bool versatile = std::strcmp(app.mode, kVersatile) == 0;
  // Presets of other modes are locked whatever the check box says; for kVersatile the box decides.
  if (!versatile || check_create_factory->get_active()) {
    record.lock |= kLockFactory;
  } else {
    // Clears just the factory bit and leaves other lock bits from the file in place. The cast is
    // needed because ~ yields an int.
    record.lock &= static_cast<std::uint8_t>(~kLockFactory);
  }
  // Converts the copy in the document, so it must follow the assignment above. The check box must
  // also be read before the window is destroyed below.
  if (check_convert->get_active()) dante_convert(&record, type_);

  // This object is queued for deletion by the next call, so the type is copied to a local that
  // does not depend on it.
  const int type = type_;
  dispose_library_window();
  doc.is_new = true;
  rk_start_preset(type, 0);
}

// Opens the library, or raises the one already open without touching the document, whatever type
// was asked for. A new window needs its steps in this order: reset the record, announce the
// opening, create, show, then hide what does not apply.
void preset_library(int type) {
  // The window manager's close request: the window goes with its owner here.
  static const bool close_installed = [] {
    // Returning true keeps GTK from destroying the window itself, as library_window_close() has
    // already done so. The static initialiser runs once per process, so repeated openings do not
    // add further handlers.
    set_close_handler(kWindowLibrary, [](GdkEventAny*) {
      library_window_close();
      return true;
    });
    // A preset opened from outside while the library is open (a file dropped
    // on the main window, a second start with a file) takes over: the
    // library goes, and the editor owns the main window's state. Otherwise
    // Load Preset would replace that editor without asking.
    editor_opened().connect([](int, int) { dispose_library_window(); });
    return true;
  }();
  (void)close_installed;
  if (PresetLibraryWindow* open = library_window()) {
    open->window->present();
    return;
  }
  const int model = type == kRK856 ? kRK856 : kRK614;
  document().type = type;
  library_apps_reset();
  library_window_opened().emit();
  owned_library_window() = std::make_unique<PresetLibraryWindow>(model);
  PresetLibraryWindow& window = *library_window();
  window.window->show_all();
  // show_all() has just revealed the paging row and the factory check box too, so both are set
  // again afterwards.
  window.library_page_set_nav();
  // The first application may be one whose presets are always factory presets.
  window.show_factory_choice();
}

// Closes without loading. The window is disposed of before the signal, so handlers already get
// null from library_window(); the check above keeps the signal from firing when nothing was open.
void library_window_close() {
  if (!library_window()) return;
  dispose_library_window();
  library_window_closed().emit();
}

}  // namespace norvia
