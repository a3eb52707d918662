// The Create Preset page: the preset name, the locks, the diagrams again and
// the save button.
#include "pages/create_preset_page.h"

#include <cstring>
#include <string>

#include "pages/channel_setup_page.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/page_requests.h"
#include "ui/signal_guard.h"
#include "ui/text.h"

namespace norvia {

namespace {

// Builds the form that names a preset and sets its locks, and keeps both tied to the editor's
// record. Typing runs change_entry, which filters the text, writes it to the record and corrects
// the entry if the two differ; reload_from_record goes the other way and fills the entry with that
// handler blocked. The lock boxes take their first state from the record and are then handed to
// the editor's lock registry. Saving is not done here: the button only sends a request through
// save_requested.
constexpr std::size_t kNameChars = kPresetNameSize - 1;

// A blue band with a title, `width` wide (-1 natural).
Gtk::EventBox* band(const Glib::ustring& title, int width) {
  auto* box = Gtk::manage(new Gtk::EventBox());
  // An event box paints the background that its widget name selects only when it has a visible
  // window of its own.
  box->set_visible_window(true);
  box->set_name("tblue1");
  box->set_size_request(width, 26);
  auto* label = Gtk::manage(new Gtk::Label(title));
  label->set_halign(Gtk::ALIGN_START);
  label->set_margin_start(8);
  box->add(*label);
  return box;
}

}  // namespace

CreatePresetPage::CreatePresetPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  auto* top = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 30));
  top->set_margin_start(10);
  top->set_margin_top(10);

  // The name: at most 12 characters.
  auto* name_column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  name_column->pack_start(*band(_("Preset Name:"), -1), false, false, 0);
  preset_name = make_entry(static_cast<int>(kNameChars), 150);
  preset_name->set_name("titalic");
  typing_field(*preset_name);
  preset_name->set_text(name_text(editor_.record().name, kPresetNameSize, true));
  preset_name->set_tooltip_text(name_entry_tooltip(static_cast<int>(kNameChars)));
  auto* name_body = Gtk::manage(new Gtk::EventBox());
  name_body->set_name("bg_small");
  preset_name->set_margin_start(10);
  preset_name->set_margin_end(10);
  preset_name->set_margin_top(6);
  preset_name->set_margin_bottom(6);
  name_body->add(*preset_name);
  name_column->pack_start(*name_body, false, false, 0);
  top->pack_start(*name_column, false, false, 0);
  // Registered on every model, although the QSB61 gets no lock boxes on this page.
  editor.locks().add_widget(*preset_name, kLockNames);

  // On the QSB61 the check_system pointers stay null, so widget_for answers null for a lock there.
  if (editor.type() != kQSB61) top->pack_start(*build_locks(), false, false, 0);
  content->pack_start(*top, false, false, 0);

  const overview_areas areas = make_overview(editor, 0, 0);
  draw_area_routing_cpy = areas.routing;
  draw_area_routing2_cpy = areas.chain;
  areas.row->set_margin_start(10);
  areas.row->set_margin_top(20);
  content->pack_start(*areas.row, false, false, 0);

  // The German label is the longer one.
  button_save = make_button(_("Save Preset..."), txt_language == 1 ? 160 : 150, 35, 1);
  button_save->signal_clicked().connect([] { save_requested().emit(1); });
  button_save->set_halign(Gtk::ALIGN_START);
  button_save->set_margin_start(10);
  button_save->set_margin_top(10);
  content->pack_start(*button_save, false, false, 0);

  // Connected last: the set_text above would otherwise run change_entry and mark the name as typed
  // while the page is still being built.
  conn_name_ = preset_name->signal_changed().connect([this] { change_entry(); });
}

// The handler is a lambda holding a plain this pointer, which sigc does not track, so the
// connection has to be cut by hand.
CreatePresetPage::~CreatePresetPage() { conn_name_.disconnect(); }

// The mask serves twice: it picks the box's bit out of the record's lock field and tells the
// registry which lock the box stands for.
Gtk::CheckButton* CreatePresetPage::lock_box(Gtk::Box& column, const char* label, std::uint8_t lock) {
  auto* box = Gtk::manage(new Gtk::CheckButton(label));
  // The stored state, before the locks' handler is connected.
  box->set_active((editor_.record().lock & lock) != 0);
  column.pack_start(*box, false, false, 0);
  editor_.locks().add_box(*box, lock);
  return box;
}

Gtk::Widget* CreatePresetPage::build_locks() {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  column->pack_start(*band(_("Lock Settings:"), 400), false, false, 0);
  auto* body = Gtk::manage(new Gtk::EventBox());
  body->set_name("bg_small");
  auto* columns = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 20));
  columns->set_margin_start(10);
  columns->set_margin_end(10);
  columns->set_margin_top(6);
  columns->set_margin_bottom(6);
  Gtk::Box* col[3];
  for (Gtk::Box*& c : col) {
    c = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    columns->pack_start(*c, false, false, 0);
  }
  check_system_rout = lock_box(*col[0], "Routing & Polarity", kLockRouting);
  check_system_link = lock_box(*col[0], "Mute- / Level-Link", kLockLink);
  check_system_names = lock_box(*col[0], "Names", kLockNames);
  check_system_peq = lock_box(*col[1], "Parametric EQ", kLockPeq);
  check_system_dyn = lock_box(*col[1], "Dynamics", kLockDynamics);
  check_system_xo = lock_box(*col[2], "Crossover / System Delay", kLockXover);
  check_system_del = lock_box(*col[2], "Delay", kLockDelay);
  body->add(*columns);
  column->pack_start(*body, false, false, 0);
  return column;
}

// Writing out a German letter lengthens the text, so the entry's own limit is not enough. Eleven
// plain letters and one umlaut pass as 12 characters, become 13 when the umlaut turns into two
// letters, and are cut back to 12 here. The filtered text is ASCII, so the cut cannot split a
// character.
void CreatePresetPage::change_entry() {
  mark_text_typed(*preset_name);
  const std::string typed = preset_name->get_text();
  // The channel names' filter: leading blanks dropped, the German letters
  // written out, anything else but printable ASCII dropped.
  std::string stored = filter_name(typed);
  if (stored.size() > kNameChars) stored.resize(kNameChars);
  // The whole field is cleared first, so no tail of a longer old name survives, and the last byte
  // stays 0 because at most kNameChars bytes are copied.
  std::memset(editor_.record().name, 0, kPresetNameSize);
  std::memcpy(editor_.record().name, stored.data(), stored.size());
  // Rewriting only a text that the filter altered leaves the cursor alone during plain typing. The
  // guard keeps set_text from entering this handler again.
  if (stored != typed) {
    blocked guard(conn_name_);
    preset_name->set_text(stored);
  }
}

// Without the guard the restored name would be marked as typed and written back to the record.
void CreatePresetPage::reload_from_record() {
  blocked guard(conn_name_);
  preset_name->set_text(name_text(editor_.record().name, kPresetNameSize, true));
}

Gtk::Widget* CreatePresetPage::widget_for(const field_ref& ref) {
  if (ref.field == field_id::preset_name) return preset_name;
  if (ref.field != field_id::lock) return nullptr;
  // For a lock, the index holds the lock's mask value, not a position in the page.
  switch (ref.index) {
    case kLockRouting: return check_system_rout;
    case kLockLink: return check_system_link;
    case kLockNames: return check_system_names;
    case kLockPeq: return check_system_peq;
    case kLockDynamics: return check_system_dyn;
    case kLockXover: return check_system_xo;
    case kLockDelay: return check_system_del;
    default: return nullptr;
  }
}

}  // namespace norvia
