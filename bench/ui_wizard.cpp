// The Fast Configuration wizard under a real X server (test.sh runs the
// benchmarks inside xvfb-run): New until the wizard's diagram has completed
// its first draw, and Create until the editor it opens has drawn.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <chrono>

#include "editor/file_commands.h"
#include "libraries/wizard.h"
#include "model/preset.h"
#include "ui/edits.h"

#include "ui_app_main.h"

namespace {

// Runs the main loop until the wizard's diagram has completed a draw.
void wait_for_diagram() {
  bool drawn = false;
  sigc::connection c = norvia::wizard_window()->diagram_area->signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      true);  // after the diagram's own handler
  while (!drawn) Gtk::Main::iteration(true);
  c.disconnect();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Closes the editor without the save question.
void close_editor() {
  norvia::document().is_new = false;
  norvia::edits().mark_saved();
  norvia::close_func(3);
  pump();
}

void BM_NewToWizardDrawn(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  state.SetLabel(norvia::model_name(type));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    norvia::new_preset_command(type);
    if (norvia::wizard_window() == nullptr || norvia::wizard_window()->diagram_area == nullptr) {
      state.SkipWithError("no wizard diagram (library missing?)");
      break;
    }
    wait_for_diagram();
    state.SetIterationTime(seconds_since(start));
    norvia::close_wizard();
    pump();
  }
}

// Create with two channels imported from the speaker library.
void BM_CreateToEditorDrawn(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  state.SetLabel(norvia::model_name(type));
  for (auto _ : state) {
    norvia::new_preset_command(type);
    if (norvia::wizard_window() == nullptr || norvia::wizard_window()->diagram_area == nullptr) {
      state.SkipWithError("no wizard diagram (library missing?)");
      break;
    }
    wait_for_diagram();
    for (int ch = 0; ch < type; ++ch) {
      if (norvia::ChannelImportFrame* f = norvia::wizard_window()->frame(ch)) {
        f->check_import->set_active(true);
        break;
      }
    }
    pump();
    auto start = std::chrono::steady_clock::now();
    norvia::wizard_window()->create_button->clicked();
    if (norvia::editor_window() == nullptr) {
      state.SkipWithError("Create opened no editor");
      break;
    }
    wait_for_draw();
    state.SetIterationTime(seconds_since(start));
    close_editor();
  }
}

BENCHMARK(BM_NewToWizardDrawn)
    ->Arg(norvia::kRK856)
    ->Arg(norvia::kRK614)
    ->Arg(norvia::kQSB61)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateToEditorDrawn)
    ->Arg(norvia::kRK856)
    ->Arg(norvia::kRK614)
    ->Arg(norvia::kQSB61)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
