// Records what the current reader makes of the reader corpus (see
// tests/core/reader_outcomes.h) into the fixture the core test compares
// against. An intended change of the reader's results is made once, by
// recording again from the source tree's root:
//   build/asan/tests/record_reader_outcomes . > tests/fixtures/reader_outcomes.txt
// and reviewing the changed lines with git diff.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "../core/reader_outcomes.h"

namespace {

namespace fs = std::filesystem;
using namespace norvia::outcomes;

// The preset and library files under root, in a fixed order; every file of
// the fuzz corpus counts, whatever its name.
std::vector<fs::path> files_under(const fs::path& root) {
  std::vector<fs::path> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext == ".nvp" || ext == ".xml" || ext == ".NVP" || ext == ".XML" || root.filename() == "corpus")
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void blocks(const fs::path& source, const fs::path& file, std::size_t step) {
  const std::string input = bytes_of(file);
  const std::string path = file.lexically_relative(source).generic_string();
  for (std::size_t first = 0; first < input.size(); first += kBlockPositions * step)
    std::cout << block_line(path, input, step, first) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_reader_outcomes SOURCE_DIR > tests/fixtures/reader_outcomes.txt\n");
    return 2;
  }
  const fs::path source = fs::absolute(argv[1]);
  std::cout << "# What the reader makes of its corpus, recorded by tests/tools/record_reader_outcomes.cpp\n"
               "# (lines explained in tests/core/reader_outcomes.h). After an intended change of the\n"
               "# reader, record again from the source tree's root:\n"
               "#   build/asan/tests/record_reader_outcomes . > tests/fixtures/reader_outcomes.txt\n";
  // Every real file, whole.
  for (const char* dir : {"data", "tests/fixtures", "fuzz/corpus"})
    for (const fs::path& p : files_under(source / dir))
      std::cout << file_line(p.lexically_relative(source).generic_string(), bytes_of(p)) << "\n";
  // Each fuzz seed position by position; the RK856 file repeats the RK614's
  // channel four times, so every third position of it is enough.
  for (const fs::path& p : files_under(source / "fuzz/corpus"))
    blocks(source, p, p.filename() == "default_RK856.nvp" ? 3 : 1);
  // The fixtures hold the odd cases (bad references, comments, CR line ends,
  // over-long texts): a sparser sweep over each of them.
  for (const fs::path& p : files_under(source / "tests/fixtures")) blocks(source, p, 5);
  return 0;
}
