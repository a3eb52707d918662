// The main of the interface benchmarks that need the whole application: GTK,
// the data folder as working directory, and the main window on screen.
#pragma once

#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include "editor/editor_window.h"
#include "shell/main_window.h"

inline void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until the open editor window has completed a draw.
inline void wait_for_draw() {
  bool drawn = false;
  sigc::connection c = norvia::editor_window()->window().signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      true);
  while (!drawn) Gtk::Main::iteration(true);
  c.disconnect();
}

inline int run_application_benchmarks(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  if (chdir(NORVIA_DATA) != 0) return 1;
  norvia::build_application();
  norvia::main_window().show_all();
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  norvia::release_main_window();
  return 0;
}
