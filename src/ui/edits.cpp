// The edit model: revisions, gathering one user action into one edit, and
// the undo and redo history.
#include "ui/edits.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>

namespace norvia {

edit_model& edits() {
  static edit_model model;
  return model;
}

void mark_preset_changed() { edits().changed(); }
void begin_edit() { edits().begin(); }
void commit_edit() { edits().commit(); }

void typing_field(Gtk::Entry& entry) {
  Gtk::Entry* field = &entry;
  // "is-focus" follows the window's focus widget whether or not the window
  // has the keyboard, so a click elsewhere in the editor ends the run.
  entry.property_is_focus().signal_changed().connect([field] {
    if (!field->is_focus()) edits().end_typing(field);
  });
  entry.signal_activate().connect([field] { edits().end_typing(field); });
}

void mark_text_typed(Gtk::Entry& entry) { edits().typed(&entry); }

edit_snapshot edit_model::capture() const {
  edit_snapshot s;
  if (record_ != nullptr) s.record = *record_;
  if (hooks_.capture) hooks_.capture(s.view);
  s.revision = current_.revision;
  return s;
}

void edit_model::cancel_idle() {
  idle_.disconnect();
  pause_.disconnect();
  typing_ = nullptr;
}

void edit_model::end_run() {
  if (typing_ == nullptr || depth_ > 0) return;
  flush();
}

void edit_model::reset(bool keep_unsaved) {
  const bool was_unsaved = unsaved();
  cancel_idle();
  depth_ = 0;
  gathering_ = false;
  undo_.clear();
  redo_.clear();
  current_ = capture();
  current_.revision = next_revision_++;
  if (!keep_unsaved || !was_unsaved) saved_revision_ = current_.revision;
  notify(was_unsaved, true);
}

void edit_model::set_history_enabled(bool enabled) {
  history_ = enabled;
  if (!enabled) {
    undo_.clear();
    redo_.clear();
    history_changed_.emit();
  }
}

void edit_model::start() {
  if (hooks_.place) place_ = hooks_.place();
  // The view state may have changed since the last edit without being one
  // (a unit shown): the edit starts from what is shown now.
  current_.view = capture().view;
}

void edit_model::begin() {
  if (restoring_) return;
  // A gesture after typing is an edit of its own.
  end_run();
  if (depth_ == 0 && !gathering_) start();
  ++depth_;
}

void edit_model::commit() {
  if (restoring_ || depth_ == 0) return;
  if (--depth_ > 0) return;
  const bool was_unsaved = unsaved();
  // A run of typing could be undone while it was open.
  const bool was_typing = typing_ != nullptr;
  // A change gathered inside the gesture is part of it.
  cancel_idle();
  gathering_ = false;
  edit_snapshot now = capture();
  // Only a changed record is an edit; the view state travels with it.
  if (now.record == current_.record) {
    current_.view = now.view;
    notify(was_unsaved, was_typing);
    return;
  }
  if (history_) {
    undo_.push_back({current_, place_});
    while (undo_.size() > kHistoryDepth) undo_.pop_front();
  }
  redo_.clear();
  current_ = now;
  current_.revision = next_revision_++;
  notify(was_unsaved, true);
}

void edit_model::changed() {
  if (restoring_) return;
  // Anything else changed after typing: the typing is an edit of its own.
  end_run();
  const bool was_unsaved = unsaved();
  if (!gathering_ && depth_ == 0) {
    start();
    // Everything the same event runs comes before the main loop is idle.
    idle_ = Glib::signal_idle().connect(
        [this] {
          flush();
          return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
  }
  gathering_ = true;
  notify(was_unsaved, false);
  record_changed_.emit();
}

void edit_model::typed(const void* field) {
  if (restoring_) return;
  if (depth_ > 0) {
    // Inside a gesture the text is part of it.
    changed();
    return;
  }
  const bool was_unsaved = unsaved();
  bool history = false;
  if (typing_ != field) {
    // The run of another field, or a change gathered from something else,
    // is an edit of its own.
    flush();
    start();
    gathering_ = true;
    typing_ = field;
    history = true;  // the run can be undone from now on
  }
  pause_.disconnect();
  pause_ = Glib::signal_timeout().connect(
      [this] {
        flush();
        return false;
      },
      static_cast<unsigned>(typing_pause_.count()));
  notify(was_unsaved, history);
  record_changed_.emit();
}

void edit_model::end_typing(const void* field) {
  if (field != nullptr && field == typing_) end_run();
}

void edit_model::flush() {
  if (depth_ > 0 || !gathering_) return;
  depth_ = 1;
  commit();
}

bool edit_model::unsaved() const {
  // A change waiting for its commit counts at once, so the menus follow
  // the first motion of a drag; a commit that finds nothing changed takes
  // it back.
  return current_.revision != saved_revision_ || gathering_;
}

void edit_model::mark_saved() {
  depth_ = 0;
  flush();
  const bool was_unsaved = unsaved();
  saved_revision_ = current_.revision;
  notify(was_unsaved, false);
}

void edit_model::mark_unsaved() {
  const bool was_unsaved = unsaved();
  saved_revision_ = 0;  // revisions start at 1: no revision is the saved one
  notify(was_unsaved, false);
}

void edit_model::push_prior(const preset_record& before) {
  if (!history_ || restoring_ || before == current_.record) return;
  entry e{current_, edit_place{}};
  e.state.record = before;
  e.state.revision = next_revision_++;
  undo_.push_front(e);
  while (undo_.size() > kHistoryDepth) undo_.pop_back();
  redo_.clear();
  notify(unsaved(), true);
}

void edit_model::restore(const entry& e) {
  restoring_ = true;
  current_ = e.state;
  if (record_ != nullptr) *record_ = e.state.record;
  if (hooks_.restore) hooks_.restore(e.state, e.place);
  // What the pages show now is the state: showing it may round a value
  // (a unit conversion), which is no edit of the user's.
  current_ = capture();
  current_.revision = e.state.revision;
  restoring_ = false;
  record_changed_.emit();
}

bool edit_model::undo() {
  depth_ = 0;
  flush();
  if (undo_.empty()) return false;
  const bool was_unsaved = unsaved();
  entry e = undo_.back();
  undo_.pop_back();
  redo_.push_back({current_, e.place});
  restore(e);
  notify(was_unsaved, true);
  return true;
}

bool edit_model::redo() {
  depth_ = 0;
  flush();
  if (redo_.empty()) return false;
  const bool was_unsaved = unsaved();
  entry e = redo_.back();
  redo_.pop_back();
  undo_.push_back({current_, e.place});
  restore(e);
  notify(was_unsaved, true);
  return true;
}

void edit_model::notify(bool was_unsaved, bool history) {
  const bool now = unsaved();
  if (now != was_unsaved) unsaved_changed_.emit(now);
  if (history) history_changed_.emit();
}

}  // namespace norvia
