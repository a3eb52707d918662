// The program started with a preset file: from building the main window
// through opening the file (as a start with a file name does) to the
// editor's first completed draw, under a real X server. The process start
// itself (GTK's initialisation, the style sheet) happens once, before.
#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "files/xml_write.h"
#include "model/preset.h"
#include "shell/main_window.h"

#include "ui_app_main.h"

namespace {

void BM_StartWithFile(benchmark::State& state) {
  const std::string file = "/tmp/norvia_bench_start_" + std::to_string(::getpid()) + ".nvp";
  norvia::preset_record r = norvia::preset_def;
  r.channel[1].peq[2] = norvia::peq_band{2500, 20, -45, {0, 0}};
  if (norvia::xml_write(file, r, norvia::kRK856) != 0) state.SkipWithError("cannot write the preset");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    norvia::build_main_window();
    norvia::main_window().show_all();
    norvia::open_from_outside(file);
    if (norvia::editor_window() == nullptr) {
      state.SkipWithError("the file did not open");
      break;
    }
    wait_for_draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    norvia::destroy_editor_window();
    pump();
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_StartWithFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
