// Importing a measured EQ: parsing a 20-filter file, mapping it onto a
// channel and building its fidelity report (budget: 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "filters/calc_filters.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"
#include "model/preset.h"

namespace {

using namespace norvia;

std::string twenty_filters() {
  std::string text =
      "Filter Settings file\n\nRoom EQ V5.31\nDated: Dec 18, 2026 10:12:45 AM\n\nNotes:\n\nEqualiser: Generic\n";
  for (int i = 1; i <= 20; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "Filter %2d: ON  %s       Fc %7.1f Hz  Gain %5.1f dB  Q %5.2f\n", i,
                  i == 19 ? "LS" : i == 20 ? "HS" : "PK", 30.0 * (1 << (i % 9)) + i, -8.0 + 0.7 * i,
                  0.8 + 0.3 * i);
    text += line;
  }
  return text;
}

void BM_ImportTwentyFiltersWithReport(benchmark::State& state) {
  const std::string text = twenty_filters();
  for (auto _ : state) {
    const eq_file f = parse_eq_text(text);
    const eq_import_result r = import_eq(preset_def, kRK856, 1, f);
    const std::vector<std::string> lines = eq_report_lines(r, false);
    benchmark::DoNotOptimize(r.max_deviation_db);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_ImportTwentyFiltersWithReport)->Unit(benchmark::kMicrosecond);

}  // namespace
