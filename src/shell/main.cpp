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

// --help comes with GApplication; --version is the program's own. Either
// ends the start before any window opens, so neither needs a display.
void add_command_line_options(Gtk::Application& app) {
  // The option texts are in the language start_texts chose from the locale.
  using norvia::_;
  app.set_option_context_parameter_string(_("[FILE]"));
  app.set_option_context_summary(_("Edits the presets of the RK614, RK856 and QSB61 amplifiers."));
  app.add_main_option_entry(Gio::Application::OPTION_TYPE_BOOL, "version", 'v',
                            _("Print the program's name and version"));
  app.signal_handle_local_options().connect(
      [](const Glib::RefPtr<Glib::VariantDict>& options) {
        if (!options->contains("version")) return -1;  // go on with the start
        std::printf("Norvia Preset Editor %s\n", NORVIA_VERSION);
        return 0;
      },
      false);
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

  // Made through GTK's own constructor: gtkmm's would open the display at
  // once, and --help and --version work without one. GTK opens it at start-up.
  Gtk::Main::init_gtkmm_internals();
  Glib::RefPtr<Gtk::Application> app =
      Glib::wrap(gtk_application_new(kApplicationId, G_APPLICATION_HANDLES_OPEN));
  add_command_line_options(*app.operator->());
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
