// The editor window: opening it for a model, its notebook of pages, the
// display state it derives from the record, and the factory read-only state.
#include "editor/editor_window.h"

#include <chrono>
#include <type_traits>
#include <vector>

#include "drawing/icon.h"
#include "editor/editor_events.h"
#include "editor/file_commands.h"
#include "editor/preset_check_panel.h"
#include "editor/session.h"
#include "ui/input_mode.h"
#include "filters/preset_curves.h"
#include "model/preset.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "pages/channel_tools_page.h"
#include "model/control_ranges.h"
#include "pages/create_preset_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/link_simulation_page.h"
#include "pages/locks.h"
#include "pages/measurement_bar.h"
#include "pages/peq_page.h"
#include "pages/routing_page.h"
#include "pages/system_response_page.h"
#include "platform/data_dir.h"
#include "ui/accessible_names.h"
#include "ui/page_requests.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/display_state.h"

namespace norvia {

EditorWindow* editor_window() { return session().editor_window.get(); }

sigc::signal<void(int, int)>& editor_opened() {
  static sigc::signal<void(int, int)> signal;
  return signal;
}

sigc::signal<void()>& editor_closed() {
  static sigc::signal<void()> signal;
  return signal;
}

namespace {

const char* window_title(int type) {
  switch (type) {
    case kRK614:
      return "RK614 Preset-Editor";
    case kQSB61:
      return "QSB61 Preset-Editor";
    default:
      return "RK856 Preset-Editor";
  }
}

// Greys out the lock boxes and widgets registered from the given positions
// on, when the record is a factory preset of one of the two amplifiers.
void apply_factory_state(int type, lock_registry& locks, std::size_t first_box,
                         std::size_t first_widget) {
  if (type == kQSB61 || (document().record().lock & kLockFactory) == 0) return;
  for (std::size_t i = first_box; i < locks.boxes().size(); ++i)
    locks.boxes()[i].box->set_sensitive(false);
  for (std::size_t i = first_widget; i < locks.widgets().size(); ++i) {
    const locked_widget& entry = locks.widgets()[i];
    entry.widget->set_sensitive(false);
    if (entry.factory_style) entry.widget->set_name("tfact");
  }
}

// ---- the page table -----------------------------------------------------------
//
// One row per page, in notebook order. Adding a page:
//   1. its class in pages/ (derived from EditorPage, constructor taking
//      EditorHost&, `static constexpr int kPageId`), and its files;
//   2. the next free id in page_id (pages/editor_host.h) and field_page;
//   3. its row here, at its notebook position: the id, the title,
//      make_page<TheClass>, the models.
// Nothing else in the window names a page.

enum : unsigned { kModelRK614 = 1, kModelRK856 = 2, kModelQSB61 = 4 };

unsigned model_bit(int type) {
  switch (type) {
    case kRK614:
      return kModelRK614;
    case kRK856:
      return kModelRK856;
    case kQSB61:
      return kModelQSB61;
    default:
      return 0;
  }
}

struct page_row {
  int id;
  Glib::ustring (*title)();  // in the current language
  std::unique_ptr<EditorPage> (*build)(EditorHost& host);
  unsigned models;           // kModel* bits of the models that have the page
};

constexpr unsigned kAllModels = kModelRK614 | kModelRK856 | kModelQSB61;
constexpr unsigned kAmplifiers = kModelRK614 | kModelRK856;

template <typename Page>
std::unique_ptr<EditorPage> make_page(EditorHost& host) {
  static_assert(std::is_base_of_v<EditorPage, Page>);
  return std::make_unique<Page>(host);
}

Glib::ustring routing_title() { return _("Routing & Overview"); }
Glib::ustring create_preset_title() { return _("Create Preset"); }
Glib::ustring system_response_title() { return _("System Response"); }
template <const char* text>
Glib::ustring fixed_title() {
  return text;
}
constexpr char kLinkSimulation[] = "Link Simulation";
constexpr char kChannelSetup[] = "Channel Setup";
constexpr char kCrossover[] = "Crossover";
constexpr char kPeq[] = "Parametric EQ";
constexpr char kLimiter[] = "Limiter";
constexpr char kDelay[] = "Delay";
constexpr char kChannelTools[] = "Channel Tools";

const page_row kPageTable[kPageCount] = {
    {kPageRouting, routing_title, make_page<RoutingPage>, kAllModels},
    {kPageLinkSimulation, fixed_title<kLinkSimulation>, make_page<LinkSimulationPage>, kAmplifiers},
    {kPageSystemResponse, system_response_title, make_page<SystemResponsePage>, kAllModels},
    {kPageChannelSetup, fixed_title<kChannelSetup>, make_page<ChannelSetupPage>, kAllModels},
    {kPageCrossover, fixed_title<kCrossover>, make_page<CrossoverPage>, kAllModels},
    {kPagePeq, fixed_title<kPeq>, make_page<PeqPage>, kAllModels},
    {kPageLimiter, fixed_title<kLimiter>, make_page<LimiterPage>, kAllModels},
    {kPageDelay, fixed_title<kDelay>, make_page<DelayPage>, kAllModels},
    {kPageChannelTools, fixed_title<kChannelTools>, make_page<ChannelToolsPage>, kAllModels},
    {kPageCreatePreset, create_preset_title, make_page<CreatePresetPage>, kAllModels},
};

const page_row* row_of(int id) {
  for (const page_row& row : kPageTable)
    if (row.id == id) return &row;
  return nullptr;
}

bool model_has(const page_row& row, int type) { return (row.models & model_bit(type)) != 0; }

}  // namespace

Glib::ustring page_title(int id) {
  const page_row* row = row_of(id);
  return row != nullptr ? row->title() : Glib::ustring();
}

int page_index(int type, int id) {
  int index = 0;
  for (const page_row& row : kPageTable) {
    if (!model_has(row, type)) continue;
    if (row.id == id) return index;
    ++index;
  }
  return -1;
}

int page_at(int type, int index) {
  if (index < 0) return index;
  for (const page_row& row : kPageTable) {
    if (!model_has(row, type)) continue;
    if (index-- == 0) return row.id;
  }
  return -1;
}

// ---- the window ----------------------------------------------------------------

EditorWindow::EditorWindow(int type, int open_mode, const window_frame* frame)
    : window_(make_window(-1, -1, window_title(type), kWindowEditor)),
      type_(type),
      open_mode_(open_mode) {
  join_main_window(*window_);

  // Rebuilt in place (undo, redo), the window shows the document's state as
  // it stands; any other opening starts the display state afresh.
  if (frame == nullptr) state().display = opened_display_state(record(), type, open_mode, display_handover());

  window_->set_icon(window_icon());

  if (frame != nullptr) {
    // Rebuilt in place (undo, redo): where the old window was.
    window_->move(frame->x, frame->y);
    window_->resize(frame->width, frame->height);
    if (frame->maximised) window_->maximize();
  } else if (open_mode == 1 && state().display.place.width > 0 && state().display.place.height > 0) {
    const window_place_on_screen& kept = state().display.place;
    window_->move(kept.x, kept.y);
    window_->resize(kept.width, kept.height);
  } else {
    // The pages are built after the window appears; without a size of its
    // own the window would grow as the larger ones arrive. This is the size
    // the complete editor asks for with the standard theme; should a page
    // need more, the window still grows to it.
    if (type == kQSB61)
      window_->set_default_size(1022, 698);
    else
      window_->set_default_size(1175, 807);
    window_->set_position(Gtk::WIN_POS_CENTER);
  }
  // Rebuilt after a copy or reset: maximised as it was.
  if (frame == nullptr && open_mode == 1 && state().display.place.maximised) window_->maximize();

  share_main_shortcuts(*window_);
  // The File accelerators (Ctrl+S, Ctrl+W...) fire before the focused widget
  // sees the key, so a value typed without Enter would be left out of what
  // they save; it is committed first, and counts as a change.
  window_->signal_key_press_event().connect(
      [](GdkEventKey* event) {
        if ((event->state & GDK_CONTROL_MASK) != 0) commit_pending_edit();
        return false;
      },
      false);
  vbox_one = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));

  notebook = Gtk::manage(new Gtk::Notebook());
  for (int index = 0; page_at(type, index) >= 0; ++index) {
    const int id = page_at(type, index);
    label_notebook[id] = Gtk::manage(new Gtk::Label(page_title(id)));
    vbox_notebook[id] = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    notebook->append_page(*vbox_notebook[id], *label_notebook[id]);
  }
  switch_pages_by_keys(*window_, *notebook);
  window_->add(*vbox_one);
  vbox_one->pack_start(*notebook, true, true, 0);
  checks = std::make_unique<PresetCheck>(*this, *vbox_one);
  notebook->signal_map().connect(
      sigc::bind(sigc::ptr_fun(&norvia::notebook_mapped), open_mode == 1 && frame == nullptr ? 1 : 0));
}

EditorWindow::~EditorWindow() {
  switch_page_.disconnect();
  stop_watching_paints();
  idle_build_.disconnect();
  // The pages refer to widgets of the window; they go first, last built
  // page first.
  for (int id = kPageCount - 1; id >= 0; --id) pages_[id].reset();
  delete window_;
}

Gtk::Box& EditorWindow::page_box(int id) { return *vbox_notebook[id]; }

// ---- closed editors --------------------------------------------------------------
//
// Freeing a complete editor takes longer than opening the page a rebuild
// shows first (GTK restyles every entry it takes out of a window), so a
// closed editor is freed in idle time, a piece per call, and never before a
// new editor's first draw: after a Channel Tools copy the user waits only for
// the new window. Waiting for the loop to be idle is not enough, since the
// loop also idles while the window system maps the new window.

namespace {

std::vector<EditorWindow*>& closed_editors() {
  static std::vector<EditorWindow*> editors;
  return editors;
}

sigc::connection freeing;

bool free_closed_piece() {
  std::vector<EditorWindow*>& editors = closed_editors();
  // The open editor's first draw starts this again.
  if (editor_window() != nullptr && !editor_window()->drawn()) return false;
  if (editors.empty()) return false;
  EditorWindow* editor = editors.front();
  if (!editor->dismantle_step()) {
    editors.erase(editors.begin());
    delete editor;
  }
  return !editors.empty();
}

void free_closed_editors() {
  if (closed_editors().empty() || freeing.connected()) return;
  freeing = Glib::signal_idle().connect(&free_closed_piece, Glib::PRIORITY_LOW);
}

// Widgets in the tree under `widget`, itself included.
int tree_size(Gtk::Widget& widget) {
  int size = 1;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) size += tree_size(*child);
  return size;
}

// A piece GTK takes out of a window in a few milliseconds. Smaller pieces
// cost a little more in all (GTK restyles what is left of a tree each time)
// but keep the loop free for the user: a whole Parametric EQ page at once
// takes some 50 ms.
constexpr int kDismantlePiece = 60;

// Destroys a piece of the tree under `root` of at most kDismantlePiece
// widgets, or `root` itself when it is that small; true when `root` is gone.
bool destroy_piece(Gtk::Widget& root) {
  Gtk::Widget* widget = &root;
  // Only a container with children holds more than itself.
  while (tree_size(*widget) > kDismantlePiece) widget = static_cast<Gtk::Container*>(widget)->get_children().front();
  const bool whole = widget == &root;
  gtk_widget_destroy(GTK_WIDGET(widget->gobj()));
  return whole;
}

}  // namespace

bool EditorWindow::dismantle_step() {
  // The pages refer to widgets of the window; they go first, last built
  // page first.
  bool pages_left = false;
  for (const auto& p : pages_) pages_left = pages_left || p != nullptr;
  if (pages_left) {
    switch_page_.disconnect();
    stop_watching_paints();
    idle_build_.disconnect();
    for (int id = kPageCount - 1; id >= 0; --id) pages_[id].reset();
    return true;
  }
  for (int id = kPageCount - 1; id >= 0; --id) {
    Gtk::Box* box = vbox_notebook[id];
    if (box == nullptr) continue;
    if (destroy_piece(*box)) {
      vbox_notebook[id] = nullptr;
      label_notebook[id] = nullptr;
    }
    return true;
  }
  return false;
}

void EditorWindow::build_first_page() {
  // A rebuild after a Channel Tools copy or reset shows that page; it is the
  // only one the window needs before it appears, and it is the current page
  // from the start, so no other page is mapped on the way.
  if (open_mode_ == 1) {
    ensure_page(kPageChannelTools);
    notebook->set_current_page(page_index(type_, kPageChannelTools));
  } else {
    ensure_page(kPageRouting);
  }
  switch_page_ =
      notebook->signal_switch_page().connect(sigc::mem_fun(*this, &EditorWindow::on_switch_page));
  // The rest waits until the user sees the window: until its frame clock
  // has painted a frame.
  if (window_->get_realized())
    watch_next_paint();
  else
    first_paint_ = window_->signal_realize().connect(sigc::mem_fun(*this, &EditorWindow::watch_next_paint));
}

void EditorWindow::watch_next_paint() {
  if (after_paint_.first != nullptr) return;
  GdkFrameClock* clock = gdk_window_get_frame_clock(window_->get_window()->gobj());
  after_paint_ = {clock, g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(&EditorWindow::on_after_paint), this)};
  // The clock goes with the window's GdkWindow, possibly before this.
  g_object_add_weak_pointer(G_OBJECT(clock), reinterpret_cast<gpointer*>(&after_paint_.first));
}

void EditorWindow::stop_watching_paints() {
  first_paint_.disconnect();
  if (after_paint_.first != nullptr) {
    g_signal_handler_disconnect(after_paint_.first, after_paint_.second);
    g_object_remove_weak_pointer(G_OBJECT(after_paint_.first), reinterpret_cast<gpointer*>(&after_paint_.first));
  }
  after_paint_ = {};
}

void EditorWindow::on_after_paint(EditorWindow* self) {
  self->stop_watching_paints();
  if (!self->drawn_) {
    self->drawn_ = true;
    free_closed_editors();
  }
  self->idle_build_ =
      Glib::signal_idle().connect(sigc::mem_fun(*self, &EditorWindow::build_slice), Glib::PRIORITY_LOW);
}

namespace {

// What one idle call may take at most before the loop sees input and
// frames again; a piece is not cut, so a slice ends after the first piece
// that reaches it.
constexpr std::chrono::microseconds kSliceBudget{4000};

}  // namespace

bool EditorWindow::build_slice() {
  const auto start = std::chrono::steady_clock::now();
  do {
    if (!build_next_page()) return false;
    // Input waits for nothing but the piece under way.
  } while (!gdk_events_pending() && std::chrono::steady_clock::now() - start < kSliceBudget);
  return true;
}

void EditorWindow::ensure_page(int id) {
  const page_row* row = row_of(id);
  if (row == nullptr || !model_has(*row, type_)) return;
  // The Limiter page of the bass system is built by its Channel Setup page.
  if (type_ == kQSB61 && id == kPageLimiter && pages_[kPageChannelSetup] == nullptr)
    ensure_page(kPageChannelSetup);
  if (pages_[id] != nullptr) return;
  extend([this, row, id] {
    pages_[id] = row->build(*this);
    page_box(id).show_all();
  });
  // On the bass system the two pages share the potentiometer controls,
  // which need both; neither may exist with its half unwired.
  if (type_ == kQSB61 && id == kPageChannelSetup) ensure_page(kPageLimiter);
}

void EditorWindow::extend(const std::function<void()>& build) {
  const std::size_t first_box = locks_.boxes().size();
  const std::size_t first_widget = locks_.widgets().size();
  build();
  // What the build added honours the locks and, after them, the factory state.
  wire_locks(*this, first_box, first_widget);
  apply_factory_state(type_, locks_, first_box, first_widget);
}

bool EditorWindow::closing() const { return editor_window() != this; }

void EditorWindow::show_page(int id) {
  const int index = page_index(type_, id);
  if (index < 0) return;
  ensure_page(id);
  notebook->set_current_page(index);
}

int EditorWindow::current_page() const { return page_at(type_, notebook->get_current_page()); }

EditorPage* EditorWindow::page(int id) {
  if (!has_page(id)) return nullptr;
  complete_page(id);
  return pages_[id].get();
}

EditorPage* EditorWindow::built_page(int id) {
  return id >= 0 && id < kPageCount ? pages_[id].get() : nullptr;
}

void EditorWindow::complete_page(int id) {
  // Handed out whole, the page is in its place in the window.
  ensure_page(id);
  if (EditorPage* p = built_page(id))
    while (build_part(*p)) {
    }
}

bool EditorWindow::build_part(EditorPage& p) {
  bool built = false;
  extend([&p, &built] { built = p.build_pending(); });
  return built;
}

// Neither builds anything once the window is closing: tearing down the
// notebook switches through its pages.
bool EditorWindow::build_next_page() {
  if (closing()) return false;
  for (int index = 0; index < notebook->get_n_pages(); ++index) {
    const int id = page_at(type_, index);
    if (pages_[id] != nullptr) continue;
    ensure_page(id);
    return true;
  }
  for (int index = 0; index < notebook->get_n_pages(); ++index) {
    EditorPage* p = built_page(page_at(type_, index));
    if (p != nullptr && build_part(*p)) return true;
  }
  return false;
}

void EditorWindow::on_switch_page(Gtk::Widget*, guint index) {
  if (closing()) return;
  ensure_page(page_at(type_, static_cast<int>(index)));
  // The page the user chose is painted before idle time builds on: a piece
  // under way would hold its frame back.
  if (idle_build_.connected()) {
    idle_build_.disconnect();
    watch_next_paint();
  }
}

void EditorWindow::capture(edit_view_state& view) {
  for (const auto& p : pages_)
    if (p != nullptr) p->save_view_state(view);
}

namespace {

// Where an edit was, as the page and channel tab it names.
field_ref place_ref(const edit_place& where) {
  return where.page < 0 ? field_ref{} : page_ref(field_page_of(where.page), where.tab);
}

}  // namespace

edit_place EditorWindow::place() {
  edit_place where;
  where.page = current_page();
  if (EditorPage* p = built_page(where.page))
    if (ChannelTabs* tabs = p->channel_tabs()) where.tab = tabs->notebook()->get_current_page();
  return where;
}

bool EditorWindow::reload_pages(const edit_view_state& view) {
  for (const auto& p : pages_)
    if (p != nullptr && !p->can_reload()) return false;
  for (const auto& p : pages_)
    if (p != nullptr) p->load_view_state(view);
  for (const auto& p : pages_)
    if (p != nullptr) p->reload_from_record();
  return true;
}

void EditorWindow::show_field(const field_ref& ref) {
  const int id = page_id_of(page_of(ref));
  if (!has_page(id) || !model_has_field(type_, ref)) return;
  show_page(id);
  EditorPage* p = built_page(id);
  if (p == nullptr) return;
  if (ChannelTabs* tabs = p->channel_tabs(); tabs != nullptr && ref.channel >= 0) {
    // Built the way a user's switch to the tab builds it, so that what it
    // adds honours the locks and the factory state.
    extend([tabs, &ref] { tabs->ensure(ref.channel); });
    tabs->notebook()->set_current_page(ref.channel);
  }
  if (ref.field == field_id::none) return;
  if (Gtk::Widget* widget = p->widget_for(ref)) widget->grab_focus();
}

bool EditorWindow::show_record_again(const edit_view_state& view) {
  // What the pages derive from the record is derived again first, so each
  // page shows the record as at its first build.
  channel_gain_init(state().display, record(), type_);
  derive_overview(state().display, record(), type_);
  // Channel tabs not built yet draw from the arrays when they are.
  refresh_responses(state(), record(), type_);
  return reload_pages(view);
}

void EditorWindow::reload() {
  edit_view_state view;
  capture(view);
  if (!show_record_again(view)) {
    // A page that cannot reload itself: the window is built again, where
    // it was, on the page shown, keeping the choices and the input mode.
    const int type = type_;
    window_place_on_screen& place = state().display.place;
    place.maximised = window_->is_maximized();
    if (!place.maximised) {
      window_->get_position(place.x, place.y);
      window_->get_size(place.width, place.height);
    }
    display_handover() = state().display;
    destroy_editor_window();
    rk_start_preset(type, 1);
  }
}

void EditorWindow::restore(const edit_snapshot& snapshot, const edit_place& where) {
  // What the last Channel Tools copy left because of the locks is no longer
  // what the record shows.
  state().display.tools_outcome = {};
  if (show_record_again(snapshot.view)) {
    show_field(place_ref(where));
    return;
  }
  // A page that cannot reload itself: the window is built again, where it
  // was, on the page of the edit.
  window_frame frame;
  window_->get_position(frame.x, frame.y);
  window_->get_size(frame.width, frame.height);
  frame.maximised = window_->is_maximized();
  const int type = type_;
  const int mode = open_mode_;
  destroy_editor_window();
  session().editor_window = std::make_unique<EditorWindow>(type, mode, &frame);
  EditorWindow* editor = editor_window();
  // No edit changes the input mode, the link modes or the Channel Tools
  // choices: the new window shows the document's state as this one did.
  editor->build_first_page();
  editor->show_field(place_ref(where));
  // The pages that show a choice outside the record are built now, so that
  // they show the restored one; none is needed while every choice is the
  // one a page starts with.
  const edit_view_state plain;
  for (int id = 0; id < kPageCount && !(plain == snapshot.view); ++id) {
    if (!editor->has_page(id)) continue;
    edit_view_state shown;
    editor->ensure_page(id);
    editor->built_page(id)->save_view_state(shown);
    if (!(shown == snapshot.view)) editor->built_page(id)->load_view_state(snapshot.view);
  }
  editor_close_factory_preset(type);
  editor->window().show_all();
}

namespace {

// The edit model asks whichever editor is open.
void install_edit_hooks() {
  edits().set_hooks({[](edit_view_state& view) {
                       if (EditorWindow* editor = editor_window()) editor->capture(view);
                     },
                     [] { return editor_window() != nullptr ? editor_window()->place() : edit_place{}; },
                     [](const edit_snapshot& s, const edit_place& where) {
                       if (EditorWindow* editor = editor_window()) editor->restore(s, where);
                     }});
  // What the edits record and an undo puts back: the document's record.
  edits().attach(document().record());
}

}  // namespace

void rk_start_preset(int type, int open_mode) {
  // At most one editor: a caller that rebuilds the window has destroyed the
  // old one already; anything else left over goes now.
  if (editor_window() != nullptr) destroy_editor_window();
  preset_document& doc = document();
  preset_record& record = doc.record();
  // What the pages share belongs to the preset: a rebuild keeps it, any
  // other opening starts from nothing.
  if (open_mode != 1) doc.state = editor_state{};
  // Measurements attached to the outputs are remembered under the preset's file.
  if (open_mode != 1) doc.state.measurements.preset_file = doc.is_new ? std::string() : absolute_path(doc.file_name);
  doc.type = type;
  // The pages' save button reaches the file commands (once per run).
  static const sigc::connection save_button = save_requested().connect(&save_file_button);

  // Readers outside the editor floors still take the model from here.

  session().editor_window = std::make_unique<EditorWindow>(type, open_mode);
  EditorWindow& editor = *editor_window();
  // What the pages start from is set before any of them is built, so the
  // record and their shared state do not depend on the order in which the
  // user first shows them. Opening a preset gives each crossover section
  // the Q of its type; this is not a change of the user's, so the Save rule
  // stays out of it.
  // Values outside the range of the control that shows them are brought into
  // it here, before any page shows them: a spin button would show the end of
  // its range while the curve and the file kept the value. The preset then
  // counts as changed.
  if (open_mode != 1) doc.state.file_fixes = out_of_range_fields(record, type);
  const bool brought_into_range = bring_into_range(record, type);
  normalise_on_open(&record, type);
  // Every channel's curves, whether or not its tab is ever built, as nvp
  // response computes them: the arrays outlive the window, so a rebuild
  // would otherwise leave the previous record's curves in the channels not
  // shown yet. The pages keep them current from here on.
  refresh_responses(editor.state(), record, type);
  channel_gain_init(editor.state().display, record, type);
  editor.build_first_page();

  install_edit_hooks();
  // A rebuilt window (a Channel Tools copy) keeps the history and the
  // unsaved state; anything else starts a fresh history.
  if (open_mode != 1) edits().reset();
  // A factory preset is read-only, and has nothing to undo.
  edits().set_history_enabled(type == kQSB61 || (record.lock & kLockFactory) == 0);
  // Values the opening brought into range: the file no longer holds what
  // the editor shows.
  if (brought_into_range) edits().mark_unsaved();

  // The two amplifiers apply the record's locks; the QSB61 has none.
  if (type != kQSB61) process_lock(editor);

  editor_close_factory_preset(type);

  editor_opened().emit(type, open_mode);
  editor.window().show_all();
  // Once the window is up, the measurements used with the preset before.
  if (open_mode != 1)
    Glib::signal_idle().connect_once([] {
      if (EditorWindow* open = editor_window()) offer_remembered_measurements(*open);
    });
}

void editor_add_prior_edit(const preset_record& before) {
  if (editor_window() == nullptr) return;
  const int type = editor_window()->type();
  preset_record prior = before;
  bring_into_range(prior, type);
  normalise_on_open(&prior, type);
  edits().push_prior(prior);
}

void notebook_mapped(int jump) {
  EditorWindow* editor = editor_window();
  if (jump != 1 || editor == nullptr) return;
  editor->notebook->set_current_page(page_index(editor->type(), kPageChannelTools));
}

void editor_close_factory_preset(int type) {
  if (editor_window() == nullptr) return;
  apply_factory_state(type, editor_window()->locks(), 0, 0);
}

void destroy_editor_window() {
  EditorWindow* editor = session().editor_window.release();
  if (editor == nullptr) return;
  // Off the screen now; the C++ side and the widgets go in idle time.
  gtk_widget_destroy(GTK_WIDGET(editor->window().gobj()));
  closed_editors().push_back(editor);
  free_closed_editors();
}

}  // namespace norvia
