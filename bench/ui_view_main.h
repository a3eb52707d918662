// The main of the view benchmarks that draw into their own surfaces: GTK,
// the data folder as working directory and the views' background surfaces,
// no windows.
#pragma once

#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include "drawing/draw.h"

inline int run_view_benchmarks(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
#ifdef NORVIA_DATA
  if (chdir(NORVIA_DATA) != 0) return 1;
#endif
  // The views paint the background surfaces.
  norvia::init_surface();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
