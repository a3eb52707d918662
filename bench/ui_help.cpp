// What the help window costs the user: building it with its first page, and
// one page switch, which reads the page's file again every time.
#include <benchmark/benchmark.h>

#include "ui_app_main.h"
#include "shell/main_window.h"

namespace {

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

void BM_HelpWindowOpen(benchmark::State& state) {
  for (auto _ : state) {
    norvia::main_window().show_help();
    pump();
  }
}
BENCHMARK(BM_HelpWindowOpen)->Unit(benchmark::kMillisecond);

// Routing & Input Mode: the page with a second bold line.
void BM_HelpPageSwitch(benchmark::State& state) {
  norvia::main_window().show_help();
  pump();
  int page = 0;
  for (auto _ : state) {
    page = page == 1 ? 3 : 1;
    norvia::main_window().help_window()->notebook().set_current_page(page);
    pump();
  }
}
BENCHMARK(BM_HelpPageSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
