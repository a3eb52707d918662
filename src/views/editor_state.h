// What the pages and views of the open preset share: one value owned by the
// editor and reached through EditorHost::state(). It replaces the globals
// that pages and views used to share; undo and redo restore what an edit
// recorded of it and nothing else.
//
// Each group below is kept by the part of the editor named in its heading.
#pragma once

#include <cstdint>

#include "model/preset.h"
#include "views/display_state.h"

namespace norvia {

struct editor_state {
  // ---- the document: the record and its model --------------------------
  // The record, its model and its file live in the session's document
  // (editor/session.h), which also keeps this state: the document outlives
  // the window (a rebuild keeps this state; every other opening resets it),
  // and parts of it outlive the preset too (the folder last used). Pages
  // reach the record through EditorHost::record() and the model through
  // EditorHost::type(). rk_start_preset value-initialises the whole state at
  // every opening but a rebuild (open mode 1), before any page is built; a
  // value that must cross an opening (the wizard's input mode, mode 2) is
  // set again after that reset by the section that owns it.

  // ---- the response views: handle positions, selections, scale ----------


  // ---- routing, link modes, input mode, overview texts, Channel Tools ----
  display_state display;

};

}  // namespace norvia
