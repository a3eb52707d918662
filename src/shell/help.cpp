#include "shell/help.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "files/input_file.h"
#include "shell/shell.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

Gtk::Window* window_help = nullptr;
Gtk::Box* vbox_win_help = nullptr;
Gtk::Notebook* notebook_help = nullptr;
Gtk::Label* label_help[kHelpPages] = {};
Gtk::Box* vbox_help[kHelpPages] = {};
Gtk::TextView* text_view_help[kHelpPages] = {};
Glib::RefPtr<Gtk::TextBuffer> text_buffer_help[kHelpPages];
Glib::RefPtr<Gtk::TextTag> bold_tag[kHelpPages];

namespace {

struct help_page {
  const char* tab_english;
  const char* tab_german;
  const char* file_english;
  const char* file_german;
  int heading_english;  // bold line besides line 0, -1 for none
  int heading_german;
};

const help_page kHelpPageTable[kHelpPages] = {
    {"1. Fast Configuration", "1. Schnellkonfiguration", "Debug/help_fc.rtf", "Debug/help_fc_de.rtf", -1, -1},
    {"2. Routing & Input Mode", "2. Routing & Eingangsmodus", "Debug/help_im.rtf", "Debug/help_im_de.rtf", 11,
     11},
    {"3. Link Simulation", "3. Link Simulation", "Debug/help_lm.rtf", "Debug/help_lm_de.rtf", -1, -1},
    {"4. Mute & Level Groups", "4. Mute & Level Groups", "Debug/help_mute.rtf", "Debug/help_mute_de.rtf", 14, 13},
};

// Applies the page's tag from the start of `line` to the start of the next.
void tag_line(int page, int line) {
  const Glib::RefPtr<Gtk::TextBuffer>& buffer = text_buffer_help[page];
  if (line >= buffer->get_line_count()) return;
  buffer->apply_tag(bold_tag[page], buffer->get_iter_at_line(line), buffer->get_iter_at_line(line + 1));
}

}  // namespace

const char* help_file(int page, int language) {
  const help_page& p = kHelpPageTable[page];
  return language == 1 ? p.file_german : p.file_english;
}

int help_heading_line(int page, int language) {
  const help_page& p = kHelpPageTable[page];
  return language == 1 ? p.heading_german : p.heading_english;
}

Glib::ustring help_text(const char* bytes, std::size_t length) {
  const char* end = nullptr;
  if (!g_utf8_validate(bytes, static_cast<gssize>(length), &end)) {
    // A multi-byte character that the size limit cut off is dropped whole.
    const auto rest = static_cast<gssize>(bytes + length - end);
    if (g_utf8_get_char_validated(end, rest) == static_cast<gunichar>(-2)) length = end - bytes;
  }
  gchar* valid = g_utf8_make_valid(bytes, static_cast<gssize>(length));
  Glib::ustring text(valid);
  g_free(valid);
  return text;
}

void select_help(int number) {
  if (number < 0 || number >= kHelpPages || !text_buffer_help[number]) return;
  // Read as every input file is: a regular file of at most 1 MiB, never
  // blocking on a FIFO or a device.
  std::string bytes;
  if (!read_input_file(help_file(number, txt_language), &bytes)) return;  // the page keeps what it shows
  const std::size_t length = std::min(bytes.size(), kHelpMaxBytes);
  if (length == 0) return;
  text_buffer_help[number]->set_text(help_text(bytes.data(), length));
  tag_line(number, 0);
  const int heading = help_heading_line(number, txt_language);
  if (heading >= 0) tag_line(number, heading);
}

void show_help() {
  // One help window at a time: the pages' globals belong to the newest, so
  // an older window would load its pages into the new one's buffers.
  if (window_help != nullptr) {
    dispose_window(window_help);
    window_help = nullptr;
  }
  window_help = make_window(-1, -1, tr("Preset Editor Help", "Preset Editor Hilfe"), kWindowHelp);
  window_help->set_name("main_win");
  if (window_main != nullptr) window_help->set_transient_for(*window_main);
  Gtk::Window* window = window_help;
  // A closed help window is gone; opening the help again builds a new one.
  window->signal_delete_event().connect([window](GdkEventAny*) {
    if (window_help == window) window_help = nullptr;
    dispose_window(window);
    return true;
  });

  vbox_win_help = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  window_help->add(*vbox_win_help);
  editor_add_header(*vbox_win_help, tr("Preset-Editor Help", "Preset-Editor Hilfe"));

  notebook_help = Gtk::manage(new Gtk::Notebook());
  notebook_help->set_name("nwhite");
  notebook_help->set_tab_pos(Gtk::POS_LEFT);
  notebook_help->set_size_request(950, 450);
  vbox_win_help->pack_start(*notebook_help, true, true, 5);
  for (int i = 0; i < kHelpPages; ++i) {
    vbox_help[i] = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    label_help[i] = Gtk::manage(new Gtk::Label(tr(kHelpPageTable[i].tab_english, kHelpPageTable[i].tab_german)));
    label_help[i]->set_xalign(0.0f);
    label_help[i]->set_yalign(0.5f);
    label_help[i]->set_size_request(220, -1);
    text_buffer_help[i] = Gtk::TextBuffer::create();
    text_view_help[i] = Gtk::manage(new Gtk::TextView(text_buffer_help[i]));
    text_view_help[i]->set_editable(false);
    text_view_help[i]->set_left_margin(10);
    // Paragraphs are single lines in the files; the view wraps them, and a
    // text taller than the page scrolls.
    text_view_help[i]->set_wrap_mode(Gtk::WRAP_WORD);
    auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*text_view_help[i]);
    vbox_help[i]->pack_start(*scroller, true, true, 8);
    notebook_help->append_page(*vbox_help[i], *label_help[i]);
    bold_tag[i] = text_buffer_help[i]->create_tag("norviatop");
    bold_tag[i]->property_weight() = Pango::WEIGHT_BOLD;
    bold_tag[i]->property_foreground() = "#0000AA";
  }
  notebook_help->signal_switch_page().connect(
      [](Gtk::Widget*, guint page) { select_help(static_cast<int>(page)); });
  select_help(0);
  window_help->show_all();
}

}  // namespace norvia
