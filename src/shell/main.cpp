// Entry point of the preset editor: one application per desktop session. A
// second start with a file hands the file to the running program.
#include <gtkmm.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/file_commands.h"
#include "platform/data_dir.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "ui/dialogs.h"
#include "ui/text.h"

namespace {

constexpr const char* kApplicationId = "org.norvia.PresetEditor";

// The style sheet, pictures and libraries are read by relative names: work
// from the data folder that belongs to this executable, wherever the program
// was started from.
void enter_data_dir(const char* argv0) {
  const std::string data = norvia::find_data_dir(norvia::executable_path(argv0));
  if (data.empty() || ::chdir(data.c_str()) != 0)
    std::fprintf(stderr, "norvia-preset-editor: run-time data (Debug/editor.css) not found\n");
}

}  // namespace

int main(int argc, char** argv) {
  norvia::set_error_mode(norvia::kErrorModeQuiet);
  // File names on the command line keep their meaning after the change into
  // the data folder: they are made absolute first.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    args.push_back(i == 0 || a.empty() || a[0] == '-' ? a : norvia::absolute_path(a));
  }
  std::vector<char*> args_c;
  for (std::string& a : args) args_c.push_back(a.data());
  args_c.push_back(nullptr);
  enter_data_dir(argv[0]);
  norvia::start_texts(norvia::find_locale_dir(norvia::executable_path(argv[0])));

  auto app = Gtk::Application::create(kApplicationId, Gio::APPLICATION_HANDLES_OPEN);
  bool shown = false;
  auto show_main = [&shown] {
    if (!shown) norvia::main_window().show_all();
    shown = true;
    norvia::main_window().present();
  };
  app->signal_startup().connect([&app] {
    norvia::build_application();
    // The main window's own close handling ends the program.
    app->hold();
    norvia::signal_quit_requested().connect([&app] { app->quit(); });
  });
  app->signal_activate().connect(show_main);
  app->signal_open().connect(
      [&show_main](const Gio::Application::type_vec_files& files, const Glib::ustring&) {
        show_main();
        // One preset at a time: the first file that is a local path.
        for (const auto& file : files) {
          const std::string path = file->get_path();
          if (path.empty()) continue;
          norvia::open_from_outside(path);
          break;
        }
      });
  return app->run(argc, args_c.data());
}
