// Cost of every check of a preset, which the editor runs after each edit
// (in idle time, and at once before a save).
#include <benchmark/benchmark.h>

#include "filters/preset_curves.h"
#include "model/preset.h"
#include "model/preset_checks.h"

namespace {

using namespace norvia;

// An RK856 two-way pair twice over on two routes, with level and mute
// groups, bands and shelves on, one output inverted and delayed: every
// check has work to do, and several find something.
preset_record busy_rk856() {
  preset_record r = preset_def;
  for (int ch = 0; ch < 4; ++ch) {
    channel_block& c = r.channel[ch];
    c.route = static_cast<std::uint8_t>(ch / 2);
    for (int b = 0; b < 6; ++b) c.peq[b] = {static_cast<std::uint16_t>(80 + 900 * b), 14, 40, {0, 0}};
    c.shelf[0] = {120, 30, 0};
    c.shelf[1] = {8000, -20, 0};
    set_level_group(c, 1 + ch % 2);
    set_mute_group(c, 2);
  }
  for (int ch : {0, 2}) r.channel[ch].xo[1] = xo_section{2, 0, {100, 100}, {7, 7}};
  for (int ch : {1, 3}) r.channel[ch].xo[0] = xo_section{1, 0, {160, 160}, {7, 7}};
  r.channel[3].phase = 1;
  r.channel[3].delay = 60;
  r.channel[2].gain = -30;
  return r;
}

void BM_AllChecksRk856(benchmark::State& state) {
  const preset_record r = busy_rk856();
  const preset_responses responses = open_responses(r, kRK856, false);
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<preset_finding> findings = check_preset(r, kRK856, responses);
    found = findings.size();
    benchmark::DoNotOptimize(findings.data());
  }
  state.counters["findings"] = static_cast<double>(found);
}
BENCHMARK(BM_AllChecksRk856)->Unit(benchmark::kMicrosecond);

// What nvp check --lint pays per file beyond reading it: opening the record
// as the editor does, every channel's response, the checks.
void BM_LintRk856File(benchmark::State& state) {
  const preset_record r = busy_rk856();
  for (auto _ : state) benchmark::DoNotOptimize(check_file_record(r, kRK856).size());
}
BENCHMARK(BM_LintRk856File)->Unit(benchmark::kMicrosecond);

}  // namespace
