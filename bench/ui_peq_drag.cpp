// One drag step of an EQ handle on the RK856 with all ten sections of the
// channel on: the view's motion handler sets the band's spin buttons, their
// handlers store the values and recompute the band and the channel's sum, and
// the view's draw handler paints into an image surface of the view's size.
// Needs an X server (run under xvfb-run). Budget: 2 ms per step; on a
// doubled screen 0.5 ms, and a redraw at most three times one at scale 1.
//
// The two partial benchmarks split the step into its halves, so that a
// regression shows where it comes from.
#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <unistd.h>

#include <chrono>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "model/preset.h"
#include "pages/peq_page.h"
#include "shell/main_window.h"
#include "views/peq_view.h"
#include "views/response_views.h"

#include "ui_app_main.h"

namespace {

using namespace norvia;

// The editor on an RK856 preset whose channel 0 has every section on.
PeqPage& open_all_on() {
  new_document(kRK856);
  channel_block& c = document().record().channel[0];
  for (int b = 0; b < kPeqBands; ++b) c.peq[b] = {static_cast<std::uint16_t>(60 + 900 * b), 14, 30, {0, 0}};
  c.shelf[0] = {120, 40, 0};
  c.shelf[1] = {8000, -40, 0};
  rk_start_preset(kRK856, 0);
  pump();
  return editor_window()->page<PeqPage>();
}

void close_editor() {
  destroy_editor_window();
  pump();
}

// Alternates between two pointer positions next to band 3, so that every
// step changes both the frequency and the gain.
GdkEventMotion step_event(std::int64_t i) {
  GdkEventMotion e{};
  e.type = GDK_MOTION_NOTIFY;
  e.x = (i & 1) ? 520.0 : 527.0;
  e.y = (i & 1) ? 60.0 : 75.0;
  e.state = GDK_BUTTON1_MASK;
  return e;
}

void press_band3(PeqPage& page) {
  GdkEventButton e{};
  e.type = GDK_BUTTON_PRESS;
  e.x = editor_window()->state().eq_handle_columns[eq_handle_slot(0, 2)];
  e.y = 70;
  e.button = 1;
  change_curve_first_press(&e, 0, page, view_context(*editor_window()));
}

// A surface of the view's size on a screen of `scale` pixels per unit.
Cairo::RefPtr<Cairo::ImageSurface> view_surface(int scale) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 846 * scale, 205 * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  return surface;
}

// Drag steps of band 3, each with its redraw, on a screen of `scale`
// pixels per unit.
void drag_steps(benchmark::State& state, int scale) {
  PeqPage& page = open_all_on();
  auto surface = view_surface(scale);
  auto cr = Cairo::Context::create(surface);
  press_band3(page);
  std::int64_t i = 0;
  for (auto _ : state) {
    GdkEventMotion e = step_event(i++);
    change_curve(&e, 0, page, view_context(*editor_window()));
    on_expose_event_peq(cr, 0, page, view_context(*editor_window()));
    surface->flush();
  }
  benchmark::DoNotOptimize(document().record().channel[0].peq[2]);
  close_editor();
}

void BM_PeqDragStep(benchmark::State& state) { drag_steps(state, 1); }

// The drag step on a doubled screen (GDK_SCALE=2). Budget: 0.5 ms.
void BM_PeqDragStepScale2(benchmark::State& state) { drag_steps(state, 2); }

// The first half: handler, spin buttons, section and sum.
void BM_PeqDragStepHandlersOnly(benchmark::State& state) {
  PeqPage& page = open_all_on();
  press_band3(page);
  std::int64_t i = 0;
  for (auto _ : state) {
    GdkEventMotion e = step_event(i++);
    change_curve(&e, 0, page, view_context(*editor_window()));
  }
  benchmark::DoNotOptimize(document().record().channel[0].peq[2]);
  close_editor();
}

// The second half: one redraw of the view.
void BM_PeqDrawOnly(benchmark::State& state) {
  PeqPage& page = open_all_on();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 846, 205);
  auto cr = Cairo::Context::create(surface);
  for (auto _ : state) {
    on_expose_event_peq(cr, 0, page, view_context(*editor_window()));
    surface->flush();
  }
  close_editor();
}

// One redraw of the view at scale 2 against the same at scale 1, in the
// same run: four times the pixels should cost at most three times the time.
void BM_PeqDrawScale2AgainstScale1(benchmark::State& state) {
  PeqPage& page = open_all_on();
  Cairo::RefPtr<Cairo::ImageSurface> surfaces[2] = {view_surface(1), view_surface(2)};
  double seconds[2] = {};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const auto start = std::chrono::steady_clock::now();
      // GTK hands the handler a fresh context for every paint.
      auto cr = Cairo::Context::create(surfaces[k]);
      on_expose_event_peq(cr, 0, page, view_context(*editor_window()));
      surfaces[k]->flush();
      seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["scale1_us"] = seconds[0] / n * 1e6;
  state.counters["scale2_us"] = seconds[1] / n * 1e6;
  state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
  close_editor();
}

BENCHMARK(BM_PeqDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeqDragStepScale2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeqDrawScale2AgainstScale1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeqDragStepHandlersOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeqDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
