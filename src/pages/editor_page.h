// The frame every editor page shares: the blue header band (with the page's
// header controls at its right end), the "tbackoff" background holding the
// page's content box, and a status bar at the bottom.
#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/field_ref.h"
#include "model/preset.h"
#include "pages/editor_host.h"
#include "ui/edits.h"

namespace norvia {

class ChannelTabs;

class EditorPage {
 public:
  EditorPage(EditorHost& editor, int id);
  virtual ~EditorPage();
  EditorPage(const EditorPage&) = delete;
  EditorPage& operator=(const EditorPage&) = delete;

  int id() const { return id_; }

  // Builds one part of the page that waits for its first show (a channel
  // tab of the Crossover and Parametric EQ pages); false once the page is
  // complete. The editor calls it in idle time and before handing the page
  // out whole.
  virtual bool build_pending() { return false; }

  // Undo and redo: the record (and the view state) has been replaced; show
  // it. Called for every built page with nothing of the edit model
  // listening, so a page sets its widgets from `preset` the way it does
  // when it is built, each with its handler blocked (ui/signal_guard.h),
  // and refreshes what it derives from them (views, overview texts).
  virtual void reload_from_record() {}
  // Whether the page implements reload_from_record. While a built page
  // cannot, undo builds the whole window again instead (slower, same
  // result), so a new page works with undo before it reloads.
  virtual bool can_reload() const { return false; }
  // The choices the page shows that the record does not hold (the delay
  // unit, the impedances): written into every snapshot, read back on undo
  // before reload_from_record.
  virtual void save_view_state(edit_view_state& /*view*/) const {}
  virtual void load_view_state(const edit_view_state& /*view*/) {}
  // The page's inner channel tabs, if it has them (the place of an edit).
  virtual ChannelTabs* channel_tabs() { return nullptr; }
  // The widget that shows the field `ref` names on this page, once the page
  // (and the channel's tab) is built; null for a field the page does not
  // show. EditorHost::show_field builds what is needed and focuses it.
  virtual Gtk::Widget* widget_for(const field_ref& /*ref*/) { return nullptr; }

  // The page container (vbox_notebook[id]).
  Gtk::Box* page_box = nullptr;
  // The right-hand box of the header; header controls are packed at its end,
  // so they appear right to left in the order they are added.
  Gtk::Box* header_controls = nullptr;
  // The background event box (style "tbackoff", own window).
  Gtk::EventBox* evbox_background = nullptr;
  // Where the page's own widgets go, top to bottom.
  Gtk::Box* content = nullptr;
  Gtk::Statusbar* statusbar = nullptr;

 protected:
  // A lock check box at the end of the header, set to the record's lock bit
  // and registered with the editor's lock list. Its handler is connected by
  // the Create Preset page, which owns the locks.
  Gtk::CheckButton* add_header_lock(const Glib::ustring& label, std::uint8_t lock, int padding);
  // The vertical separator that closes a page's header controls on the left.
  void add_header_separator();
  // "Poti Mode:" with the radio pair "Gain" / "Limiter" (QSB61), "Gain"
  // chosen; the routing controls wire them.
  void add_potmode_radios(Gtk::RadioButton*& gain, Gtk::RadioButton*& limiter);

  // Keeps a handler's connection among the page's handlers: all of them
  // are blocked while the page shows the record again (handlers_blocked),
  // and none outlives the page. Returns the connection.
  sigc::connection keep(sigc::connection c) {
    handlers_.push_back(c);
    return c;
  }
  // Blocks every kept handler for its lifetime. Code that runs inside must
  // not block and unblock a kept handler on its own (the inner guard would
  // unblock it early), so the derived refreshes come after the guard.
  class handlers_blocked {
   public:
    explicit handlers_blocked(EditorPage& page) : page_(page) {
      for (sigc::connection& c : page_.handlers_) c.block();
    }
    ~handlers_blocked() {
      for (sigc::connection& c : page_.handlers_) c.unblock();
    }
    handlers_blocked(const handlers_blocked&) = delete;
    handlers_blocked& operator=(const handlers_blocked&) = delete;

   private:
    EditorPage& page_;
  };

  EditorHost& editor_;
  // The routing, link and overview part of the editor state.
  display_state& display() { return editor_.state().display; }

 private:
  int id_;
  std::vector<sigc::connection> handlers_;
};

// The inner notebook of the Crossover and Parametric EQ pages: one tab per
// channel, labelled with the channel's name, whose contents are built when
// the tab is first shown or the editor asks for the page's pending parts.
class ChannelTabs {
 public:
  // `build` fills channel ch's tab; `labels` are the tab labels. `shown` is
  // where the editor state keeps the tab the user chose: the notebook opens
  // on it and keeps it current.
  ChannelTabs(EditorHost& editor, int channels, Gtk::Label* const* labels, int& shown,
              std::function<void(int ch, Gtk::Box& tab)> build);
  ~ChannelTabs();
  ChannelTabs(const ChannelTabs&) = delete;
  ChannelTabs& operator=(const ChannelTabs&) = delete;

  Gtk::Notebook* notebook() const { return notebook_; }
  bool built(int ch) const { return ch >= 0 && ch < channels_ && built_[ch]; }
  // Builds channel ch's tab unless it is built.
  void ensure(int ch);
  // Builds the first tab not yet built; false when there is none.
  bool build_pending();

 private:
  EditorHost& editor_;
  int channels_;
  std::function<void(int, Gtk::Box&)> build_;
  int& shown_;
  Gtk::Notebook* notebook_;
  Gtk::Box* tabs_[kChannels] = {};
  bool built_[kChannels] = {};
  sigc::connection switch_page_;
};

// Entry i of a page's per-channel (or per-slot) widget array; null outside
// it, so widget_for can index with a reference's channel as it comes.
template <typename W, std::size_t N>
W* widget_at(W* const (&widgets)[N], int i) {
  return i >= 0 && static_cast<std::size_t>(i) < N ? widgets[i] : nullptr;
}

// The radio button of a pair that is chosen (the first while neither is):
// where the focus goes for the field the pair shows.
Gtk::RadioButton* chosen_radio(Gtk::RadioButton* first, Gtk::RadioButton* second);

// Sets a label's text unless it shows that text already: a new text lays the
// window out again, and an undo sets every channel's name labels.
void show_text(Gtk::Label& label, const Glib::ustring& text);

// The caption of channel n's box on the Limiter and Delay pages ("Out A: ",
// German "Ausgang A: "); the QSB61's channels are Sub, A and B.
Glib::ustring channel_caption(int type, int n);
// Channel n as its box names it: the caption and the channel's name
// ("Out A: Woofer").
Glib::ustring channel_heading(const preset_record& r, int type, int n);
// Channel n in a sentence: "Out A (Woofer)".
Glib::ustring channel_in_text(const preset_record& r, int type, int n);
// The title of an exported response picture: the preset's name and the
// channel ("Club Stage – Out A: Woofer").
Glib::ustring response_export_title(const preset_record& r, int type, int n);

// A channel's box on the Limiter and Delay pages: a "bg_small" frame with a
// blue band holding the caption and the channel name ("tbig", "tbigg").
// Returns the frame; `box` receives the column below the band.
Gtk::EventBox* make_channel_box(const preset_record& r, int type, int n, Gtk::Label*& caption, Gtk::Label*& name, Gtk::Box*& box);

}  // namespace norvia
