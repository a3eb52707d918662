// What many interface tests need: pointer events as GTK delivers them, the
// texts a combo box lists, and reading pixels back from cairo image surfaces.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace norvia::test {

// The language start_texts chose from the test process's locale (the
// harness's main starts the texts, as the program's does).
int& language_at_start();

using Surface = Cairo::RefPtr<Cairo::ImageSurface>;

// A pixel of an ARGB32 surface, each part 0..255; premultiplied, as cairo
// stores them.
struct pixel {
  int r, g, b, a;
};

inline pixel argb_at(const Surface& s, int x, int y) {
  s->flush();
  std::uint32_t word;
  std::memcpy(&word, s->get_data() + y * s->get_stride() + x * 4, sizeof word);
  return {static_cast<int>((word >> 16) & 0xff), static_cast<int>((word >> 8) & 0xff),
          static_cast<int>(word & 0xff), static_cast<int>(word >> 24)};
}

// The largest alpha in the rectangle from (x0, y0) to (x1, y1), both ends
// included: whether anything was drawn there, and how faded.
inline int max_alpha(const Surface& s, int x0, int y0, int x1, int y1) {
  int best = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) best = std::max(best, argb_at(s, x, y).a);
  return best;
}

// ---- pointer events -------------------------------------------------------------

// A new pointer event for `window` at (x, y), from the seat's pointer
// device, as the X server reports them: the pointer entering the window, a
// press or release of button 1, or a motion with button 1 held. The caller
// frees it with gdk_event_free.
inline GdkEvent* new_pointer_event(GdkEventType type, GdkWindow* window, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  window = GDK_WINDOW(g_object_ref(window));
  if (type == GDK_ENTER_NOTIFY) {
    event->crossing.window = window;
    event->crossing.x = x;
    event->crossing.y = y;
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_ANCESTOR;
    event->crossing.time = GDK_CURRENT_TIME;
  } else if (type == GDK_MOTION_NOTIFY) {
    event->motion.window = window;
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = GDK_BUTTON1_MASK;
    event->motion.time = GDK_CURRENT_TIME;
  } else {
    event->button.window = window;
    event->button.x = x;
    event->button.y = y;
    event->button.button = 1;
    event->button.time = GDK_CURRENT_TIME;
    if (type == GDK_BUTTON_RELEASE) event->button.state = GDK_BUTTON1_MASK;
  }
  gdk_event_set_device(event,
                       gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
  return event;
}

// Delivers a pointer event (see new_pointer_event) straight to the widget.
// Returns whether a handler took the event.
inline bool send_pointer(Gtk::Widget& widget, GdkEventType type, double x, double y) {
  EXPECT_TRUE(widget.get_realized()) << "the widget is not on screen";
  if (!widget.get_realized()) return false;
  GdkEvent* event = new_pointer_event(type, widget.get_window()->gobj(), x, y);
  event->any.send_event = TRUE;
  const bool handled = gtk_widget_event(widget.gobj(), event) != 0;
  gdk_event_free(event);
  return handled;
}

// Puts a pointer event (see new_pointer_event) for `target` into GDK's
// queue, where the X server's events arrive.
inline void put_pointer_event(GdkEventType type, GdkWindow* target, double x, double y) {
  GdkEvent* event = new_pointer_event(type, target, x, y);
  gdk_event_put(event);
  gdk_event_free(event);
}

// The events a view's handlers receive, for calling the handlers directly:
// a press of button 1 and a motion with button 1 held, at (x, y).
inline GdkEventButton press_event(double x, double y) {
  GdkEventButton e{};
  e.type = GDK_BUTTON_PRESS;
  e.x = x;
  e.y = y;
  e.button = 1;
  return e;
}

inline GdkEventMotion motion_event(double x, double y) {
  GdkEventMotion e{};
  e.type = GDK_MOTION_NOTIFY;
  e.x = x;
  e.y = y;
  e.state = GDK_BUTTON1_MASK;
  return e;
}

// ---- combo boxes ----------------------------------------------------------------

// The texts a combo box lists, in order.
inline std::vector<std::string> combo_texts(Gtk::ComboBoxText& combo) {
  std::vector<std::string> texts;
  Glib::RefPtr<Gtk::TreeModel> model = combo.get_model();
  for (const Gtk::TreeRow& row : model->children()) {
    Glib::ustring text;
    row.get_value(combo.get_entry_text_column(), text);
    texts.push_back(text);
  }
  return texts;
}

inline std::vector<std::string> combo_texts(Gtk::ComboBoxText* combo) { return combo_texts(*combo); }

}  // namespace norvia::test
