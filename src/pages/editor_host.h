// What an editor page sees of the editor window: the small interface every
// page receives instead of the window class, so that pages sit below the
// window and the window's page table can build any of them.
//
// A page that changes the record takes part in the edit model (ui/edits.h):
// its handlers call mark_preset_changed(); a gesture that spans several
// events (a drag from press to release) brackets them with begin_edit() and
// commit_edit(), so it becomes one undo step. After an undo or redo the
// editor calls the page's reload_from_record() (EditorPage).
#pragma once

#include <gtkmm.h>

#include <functional>

#include "model/field_ref.h"
#include "model/preset.h"
#include "ui/lock_registry.h"
#include "views/editor_state.h"

namespace norvia {

class EditorPage;

// Page ids. They name a page for good (a field_ref, undo's place of an
// edit), so a new page takes the next free id; where it sits in the notebook
// is its row's place in the editor's page table (editor/editor_window.cpp).
// The QSB61 has no Link Simulation page, so the pages after it move down.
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
  kPageSystemResponse = 9,  // in the notebook after Link Simulation (QSB61: Routing)
};
constexpr int kPageCount = 10;

// A field_ref names the pages by the same numbers.
static_assert(static_cast<int>(field_page::routing) == kPageRouting &&
              static_cast<int>(field_page::link_simulation) == kPageLinkSimulation &&
              static_cast<int>(field_page::channel_setup) == kPageChannelSetup &&
              static_cast<int>(field_page::crossover) == kPageCrossover &&
              static_cast<int>(field_page::peq) == kPagePeq &&
              static_cast<int>(field_page::limiter) == kPageLimiter &&
              static_cast<int>(field_page::delay) == kPageDelay &&
              static_cast<int>(field_page::channel_tools) == kPageChannelTools &&
              static_cast<int>(field_page::create_preset) == kPageCreatePreset &&
              static_cast<int>(field_page::system_response) == kPageSystemResponse);
constexpr int page_id_of(field_page p) { return static_cast<int>(p); }
constexpr field_page field_page_of(int id) { return static_cast<field_page>(id); }

class EditorHost {
 public:
  // The model open in the editor (kRK614, kQSB61, kRK856).
  virtual int type() const = 0;
  // The record being edited. Pages and the views they place read and write
  // the preset through this, never through a global.
  virtual preset_record& record() = 0;
  const preset_record& record() const { return const_cast<EditorHost*>(this)->record(); }
  // What the pages and views of this preset share (views/editor_state.h).
  virtual editor_state& state() = 0;
  // How the editor was opened (see rk_start_preset).
  virtual int open_mode() const = 0;
  // The top-level editor window (the parent of a page's dialogs).
  virtual Gtk::Window& window() = 0;
  // Widgets greyed out by the locks and the factory state.
  virtual lock_registry& locks() = 0;
  // Runs `build`, which adds widgets to the open window, and gives the
  // widgets it registers in the lock list the read-only state of a factory
  // preset, as the opening gave the others.
  virtual void extend(const std::function<void()>& build) = 0;
  // True once the window is being destroyed: nothing may be built then
  // (tearing down a notebook switches through its pages).
  virtual bool closing() const = 0;
  // The record has changed under the pages (a channel copy or reset): every
  // built page shows it again, as after an undo, and the window keeps its
  // place, size, page, channel tabs and every choice shown.
  virtual void reload() = 0;

  // The page's box in the notebook and its title (tab label and header).
  virtual Gtk::Box& page_box(int id) = 0;
  virtual Glib::ustring page_title(int id) const = 0;
  // Whether the model has the page (the QSB61 has no Link Simulation).
  virtual bool has_page(int id) const = 0;
  // Shows page `id` (building it when needed); the page id shown now.
  virtual void show_page(int id) = 0;
  virtual int current_page() const = 0;
  // Jumps to a field: shows its page (building it when needed) and the
  // channel's inner tab, and gives the widget that shows the field the
  // focus. A reference without a field shows the page and tab only; one the
  // model does not have, or whose page the model lacks, changes nothing.
  virtual void show_field(const field_ref& ref) = 0;

  // The page, built completely on first use; null when the model lacks it.
  virtual EditorPage* page(int id) = 0;
  // The page if it has been built (parts may still wait), else null; never
  // builds. A handler that only keeps another page current uses this: a
  // page built later reads the record.
  virtual EditorPage* built_page(int id) = 0;

  // Typed forms: page<ChannelSetupPage>() builds, built_page<...>() looks.
  template <typename Page>
  Page& page() {
    return static_cast<Page&>(*page(Page::kPageId));
  }
  template <typename Page>
  Page* built_page() {
    return static_cast<Page*>(built_page(Page::kPageId));
  }

 protected:
  EditorHost() = default;
  virtual ~EditorHost() = default;
};

}  // namespace norvia
