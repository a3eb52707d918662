// The help window: four pages of help text in the user's language, chosen by
// tabs on the left. Each page re-reads its file whenever it is shown, so an
// edited help file shows on the next switch.
#pragma once

#include <gtkmm.h>

#include <string>

namespace norvia {

constexpr int kHelpPages = 4;
// The most a help page shows of its file.
constexpr std::size_t kHelpMaxBytes = 4000;

extern Gtk::Window* window_help;
extern Gtk::Box* vbox_win_help;
extern Gtk::Notebook* notebook_help;
extern Gtk::Label* label_help[kHelpPages];
extern Gtk::Box* vbox_help[kHelpPages];
extern Gtk::TextView* text_view_help[kHelpPages];
extern Glib::RefPtr<Gtk::TextBuffer> text_buffer_help[kHelpPages];
extern Glib::RefPtr<Gtk::TextTag> bold_tag[kHelpPages];  // "norviatop" of each buffer

// The help file of a page in a language (0 English, 1 German), relative to
// the working directory.
const char* help_file(int page, int language);
// The heading line (counted from 0) that a page shows bold besides line 0;
// -1 when there is none.
int help_heading_line(int page, int language);

// "activate" of the Help menu item: builds and shows a new help window.
void show_help();
// "switch-page" of the help notebook: loads page `number` from its file.
void select_help(int number);

// The bytes of a help file as text GTK can show: a character cut by the
// size limit is dropped, any other invalid byte becomes U+FFFD.
Glib::ustring help_text(const char* bytes, std::size_t length);

}  // namespace norvia
