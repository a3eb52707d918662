// The editor's input mode (display_state::input_mode) as one piece of state
// that several pages show: the routing page's input-mode combo and the Link
// Simulation page's. Whoever changes it goes through set_input_mode; every
// page that shows it listens to input_mode_changed and follows with its own
// handler blocked.
#pragma once

#include <sigc++/sigc++.h>

namespace norvia {

// Sets `current` (the editor state's input mode of model `type`) to `mode`
// (a mode the model does not have is ignored) and, when it changed, emits
// input_mode_changed.
void set_input_mode(int& current, int type, int mode);

// Argument: the new mode.
sigc::signal<void(int)>& input_mode_changed();

}  // namespace norvia
