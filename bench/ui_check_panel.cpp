// The Check Preset panel's refresh after an edit, with the panel open on a
// busy RK856 preset: the checks run again and the status line and the list
// show their result. The editor does this once the main loop is idle after
// every edit.
#include <benchmark/benchmark.h>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "editor/preset_check_panel.h"
#include "editor/session.h"
#include "filters/channel_response.h"
#include "model/preset.h"
#include "ui/edits.h"
#include "views/response_views.h"

#include "ui_app_main.h"

namespace {

using namespace norvia;

void busy(preset_record& r) {
  r.lock = 0;
  for (int ch = 0; ch < 4; ++ch) {
    channel_block& c = r.channel[ch];
    c.route = static_cast<std::uint8_t>(ch / 2);
    for (int b = 0; b < 6; ++b) c.peq[b] = {static_cast<std::uint16_t>(80 + 900 * b), 14, 40, {0, 0}};
    set_level_group(c, 1 + ch % 2);
  }
  for (int ch : {0, 2}) r.channel[ch].xo[1] = xo_section{2, 0, {100, 100}, {7, 7}};
  for (int ch : {1, 3}) r.channel[ch].xo[0] = xo_section{1, 0, {160, 160}, {7, 7}};
  r.channel[3].phase = 1;
  r.channel[2].gain = -30;
}

void BM_CheckPanelRefreshAfterEdit(benchmark::State& state) {
  new_document(kRK856);
  busy(document().record());
  rk_start_preset(kRK856, 0);
  wait_for_draw();
  PresetCheck& checks = *editor_window()->checks;
  checks.open_panel();
  pump();
  int step = 0;
  for (auto _ : state) {
    // An edit of a band as its spin button makes it: the record, the
    // section's curve, the edit model's signal.
    preset_record& r = document().record();
    r.channel[1].peq[2].gain = static_cast<std::int8_t>(step++ & 1 ? 40 : 90);
    refresh_section(document().state, r, 1, band_section(2));
    mark_preset_changed();
    checks.refresh();
  }
  state.counters["rows"] = static_cast<double>(checks.finding_list->get_model()->children().size());
  edits().mark_saved();
  destroy_editor_window();
  pump();
}
BENCHMARK(BM_CheckPanelRefreshAfterEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
