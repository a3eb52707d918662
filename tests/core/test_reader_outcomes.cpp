// The reader against the recording of its results (reader_outcomes.h): every
// real file and the one-byte mutations of the fuzz seeds and the fixtures
// must give the recorded result code, device type, record and library
// record, in both modes, with and without a checksum line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reader_outcomes.h"

namespace norvia {
namespace {

using namespace outcomes;

const fs::path kSourceDir = NORVIA_SOURCE_DIR;

struct recorded_line {
  std::string kind, path, text;
};

std::vector<recorded_line> recorded() {
  std::ifstream in(kSourceDir / "tests/fixtures/reader_outcomes.txt");
  EXPECT_TRUE(in.good()) << "the recording tests/fixtures/reader_outcomes.txt is missing";
  std::vector<recorded_line> lines;
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    recorded_line line;
    fields >> line.kind >> line.path;
    line.text = text;
    lines.push_back(line);
  }
  return lines;
}

const std::vector<recorded_line>& recording() {
  static const std::vector<recorded_line> lines = recorded();
  return lines;
}

// The input a recorded line names; an input changed since the recording is
// reported as such, so it is not mistaken for a change of the reader.
bool input_as_recorded(const recorded_line& line, std::string& input) {
  input = bytes_of(kSourceDir / line.path);
  std::istringstream fields(line.text);
  std::string kind, path, step, first, digest;
  fields >> kind >> path;
  if (kind == "block") fields >> step >> first;
  fields >> digest;
  if (digest == input_digest(input)) return true;
  ADD_FAILURE() << line.path << " is not the file the outcomes were recorded from: record them again "
                << "(tests/tools/record_reader_outcomes.cpp) if the file was changed on purpose";
  return false;
}

// Reads every line of one kind again and compares; stops reporting after a
// few differences, so that one broken rule does not flood the output.
void check(const std::string& kind, const std::string& under) {
  int checked = 0, reported = 0;
  for (const recorded_line& line : recording()) {
    if (line.kind != kind || line.path.rfind(under, 0) != 0) continue;
    ++checked;
    std::string input;
    if (!input_as_recorded(line, input)) {
      if (++reported == 5) return;
      continue;
    }
    std::string now;
    if (kind == "file") {
      now = file_line(line.path, input);
    } else {
      std::istringstream fields(line.text);
      std::string skip;
      std::size_t step = 0, first = 0;
      fields >> skip >> skip >> step >> first;
      now = block_line(line.path, input, step, first);
    }
    if (now == line.text) continue;
    ADD_FAILURE() << "the reader's results differ from the recording\nrecorded: " << line.text
                  << "\nnow:      " << now
                  << "\n(" << (kind == "file" ? "fields: path, input digest, then code/device type/bytes digest "
                                                "for modes 0 and 1 as it is and with a checksum line"
                                              : "fields: path, step, first position, input digest, code counts, "
                                                "digest of the block's reads")
                  << ")";
    if (++reported == 5) return;
  }
  EXPECT_GT(checked, 0) << "nothing recorded for " << kind << " lines under " << under;
}

TEST(ReaderOutcomes, EveryShippedFileReadsAsRecorded) { check("file", "data/"); }

TEST(ReaderOutcomes, EveryFixtureAndFuzzSeedReadsAsRecorded) {
  check("file", "tests/fixtures/");
  check("file", "fuzz/corpus/");
}

// The seeds cover both models' preset files, a version 1 file and every
// kind of library index file.
class ReaderOutcomesSeed : public testing::TestWithParam<std::string> {};

TEST_P(ReaderOutcomesSeed, OneByteMutationsReadAsRecorded) { check("block", "fuzz/corpus/" + GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, ReaderOutcomesSeed,
                         testing::Values("default_QSB61.nvp", "default_RK614.nvp", "default_RK856.nvp",
                                         "library_apps_and_list.xml", "library_basis.xml", "library_channel.xml",
                                         "library_speakers.xml", "version1_shelves.nvp"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '.', '_');
                           return n;
                         });

TEST(ReaderOutcomes, MutationsOfTheFixturesReadAsRecorded) { check("block", "tests/fixtures/"); }

// The recording covers what it is meant to: every fuzz seed and reader
// fixture whole, and every position of each seed in its blocks; a recording
// cut short would otherwise pass unnoticed.
TEST(ReaderOutcomes, TheRecordingCoversEverySeedAndReaderFixture) {
  std::set<std::string> whole;
  std::map<std::string, std::size_t> swept_to;  // path -> end of the last block
  for (const recorded_line& line : recording()) {
    if (line.kind == "file") whole.insert(line.path);
    if (line.kind != "block") continue;
    std::istringstream fields(line.text);
    std::string skip;
    std::size_t step = 0, first = 0;
    fields >> skip >> skip >> step >> first;
    std::size_t& end = swept_to[line.path];
    EXPECT_EQ(first, end) << line.path << ": a gap between the recorded blocks";
    end = first + kBlockPositions * step;
  }
  for (const char* dir : {"fuzz/corpus", "tests/fixtures/reader"}) {
    for (const auto& e : fs::directory_iterator(kSourceDir / dir)) {
      const std::string path = e.path().lexically_relative(kSourceDir).generic_string();
      EXPECT_TRUE(whole.count(path)) << path << " is not recorded whole: record again "
                                     << "(tests/tools/record_reader_outcomes.cpp) after adding a seed or fixture";
      EXPECT_GE(swept_to[path], fs::file_size(e.path())) << path << " is not swept to its end";
    }
  }
}

}  // namespace
}  // namespace norvia
