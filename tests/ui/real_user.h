// Drives the program's real dialogs while their own modal loops run, as a
// person would: no dialog seam, the chooser's name entry filled, the
// dialog's own buttons clicked, Escape pressed. The steps run one after the
// other from a timeout in the main loop; each waits until its dialog is on
// screen.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace norvia::test {

// A step acts and returns true once it is done; false means "not yet, try
// again on the next tick".
using user_step = std::function<bool()>;

class real_user {
 public:
  explicit real_user(std::vector<user_step> steps) : steps_(steps.begin(), steps.end()) {
    set_dialog_runner({});  // the real modal runs
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    tick_ = Glib::signal_timeout().connect([this] { return tick(); }, 10);
  }
  ~real_user() { tick_.disconnect(); }
  real_user(const real_user&) = delete;
  real_user& operator=(const real_user&) = delete;

  bool finished() const { return steps_.empty(); }

 private:
  // Keeps running after the last step, so that a dialog the steps did not
  // end is still ended at the deadline.
  bool tick() {
    if (std::chrono::steady_clock::now() > deadline_) {
      std::vector<Gtk::Dialog*> modal;
      for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window))
          if (dialog->get_visible() && dialog->get_modal()) modal.push_back(dialog);
      if (!steps_.empty() || !modal.empty())
        ADD_FAILURE() << steps_.size() << " user steps left, " << modal.size() << " dialogs open at the deadline";
      steps_.clear();
      // Let every modal loop end so that the test does not hang.
      for (Gtk::Dialog* dialog : modal) dialog->response(GTK_RESPONSE_CANCEL);
      return false;
    }
    if (!steps_.empty() && steps_.front()()) steps_.pop_front();
    return true;
  }

  std::deque<user_step> steps_;
  std::chrono::steady_clock::time_point deadline_;
  sigc::connection tick_;
};

// The visible dialog with this title, or null.
inline Gtk::Dialog* visible_dialog(const Glib::ustring& title) {
  for (Gtk::Window* window : find_toplevels(title))
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window))
      if (dialog->get_visible() && dialog->get_mapped()) return dialog;
  return nullptr;
}

// Clicks the dialog's own button for `response`.
inline bool click_button(Gtk::Dialog& dialog, int response) {
  auto* button = dynamic_cast<Gtk::Button*>(dialog.get_widget_for_response(response));
  if (button == nullptr) {
    ADD_FAILURE() << "dialog \"" << dialog.get_title() << "\" has no button for " << response;
    dialog.response(GTK_RESPONSE_CANCEL);
    return true;
  }
  button->clicked();
  return true;
}

// A key pressed in `window` as the keyboard delivers it (with the hardware
// code, which the accelerators match on); true when something handled it.
inline bool press_key(Gtk::Window& window, guint keyval, GdkModifierType state) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  event->key.state = state;
  GdkDisplay* display = gdk_window_get_display(event->key.window);
  GdkKeymapKey* keys = nullptr;
  gint n_keys = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n_keys) &&
      n_keys > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  const bool handled = gtk_widget_event(GTK_WIDGET(window.gobj()), event);
  gdk_event_free(event);
  return handled;
}

// The save chooser's name field, where the user types.
inline Gtk::Entry* name_entry(Gtk::FileChooserDialog& chooser) {
  for (Gtk::Entry* entry : find_all<Gtk::Entry>(&chooser))
    if (entry->get_mapped() && entry->get_editable()) return entry;
  return nullptr;
}

// In the "Save File" chooser (or the save chooser titled `title`): go to
// `folder` (empty: stay), type `name` into the name field (null: keep the
// proposed name), and click Save (or, with `press_return`, press Return in
// the name field).
inline user_step save_in_chooser(const std::string& folder, const char* name, bool press_return = false,
                                 const Glib::ustring& title = "Save File") {
  auto stage = std::make_shared<int>(0);
  return [=]() {
    auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(visible_dialog(title));
    if (chooser == nullptr) return false;
    if (*stage == 0) {
      if (!folder.empty()) chooser->set_current_folder(folder);
      *stage = 1;
      return false;
    }
    if (*stage == 1) {
      if (!folder.empty() && chooser->get_current_folder() != folder) return false;
      if (name != nullptr) {
        Gtk::Entry* entry = name_entry(*chooser);
        if (entry == nullptr) return false;
        entry->set_text(name);
        entry->set_position(-1);
      }
      *stage = 2;
      return false;
    }
    if (press_return) {
      press_key(*chooser, GDK_KEY_Return, static_cast<GdkModifierType>(0));
      return true;
    }
    return click_button(*chooser, GTK_RESPONSE_ACCEPT);
  };
}

// Clicks the button for `response` of the dialog titled `title` once it is
// on screen; `check` (when given) looks at the dialog first.
inline user_step click_in(const Glib::ustring& title, int response,
                          std::function<void(Gtk::Dialog&)> check = {}) {
  return [=]() {
    Gtk::Dialog* dialog = visible_dialog(title);
    if (dialog == nullptr) return false;
    if (check) check(*dialog);
    return click_button(*dialog, response);
  };
}

// Presses Escape in the dialog titled `title`.
inline user_step press_escape_in(const Glib::ustring& title) {
  return [=]() {
    Gtk::Dialog* dialog = visible_dialog(title);
    if (dialog == nullptr) return false;
    press_key(*dialog, GDK_KEY_Escape, static_cast<GdkModifierType>(0));
    return true;
  };
}

// The window manager's close button of the dialog titled `title`.
inline user_step close_button_of(const Glib::ustring& title) {
  return [=]() {
    Gtk::Dialog* dialog = visible_dialog(title);
    if (dialog == nullptr) return false;
    send_delete(*dialog);
    return true;
  };
}

}  // namespace norvia::test
