// The application library window under a real X server (test.sh runs the
// benchmarks inside xvfb-run): opening it until the description picture has
// been drawn, and choosing another preset until its picture is drawn.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <chrono>

#include "libraries/preset_library.h"
#include "model/preset.h"

#include "ui_app_main.h"

namespace {

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until the picture area has completed a draw.
void wait_for_picture() {
  bool drawn = false;
  sigc::connection c = norvia::library_window()->drawing_area_apps->signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      false);  // after the picture's own handler
  while (!drawn) Gtk::Main::iteration(true);
  c.disconnect();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void close_library() {
  norvia::library_window_close();
  pump();
}

void BM_OpenLibraryToPicture(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  state.SetLabel(norvia::model_name(type));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    norvia::preset_library(type);
    wait_for_picture();
    state.SetIterationTime(seconds_since(start));
    if (!norvia::library_window()->picture().loaded()) state.SkipWithError("no picture drawn");
    close_library();
  }
}

// Alternates between the first two presets of the application with the most
// presets, so each iteration loads and draws a new picture.
void BM_SwitchPresetToPicture(benchmark::State& state) {
  norvia::preset_library(norvia::kRK856);
  wait_for_picture();
  norvia::PresetLibraryWindow& w = *norvia::library_window();
  int app = 0;
  const norvia::library_record& library = w.library_index();
  for (std::uint32_t a = 0; a < library.app_count; ++a) {
    if (library.apps[a].preset_count > library.apps[app].preset_count) app = static_cast<int>(a);
  }
  w.radio_button_app[app]->clicked();
  pump();
  int next = 1;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    w.radio_button_preset[app * norvia::kLibraryAppPresets + next]->clicked();
    wait_for_picture();
    state.SetIterationTime(seconds_since(start));
    next = 1 - next;
  }
  close_library();
}

BENCHMARK(BM_OpenLibraryToPicture)->Arg(norvia::kRK856)->Arg(norvia::kRK614)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchPresetToPicture)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
