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


  // ---- the response views: handle positions, selections, scale ----------


  // ---- routing, link modes, input mode, overview texts, Channel Tools ----
  display_state display;

};

}  // namespace norvia
