// What a page asks of the editor's commands, which sit above the pages: the
// editor connects these once, the pages emit them.
#pragma once

#include <sigc++/sigc++.h>

namespace norvia {

// Save the preset: mode 0 Save, 1 Save As (the Create Preset page's button).
sigc::signal<void(int mode)>& save_requested();

}  // namespace norvia
