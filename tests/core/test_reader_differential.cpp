// The reader against the reader it replaced: every real file (the shipped
// library, the test fixtures, the fuzz seeds) and systematic one-byte
// mutations of them must give the same result code, the same record bytes,
// the same library record and the same device type, in both modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "files/xml_read.h"
#include "model/preset.h"
#include "reader_reference.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

using reference::outcome;
using reference::read_with;
using reference::sealed;

// Compares both readers on one input; returns false (and reports) on the
// first difference, so that one broken rule does not flood the output.
bool same(const std::string& input, const std::string& what) {
  for (const std::string& bytes : {input, sealed(input)}) {
    for (int mode : {kReadPreset, kReadOverlay}) {
      const outcome want = read_with(&reference::xml_read_bytes, bytes, mode);
      const outcome got = read_with(&xml_read_bytes, bytes, mode);
      const bool record_same = std::memcmp(&want.record, &got.record, sizeof want.record) == 0;
      const bool library_same = std::memcmp(&want.lib, &got.lib, sizeof want.lib) == 0;
      if (want.code == got.code && record_same && library_same && want.device == got.device) continue;
      std::ostringstream records;
      if (!record_same) records << "\nrecord now:    " << got.record << "\nrecord before: " << want.record;
      ADD_FAILURE() << what << ", mode " << mode << (bytes.size() != input.size() ? ", sealed" : "")
                    << ": result " << got.code << " (before: " << want.code << ")"
                    << (record_same ? "" : ", record differs") << (library_same ? "" : ", library differs")
                    << ", device type " << int(got.device) << " (before: " << int(want.device) << ")"
                    << records.str();
      return false;
    }
  }
  return true;
}

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> files_under(const fs::path& root) {
  std::vector<fs::path> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext == ".nvp" || ext == ".xml" || ext == ".NVP" || ext == ".XML" || root.filename() == "corpus") {
      out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

const fs::path kSourceDir = NORVIA_SOURCE_DIR;

// Bytes that steer the reader: markup, quotes, references, line ends, NUL,
// UTF-8 lead and continuation bytes, digits, signs and points.
const unsigned char kSteering[] = {'<', '>', '/', '"', '=', '&', '#', ';', '-', '!', '?', ' ', '\t', '\r',
                                   '\n', 0x00, 0xC3, 0xE2, 0xF0, 0x80, 0xFF, '0', '9', '.', '+', 'x', 'A'};
constexpr std::size_t kSteeringCount = sizeof kSteering;

// The mutants of one input: at every `step`-th position one byte replaced,
// one removed and one inserted, the bytes taken in turn from kSteering, and
// now and then the input cut there.
void check_mutants(const std::string& input, const std::string& name, std::size_t step) {
  std::size_t k = 0;  // the next steering byte
  auto next = [&k] { return kSteering[k++ % kSteeringCount]; };
  for (std::size_t i = 0; i < input.size(); i += step) {
    const std::string at = name + " at " + std::to_string(i);
    std::string replaced = input;
    replaced[i] = static_cast<char>(next());
    if (!same(replaced, at + " replaced by byte " + std::to_string(static_cast<unsigned char>(replaced[i])))) return;
    if (!same(input.substr(0, i) + input.substr(i + 1), at + " removed")) return;
    std::string inserted = input;
    inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(i), static_cast<char>(next()));
    if (!same(inserted, at + " inserted byte " + std::to_string(static_cast<unsigned char>(inserted[i])))) return;
    if (i % (step * 16) == 0 && !same(input.substr(0, i), at + " cut")) return;
  }
}

TEST(ReaderDifferential, EveryShippedAndFixtureFileReadsAsBefore) {
  std::size_t files = 0;
  for (const char* dir : {"data", "tests/fixtures", "fuzz/corpus"}) {
    for (const fs::path& p : files_under(kSourceDir / dir)) {
      ++files;
      if (!same(bytes_of(p), p.lexically_relative(kSourceDir).string())) return;
    }
  }
  EXPECT_GT(files, 100u) << "the shipped library and the fixtures were not found";
}

// Each fuzz seed, position by position: the seeds cover both models' preset
// files, a version 1 file and every kind of library index file.
// The RK856 file repeats the RK614's channel four times: every third
// position of it is enough and keeps the test short.
class ReaderDifferentialSeed : public testing::TestWithParam<std::string> {};

TEST_P(ReaderDifferentialSeed, OneByteMutationsReadAsBefore) {
  const fs::path p = kSourceDir / "fuzz/corpus" / GetParam();
  const std::string input = bytes_of(p);
  ASSERT_FALSE(input.empty()) << p;
  check_mutants(input, GetParam(), GetParam() == "default_RK856.nvp" ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReaderDifferentialSeed,
                         testing::Values("default_QSB61.nvp", "default_RK614.nvp", "default_RK856.nvp",
                                         "library_apps_and_list.xml", "library_basis.xml", "library_channel.xml",
                                         "library_speakers.xml", "version1_shelves.nvp"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '.', '_');
                           return n;
                         });

// The test fixtures hold the odd cases (bad references, comments, CR line
// ends, over-long texts); a sparser sweep over each of them.
TEST(ReaderDifferential, MutationsOfTheFixturesReadAsBefore) {
  for (const fs::path& p : files_under(kSourceDir / "tests/fixtures")) {
    const std::string input = bytes_of(p);
    check_mutants(input, p.lexically_relative(kSourceDir).string(), 5);
  }
}

}  // namespace
}  // namespace norvia
