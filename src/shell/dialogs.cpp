// The modal-run seam, the end of the main loop and the Latin-1 conversion.
#include <glib.h>

#include "shell/shell.h"

namespace norvia {

bool quit_requested = false;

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

void quit_main_loop() {
  quit_requested = true;
  if (Gtk::Main::level() > 0) Gtk::Main::quit();
}

Glib::ustring latin1_to_utf8(const char* latin1) {
  if (latin1 == nullptr) return {};
  // Every byte is a valid Latin-1 character, so the conversion cannot fail
  // on the input; a null result would only mean the converter is missing.
  gchar* utf8 = g_convert(latin1, -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
  if (utf8 == nullptr) return {};
  Glib::ustring result(utf8);
  g_free(utf8);
  return result;
}

}  // namespace norvia
