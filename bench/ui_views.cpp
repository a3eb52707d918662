// The response views' redraw cost: what one "draw" of a view costs, which
// a drag pays on every motion event. Painted into an image surface of the
// view's size, so the numbers are cairo's, not the X server's.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm.h>
#include <unistd.h>

#include "drawing/draw.h"
#include "filters/calc_filters.h"
#include "filters/geometry.h"
#include "model/preset.h"
#include "views/response_views.h"
#include "views/xo_view.h"

namespace {

constexpr int kViewWidth = 846;
constexpr int kViewHeight = 205;

// RK856 channel 0 with a Butterworth high-pass at 100 Hz and a
// Linkwitz-Riley low-pass at 2 kHz: both handles, the summed curve and the fill.
void set_up_rk856_channel_0() {
  using namespace norvia;
  new_default_record(preset, kRK856);
  rk_type = kRK856;
  preset.lock = 0;
  channel_block& c = preset.channel[0];
  c.xo[0] = xo_section{1, 0, {100, 100}, {7, 7}};
  c.xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
  Calc_HighPass(0, 0);
  Calc_LowPass(0, 1);
  x[0] = freq_to_column(100);
  x[4] = freq_to_column(2000);
}

void BM_XoViewFullRedraw(benchmark::State& state) {
  set_up_rk856_channel_0();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kViewWidth, kViewHeight);
  for (auto _ : state) {
    // GTK hands the handler a fresh context for every paint.
    auto cr = Cairo::Context::create(surface);
    benchmark::DoNotOptimize(norvia::on_expose_event_xo(cr, 0));
    surface->flush();
  }
}
BENCHMARK(BM_XoViewFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
#ifdef NORVIA_DATA
  if (chdir(NORVIA_DATA) != 0) return 1;
#endif
  // The view paints the background surfaces and reads the grid's curves.
  norvia::init_surface();
  norvia::Calc_Filters_Init();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
