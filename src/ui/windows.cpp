// Window creation and disposal.
#include "ui/windows.h"

namespace norvia {

Gtk::Window* window_main = nullptr;
Glib::RefPtr<Gtk::WindowGroup> win_group;
Glib::RefPtr<Gtk::AccelGroup> accel_group;

namespace {
// Does not check kind: both callers test it against kWindowKinds before indexing the table.
close_handler& handler_of(int kind) {
  static close_handler handlers[kWindowKinds];
  return handlers[kind];
}
}  // namespace

void set_close_handler(int kind, close_handler handler) {
  if (kind < 0 || kind >= kWindowKinds) return;
  handler_of(kind) = std::move(handler);
}

Gtk::Window* make_window(int width, int height, const Glib::ustring& title, int kind) {
  auto* window = new Gtk::Window(Gtk::WINDOW_TOPLEVEL);
  window->set_size_request(width, height);
  window->set_title(title);
  window->set_resizable(true);
  window->set_border_width(1);
  // An empty std::function must not be connected, since calling it would throw; such a window
  // keeps GTK's default close behaviour.
  if (kind >= 0 && kind < kWindowKinds && handler_of(kind))
    window->signal_delete_event().connect(handler_of(kind));
  return window;
}

void dispose_window(Gtk::Window* window) {
  if (window == nullptr) return;
  // GTK may have destroyed it already (a dialog destroyed with its parent).
  if (window->gobj() != nullptr) gtk_widget_destroy(GTK_WIDGET(window->gobj()));
  // The handler that asked for the disposal may still be running on this wrapper, so the delete
  // waits for idle. Call this once per window: a second call would queue a second delete.
  Glib::signal_idle().connect_once([window] { delete window; });
}

}  // namespace norvia
