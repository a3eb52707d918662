// Top-level windows: creation by kind, disposal from a window's own handlers,
// and the family every window joins (the main window as parent, its window
// group, its shortcuts).
#pragma once

#include <gtkmm.h>

#include <functional>

namespace norvia {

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

// Gives `window` what every top-level window of the program has: the size
// request, the title, resizable, border width 1 and the close handling of
// its kind. A window class of its own calls it from its constructor.
void prepare_window(Gtk::Window& window, int width, int height, const Glib::ustring& title, int kind);

// A resizable top-level window with border width 1 and the close handling of
// its kind. The window is owned by the caller (delete it, or let the close
// handling destroy it).
Gtk::Window* make_window(int width, int height, const Glib::ustring& title, int kind);

// Destroys a top-level window at once and frees its C++ wrapper when the
// main loop is idle, so a window may be closed from its own handlers.
void dispose_window(Gtk::Window* window);

// The window that the program's other windows and dialogs sit over: the
// main window while it exists, else null (a test of a lower floor). The
// shell's main window registers itself for its lifetime; the floors below
// the shell know it only as this parent.
Gtk::Window* parent_window();
void register_parent_window(Gtk::Window* window);

// Makes `window` one of the main window's family: transient for it and in
// its window group. Without a main window it stays on its own.
void join_main_window(Gtk::Window& window);
// Lets the main window's shortcuts (Ctrl+S, Ctrl+Z, ...) work in `window` too.
void share_main_shortcuts(Gtk::Window& window);

}  // namespace norvia
