// The editor window: opening it for a model, its notebook of pages, the
// display state it derives from the record, and the factory read-only state.
#include "editor/editor_window.h"

#include <cstdio>

#include "editor/input_mode.h"
#include "editor/round.h"
#include "filters/preset_curves.h"
#include "link/routs.h"
#include "model/preset.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "pages/channel_tools_page.h"
#include "pages/create_preset_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/link_simulation_page.h"
#include "pages/peq_page.h"
#include "pages/routing_page.h"
#include "shell/shell.h"

namespace norvia {

response_view_state preset_window = {{-1, -1}, 1.0, 1.0};
double draw_sizes[10] = {};
tools_state tools_save = {};
std::uint32_t aktiv[5] = {};
char level_values[4][16] = {};
char dyn_values[4][16] = {};
char delay_values[4][16] = {};
EditorWindow* window_preset = nullptr;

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
  if (type == kQSB61 || (preset.lock & kLockFactory) == 0) return;
  for (std::size_t i = first_box; i < locks.boxes().size(); ++i)
    locks.boxes()[i].box->set_sensitive(false);
  for (std::size_t i = first_widget; i < locks.widgets().size(); ++i) {
    const locked_widget& entry = locks.widgets()[i];
    entry.widget->set_sensitive(false);
    if (entry.factory_style) entry.widget->set_name("tfact");
  }
}

}  // namespace

Glib::ustring page_title(int id) {
  switch (id) {
    case kPageRouting:
      return txt_language == 1 ? latin1_to_utf8("Routing & \xdc" "berblick")
                               : Glib::ustring("Routing & Overview");
    case kPageLinkSimulation:
      return "Link Simulation";
    case kPageChannelSetup:
      return "Channel Setup";
    case kPageCrossover:
      return "Crossover";
    case kPagePeq:
      return "Parametric EQ";
    case kPageLimiter:
      return "Limiter";
    case kPageDelay:
      return "Delay";
    case kPageChannelTools:
      return "Channel Tools";
    case kPageCreatePreset:
      return tr("Create Preset", "Preset erstellen");
    default:
      return {};
  }
}

int page_index(int type, int id) {
  if (id < 0 || id >= kPageCount) return -1;
  if (type != kQSB61) return id;
  if (id == kPageLinkSimulation) return -1;
  return id == kPageRouting ? 0 : id - 1;
}

int page_at(int type, int index) {
  if (type != kQSB61 || index <= 0) return index;
  return index + 1;
}

// ---- display state ---------------------------------------------------------------

void global_inits(int channels) {
  for (int n = 0; n < channels && n < kChannels; ++n) {
    const channel_block& c = preset.channel[n];
    const std::uint32_t bit = 1u << n;
    link_mode[n] = 0;

    std::snprintf(dyn_values[n], sizeof dyn_values[n], "%3i dB", static_cast<int>(c.lim_threshold));
    if (c.lim_threshold != 0)
      aktiv[0] |= bit;
    else
      aktiv[0] &= ~bit;
    aktiv[2] |= bit;

    if (rk_type != kQSB61) {
      const double delay = Round(c.delay / 100.0, 2) + Round(c.sysdelay / 100.0, 2);
      std::snprintf(delay_values[n], sizeof delay_values[n], "%6.2lf m", delay);
      std::snprintf(level_values[n], sizeof level_values[n], "%5.1lf dB", Round(c.gain / 10.0, 1));
      bool eq = c.shelf[0].gain != 0 || c.shelf[1].gain != 0;
      for (const peq_band& band : c.peq) eq = eq || band.gain != 0;
      // Only ever set here: closing the window clears the masks.
      if (eq) aktiv[1] |= bit;
      if (c.delay != 0 || c.sysdelay != 0)
        aktiv[3] |= bit;
      else
        aktiv[3] &= ~bit;
      aktiv[4] = static_cast<std::uint8_t>(~preset.mute);
    } else {
      // The bass system has no system delay and keeps its gain in whole dB.
      std::snprintf(delay_values[n], sizeof delay_values[n], "%6.2lf m", Round(c.delay / 100.0, 1));
      std::snprintf(level_values[n], sizeof level_values[n], "%3i dB", static_cast<int>(c.gain));
      bool eq = c.peq[0].gain != 0 || c.peq[1].gain != 0 || c.peq[2].gain != 0;
      if (n == 0) eq = eq || c.peq[3].gain != 0;
      if (eq) aktiv[1] |= bit;
      if (c.delay != 0)
        aktiv[3] |= bit;
      else
        aktiv[3] &= ~bit;
    }
  }
  route_activity = 0;
}

// ---- the window ----------------------------------------------------------------

EditorWindow::EditorWindow(int type, int open_mode)
    : window_(make_window(-1, -1, window_title(type), kWindowEditor)),
      type_(type),
      open_mode_(open_mode) {
  win_group->add_window(*window_);
  window_->set_transient_for(*window_main);

  global_inits(type);

  window_->set_icon(window_icon());

  if (open_mode == 1) {
    window_->move(tools_save.x, tools_save.y);
    if (tools_save.width > 0 && tools_save.height > 0)
      window_->resize(tools_save.width, tools_save.height);
  } else {
    if (open_mode == 0) tools_save.input_mode_index = type == kQSB61 ? 2 : 0;
    channel_tools_init();
    // The pages are built after the window appears; without a size of its
    // own the window would grow as the larger ones arrive. This is the size
    // the complete editor asks for with the standard theme; should a page
    // need more, the window still grows to it.
    if (type == kQSB61)
      window_->set_default_size(1022, 638);
    else
      window_->set_default_size(1175, 752);
    window_->set_position(Gtk::WIN_POS_CENTER);
  }

  window_->add_accel_group(accel_group);
  vbox_one = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));

  notebook = Gtk::manage(new Gtk::Notebook());
  for (int id = 0; id < kPageCount; ++id) {
    if (page_index(type, id) < 0) continue;
    label_notebook[id] = Gtk::manage(new Gtk::Label(page_title(id)));
    vbox_notebook[id] = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    notebook->append_page(*vbox_notebook[id], *label_notebook[id]);
  }
  window_->add(*vbox_one);
  vbox_one->pack_start(*notebook, true, true, 0);
  notebook->signal_map().connect(
      sigc::bind(sigc::ptr_fun(&norvia::notebook_mapped), open_mode == 1 ? 1 : 0));
}

EditorWindow::~EditorWindow() {
  switch_page_.disconnect();
  first_draw_.disconnect();
  idle_build_.disconnect();
  // The pages refer to widgets of the window; they go first.
  link_simulation_.reset();
  create_preset_.reset();
  channel_tools_.reset();
  routing_.reset();
  delay_.reset();
  limiter_.reset();
  peq_.reset();
  crossover_.reset();
  channel_setup_.reset();
  delete window_;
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
  // The rest waits until the user sees the window.
  first_draw_ = window_->signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        first_draw_.disconnect();
        idle_build_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &EditorWindow::build_next_page),
                                                  Glib::PRIORITY_LOW);
        return false;
      },
      true);
}

void EditorWindow::ensure_page(int id) {
  if (page_index(type_, id) < 0 || built_[id]) return;
  built_[id] = true;
  extend([this, id] {
    build_page(id);
    vbox_notebook[id]->show_all();
  });
  // On the bass system the two pages share the potentiometer controls,
  // which need both; neither may exist with its half unwired.
  if (type_ == kQSB61 && id == kPageChannelSetup) ensure_page(kPageLimiter);
}

void EditorWindow::extend(const std::function<void()>& build) {
  const std::size_t first_box = locks_.boxes().size();
  const std::size_t first_widget = locks_.widgets().size();
  build();
  apply_factory_state(type_, locks_, first_box, first_widget);
}

bool EditorWindow::closing() const { return window_preset != this; }

void EditorWindow::complete_page(int id) {
  ensure_page(id);
  if (EditorPage* p = page(id))
    while (build_part(*p)) {
    }
}

bool EditorWindow::build_part(EditorPage& p) {
  bool built = false;
  extend([&p, &built] { built = p.build_pending(); });
  return built;
}

EditorPage* EditorWindow::page(int id) {
  switch (id) {
    case kPageRouting:
      return routing_.get();
    case kPageLinkSimulation:
      return link_simulation_.get();
    case kPageChannelSetup:
      return channel_setup_.get();
    case kPageCrossover:
      return crossover_.get();
    case kPagePeq:
      return peq_.get();
    case kPageLimiter:
      return limiter_.get();
    case kPageDelay:
      return delay_.get();
    case kPageChannelTools:
      return channel_tools_.get();
    case kPageCreatePreset:
      return create_preset_.get();
    default:
      return nullptr;
  }
}

void EditorWindow::build_page(int id) {
  switch (id) {
    case kPageRouting:
      routing_ = std::make_unique<RoutingPage>(*this);
      break;
    case kPageLinkSimulation:
      link_simulation_ = std::make_unique<LinkSimulationPage>(*this);
      break;
    case kPageChannelSetup:
      channel_setup_ = std::make_unique<ChannelSetupPage>(*this);
      break;
    case kPageCrossover:
      crossover_ = std::make_unique<CrossoverPage>(*this);
      break;
    case kPagePeq:
      peq_ = std::make_unique<PeqPage>(*this);
      break;
    case kPageLimiter:
      limiter_ = std::make_unique<LimiterPage>(*this);
      break;
    case kPageDelay:
      delay_ = std::make_unique<DelayPage>(*this);
      break;
    case kPageChannelTools:
      channel_tools_ = std::make_unique<ChannelToolsPage>(*this);
      break;
    case kPageCreatePreset:
      create_preset_ = std::make_unique<CreatePresetPage>(*this);
      break;
    default:
      break;
  }
}

// Neither builds anything once the window is closing: tearing down the
// notebook switches through its pages.
bool EditorWindow::build_next_page() {
  if (closing()) return false;
  for (int index = 0; index < notebook->get_n_pages(); ++index) {
    const int id = page_at(type_, index);
    if (built_[id]) continue;
    ensure_page(id);
    return true;
  }
  for (int index = 0; index < notebook->get_n_pages(); ++index) {
    EditorPage* p = page(page_at(type_, index));
    if (p != nullptr && build_part(*p)) return true;
  }
  return false;
}

void EditorWindow::on_switch_page(Gtk::Widget*, guint index) {
  if (closing()) return;
  ensure_page(page_at(type_, static_cast<int>(index)));
}

void rk_start_preset(int type, int open_mode) {
  // At most one editor: a caller that rebuilds the window has destroyed the
  // old one already; anything else left over goes now.
  if (window_preset != nullptr) destroy_editor_window();

  toolbar1->hide();

  preset_window.selection[0] = -1;
  preset_window.selection[1] = -1;
  preset_window.scale_x = 1.0;
  preset_window.scale_y = 1.0;
  rk_type = type;
  draw_sizes[0] = 320.5;
  draw_sizes[1] = 335.0;
  draw_sizes[4] = 630.0;
  draw_sizes[5] = 335.0;
  draw_sizes[8] = 846.0;
  draw_sizes[9] = 205.0;

  window_preset = new EditorWindow(type, open_mode);
  // What the pages start from is set before any of them is built, so the
  // record and their shared state do not depend on the order in which the
  // user first shows them. Opening a preset gives each crossover section
  // the Q of its type; this is not a change of the user's, so the Save rule
  // stays out of it.
  normalise_on_open(&preset, type);
  // Every channel's curves, whether or not its tab is ever built: the
  // arrays outlive the window, so a rebuild would otherwise leave the
  // previous record's curves in the channels not shown yet.
  compute_open_curves(preset, type);
  channel_gain_init(type);
  // The input mode the pages start from: the model's default on a plain
  // open, the wizard's choice, or the one kept across a Channel Tools rebuild.
  set_input_mode(type, tools_save.input_mode_index);
  window_preset->build_first_page();

  neu->set_sensitive(false);
  oeffnen->set_sensitive(false);
  if (open_mode != 1) speichern->set_sensitive(false);
  speichern_u->set_sensitive(true);
  schliessen->set_sensitive(true);

  // The two amplifiers apply the record's locks here (process_lock, which
  // comes with the Create Preset page's locks); the QSB61 has none.

  editor_close_factory_preset(type);

  window_preset->window().show_all();
}

void notebook_mapped(int jump) {
  if (jump != 1 || window_preset == nullptr) return;
  window_preset->notebook->set_current_page(page_index(window_preset->type(), kPageChannelTools));
}

void editor_close_factory_preset(int type) {
  if (window_preset == nullptr) return;
  apply_factory_state(type, window_preset->locks(), 0, 0);
}

void destroy_editor_window() {
  EditorWindow* editor = window_preset;
  if (editor == nullptr) return;
  window_preset = nullptr;
  gtk_widget_destroy(GTK_WIDGET(editor->window().gobj()));
  Glib::signal_idle().connect_once([editor] { delete editor; });
}

void dispose_window(Gtk::Window* window) {
  if (window == nullptr) return;
  // GTK may have destroyed it already (a dialog destroyed with its parent).
  if (window->gobj() != nullptr) gtk_widget_destroy(GTK_WIDGET(window->gobj()));
  Glib::signal_idle().connect_once([window] { delete window; });
}

}  // namespace norvia
