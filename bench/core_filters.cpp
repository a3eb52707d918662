// Cost of recomputing one filter section, which happens on every spin-button
// change and every motion event while a curve handle is dragged.
#include <benchmark/benchmark.h>

#include "filters/calc_filters.h"
#include "model/preset.h"

namespace {

using namespace norvia;

// One PEQ band of an RK856 channel, including the rebuild of the channel sum.
void BM_CalcPeqWithSum(benchmark::State& state) {
  Calc_Filters_Init();
  preset_record r = preset_def;
  r.channel[1].peq[4] = peq_band{1000, 14, 60, {0, 0}};
  for (std::uint16_t b = 0; b < kPeqBands; ++b) Calc_Peq(r, 1, b, kRK856);
  for (auto _ : state) {
    Calc_Peq(r, 1, 4, kRK856);
    benchmark::DoNotOptimize(pnt_to_pix_eq_sum[1][443]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcPeqWithSum)->Unit(benchmark::kMicrosecond);

// A Linkwitz-Riley high-pass, squared.
void BM_CalcHighPassSquared(benchmark::State& state) {
  Calc_Filters_Init();
  preset_record r = preset_def;
  r.channel[1].xo[0] = xo_section{2, 0, {100, 100}, {12, 7}};
  for (auto _ : state) {
    Calc_HighPass(r, 1, 1);
    benchmark::DoNotOptimize(pnt_to_pix_hp[1][100]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcHighPassSquared)->Unit(benchmark::kMicrosecond);

}  // namespace
