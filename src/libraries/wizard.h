// The Fast Configuration wizard as New opens it: the one open wizard window
// (libraries/fast_config_window.h), opening it for a model and closing it.
#pragma once

#include <sigc++/sigc++.h>

#include "libraries/fast_config_window.h"

namespace norvia {

// The open wizard, or null. It is owned here from open_wizard until it is
// closed, skipped or creates its preset.
FastConfigWindow* wizard_window();

// New's second half: builds and shows the wizard for `type` (2, 3 or 4) over
// the default record New has put into the document. An open wizard is
// replaced.
void open_wizard(int type);

// Closes the open wizard as the window manager's close does: back to the
// main window, no editor; the preset keeps what the wizard had loaded.
void close_wizard();

// Takes the open wizard off the screen at once; the object goes once the
// handler that asked for it has returned (Create, Skip).
void dispose_wizard();

// The "Library Error!" dialog (a basis setup or speaker file that cannot be
// read), not modal.
void library_error();
// The same with what failed on a line of its own ("PATH: invalid (code 32):
// file cannot be opened: No such file or directory").
void library_error(const std::string& what);

// What the wizard tells the shell: it was opened; the user closed it
// without creating a preset. Create and Skip hand over to the editor, whose
// own "opened" takes over.
sigc::signal<void()>& wizard_opened();
sigc::signal<void()>& wizard_closed();

}  // namespace norvia
