// Top-level windows: the few application-wide objects every window needs
// (the main window as parent, the window group, the shortcut table), window
// creation by kind and disposal from a window's own handlers.
#pragma once

#include <gtkmm.h>

#include <functional>

namespace norvia {

// Set by the shell when it builds the main window.
extern Gtk::Window* window_main;
extern Glib::RefPtr<Gtk::WindowGroup> win_group;
extern Glib::RefPtr<Gtk::AccelGroup> accel_group;

// Kinds of top-level window; they select the close handling.
enum window_kind : int {
  kWindowMain = 0,
  kWindowMainAlt = 1,
  kWindowEditor = 2,
  kWindowLibrary = 3,
  kWindowWizard = 4,
  kWindowHelp = 5,
};
constexpr int kWindowKinds = 6;

// "delete-event" handling of a kind; false lets the window be destroyed.
// The layer that owns the kind's behaviour installs it (the shell for the
// main and editor windows); a kind without a handler closes like a plain
// window. Windows made before a handler is installed keep what they had.
using close_handler = std::function<bool(GdkEventAny*)>;
void set_close_handler(int kind, close_handler handler);

// A resizable top-level window with border width 1 and the close handling of
// its kind. The window is owned by the caller (delete it, or let the close
// handling destroy it).
Gtk::Window* make_window(int width, int height, const Glib::ustring& title, int kind);

// Destroys a top-level window at once and frees its C++ wrapper when the
// main loop is idle, so a window may be closed from its own handlers.
void dispose_window(Gtk::Window* window);

}  // namespace norvia
