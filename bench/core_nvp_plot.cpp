// nvp plot of an RK856 preset to SVG: the whole command's work from the
// record to the file on disk (budget 50 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/response_plot.h"
#include "model/preset.h"

namespace {

using namespace norvia;

void BM_PlotRk856Svg(benchmark::State& state) {
  preset_record r = preset_def;
  r.channel[0].peq[0] = peq_band{1000, 20, 60, {0, 0}};
  r.channel[1].xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
  r.channel[2].peq[3] = peq_band{120, 14, -80, {0, 0}};
  const std::string path = "/tmp/norvia_bench_plot_" + std::to_string(::getpid()) + ".svg";
  std::string error;
  for (auto _ : state) {
    if (!plot_response(r, kRK856, -1, path, &error)) state.SkipWithError(error.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_PlotRk856Svg)->Unit(benchmark::kMillisecond);

}  // namespace
