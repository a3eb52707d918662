/*
 * Leads preset files from the recent list and from drops to open_from_outside(). Menu clicks and
 * drops only queue their work with signal_idle(), so opening starts from the main loop once the
 * GTK handler has returned.
 */
#include "shell/outside_files.h"

#include "editor/file_commands.h"
#include "editor/recent_files.h"
#include "shell/main_window.h"
#include "ui/text.h"

namespace norvia {

void fill_recent_menu(Gtk::Menu& menu) {
  for (Gtk::Widget* child : menu.get_children()) {
    menu.remove(*child);
    // Made with plain new, not Gtk::manage, so removal alone would not free the item.
    delete child;
  }
  const std::vector<std::string> paths = recent_presets(10);
  for (const std::string& path : paths) {
    auto* item = new Gtk::MenuItem(Glib::filename_display_basename(path));
    item->set_tooltip_text(Glib::filename_display_name(path));
    item->signal_activate().connect([path] {
      // The menu is rebuilt while the file opens: leave its handler first.
      Glib::signal_idle().connect_once([path] { open_recent_file(path); });
    });
    menu.append(*item);
  }
  if (paths.empty()) {
    auto* none = new Gtk::MenuItem(_("(none)"));
    none->set_sensitive(false);
    menu.append(*none);
  }
  // New items start hidden; on a menu, show_all() shows the children without popping up the menu.
  menu.show_all();
}

void open_recent_file(const std::string& path) {
  if (!Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) {
    // Must precede the refresh, or the rebuilt menu could list the path again.
    remove_recent_preset(path);
    main_window().refresh_recent_menu();
    error_dialog(_("The file no longer exists:") + "\n" +
                 Glib::filename_display_name(path));
    return;
  }
  open_from_outside(path);
}

void accept_dropped_files(Gtk::Window& window) {
  window.drag_dest_set({Gtk::TargetEntry("text/uri-list")}, Gtk::DEST_DEFAULT_ALL, Gdk::ACTION_COPY);
  window.signal_drag_data_received().connect(
      [](const Glib::RefPtr<Gdk::DragContext>& context, int, int, const Gtk::SelectionData& data,
         guint, guint time) {
        const std::vector<Glib::ustring> uris = data.get_uris();
        context->drag_finish(!uris.empty(), false, time);
        // Opening runs dialogs of its own: not inside the drop.
        Glib::signal_idle().connect_once([uris] { open_dropped_uris(uris); });
      });
}

bool open_dropped_uris(const std::vector<Glib::ustring>& uris) {
  for (const Glib::ustring& uri : uris) {
    std::string path;
    try {
      path = Glib::filename_from_uri(uri);
    } catch (const Glib::Error&) {
      continue;  // not a local file
    }
    if (is_preset_file_name(path)) return open_from_outside(path);
  }
  return false;
}

}  // namespace norvia
