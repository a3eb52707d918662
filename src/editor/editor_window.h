// The editor window: one top-level window with a notebook of up to nine
// pages in which the user edits the session's document (editor/session.h).
// It exists from rk_start_preset until the preset is closed; the session
// owns it while it exists.
//
// The pages are rows of one table (editor_window.cpp); pages see the window
// only through EditorHost.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <utility>

#include "editor/session.h"
#include "pages/editor_host.h"
#include "ui/edits.h"
#include "ui/lock_registry.h"
#include "views/display_state.h"

namespace norvia {

class EditorPage;
class PresetCheck;

// The tab label of a page, which is also its header title, in the current
// language.
Glib::ustring page_title(int id);
// Notebook index of a page for a model; -1 for a page the model lacks.
int page_index(int type, int id);
// The page id at a notebook index (the inverse of page_index).
int page_at(int type, int index);

// Where a window is on the screen.
struct window_frame {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximised = false;
};

class EditorWindow final : public EditorHost {
 public:
  // Steps 3 to 8 of the opening: the window and the notebook with its empty
  // page boxes. With a frame the window is rebuilt in place (undo, redo).
  EditorWindow(int type, int open_mode, const window_frame* frame = nullptr);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // Builds the page shown first (Routing & Overview, or Channel Tools on a
  // re-open after a copy). The other pages are built when they are first
  // shown or asked for, and in idle time once the window has been drawn, so
  // that the window appears at once although the whole editor holds well
  // over a thousand widgets.
  void build_first_page();
  // Whether the window has completed its first draw.
  bool drawn() const { return drawn_; }
  // Frees one piece of a closed editor: its page objects, then a piece of
  // a page's widgets at a time; false when only the window is left for the
  // destructor.
  bool dismantle_step();
  // Builds page `id` (and the pages it needs) unless it exists already;
  // parts of it may still wait for their first show.
  void ensure_page(int id);
  bool page_built(int id) const { return id >= 0 && id < kPageCount && pages_[id] != nullptr; }

  // ---- EditorHost ----
  int type() const override { return type_; }
  preset_record& record() override { return document().record(); }
  editor_state& state() override { return document().state; }
  int open_mode() const override { return open_mode_; }
  Gtk::Window& window() override { return *window_; }
  lock_registry& locks() override { return locks_; }
  void extend(const std::function<void()>& build) override;
  bool closing() const override;
  void reload() override;
  Gtk::Box& page_box(int id) override;
  Glib::ustring page_title(int id) const override { return norvia::page_title(id); }
  bool has_page(int id) const override { return page_index(type_, id) >= 0; }
  void show_page(int id) override;
  int current_page() const override;
  void show_field(const field_ref& ref) override;
  EditorPage* page(int id) override;
  EditorPage* built_page(int id) override;
  using EditorHost::built_page;
  using EditorHost::page;

  // Undo and redo restore a snapshot: every built page reloads its widgets
  // from the record when all of them can; otherwise the window is built
  // again where it was. Either way the page (and channel tab) of the edit is
  // shown.
  void restore(const edit_snapshot& snapshot, const edit_place& place);
  // What the edit model records with each edit: the pages' view state and
  // where the user is (page, inner channel tab).
  void capture(edit_view_state& view);
  edit_place place();

  Gtk::Box* vbox_one = nullptr;
  Gtk::Notebook* notebook = nullptr;
  // Indexed by page id; null for a page the model does not have.
  Gtk::Label* label_notebook[kPageCount] = {};
  Gtk::Box* vbox_notebook[kPageCount] = {};
  // Check Preset: the status line under the notebook and its panel.
  std::unique_ptr<PresetCheck> checks;

 private:
  void complete_page(int id);
  // One part a page keeps for later; false when the page is complete.
  bool build_part(EditorPage& page);
  // One piece per call: a page not yet built, in tab order, then a part a
  // page keeps for later; false when everything is built.
  bool build_next_page();
  // Idle time after the first paint: pieces until input arrives or the
  // slice's time is up; false when everything is built.
  bool build_slice();
  // The frame clock's next after-paint starts (or resumes) build_slice.
  void watch_next_paint();
  static void on_after_paint(EditorWindow* self);
  void stop_watching_paints();
  void on_switch_page(Gtk::Widget* page, guint index);
  // Every built page reloads itself; false (nothing done) when one cannot.
  bool reload_pages(const edit_view_state& view);
  // What the pages derive from the record derived again, then
  // reload_pages(view).
  bool show_record_again(const edit_view_state& view);

  Gtk::Window* window_;
  int type_;
  int open_mode_;
  lock_registry locks_;
  sigc::connection switch_page_;
  sigc::connection first_paint_;
  // The frame clock's after-paint handler until the first paint.
  std::pair<GdkFrameClock*, gulong> after_paint_{};
  sigc::connection idle_build_;
  bool drawn_ = false;
  // Indexed by page id; null until built.
  std::unique_ptr<EditorPage> pages_[kPageCount];
};

// The open editor (owned by the session), or null.
EditorWindow* editor_window();

// Builds and shows the editor for the document's record. open_mode 0: a file
// opened, an application loaded or the wizard skipped; 1: rebuilt after a
// Channel Tools copy or reset (saved position, Channel Tools page; the edit
// history and unsaved state stay); 2: the wizard finished (its input mode
// stays).
void rk_start_preset(int type, int open_mode);

// The record as it was before a change that came with the opening (the
// wizard's channel import): one edit of the freshly opened editor, which
// undo takes back. `before` is brought into the editor's ranges as the
// opening does with the record. Does nothing without an editor.
void editor_add_prior_edit(const preset_record& before);

// Selects the Channel Tools page when jump is 1 (the "map" handler of the
// open editor's notebook).
void notebook_mapped(int jump);

// Greys out the editing widgets of a factory preset (LOCK bit 0x80) on the
// two amplifiers; the QSB61 is never read-only.
void editor_close_factory_preset(int type);

// Takes the open editor window off the screen at once (the record stays).
// Safe inside a handler of one of its own widgets: the editor is freed piece
// by piece in idle time, and when a new editor has been opened meanwhile (a
// rebuild), only after the new one's first draw.
void destroy_editor_window();

}  // namespace norvia
