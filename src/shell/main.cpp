// Entry point of the preset editor.
#include <gtkmm.h>
#include <unistd.h>

#include <cstdio>

#include "platform/data_dir.h"
#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  norvia::set_error_mode(norvia::kErrorModeQuiet);
  // The style sheet, pictures and libraries are read by relative names:
  // work from the data folder that belongs to this executable, wherever the
  // program was started from.
  const std::string data = norvia::find_data_dir(norvia::executable_path(argc > 0 ? argv[0] : nullptr));
  if (data.empty() || ::chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "norvia-preset-editor: run-time data (Debug/editor.css) not found\n");
  }
  Gtk::Main kit(argc, argv);
  norvia::build_application();
  norvia::window_main->show_all();
  Gtk::Main::run();
  return 0;
}
