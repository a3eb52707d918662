// The reference of the whole-process benchmarks: the smallest gtkmm
// application with a window, started and shown as the editor's main window is.
#include <gtkmm.h>

int main(int argc, char** argv) {
  auto app = Gtk::Application::create("org.norvia.BenchHello");
  Gtk::ApplicationWindow* window = nullptr;
  app->signal_activate().connect([&] {
    window = new Gtk::ApplicationWindow();
    window->set_title("Hello");
    window->add(*Gtk::manage(new Gtk::Label("Hello, world")));
    app->add_window(*window);
    window->show_all();
  });
  const int status = app->run(argc, argv);
  delete window;
  return status;
}
