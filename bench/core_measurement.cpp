// Measured responses: reading a 64 000-point measurement without phase (the
// minimum phase derived; budget 20 ms), smoothing it and sampling it onto a
// view's grid (part of the 3 ms budget of smoothing and redrawing), and the
// fit of eight bands and two shelves to a flat target (budget 50 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filters/calc_filters.h"
#include "filters/measurement.h"
#include "filters/target_fit.h"
#include "model/preset.h"

namespace {

using namespace norvia;

// A room's response: a rising bass, two modes, a dip and a falling top,
// with a small ripple, linearly spaced as measurement programs export it.
double room_db(double f) {
  const double x = std::log2(f / 1000);
  return 78 - 1.2 * x + 7 * std::exp(-std::pow(std::log2(f / 55) * 4, 2)) +
         5 * std::exp(-std::pow(std::log2(f / 130) * 5, 2)) - 6 * std::exp(-std::pow(std::log2(f / 2400) * 3, 2)) +
         0.4 * std::sin(f / 37);
}

std::string room_file(int points) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("norvia_bench_room_" + std::to_string(::getpid()) + ".txt")).string();
  std::ofstream out(path, std::ios::binary);
  out << "* Measurement data\n* Freq(Hz) SPL(dB)\n";
  char line[64];
  for (int i = 0; i < points; ++i) {
    const double f = 20 + (20000.0 - 20) * i / (points - 1);
    std::snprintf(line, sizeof line, "%.2f %.2f\n", f, room_db(f));
    out << line;
  }
  return path;
}

void BM_ReadA64000PointMeasurement(benchmark::State& state) {
  const std::string path = room_file(64000);
  for (auto _ : state) {
    measurement m;
    std::string reason;
    if (!load_measurement(path, &m, &reason)) state.SkipWithError(reason.c_str());
    benchmark::DoNotOptimize(m.phase_rad.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadA64000PointMeasurement)->Unit(benchmark::kMillisecond);

void BM_SmoothAndSampleOntoTheViewGrid(benchmark::State& state) {
  const std::string path = room_file(64000);
  measurement m;
  std::string reason;
  load_measurement(path, &m, &reason);
  std::filesystem::remove(path);
  std::vector<double> grid(kEqPoints);
  for (int i = 0; i < kEqPoints; ++i) grid[static_cast<std::size_t>(i)] = grid_freq(i);
  for (auto _ : state) {
    const std::vector<double> db = values_at(m.freq, smoothed_db(m, 6), grid);
    benchmark::DoNotOptimize(db.data());
  }
}
BENCHMARK(BM_SmoothAndSampleOntoTheViewGrid)->Unit(benchmark::kMillisecond);

void BM_FitEightBandsAndTwoShelvesToFlat(benchmark::State& state) {
  const std::string path = room_file(64000);
  measurement m;
  std::string reason;
  load_measurement(path, &m, &reason);
  std::filesystem::remove(path);
  for (auto _ : state) {
    const target_fit_result r = fit_to_target(preset_def, kRK856, 1, m, target_fit_settings{});
    benchmark::DoNotOptimize(r.after_score.max_db);
  }
}
BENCHMARK(BM_FitEightBandsAndTwoShelvesToFlat)->Unit(benchmark::kMillisecond);

}  // namespace
