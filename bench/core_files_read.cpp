// Reading a preset file: File > Open, the application library and every
// channel import go through it. Budgets for the RK856 default file, checksum
// check included: 25 us from memory, 35 us from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "files/crc.h"
#include "files/input_file.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace {

using namespace norvia;

// Times the read through the file system; the file is written once beforehand, so the loop only
// reads.
void BM_XmlReadRK856Default(benchmark::State& state) {
  // The process id keeps simultaneous runs apart, and the ending differs from the other file
  // benchmark's.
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
      // SkipWithError does not leave the loop by itself; break does, and the file is still removed
      // below.
      break;
    }
    benchmark::DoNotOptimize(record);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_XmlReadRK856Default)->Unit(benchmark::kMicrosecond);

// Same read without the file: the bytes are formatted in memory once, before timing starts.
void BM_XmlReadRK856DefaultFromMemory(benchmark::State& state) {
  const std::string file = xml_format(preset_def, kRK856);
  // Points into file's own buffer, so file must stay alive and unchanged while the loop runs.
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  preset_record record{};
  for (auto _ : state) {
    const int result = xml_read_bytes(data, file.size(), &record, kReadPreset);
    if (result != kReadOk) {
      state.SkipWithError(read_result_text(result));
      break;
    }
    benchmark::DoNotOptimize(record);
  }
  // Total over all iterations, from which the library reports throughput: 1000 passes over 8000
  // bytes count as 8,000,000.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_XmlReadRK856DefaultFromMemory)->Unit(benchmark::kMicrosecond);

// The parts of a read, to see where the time goes.
void BM_ChecksumCheckRK856Default(benchmark::State& state) {
  const std::string file = xml_format(preset_def, kRK856);
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  // Passing the result to DoNotOptimize keeps the compiler from dropping a check whose answer is
  // otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(crc_bytes_valid(data, file.size()));
}
BENCHMARK(BM_ChecksumCheckRK856Default)->Unit(benchmark::kMicrosecond);

// Times fetching the bytes alone, with no call to the XML reader in the loop.
void BM_ReadInputFileRK856Default(benchmark::State& state) {
  const std::string path = "/tmp/norvia-bench-" + std::to_string(::getpid()) + "-input.nvp";
  if (xml_write(path, preset_def, kRK856) != kWriteOk) {
    state.SkipWithError("cannot write the RK856 default file to /tmp");
    return;
  }
  // Declared outside the loop, so the same string receives the file on each pass.
  std::string bytes;
  for (auto _ : state) {
    if (!read_input_file(path, &bytes)) {
      state.SkipWithError("cannot read the file back");
      break;
    }
    benchmark::DoNotOptimize(bytes);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadInputFileRK856Default)->Unit(benchmark::kMicrosecond);

}  // namespace
