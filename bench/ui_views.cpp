// The response views' redraw cost: what one "draw" of a view costs, which
// a drag pays on every motion event. Painted into an image surface of the
// view's size, so the numbers are cairo's, not the X server's.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm.h>
#include <unistd.h>

#include "drawing/draw.h"
#include "filters/geometry.h"
#include "model/preset.h"
#include "views/response_views.h"
#include "ui_view_main.h"
#include "views/xo_view.h"

namespace {

constexpr int kViewWidth = 846;
constexpr int kViewHeight = 205;

// RK856 channel 0 with a Butterworth high-pass at 100 Hz and a
// Linkwitz-Riley low-pass at 2 kHz: both handles, the summed curve and the fill.
norvia::preset_record rk856_channel_0() {
  using namespace norvia;
  preset_record r = preset_def;
  r.lock = 0;
  channel_block& c = r.channel[0];
  c.xo[0] = xo_section{1, 0, {100, 100}, {7, 7}};
  c.xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
  return r;
}

void BM_XoViewFullRedraw(benchmark::State& state) {
  using namespace norvia;
  const preset_record r = rk856_channel_0();
  editor_state view_state;
  refresh_responses(view_state, r, kRK856);
  view_state.crossover_handle_columns[0] = freq_to_column(100);
  view_state.crossover_handle_columns[4] = freq_to_column(2000);
  const response_view_context view{view_state, r, kRK856};
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kViewWidth, kViewHeight);
  for (auto _ : state) {
    // GTK hands the handler a fresh context for every paint.
    auto cr = Cairo::Context::create(surface);
    benchmark::DoNotOptimize(on_expose_event_xo(cr, 0, view));
    surface->flush();
  }
}
BENCHMARK(BM_XoViewFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_view_benchmarks(argc, argv); }
