// Cost of recomputing one filter section, which happens on every spin-button
// change and every motion event while a curve handle is dragged.
#include <benchmark/benchmark.h>

#include "filters/channel_response.h"
#include "filters/preset_curves.h"
#include "model/preset.h"

namespace {

using namespace norvia;

// One PEQ band of an RK856 channel, including the rebuild of the channel's
// EQ curve and whole response.
void BM_CalcPeqWithSum(benchmark::State& state) {
  preset_record r = preset_def;
  r.channel[1].peq[4] = peq_band{1000, 14, 60, {0, 0}};
  channel_response resp = compute_channel_response(r, kRK856, 1);
  for (auto _ : state) {
    update_section(&resp, r, band_section(4));
    benchmark::DoNotOptimize(resp.eq.db[443]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcPeqWithSum)->Unit(benchmark::kMicrosecond);

// A Linkwitz-Riley high-pass, squared.
void BM_CalcHighPassSquared(benchmark::State& state) {
  preset_record r = preset_def;
  r.channel[1].xo[0] = xo_section{2, 0, {100, 100}, {12, 7}};
  channel_response resp = compute_channel_response(r, kRK856, 1);
  for (auto _ : state) {
    update_section(&resp, r, kResponseHighPass);
    benchmark::DoNotOptimize(resp.crossover.db[100]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcHighPassSquared)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Every channel's response as the editor computes it when it opens a preset.
void BM_OpenResponsesRK856(benchmark::State& state) {
  using namespace norvia;
  const preset_record r = preset_def;
  for (auto _ : state) {
    preset_responses all = open_responses(r, kRK856);
    benchmark::DoNotOptimize(all[3].eq.db[443]);
  }
}
BENCHMARK(BM_OpenResponsesRK856)->Unit(benchmark::kMicrosecond);

}  // namespace
