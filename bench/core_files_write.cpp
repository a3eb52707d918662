// Saving a preset: the whole xml_write, temporary file, read-back check,
// checksum line, flush to disk and rename.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/xml_write.h"
#include "model/preset.h"

namespace {

void BM_XmlWriteRK856Default(benchmark::State& state) {
  char templ[] = "/tmp/norvia-bench-XXXXXX";
  if (::mkdtemp(templ) == nullptr) {
    state.SkipWithError("cannot create a folder in /tmp");
    return;
  }
  const std::string path = std::string(templ) + "/preset.nvp";
  for (auto _ : state) {
    const int result = norvia::xml_write(path, norvia::preset_def, norvia::kRK856);
    if (result != 0) {
      state.SkipWithError(norvia::write_result_text(result));
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  std::error_code ec;
  std::filesystem::remove_all(templ, ec);
}
BENCHMARK(BM_XmlWriteRK856Default)->Unit(benchmark::kMicrosecond);

void BM_XmlFormatRK856Default(benchmark::State& state) {
  for (auto _ : state) {
    std::string file = norvia::xml_format(norvia::preset_def, norvia::kRK856);
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_XmlFormatRK856Default)->Unit(benchmark::kMicrosecond);

}  // namespace
