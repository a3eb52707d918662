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

// The help file of a page in a language (0 English, 1 German), relative to
// the working directory.
const char* help_file(int page, int language);
// The heading line (counted from 0) that a page shows bold besides line 0;
// -1 when there is none.
int help_heading_line(int page, int language);

// The bytes of a help file as text GTK can show: a character cut by the
// size limit is dropped, any other invalid byte becomes U+FFFD.
Glib::ustring help_text(const char* bytes, std::size_t length);

class HelpWindow : public Gtk::Window {
 public:
  // Built in the current txt_language with page 0 loaded; not yet shown.
  HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Loads page `number` from its file (the notebook's "switch-page" does).
  void load_page(int number);

  Gtk::Notebook& notebook() { return notebook_; }
  Gtk::Label& tab_label(int page) { return pages_[page].tab; }
  Gtk::Box& page_box(int page) { return pages_[page].box; }
  Gtk::TextView& text_view(int page) { return pages_[page].view; }
  const Glib::RefPtr<Gtk::TextBuffer>& text_buffer(int page) const { return pages_[page].buffer; }
  // The tag "norviatop" of a page's buffer: the bold, dark blue lines.
  const Glib::RefPtr<Gtk::TextTag>& heading_tag(int page) const { return pages_[page].heading; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct page {
    // The tab outlives the page box: taking the page out of the notebook
    // (the box's destruction) lets go of its tab.
    Gtk::Label tab;
    Gtk::Box box{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::ScrolledWindow scroller;
    Glib::RefPtr<Gtk::TextBuffer> buffer = Gtk::TextBuffer::create();
    Gtk::TextView view{buffer};
    Glib::RefPtr<Gtk::TextTag> heading;
  };
  // Applies the page's heading tag from the start of `line` to the next.
  void tag_line(int page, int line);

  Gtk::Box content_;
  Gtk::Notebook notebook_;
  page pages_[kHelpPages];
};

}  // namespace norvia
