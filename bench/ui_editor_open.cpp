// Opening the editor: from rk_start_preset(type, 0) to the window's first
// completed draw, and the first show of a page not built yet, under a real X
// server (test.sh runs the benchmarks inside xvfb-run).
#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include <chrono>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "model/preset.h"
#include "shell/main_window.h"

#include "ui_app_main.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void open_until_drawn(benchmark::State& state, int type) {
  for (auto _ : state) {
    norvia::new_document(type);
    auto start = std::chrono::steady_clock::now();
    norvia::rk_start_preset(type, 0);
    wait_for_draw();
    state.SetIterationTime(seconds_since(start));
    norvia::destroy_editor_window();
    pump();
  }
}

// The user's first click on a page that idle time has not built yet: the
// page (of the RK856) built, shown and drawn.
void BM_FirstShowPage(benchmark::State& state) {
  const int type = norvia::kRK856;
  const int id = static_cast<int>(state.range(0));
  state.SetLabel(norvia::page_title(id));
  for (auto _ : state) {
    norvia::new_document(type);
    norvia::rk_start_preset(type, 0);
    wait_for_draw();
    auto start = std::chrono::steady_clock::now();
    norvia::editor_window()->notebook->set_current_page(norvia::page_index(type, id));
    wait_for_draw();
    state.SetIterationTime(seconds_since(start));
    norvia::destroy_editor_window();
    pump();
  }
}

void BM_OpenEditorRK856(benchmark::State& state) { open_until_drawn(state, norvia::kRK856); }
void BM_OpenEditorQSB61(benchmark::State& state) { open_until_drawn(state, norvia::kQSB61); }
void BM_OpenEditorRK614(benchmark::State& state) { open_until_drawn(state, norvia::kRK614); }

BENCHMARK(BM_OpenEditorRK856)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditorQSB61)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditorRK614)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstShowPage)
    ->Arg(norvia::kPageChannelSetup)
    ->Arg(norvia::kPageCrossover)
    ->Arg(norvia::kPagePeq)
    ->Arg(norvia::kPageLimiter)
    ->Arg(norvia::kPageDelay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
