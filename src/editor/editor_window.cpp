// The editor window: opening it for a model, its notebook of pages, the
// display state it derives from the record, and the factory read-only state.
#include "editor/editor_window.h"

#include <cstdio>

#include "editor/round.h"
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

void EditorWindow::build_pages() {
  // Later pages use what earlier ones built (the routing overview reads the
  // other pages' state, the Create Preset page mirrors their lock boxes).
  channel_setup_ = std::make_unique<ChannelSetupPage>(*this);
  crossover_ = std::make_unique<CrossoverPage>(*this);
  peq_ = std::make_unique<PeqPage>(*this);
  limiter_ = std::make_unique<LimiterPage>(*this);
  delay_ = std::make_unique<DelayPage>(*this);
  routing_ = std::make_unique<RoutingPage>(*this);
  channel_tools_ = std::make_unique<ChannelToolsPage>(*this);
  create_preset_ = std::make_unique<CreatePresetPage>(*this);
  if (type_ != kQSB61) link_simulation_ = std::make_unique<LinkSimulationPage>(*this);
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
  window_preset->build_pages();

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
  if (type == kQSB61 || (preset.lock & kLockFactory) == 0 || window_preset == nullptr) return;
  lock_registry& locks = window_preset->locks();
  for (const lock_box& entry : locks.boxes()) entry.box->set_sensitive(false);
  for (const locked_widget& entry : locks.widgets()) {
    entry.widget->set_sensitive(false);
    if (entry.factory_style) entry.widget->set_name("tfact");
  }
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
