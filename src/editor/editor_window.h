// The editor window: one top-level window with a notebook of up to nine
// pages in which the user edits the global `preset`. It exists from
// rk_start_preset until the preset is closed (or a Channel Tools copy
// rebuilds it); `window_preset` points at it while it exists.
//
// Also the editor's display state that the routing overview and the Channel
// Tools page read, and the read-only state of factory presets.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/lock_registry.h"

namespace norvia {

class ChannelSetupPage;
class CrossoverPage;
class PeqPage;
class LimiterPage;
class DelayPage;
class RoutingPage;
class ChannelToolsPage;
class CreatePresetPage;
class LinkSimulationPage;
class EditorPage;

// Page ids. The notebook index equals the id, except on the QSB61, which has
// no Link Simulation page, so its later pages move down by one.
enum page_id : int {
  kPageRouting = 0,
  kPageLinkSimulation = 1,
  kPageChannelSetup = 2,
  kPageCrossover = 3,
  kPagePeq = 4,
  kPageLimiter = 5,
  kPageDelay = 6,
  kPageChannelTools = 7,
  kPageCreatePreset = 8,
};
constexpr int kPageCount = 9;

// The tab label of a page, which is also its header title, in the current
// language.
Glib::ustring page_title(int id);
// Notebook index of a page for a model; -1 for the QSB61's missing page.
int page_index(int type, int id);
// The page id at a notebook index (the inverse of page_index).
int page_at(int type, int index);

// ---- Display state -----------------------------------------------------------

// Selection and scale of the frequency response views; reset on every open.
struct response_view_state {
  std::int32_t selection[2];
  double scale_x;
  double scale_y;
};
extern response_view_state preset_window;

// Pixel sizes of the drawing areas: 0, 1 routing overview left diagram,
// 4, 5 its right diagram, 8, 9 the frequency response views.
extern double draw_sizes[10];

// Channel Tools choices that survive a rebuild of the window.
struct tools_state {
  std::uint16_t param_mask;
  std::uint8_t copy_src;
  std::uint8_t copy_dest;
  std::uint8_t reset_index;
  std::uint8_t input_mode_index;
  std::int32_t keep_maximised;
  std::int32_t maximised;
  std::int32_t x, y, width, height;
};
extern tools_state tools_save;

// Per-channel activity bits of the routing overview (bit n = channel n):
// 0 limiter threshold set, 1 an EQ section has gain, 2 crossover active,
// 3 delay set, 4 channel not muted.
extern std::uint32_t aktiv[5];
// Per-channel texts of the routing overview: gain (" -3.5 dB"), limiter
// threshold ("-12 dB") and total delay ("  0.00 m"). The arrays are wider
// than the texts so that no record value can overflow them.
extern char level_values[4][16];
extern char dyn_values[4][16];
extern char delay_values[4][16];

// Display texts and activity masks from `preset`, for channels 0..channels-1;
// route_activity is cleared.
void global_inits(int channels);

// ---- The window ----------------------------------------------------------------

class EditorWindow {
 public:
  // Steps 3 to 8 of the opening: the window and the notebook with its empty
  // page boxes.
  EditorWindow(int type, int open_mode);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // Builds the page shown first (Routing & Overview, or Channel Tools on a
  // re-open after a copy). The other pages are built when they are first
  // shown or asked for, and in idle time once the window has been drawn, so
  // that the window appears at once although the whole editor holds well
  // over a thousand widgets.
  void build_first_page();
  // Builds page `id` (and the pages it needs) unless it exists already;
  // parts of it may still wait for their first show.
  void ensure_page(int id);
  bool page_built(int id) const { return id >= 0 && id < kPageCount && built_[id]; }
  // Runs `build`, which adds widgets to the open window, and gives the
  // widgets it registers in the lock list the read-only state of a factory
  // preset, as the opening gave the others.
  void extend(const std::function<void()>& build);
  // True once the window is being destroyed: nothing may be built then
  // (tearing down a notebook switches through its pages).
  bool closing() const;

  Gtk::Window& window() { return *window_; }
  int type() const { return type_; }
  int open_mode() const { return open_mode_; }

  // Widgets greyed out by the locks and the factory state.
  lock_registry& locks() { return locks_; }

  // The pages, built completely on first use. A handler that only keeps
  // another page current checks page_built first: a page built later reads
  // the record.
  ChannelSetupPage& channel_setup() { return *complete(kPageChannelSetup, channel_setup_); }
  CrossoverPage& crossover() { return *complete(kPageCrossover, crossover_); }
  PeqPage& peq() { return *complete(kPagePeq, peq_); }
  LimiterPage& limiter() { return *complete(kPageLimiter, limiter_); }
  DelayPage& delay() { return *complete(kPageDelay, delay_); }
  RoutingPage& routing() { return *complete(kPageRouting, routing_); }
  ChannelToolsPage& channel_tools() { return *complete(kPageChannelTools, channel_tools_); }
  CreatePresetPage& create_preset() { return *complete(kPageCreatePreset, create_preset_); }
  // Null on the QSB61.
  LinkSimulationPage* link_simulation() { return complete(kPageLinkSimulation, link_simulation_).get(); }

  Gtk::Box* vbox_one = nullptr;
  Gtk::Notebook* notebook = nullptr;
  // Indexed by page id; null for a page the model does not have.
  Gtk::Label* label_notebook[kPageCount] = {};
  Gtk::Box* vbox_notebook[kPageCount] = {};

 private:
  template <typename Page>
  std::unique_ptr<Page>& complete(int id, std::unique_ptr<Page>& page) {
    complete_page(id);
    return page;
  }
  void complete_page(int id);
  // One part a page keeps for later; false when the page is complete.
  bool build_part(EditorPage& page);
  EditorPage* page(int id);
  void build_page(int id);
  // One piece per call: a page not yet built, in tab order, then a part a
  // page keeps for later; false when everything is built.
  bool build_next_page();
  void on_switch_page(Gtk::Widget* page, guint index);

  Gtk::Window* window_;
  int type_;
  int open_mode_;
  bool built_[kPageCount] = {};
  lock_registry locks_;
  sigc::connection switch_page_;
  sigc::connection first_draw_;
  sigc::connection idle_build_;
  std::unique_ptr<ChannelSetupPage> channel_setup_;
  std::unique_ptr<CrossoverPage> crossover_;
  std::unique_ptr<PeqPage> peq_;
  std::unique_ptr<LimiterPage> limiter_;
  std::unique_ptr<DelayPage> delay_;
  std::unique_ptr<RoutingPage> routing_;
  std::unique_ptr<ChannelToolsPage> channel_tools_;
  std::unique_ptr<CreatePresetPage> create_preset_;
  std::unique_ptr<LinkSimulationPage> link_simulation_;
};

// The open editor, or null.
extern EditorWindow* window_preset;

// Builds and shows the editor for the record in `preset`. open_mode 0: a file
// opened, an application loaded or the wizard skipped; 1: rebuilt after a
// Channel Tools copy or reset (saved position, Channel Tools page); 2: the
// wizard finished (its input mode stays).
void rk_start_preset(int type, int open_mode);

// Selects the Channel Tools page when jump is 1 (the "map" handler of the
// open editor's notebook).
void notebook_mapped(int jump);

// Greys out the editing widgets of a factory preset (LOCK bit 0x80) on the
// two amplifiers; the QSB61 is never read-only.
void editor_close_factory_preset(int type);

// Destroys the open editor window at once (the record stays). Safe inside a
// handler of one of its own widgets: the C++ side is freed once the main
// loop is idle again.
void destroy_editor_window();

// Destroys a top-level window at once and frees its C++ wrapper when the
// main loop is idle, so a window may be closed from its own handlers.
void dispose_window(Gtk::Window* window);

}  // namespace norvia
