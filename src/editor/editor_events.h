// What the editor tells the floors above it (the shell's menus and
// toolbar): an editor was opened, the open editor was closed. The unsaved
// state and the history come from the edit model (ui/edits.h).
#pragma once

#include <sigc++/sigc++.h>

namespace norvia {

// An editor window was opened for `type` (open_mode as in rk_start_preset).
sigc::signal<void(int type, int open_mode)>& editor_opened();
// The preset was closed (Close Preset, Quit, the editor's close button),
// after the save question.
sigc::signal<void()>& editor_closed();

}  // namespace norvia
