#include "shell/help_window.h"

#include <glib.h>

#include <algorithm>
#include <string>

#include "files/input_file.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

namespace {

struct help_page {
  const char* tab;  // marked for the catalogue, translated where it is shown
  const char* file_english;
  const char* file_german;
  int heading_english;  // bold line besides line 0, -1 for none
  int heading_german;
};

const help_page kHelpPageTable[kHelpPages] = {
    {N_("1. Fast Configuration"), "Debug/help_fc.rtf", "Debug/help_fc_de.rtf", -1, -1},
    {N_("2. Routing & Input Mode"), "Debug/help_im.rtf", "Debug/help_im_de.rtf", 11,
     11},
    {N_("3. Link Simulation"), "Debug/help_lm.rtf", "Debug/help_lm_de.rtf", -1, -1},
    {N_("4. Mute & Level Groups"), "Debug/help_mute.rtf", "Debug/help_mute_de.rtf", 14, 13},
};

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

HelpWindow::HelpWindow() : content_(Gtk::ORIENTATION_VERTICAL, 0) {
  prepare_window(*this, -1, -1, _("Preset Editor Help"), kWindowHelp);
  set_name("main_win");
  add(content_);
  editor_add_header(content_, _("Preset-Editor Help"));

  notebook_.set_name("nwhite");
  notebook_.set_tab_pos(Gtk::POS_LEFT);
  notebook_.set_size_request(950, 450);
  content_.pack_start(notebook_, true, true, 5);
  for (int i = 0; i < kHelpPages; ++i) {
    page& p = pages_[i];
    p.tab.set_text(_(kHelpPageTable[i].tab));
    p.tab.set_xalign(0.0f);
    p.tab.set_yalign(0.5f);
    p.tab.set_size_request(220, -1);
    p.view.set_editable(false);
    p.view.set_left_margin(10);
    p.view.set_right_margin(10);
    // Paragraphs are single lines in the files; the view wraps them, and a
    // text taller than the page scrolls.
    p.view.set_wrap_mode(Gtk::WRAP_WORD);
    p.scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // The scroll bar gets a column of its own instead of lying over the
    // text's last characters.
    p.scroller.set_overlay_scrolling(false);
    p.scroller.add(p.view);
    p.box.pack_start(p.scroller, true, true, 8);
    notebook_.append_page(p.box, p.tab);
    p.heading = p.buffer->create_tag("norviatop");
    p.heading->property_weight() = Pango::WEIGHT_BOLD;
    p.heading->property_foreground() = "#0000AA";
  }
  notebook_.signal_switch_page().connect(
      [this](Gtk::Widget*, guint number) { load_page(static_cast<int>(number)); });
  load_page(0);
}

bool HelpWindow::on_key_press_event(GdkEventKey* event) {
  // Escape closes the help as its close button does.
  if (event->keyval == GDK_KEY_Escape) {
    close();
    return true;
  }
  return Gtk::Window::on_key_press_event(event);
}

void HelpWindow::tag_line(int page, int line) {
  const Glib::RefPtr<Gtk::TextBuffer>& buffer = pages_[page].buffer;
  if (line >= buffer->get_line_count()) return;
  buffer->apply_tag(pages_[page].heading, buffer->get_iter_at_line(line), buffer->get_iter_at_line(line + 1));
}

void HelpWindow::load_page(int number) {
  if (number < 0 || number >= kHelpPages) return;
  // Read as every input file is: a regular file of at most 1 MiB, never
  // blocking on a FIFO or a device.
  std::string bytes;
  if (!read_input_file(help_file(number, txt_language), &bytes)) return;  // the page keeps what it shows
  const std::size_t length = std::min(bytes.size(), kHelpMaxBytes);
  if (length == 0) return;
  pages_[number].buffer->set_text(help_text(bytes.data(), length));
  tag_line(number, 0);
  const int heading = help_heading_line(number, txt_language);
  if (heading >= 0) tag_line(number, heading);
}

}  // namespace norvia
