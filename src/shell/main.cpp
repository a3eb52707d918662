// Entry point of the preset editor.
#include <gtkmm.h>

#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  norvia::set_error_mode(norvia::kErrorModeQuiet);
  Gtk::Main kit(argc, argv);
  norvia::build_application();
  norvia::window_main->show_all();
  Gtk::Main::run();
  return 0;
}
