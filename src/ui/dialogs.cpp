// The modal-run seam and the end of the main loop.
#include "ui/dialogs.h"

#include <gtkmm.h>

#include "ui/windows.h"

namespace norvia {

namespace {
// Empty: dialogs run their own modal loop.
dialog_runner& current_runner() {
  static dialog_runner runner;
  return runner;
}
}  // namespace

int run_dialog(Gtk::Dialog& dialog) {
  // Copy first: a runner may install another runner while it answers.
  dialog_runner runner = current_runner();
  if (runner) return runner(dialog);
  return dialog.run();
}

void set_dialog_runner(dialog_runner runner) { current_runner() = std::move(runner); }

sigc::signal<void()>& signal_quit_requested() {
  static sigc::signal<void()> quit;
  return quit;
}

void quit_main_loop() {
  if (!signal_quit_requested().empty())
    signal_quit_requested().emit();
  else if (Gtk::Main::level() > 0)
    Gtk::Main::quit();
}

// The small non-modal "Error!" dialog; its OK button closes it.
void show_error(const Glib::ustring& text) {
  auto* dialog = new Gtk::Dialog("Error!", *parent_window(), false);
  dialog->property_destroy_with_parent() = true;
  dialog->add_button("gtk-ok", Gtk::RESPONSE_OK);
  dialog->set_size_request(300, -1);
  dialog->set_resizable(false);
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* icon = Gtk::manage(new Gtk::Image());
  icon->set_from_icon_name("dialog-error", Gtk::ICON_SIZE_DIALOG);
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_name("tred");
  row->pack_start(*icon, false, false, 0);
  row->pack_start(*label, true, true, 0);
  row->set_border_width(10);
  dialog->get_content_area()->pack_start(*row, true, true, 0);
  dialog->signal_response().connect([dialog](int) { dispose_window(dialog); });
  dialog->show_all();
}

// The system's reason as a line of its own below the message; strerror
// speaks the locale's encoding.
Glib::ustring with_reason(Glib::ustring text, const std::string& reason) {
  if (reason.empty()) return text;
  Glib::ustring line;
  try {
    line = Glib::locale_to_utf8(reason);
  } catch (const Glib::Error&) {
    line = Glib::ustring(reason).validate() ? Glib::ustring(reason) : Glib::ustring("?");
  }
  return text + "\n" + line;
}

}  // namespace norvia
