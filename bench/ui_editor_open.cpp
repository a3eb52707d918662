// Opening the editor: from rk_start_preset(type, 0) to the window's first
// completed draw, under a real X server (test.sh runs the benchmarks inside
// xvfb-run).
#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include <chrono>

#include "editor/editor_window.h"
#include "model/preset.h"
#include "shell/shell.h"

#include "ui_app_main.h"

namespace {

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

void open_until_drawn(benchmark::State& state, int type) {
  for (auto _ : state) {
    norvia::new_default_record(type);
    bool drawn = false;
    auto start = std::chrono::steady_clock::now();
    norvia::rk_start_preset(type, 0);
    sigc::connection c = norvia::window_preset->window().signal_draw().connect(
        [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
          drawn = true;
          return false;
        },
        true);
    while (!drawn) Gtk::Main::iteration(true);
    auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    c.disconnect();
    norvia::destroy_editor_window();
    pump();
  }
}

void BM_OpenEditorRK856(benchmark::State& state) { open_until_drawn(state, norvia::kRK856); }
void BM_OpenEditorQSB61(benchmark::State& state) { open_until_drawn(state, norvia::kQSB61); }

BENCHMARK(BM_OpenEditorRK856)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditorQSB61)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
