// The System Response page's costs: recomputing one channel's complex
// response after an edit, a full redraw of the chart with four outputs and
// the sum (the evaluation on the log axis included, as a draw after an edit
// pays it), and the page's first show in a running editor. Run beside
// ui_peq_drag_bench for the drag step.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <chrono>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "editor/session.h"
#include "filters/channel_response.h"
#include "filters/system_response.h"
#include "model/preset.h"
#include "pages/editor_host.h"
#include "views/system_view.h"

#include "ui_app_main.h"

namespace {

using namespace norvia;

// An RK856 two-way pair twice over: crossovers at 100 Hz and 2 kHz, a few
// bands on, one output inverted, one delayed.
preset_record four_outputs() {
  preset_record r = preset_def;
  r.lock = 0;
  for (int ch = 0; ch < 4; ++ch) {
    channel_block& c = r.channel[ch];
    c.xo[0] = xo_section{2, 0, {100, 100}, {7, 7}};
    c.xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
    for (int b = 0; b < 4; ++b) c.peq[b] = {static_cast<std::uint16_t>(200 + 700 * b), 14, 30, {0, 0}};
  }
  r.channel[1].phase = 1;
  r.channel[2].delay = 60;
  return r;
}

void BM_SystemChannelRecompute(benchmark::State& state) {
  preset_record r = four_outputs();
  int step = 0;
  for (auto _ : state) {
    r.channel[0].peq[2].gain = static_cast<std::int8_t>(step++ & 1 ? 30 : 40);
    benchmark::DoNotOptimize(compute_channel_response(r, kRK856, 0));
  }
}
BENCHMARK(BM_SystemChannelRecompute)->Unit(benchmark::kMicrosecond);

// A redraw after an edit as the widget does it: the evaluation on the log
// axis, the grid from the chart's cache, the curves.
void BM_SystemChartRedrawAfterEdit(benchmark::State& state) {
  const preset_record r = four_outputs();
  const preset_responses responses = open_responses(r, kRK856, false);
  const std::vector<double> axis = log_spaced_frequencies(kSystemDefaultPoints);
  system_chart_data d;
  d.model = kRK856;
  for (int ch = 0; ch < 4; ++ch) d.names[static_cast<std::size_t>(ch)] = "Out";
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kSystemChartWidth, kSystemChartHeight);
  chart_background_cache cache;
  for (auto _ : state) {
    d.response = evaluate_system(responses, r, kRK856, 0xF, axis);
    auto cr = Cairo::Context::create(surface);
    paint_system_chart(cr, d, &cache);
    surface->flush();
  }
}
BENCHMARK(BM_SystemChartRedrawAfterEdit)->Unit(benchmark::kMicrosecond);

// Everything painted, the grid and its labels too (the first draw, an
// export).
void BM_SystemChartFullPaint(benchmark::State& state) {
  const preset_record r = four_outputs();
  system_chart_data d;
  d.model = kRK856;
  d.response = evaluate_system(open_responses(r, kRK856, false), r, kRK856, 0xF, log_spaced_frequencies(kSystemDefaultPoints));
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kSystemChartWidth, kSystemChartHeight);
  for (auto _ : state) {
    auto cr = Cairo::Context::create(surface);
    paint_system_chart(cr, d);
    surface->flush();
  }
}
BENCHMARK(BM_SystemChartFullPaint)->Unit(benchmark::kMicrosecond);

// The user's first click on the page before idle time has built it: built,
// shown and drawn.
void BM_SystemPageFirstShow(benchmark::State& state) {
  for (auto _ : state) {
    new_document(kRK856);
    document().record() = four_outputs();
    rk_start_preset(kRK856, 0);
    wait_for_draw();
    const auto start = std::chrono::steady_clock::now();
    editor_window()->notebook->set_current_page(page_index(kRK856, kPageSystemResponse));
    wait_for_draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    destroy_editor_window();
    pump();
  }
}
BENCHMARK(BM_SystemPageFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
