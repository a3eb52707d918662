// Window creation and disposal, and the main window's family.
#include "ui/windows.h"

namespace norvia {

namespace {

// The table is built on the first call, so it exists whatever the order of start-up. The index is
// not checked here: both callers test kind against 0..kWindowKinds-1 first.
close_handler& handler_of(int kind) {
  static close_handler handlers[kWindowKinds];
  return handlers[kind];
}

// Returns the pointer by reference, so registering writes the same variable that parent_window()
// reads; it is null until a window registers.
Gtk::Window*& registered_parent() {
  static Gtk::Window* parent = nullptr;
  return parent;
}

}  // namespace

void set_close_handler(int kind, close_handler handler) {
  if (kind < 0 || kind >= kWindowKinds) return;
  handler_of(kind) = std::move(handler);
}

void prepare_window(Gtk::Window& window, int width, int height, const Glib::ustring& title, int kind) {
  window.set_size_request(width, height);
  window.set_title(title);
  window.set_resizable(true);
  window.set_border_width(1);
  // A kind with no handler holds an empty std::function, and calling that would throw, so only a
  // filled one is connected.
  if (kind >= 0 && kind < kWindowKinds && handler_of(kind))
    window.signal_delete_event().connect(handler_of(kind));
}

Gtk::Window* make_window(int width, int height, const Glib::ustring& title, int kind) {
  auto* window = new Gtk::Window(Gtk::WINDOW_TOPLEVEL);
  prepare_window(*window, width, height, title, kind);
  return window;
}

void dispose_window(Gtk::Window* window) {
  if (window == nullptr) return;
  // GTK may have destroyed it already (a dialog destroyed with its parent).
  if (window->gobj() != nullptr) gtk_widget_destroy(GTK_WIDGET(window->gobj()));
  // The caller may be running inside one of this window's own handlers, so the wrapper has to
  // outlive the call. Each call queues its own delete: dispose of a window once and drop the
  // pointer afterwards.
  Glib::signal_idle().connect_once([window] { delete window; });
}

Gtk::Window* parent_window() { return registered_parent(); }

void register_parent_window(Gtk::Window* window) { registered_parent() = window; }

void join_main_window(Gtk::Window& window) {
  Gtk::Window* parent = parent_window();
  if (parent == nullptr) return;
  parent->get_group()->add_window(window);
  window.set_transient_for(*parent);
}

void share_main_shortcuts(Gtk::Window& window) {
  Gtk::Window* parent = parent_window();
  if (parent == nullptr) return;
  // Copies the groups attached at this moment; one added to the main window later does not reach
  // this window. The list belongs to GTK and is not freed here.
  for (GSList* g = gtk_accel_groups_from_object(G_OBJECT(parent->gobj())); g != nullptr; g = g->next)
    gtk_window_add_accel_group(window.gobj(), GTK_ACCEL_GROUP(g->data));
}

}  // namespace norvia
