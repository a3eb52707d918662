// The routing overview's redraw cost: both diagrams of an RK856 painted into
// image surfaces of their drawing areas' sizes, as one page shows them.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm.h>

#include <cstdio>

#include "model/preset.h"
#include "views/routing_view.h"

namespace {

// Every kind of line and block: one- and two-source analogue routes, a
// Dante route, active and faded blocks, switched-on EQ sections, a lock.
struct rk856_overview {
  norvia::preset_record record{};
  norvia::display_state display;
  norvia::overview_state s;

  rk856_overview() {
    using namespace norvia;
    Create_Default_Preset(&record);
    const std::uint8_t routes[4] = {0, 6, 10, 17};
    for (int ch = 0; ch < 4; ++ch) {
      record.channel[ch].route = routes[ch];
      record.channel[ch].peq[ch].gain = 30;
      record.channel[ch].xo[1].type = static_cast<std::uint8_t>(ch % 2);
      std::snprintf(display.level_values[ch], kValueText, "%5.1lf dB", -1.5 * ch);
      std::snprintf(display.dyn_values[ch], kValueText, "%3i dB", -4 * ch);
      std::snprintf(display.delay_values[ch], kValueText, "%6.2lf m", 0.35 * ch);
    }
    record.mute = 0x2;
    record.lock = kLockPeq;
    s.record = &record;
    s.type = kRK856;
    display.activity = {0x5, 0x3, 0xF, 0x9, 0xD};
    s.display = &display;
  }
};

// One redraw of both diagrams; GTK hands each handler a fresh context for
// every paint.
void redraw_both(const rk856_overview& o, const Cairo::RefPtr<Cairo::ImageSurface>& left,
                 const Cairo::RefPtr<Cairo::ImageSurface>& right) {
  auto cr_left = Cairo::Context::create(left);
  benchmark::DoNotOptimize(norvia::expose_event_routing(cr_left, o.s));
  auto cr_right = Cairo::Context::create(right);
  benchmark::DoNotOptimize(norvia::expose_event_routing2(cr_right, o.s));
  left->flush();
  right->flush();
}

void BM_RoutingOverviewFullRedrawRK856(benchmark::State& state) {
  rk856_overview o;
  auto left = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 320, 335);
  auto right = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 630, 335);
  for (auto _ : state) redraw_both(o, left, right);
}
BENCHMARK(BM_RoutingOverviewFullRedrawRK856)->Unit(benchmark::kMicrosecond);

// The first redraw after a route change, which redraws the input routing
// diagram's fixed layer too: channel D alternates between two routes of
// different sources.
void BM_RoutingOverviewRedrawAfterRouteChangeRK856(benchmark::State& state) {
  rk856_overview o;
  auto left = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 320, 335);
  auto right = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 630, 335);
  for (auto _ : state) {
    o.record.channel[3].route = o.record.channel[3].route == 17 ? 3 : 17;
    redraw_both(o, left, right);
  }
}
BENCHMARK(BM_RoutingOverviewRedrawAfterRouteChangeRK856)->Unit(benchmark::kMicrosecond);

// Each diagram alone, to see where the time goes.
void BM_InputRoutingDiagramRK856(benchmark::State& state) {
  rk856_overview o;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 320, 335);
  for (auto _ : state) {
    auto cr = Cairo::Context::create(surface);
    benchmark::DoNotOptimize(norvia::expose_event_routing(cr, o.s));
    surface->flush();
  }
}
BENCHMARK(BM_InputRoutingDiagramRK856)->Unit(benchmark::kMicrosecond);

void BM_ChannelChainDiagramRK856(benchmark::State& state) {
  rk856_overview o;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 630, 335);
  for (auto _ : state) {
    auto cr = Cairo::Context::create(surface);
    benchmark::DoNotOptimize(norvia::expose_event_routing2(cr, o.s));
    surface->flush();
  }
}
BENCHMARK(BM_ChannelChainDiagramRK856)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
