// A changed channel name reaches every label that shows it (the crossover and
// EQ tab labels, the Channel Tools lists) through this one signal: the pages
// that show names connect to it when they are built; Channel Setup emits it
// after storing a new name. The editor window clears it when it closes.
#pragma once

#include <sigc++/sigc++.h>

namespace norvia {

// Argument: the channel index whose name changed in `preset`.
sigc::signal<void(int)>& channel_name_changed();

}  // namespace norvia
