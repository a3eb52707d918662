// Importing a measured EQ: parsing a 20-filter file, mapping it onto a
// channel, fitting the sections together and building the report; and the
// fit of a 10-filter correction with two shelves into an RK856 channel
// (budget: 30 ms, the preview must feel instant).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "filters/calc_filters.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"
#include "model/preset.h"

namespace {

using namespace norvia;

// Builds the text once for the benchmark: a header block, then one line per filter, where 1 to 18
// are PK, 19 is LS and 20 is HS.
std::string twenty_filters() {
  std::string text =
      "Filter Settings file\n\nRoom EQ V5.31\nDated: Dec 18, 2026 10:12:45 AM\n\nNotes:\n\nEqualiser: Generic\n";
  for (int i = 1; i <= 20; ++i) {
    char line[128];
    // The shift cycles through nine octaves and adding i keeps repeats apart: filters 1, 10 and 19
    // get 61, 70 and 79 Hz. Gain climbs from -7.3 to 6.0 dB.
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
    const std::vector<std::string> lines = eq_report_lines(r);
    benchmark::DoNotOptimize(r.max_deviation_db);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_ImportTwentyFiltersWithReport)->Unit(benchmark::kMillisecond);

// Eight bells and two shelves, the shape of a modern headphone correction.
const char* const kTenFilters =
    "Preamp: -6.2 dB\n"
    "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.70\n"
    "Filter 2: ON PK Fc 150 Hz Gain -2.3 dB Q 0.60\n"
    "Filter 3: ON PK Fc 1350 Hz Gain -1.9 dB Q 1.40\n"
    "Filter 4: ON PK Fc 2700 Hz Gain 3.1 dB Q 2.20\n"
    "Filter 5: ON PK Fc 3900 Hz Gain -2.8 dB Q 3.50\n"
    "Filter 6: ON PK Fc 5600 Hz Gain 2.4 dB Q 4.00\n"
    "Filter 7: ON PK Fc 7200 Hz Gain -3.6 dB Q 5.00\n"
    "Filter 8: ON PK Fc 8865 Hz Gain 4.9 dB Q 1.30\n"
    "Filter 9: ON PK Fc 11000 Hz Gain -2.0 dB Q 2.00\n"
    "Filter 10: ON HSC Fc 10000 Hz Gain -4.0 dB Q 0.70\n";

void BM_FitTenFiltersIntoAnRk856Channel(benchmark::State& state) {
  const eq_file f = parse_eq_text(kTenFilters);
  for (auto _ : state) {
    const eq_import_result r = import_eq(preset_def, kRK856, 1, f);
    benchmark::DoNotOptimize(r.max_deviation_db);
  }
}
BENCHMARK(BM_FitTenFiltersIntoAnRk856Channel)->Unit(benchmark::kMillisecond);

}  // namespace
