// The main of the interface benchmarks that need the whole application: GTK,
// the data folder as working directory, and the main window on screen.
#pragma once

#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include "shell/shell.h"

inline int run_application_benchmarks(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  if (chdir(NORVIA_DATA) != 0) return 1;
  norvia::build_application();
  norvia::window_main->show_all();
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
