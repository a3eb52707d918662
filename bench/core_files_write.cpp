// Saving a preset: the whole xml_write, temporary file, read-back check,
// checksum line, flush to disk and rename. Budget: at most 1.2 times a plain
// temporary-file write, fsync and rename of the same bytes, measured side by
// side in the same benchmark so that both see the same disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "files/xml_write.h"
#include "model/preset.h"

namespace {

using clock_type = std::chrono::steady_clock;

class temp_folder {
 public:
  temp_folder() {
    char templ[] = "/tmp/norvia-bench-XXXXXX";
    if (::mkdtemp(templ) != nullptr) path_ = templ;
  }
  ~temp_folder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The least a safe save can do: the bytes into a new file beside the
// target, on disk, renamed over it.
bool plain_save(const std::string& temp, const std::string& target, const std::string& bytes) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  return written && synced && closed && ::rename(temp.c_str(), target.c_str()) == 0;
}

void BM_XmlWriteRK856Default(benchmark::State& state) {
  temp_folder dir;
  if (dir.path().empty()) {
    state.SkipWithError("cannot create a folder in /tmp");
    return;
  }
  const std::string path = dir.path() + "/preset.nvp";
  for (auto _ : state) {
    const int result = norvia::xml_write(path, norvia::preset_def, norvia::kRK856);
    if (result != 0) {
      state.SkipWithError(norvia::write_result_text(result));
      break;
    }
  }
}
BENCHMARK(BM_XmlWriteRK856Default)->Unit(benchmark::kMicrosecond);

// Each iteration makes one plain save and one atomic save of the same bytes,
// in turn, and times both; the counters give the mean of each and their
// ratio (the budget is ratio <= 1.2).
void BM_AtomicSaveVersusPlainWrite(benchmark::State& state) {
  temp_folder dir;
  if (dir.path().empty()) {
    state.SkipWithError("cannot create a folder in /tmp");
    return;
  }
  const std::string bytes = norvia::xml_format(norvia::preset_def, norvia::kRK856);
  const std::string plain_target = dir.path() + "/plain.nvp";
  const std::string plain_temp = dir.path() + "/.plain.nvp.tmp";
  const std::string atomic_target = dir.path() + "/atomic.nvp";
  double plain_s = 0.0;
  double atomic_s = 0.0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    if (!plain_save(plain_temp, plain_target, bytes)) {
      state.SkipWithError("plain save failed");
      break;
    }
    const auto t1 = clock_type::now();
    const int result = norvia::xml_write(atomic_target, norvia::preset_def, norvia::kRK856);
    const auto t2 = clock_type::now();
    if (result != 0) {
      state.SkipWithError(norvia::write_result_text(result));
      break;
    }
    plain_s += std::chrono::duration<double>(t1 - t0).count();
    atomic_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0 && plain_s > 0) {
    state.counters["plain_us"] = plain_s / n * 1e6;
    state.counters["atomic_us"] = atomic_s / n * 1e6;
    state.counters["ratio"] = atomic_s / plain_s;
  }
}
BENCHMARK(BM_AtomicSaveVersusPlainWrite)->Unit(benchmark::kMicrosecond);

void BM_XmlFormatRK856Default(benchmark::State& state) {
  for (auto _ : state) {
    std::string file = norvia::xml_format(norvia::preset_def, norvia::kRK856);
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_XmlFormatRK856Default)->Unit(benchmark::kMicrosecond);

}  // namespace
