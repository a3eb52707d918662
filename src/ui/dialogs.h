// The one seam through which every modal dialog of the program is run, so
// that tests can answer dialogs, and the end of the main loop.
#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/dialog.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <string>

namespace norvia {

// A test installs a runner that answers the dialog (it may set a file
// chooser's name and emit a response) and returns the response id; an empty
// runner restores the real modal run.
using dialog_runner = std::function<int(Gtk::Dialog&)>;
int run_dialog(Gtk::Dialog& dialog);
void set_dialog_runner(dialog_runner runner);

// Ends the run (Quit, the main window's close button): emits
// signal_quit_requested(), whose handler ends the application's loop (the
// program's run loop is not a Gtk::Main level). With no handler connected, a
// running Gtk::Main loop is quit; outside any loop (tests) nothing else
// happens.
void quit_main_loop();
sigc::signal<void()>& signal_quit_requested();

// The small non-modal "Error!" dialog over the main window: the stock error
// icon, `text` in style "tred" and an OK button that closes it.
void show_error(const Glib::ustring& text);

// `text` with the system's `reason` (in the locale's encoding) as a line of
// its own below it; `text` alone when there is no reason.
Glib::ustring with_reason(Glib::ustring text, const std::string& reason);

}  // namespace norvia
