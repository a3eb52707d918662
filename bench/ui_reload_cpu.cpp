// The processor time the editor spends in the second after a Channel Tools
// copy, and after the undo of that copy, on an RK856 whose pages have all
// been visited: what the user's machine pays for the change, whatever part
// of it runs after the first frame (idle building, freeing, redraws). A
// one-step gain undo is the reference: the cost of showing one change.
//
// The time reported is the process's CPU time over the click and the second
// of main loop after it (the X server's share is not counted).
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <ctime>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "model/preset.h"
#include "pages/channel_setup_page.h"
#include "pages/channel_tools_page.h"
#include "ui/edits.h"

#include "ui_app_main.h"

namespace {

using namespace norvia;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `action`, then the main loop for a second; the CPU time of both.
// The loop sleeps until something is due, so an idle second costs nothing.
template <typename Action>
double cpu_of_second_after(Action action) {
  const double start = cpu_seconds();
  action();
  Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  Glib::signal_timeout().connect_once([loop] { loop->quit(); }, 1000);
  loop->run();
  return cpu_seconds() - start;
}

// The RK856 with a channel A worth copying, every page built and drawn
// once, the Channel Tools page shown with "to: ALL" chosen.
void open_visited() {
  new_document(kRK856);
  document().is_new = false;
  channel_block& a = document().record().channel[0];
  a.gain = -35;
  a.delay = 250;
  a.peq[2].gain = 60;
  a.xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
  rk_start_preset(kRK856, 0);
  wait_for_draw();
  EditorWindow& editor = *editor_window();
  for (int index = 0; index < editor.notebook->get_n_pages(); ++index) {
    editor.notebook->set_current_page(index);
    wait_for_draw();
  }
  editor.show_page(kPageChannelTools);
  editor.page<ChannelToolsPage>().combo_dest->set_active(4);
  wait_for_draw();
  pump();
}

void close_editor() {
  edits().mark_saved();
  destroy_editor_window();
  pump();
}

// Per iteration: the editor opened with every page visited, `prepare`
// untimed, then the processor time of the second after `act`.
template <typename Prepare, typename Act>
void cpu_after(benchmark::State& state, Prepare prepare, Act act) {
  for (auto _ : state) {
    state.PauseTiming();
    open_visited();
    prepare();
    state.ResumeTiming();
    state.SetIterationTime(cpu_of_second_after(act));
    state.PauseTiming();
    close_editor();
    state.ResumeTiming();
  }
}

void undo_or_abort() {
  if (!edits().undo()) std::abort();
}

void BM_CpuAfterChannelToolsCopy(benchmark::State& state) {
  cpu_after(state, [] {}, [] { editor_window()->page<ChannelToolsPage>().butt_copy->clicked(); });
}

void BM_CpuAfterUndoOfCopy(benchmark::State& state) {
  cpu_after(
      state,
      [] {
        editor_window()->page<ChannelToolsPage>().butt_copy->clicked();
        // The copy settles (idle work included) before the undo is measured.
        cpu_of_second_after([] {});
      },
      undo_or_abort);
}

// The reference: one gain step taken back.
void BM_CpuAfterGainUndo(benchmark::State& state) {
  cpu_after(
      state,
      [] {
        editor_window()->page<ChannelSetupPage>().spinner_gain[1]->set_value(-2.5);
        pump();
      },
      undo_or_abort);
}

BENCHMARK(BM_CpuAfterChannelToolsCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CpuAfterUndoOfCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CpuAfterGainUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace


int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
