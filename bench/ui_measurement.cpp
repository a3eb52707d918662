// A new smoothing choice of a 64 000-point measurement: the smoothing and
// the redraw of the view that shows it, the Parametric EQ view (measured,
// predicted and target over the EQ curve) or the System Response chart with
// the forecast sum (budget: 3 ms each). Painted into image surfaces of the
// views' sizes, so the numbers are cairo's, not the X server's.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "drawing/draw.h"
#include "filters/system_response.h"
#include "model/preset.h"
#include "views/measurement_curves.h"
#include "views/peq_view.h"
#include "views/response_views.h"
#include "ui_view_main.h"
#include "views/system_view.h"

namespace {

using namespace norvia;

measurement room(int points) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("norvia_bench_view_room_" + std::to_string(::getpid()) + ".txt")).string();
  {
    std::ofstream out(path, std::ios::binary);
    char line[64];
    for (int i = 0; i < points; ++i) {
      const double f = 20 + (20000.0 - 20) * i / (points - 1);
      std::snprintf(line, sizeof line, "%.2f %.2f\n", f, 78 - 1.2 * std::log2(f / 1000) + 0.4 * std::sin(f / 37));
      out << line;
    }
  }
  measurement m;
  std::string reason;
  load_measurement(path, &m, &reason);
  std::filesystem::remove(path);
  return m;
}

// What both benchmarks start from: an RK856 with band 1 of channel 1 on
// and a measurement on outputs 1 and 2.
struct measured_preset {
  preset_record record = preset_def;
  editor_state state;
  measured_preset() {
    peq_band& band = record.channel[0].peq[0];
    band.freq = 1000;
    band.q = 10;
    band.gain = 60;
    refresh_responses(state, record, kRK856);
    const measurement m = room(64000);
    for (int ch = 0; ch < 2; ++ch) {
      output_measurement& om = state.measurements.outputs[static_cast<std::size_t>(ch)];
      om.path = "room.txt";
      om.value = m;
    }
  }
  void smooth(int turn) {
    for (auto& om : state.measurements.outputs) om.smoothing = kSmoothingChoices[turn % 4];
  }
};

// The Parametric EQ page's choice: its view drawn again.
void BM_NewSmoothingRedrawsTheEqView(benchmark::State& state) {
  measured_preset p;
  const response_view_context view{p.state, p.record, kRK856};
  peq_widgets widgets;  // no switches: no handles, as on a page not built yet
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kResponseViewWidth, kResponseViewHeight);
  int turn = 0;
  for (auto _ : state) {
    p.smooth(turn++);
    on_expose_event_peq(Cairo::Context::create(surface), 0, widgets, view);
    surface->flush();
  }
}
BENCHMARK(BM_NewSmoothingRedrawsTheEqView)->Unit(benchmark::kMillisecond);

// The System Response page's choice: the forecast evaluated again and the
// chart drawn (its grid from the cache, as on screen).
void BM_NewSmoothingRedrawsTheSystemChart(benchmark::State& state) {
  measured_preset p;
  system_chart_data chart;
  chart.model = kRK856;
  const std::vector<double> freq = log_spaced_frequencies(kSystemDefaultPoints);
  chart_background_cache cache;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kSystemChartWidth, kSystemChartHeight);
  int turn = 0;
  for (auto _ : state) {
    p.smooth(turn++);
    measured_outputs measured;
    system_measurements(p.state.measurements, 4, freq, &measured, &chart.overlay);
    for (int ch = 0; ch < 4; ++ch) current_response(p.state, p.record, ch);
    chart.response = evaluate_system(p.state.responses, p.record, kRK856, 3u, freq, &measured);
    paint_system_chart(Cairo::Context::create(surface), chart, &cache);
    surface->flush();
  }
}
BENCHMARK(BM_NewSmoothingRedrawsTheSystemChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_view_benchmarks(argc, argv); }
