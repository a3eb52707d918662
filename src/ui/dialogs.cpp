// The modal-run seam and the end of the main loop.
#include "ui/dialogs.h"

#include <gtkmm/main.h>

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

}  // namespace norvia
