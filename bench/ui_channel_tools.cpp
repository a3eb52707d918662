// The Channel Tools page: a copy rebuilds the whole editor, so its cost runs
// from the button's click to the new window's first completed draw; and one
// full redraw of the link matrix, which every link or input mode change pays.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm.h>

#include <chrono>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "link/routs.h"
#include "model/preset.h"
#include "model/routing.h"
#include "pages/channel_tools_page.h"
#include "shell/main_window.h"
#include "views/link_view.h"

#include "ui_app_main.h"

namespace {

// RK856, channel A copied to all channels with the default selection.
void BM_ChannelToolsCopyUntilDrawn(benchmark::State& state) {
  using namespace norvia;
  new_document(kRK856);
  document().record().channel[0].peq[2].gain = 60;
  rk_start_preset(kRK856, 0);
  editor_window()->notebook->set_current_page(page_index(kRK856, kPageChannelTools));
  wait_for_draw();
  pump();
  for (auto _ : state) {
    ChannelToolsPage& tools = editor_window()->page<ChannelToolsPage>();
    tools.combo_dest->set_active(4);
    pump();
    const auto start = std::chrono::steady_clock::now();
    tools.butt_copy->clicked();
    wait_for_draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Let idle time finish the rest of the window, as a user's pause would.
    pump();
  }
  destroy_editor_window();
  pump();
}
// The same opening without a copy before it: the editor opened on the
// Channel Tools page at a saved place and size, nothing to tear down. The
// page shows the default selection, as after a copy: its checked boxes cost
// more to style than unchecked ones, so a selection left empty would make
// this reference look cheaper than the page the copy shows.
void BM_OpenOnChannelToolsUntilDrawn(benchmark::State& state) {
  using namespace norvia;
  for (auto _ : state) {
    new_document(kRK856);
    display_handover() = display_state{};
    display_handover().place = {100, 80, 1175, 752};
    const auto start = std::chrono::steady_clock::now();
    rk_start_preset(kRK856, 1);
    wait_for_draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    destroy_editor_window();
    pump();
  }
}
BENCHMARK(BM_OpenOnChannelToolsUntilDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelToolsCopyUntilDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

// The busiest matrix: RK856, both inputs digital, both links set.
void BM_LinkMatrixFullRedraw(benchmark::State& state) {
  using namespace norvia;
  const int modes[kLinkChannels] = {7, 6, 0, 0};
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kLinkViewWidth, kLinkViewHeight);
  for (auto _ : state) {
    // GTK hands the handler a fresh context for every paint.
    auto cr = Cairo::Context::create(surface);
    benchmark::DoNotOptimize(draw_link_matrix(cr, kRK856, {3, modes}));
    surface->flush();
  }
}
BENCHMARK(BM_LinkMatrixFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
