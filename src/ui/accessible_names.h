// What a screen reader says for the program's controls, and the keys that
// reach every page without a mouse.
//
// The pages lay a control out beside the label that names it ("Gain:" left of
// the spin button), under the band that heads its group ("High Pass", "PEQ 3",
// "Output B") and inside a channel's tab, but GTK only names buttons by
// their own label. One pass names every other control from that layout when
// it is shown, in any window: the channel tab, the headings above it and its
// own label, e.g. "Out A High Pass Frequency". So a page names its controls
// by being laid out as the user sees it; where the layout cannot name a
// control, the page gives its words with set_accessible_label (or the whole
// name with set_accessible_name).
#pragma once

#include <gtkmm.h>

#include <functional>

namespace norvia {

// Installs the pass once per process: from then on every control that is
// shown gets its name then (again on every show, so a renamed channel's tab
// renames its controls). Called at start-up.
void name_controls_when_shown();

// The name the pass gives `widget` from its layout; empty when the layout
// names nothing.
Glib::ustring layout_name(Gtk::Widget& widget);

// A name the pass leaves as it is.
void set_accessible_name(Gtk::Widget& widget, const Glib::ustring& name);

// The words that name `widget` itself where no label beside it says them
// (a fader); the pass puts its channel and headings in front.
void set_accessible_label(Gtk::Widget& widget, const Glib::ustring& words);

// What a view (a drawing area with a curve or a diagram) is called and what
// it shows now.
struct view_text {
  Glib::ustring name;
  Glib::ustring description;
};
// Keeps a view's accessible name and description current: `text` is asked
// again whenever the view is drawn, which is whenever what it shows changes.
void describe_view(Gtk::Widget& view, std::function<view_text()> text);

// Ctrl+Page Down and Ctrl+Page Up show the next and the previous page of
// `pages` from anywhere in `window`, also from inside a page's own channel
// tabs (which keep GTK's Ctrl+Alt+Page Down/Up).
void switch_pages_by_keys(Gtk::Window& window, Gtk::Notebook& pages);

}  // namespace norvia
