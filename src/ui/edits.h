// The edit model: what the user has changed in the open preset, as a
// revision counter and a history of edits that undo and redo walk.
//
// An edit is everything one user action changes: a typed value, one combo
// choice, a drag from press to release, and every handler that action runs
// in turn (a linked gain change on a level group moves several channels, one
// edit). Handlers that change the record call mark_preset_changed(); the
// calls of one event are gathered into one edit that is committed once the
// event has been handled (when the main loop is idle). A gesture that spans
// several events brackets them with begin_edit() and commit_edit(); the
// handlers inside may run once per motion event, they still make one edit.
// Typing in a text field is one edit per run of typing (typed()): the run
// ends when the field loses the focus, on Enter, after a pause, or when
// anything else is edited.
//
// A committed edit gets a new revision and keeps the state before it for
// undo: the 418-byte record plus the editor state outside the record that
// pages show (edit_view_state). Only a change of the record is an edit; a
// view choice alone (the delay unit shown) is not, but is restored with the
// edit it preceded. "Unsaved" means revision != saved revision,
// so undoing back to the saved revision makes the preset saved again.
#pragma once

#include <sigc++/sigc++.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "model/preset.h"

namespace Gtk {
class Entry;
}

namespace norvia {

// What pages show that the record does not hold. Each page that owns such a
// choice writes and reads its field (EditorPage::save_view_state).
struct edit_view_state {
  // The defaults are what a page shows when it is built, so a page built
  // after a snapshot does not count as a change.
  int delay_unit = 0;
  int impedance[kChannels] = {};
  bool operator==(const edit_view_state&) const = default;
};

// Where an edit was made: the page and its inner channel tab (-1: none).
struct edit_place {
  int page = -1;
  int tab = -1;
};

struct edit_snapshot {
  preset_record record{};
  edit_view_state view;
  long revision = 0;
};

class edit_model {
 public:
  // The history keeps at least this many edits.
  static constexpr std::size_t kHistoryDepth = 256;

  // Starts over from the current record: no history, saved (an opened
  // preset) or unsaved (keep_unsaved: a rebuilt window keeps its state).
  void reset(bool keep_unsaved = false);
  // A factory preset has no undo; edits still count for "unsaved".
  void set_history_enabled(bool enabled);

  // The editor fills the parts of a snapshot that pages own and tells where
  // the user is; it restores a snapshot and shows the place (undo, redo).
  struct hooks {
    std::function<void(edit_view_state&)> capture;
    std::function<edit_place()> place;
    std::function<void(const edit_snapshot&, const edit_place&)> restore;
  };
  void set_hooks(hooks h) { hooks_ = std::move(h); }
  // The record the edits are made to: what an edit records and what undo
  // and redo put back. It belongs to the document above the editor window,
  // so it outlives a window built again.
  void attach(preset_record& record) { record_ = &record; }
  void clear_hooks() { hooks_ = {}; }

  void begin();
  void commit();
  // A handler changed the record (or page state): part of the open edit, or
  // an edit of its own committed when the main loop is idle.
  void changed();
  // Commits a gathered edit now (before Save, undo, a close question).
  void flush();

  // A change of the text in a text field (`field` tells the fields apart):
  // part of the field's open run of typing, or the start of a run. A run is
  // committed as one edit when end_typing(field) is called (the field lost
  // the focus, Enter), after typing_pause() without a change, by flush(),
  // or when another field or any other handler changes the record.
  void typed(const void* field);
  void end_typing(const void* field);
  // How long a pause in typing ends a run.
  static constexpr std::chrono::milliseconds kTypingPause{1000};
  std::chrono::milliseconds typing_pause() const { return typing_pause_; }
  void set_typing_pause(std::chrono::milliseconds pause) { typing_pause_ = pause; }

  bool unsaved() const;
  long revision() const { return current_.revision; }
  // A successful write: the current revision is the saved one.
  void mark_saved();
  // The record differs from its file although no edit made it so (the
  // opening brought values into range): unsaved, with nothing to undo.
  void mark_unsaved();

  // A change made to the record before the editor opened (the wizard's
  // channel import) as the history's first edit: undo returns to `before`.
  // Called right after reset(); nothing happens without a history.
  void push_prior(const preset_record& before);

  // An open run of typing can be undone at once: undo commits it first.
  bool can_undo() const { return !undo_.empty() || (typing_ != nullptr && history_); }
  bool can_redo() const { return !redo_.empty(); }
  bool undo();
  bool redo();
  // The steps undo can take, an open run of typing included.
  std::size_t undo_depth() const { return undo_.size() + (typing_ != nullptr && history_ ? 1 : 0); }

  // Unsaved state changed (argument: unsaved now).
  sigc::signal<void(bool)>& signal_unsaved_changed() { return unsaved_changed_; }
  // can_undo / can_redo may have changed.
  sigc::signal<void()>& signal_history_changed() { return history_changed_; }
  // The record may have changed: a handler reported a change (every event
  // of a drag, not only its commit, every key typed into a field), or undo
  // or redo put a record back.
  // Handlers report before or after they write, so a listener looks at the
  // record later (when it draws), not inside the signal.
  sigc::signal<void()>& signal_record_changed() { return record_changed_; }

 private:
  struct entry {
    edit_snapshot state;
    edit_place place;
  };
  edit_snapshot capture() const;
  void start();
  void restore(const entry& e);
  void notify(bool was_unsaved, bool history);
  void cancel_idle();
  // Commits the open run of typing, if any, as an edit of its own.
  void end_run();

  hooks hooks_;
  preset_record* record_ = nullptr;
  edit_snapshot current_;  // the state after the last committed edit
  std::deque<entry> undo_;
  std::deque<entry> redo_;
  long saved_revision_ = 0;
  long next_revision_ = 1;
  int depth_ = 0;
  bool gathering_ = false;  // changes waiting for a commit
  bool history_ = true;
  bool restoring_ = false;
  edit_place place_;        // where the open edit started
  sigc::connection idle_;
  const void* typing_ = nullptr;  // the field of the open run of typing
  std::chrono::milliseconds typing_pause_ = kTypingPause;
  sigc::connection pause_;
  sigc::signal<void(bool)> unsaved_changed_;
  sigc::signal<void()> history_changed_;
  sigc::signal<void()> record_changed_;
};

// The editor's edit model (one per process: it outlives a rebuilt window).
edit_model& edits();

// The Save rule: every handler that changes the record calls this.
void mark_preset_changed();
// Brackets a gesture of several events into one edit; nests.
void begin_edit();
void commit_edit();

// A text field whose typing is one edit per run: its "changed" handler
// calls mark_text_typed(entry) where other handlers call
// mark_preset_changed(), and typing_field(entry) ends the run when the focus
// leaves the entry or Enter is pressed in it.
void typing_field(Gtk::Entry& entry);
void mark_text_typed(Gtk::Entry& entry);

// A drag on a view as one edit: press() on the button press, release() on
// the release. A press whose release never came (a grab taken away) is
// committed by the next press or when the gesture is destroyed.
class edit_gesture {
 public:
  edit_gesture() = default;
  ~edit_gesture() { release(); }
  edit_gesture(const edit_gesture&) = delete;
  edit_gesture& operator=(const edit_gesture&) = delete;
  void press() {
    release();
    begin_edit();
    open_ = true;
  }
  void release() {
    if (!open_) return;
    open_ = false;
    commit_edit();
  }

 private:
  bool open_ = false;
};

}  // namespace norvia
