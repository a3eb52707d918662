// Preset files that reach the program from outside its own File > Open:
// File > "Open Recent" (the desktop's recent-files list) and files dropped
// on the main window. Both open as File > Open would, after the save
// question when a preset with unsaved changes is open.
#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

namespace norvia {

// The submenu of File > "Open Recent" ("Zuletzt geöffnet"): the last ten
// preset files of the recent-files list, "(none)" when it is empty. The main
// window fills it anew each time the File menu opens.
void fill_recent_menu(Gtk::Menu& menu);
// Opens a file chosen from Open Recent; a file that no longer exists is
// taken off the list with a short message instead.
void open_recent_file(const std::string& path);

// Makes `window` accept dropped files (text/uri-list).
void accept_dropped_files(Gtk::Window& window);
// The first local ".nvp" file among dropped URIs, opened; false when there
// was none or it could not be opened.
bool open_dropped_uris(const std::vector<Glib::ustring>& uris);

}  // namespace norvia
