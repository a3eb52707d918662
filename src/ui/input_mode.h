// The editor's input mode (in_mode for the amplifiers, in_modeqsb for the
// bass system) as one piece of state that several pages show: the routing
// page's input-mode combo and the Link Simulation page's. Whoever changes it
// goes through set_input_mode; every page that shows it listens to
// input_mode_changed and follows with its own handler blocked.
#pragma once

#include <sigc++/sigc++.h>

namespace norvia {

// Sets the input mode of model `type` (a mode the model does not have is
// ignored) and, when it changed, emits input_mode_changed.
void set_input_mode(int type, int mode);

// Argument: the new mode.
sigc::signal<void(int)>& input_mode_changed();

}  // namespace norvia
