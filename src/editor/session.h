// The preset the user is working on, and the one session that holds it from
// New or Open to Close.
//
// An editor window comes and goes (a Channel Tools copy or reset and some
// undos build it again); the document does not. It holds what belongs to the
// preset rather than to one window: the record and its model, whether it has
// a file of its own and which, the wizard's import slots, the folder last
// used, and the state the pages share. The session owns the open editor
// window as well, so "the open editor" and "its document" have one owner.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>

#include "model/preset.h"
#include "views/editor_state.h"

namespace norvia {

class EditorWindow;
class SlotSaveDialog;

struct preset_document {
  // The record being edited; the editor, the libraries and the edit model
  // reach it only here.
  preset_record& record() { return record_; }
  const preset_record& record() const { return record_; }

  int type = kQSB61;        // model open in the editor; also its channel count
  bool is_new = false;      // no file of its own yet (New, a library): Save As only
  std::string file_name;    // the preset's own file (locale encoding); Save writes here
  // Outside presets read for the wizard's import slots 1..4 (channels 0..3).
  std::array<preset_record, kChannels> imports{};
  // The folder a preset file was last read from or written to in this run.
  std::string last_folder;
  // What the pages and views share. It survives a rebuild of the window and
  // starts afresh at every other opening.
  editor_state state;

 private:
  preset_record record_{};
};

class editor_session {
 public:
  editor_session();
  ~editor_session();
  editor_session(const editor_session&) = delete;
  editor_session& operator=(const editor_session&) = delete;

  preset_document document;
  // The open editor, or null. A closed editor is handed to the idle-time
  // dismantling (destroy_editor_window) and leaves this at once.
  std::unique_ptr<EditorWindow> editor_window;
  // The QSB61's slot dialog while it is open, or null. Its response handler
  // saves and hands it to dispose_window, which frees it.
  SlotSaveDialog* slot_dialog = nullptr;
  // The presets this run opened or saved. The desktop's recent list marks
  // them as ours too, but its file is shared with every program and read
  // back while others write it, so a mark may come back late or not at all;
  // what this run did itself is known here for certain.
  std::set<std::string> recent_presets_this_run;
};

// The application's session: one per run, made on first use.
editor_session& session();
// session().document
preset_document& document();

}  // namespace norvia
