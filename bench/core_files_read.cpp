// Reading a preset file: File > Open, the application library and every
// channel import go through it. Budget: 0.5 ms for the RK856 default file,
// checksum check included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace {

using namespace norvia;

void BM_XmlReadRK856Default(benchmark::State& state) {
  const std::string path = "/tmp/norvia-bench-" + std::to_string(::getpid()) + "-RK856.nvp";
  if (xml_write(path, preset_def, kRK856) != kWriteOk) {
    state.SkipWithError("cannot write the RK856 default file to /tmp");
    return;
  }
  preset_record record{};
  for (auto _ : state) {
    const int result = xml_read(path, &record, kReadPreset);
    if (result != kReadOk) {
      state.SkipWithError(read_result_text(result));
      break;
    }
    benchmark::DoNotOptimize(record);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_XmlReadRK856Default)->Unit(benchmark::kMicrosecond);

}  // namespace
