// nvp import-eq: the written file, the printed report and the exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/nvp.h"
#include "nvp_run.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;


// Each test gets its own directory under the system's temporary directory, named after the process
// and the test, so parallel runs do not collide. preset_file and eq_file write to fixed names, so
// a second call within one test replaces the earlier file.
class NvpImportEq : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nvp_import_eq_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string preset_file(const preset_record& r, int type) {
    const std::string p = path("in.nvp");
    EXPECT_EQ(xml_write(p, r, type), kWriteOk);
    return p;
  }
  std::string eq_file(const std::string& text) {
    const std::string p = path("eq.txt");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is returned. Binary mode keeps zero bytes and bare line feeds as given.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // The written file as `nvp show` reads it.
  nlohmann::json show(const std::string& p) {
    // Going through the command shows the file after a full read, not the record that was meant to
    // be written. Output that is not JSON makes parse throw, which fails the test.
    const run_result r = nvp({"show", p});
    EXPECT_EQ(r.code, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }

  fs::path dir_;
};

TEST_F(NvpImportEq, WritesTheChannelAndPrintsTheReport) {
  const std::string in = preset_file(preset_def, kRK856);
  const std::string eq = eq_file(
      "Preamp: -4.5 dB\n"
      "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\n"
      "Filter 2: ON HS Fc 5000 Hz Gain -3 dB\n"
      "Delay: 5 ms\n");
  const std::string out = path("out.nvp");
  const run_result r = nvp({"import-eq", in, "--channel", "3", eq, "-o", out});
  ASSERT_EQ(r.code, 0) << r.err;
  // The three entries are the preamp and the two filters. The delay line is reported by its number
  // and does not fail the run.
  EXPECT_NE(r.out.find("Channel 3 of the RK856: 3 of 3 entries taken"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Line 4 not understood"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Largest deviation from the file's filters: "), std::string::npos) << r.out;

  const nlohmann::json j = show(out);
  // --channel counts from 1 and the JSON array from 0, so channel 3 is index 2.
  const nlohmann::json& c = j["channels"][2];
  // Gain is stored in tenths of a dB here: -4.5 dB becomes -45.
  EXPECT_EQ(c["gain"], -45);
  EXPECT_NE(c["peq"][0]["gain"], 0);
  EXPECT_EQ(c["peq"][1]["gain"], 0);
  EXPECT_LT(c["shelf"][1]["gain"], 0);
  // The report names what was written, section by section.
  char band[96], shelf[96];
  // The expected lines are built from the values read back, so report and file cannot drift apart.
  // A stored gain of -50 would have to be printed as -5.0 dB, and a stored Q of 40 as 4.0.
  std::snprintf(band, sizeof band, "    PEQ 1: %d Hz, %+.1f dB, Q %.1f\n", c["peq"][0]["freq"].get<int>(),
                c["peq"][0]["gain"].get<int>() / 10.0, c["peq"][0]["q"].get<int>() / 10.0);
  std::snprintf(shelf, sizeof shelf, "    High Shelf: %d Hz, %+.1f dB\n", c["shelf"][1]["freq"].get<int>(),
                c["shelf"][1]["gain"].get<int>() / 10.0);
  EXPECT_NE(r.out.find(band), std::string::npos) << band << r.out;
  EXPECT_NE(r.out.find(shelf), std::string::npos) << shelf << r.out;
  EXPECT_NE(r.out.find("    PEQ 2: off\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" (20 Hz–20 kHz, all 2 filters)\nRMS deviation: "), std::string::npos) << r.out;
  EXPECT_EQ(j["channels"][1], show(in)["channels"][1]) << "other channels stay as they were";
}

TEST_F(NvpImportEq, AFileOver64KiBOrInUtf16IsRefusedAndNothingIsWritten) {
  const std::string in = preset_file(preset_def, kRK856);
  // The loop ends at 66560 bytes or more, past the limit of 65536. The lines themselves are valid
  // filters, so the size is what gets the file refused.
  std::string big;
  while (big.size() < 65 * 1024) big += "Filter: ON PK Fc 100 Hz Gain -3 dB Q 1\n";
  // FF FE is the little-endian UTF-16 byte order mark, and each ASCII character is followed by a
  // zero byte. The braces in std::string{ch, '\0'} matter: they make a string of two characters,
  // while parentheses would take ch as a repeat count.
  std::string utf16 = "\xFF\xFE";
  for (char ch : std::string("Filter: ON PK Fc 100 Hz Gain -3 dB Q 1\n")) utf16 += std::string{ch, '\0'};
  for (const auto& [text, reason] : {std::pair{big, "larger than 64 KiB"}, std::pair{utf16, "UTF-16"}}) {
    const std::string out = path("out.nvp");
    const run_result r = nvp({"import-eq", in, "--channel", "1", eq_file(text), "-o", out});
    EXPECT_EQ(r.code, 1) << reason;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(out)) << reason;
  }
}

TEST_F(NvpImportEq, TwoRunsWriteTheSameBytesAndReport) {
  const std::string in = preset_file(preset_def, kRK856);
  const std::string eq = NORVIA_FIXTURES "/eq/ten_filters_two_shelves.txt";
  std::string bytes[2], report[2];
  for (int k = 0; k < 2; ++k) {
    // The two runs write to different names, so equal reports also show that the report does not
    // depend on the output path.
    const std::string out = path("out" + std::to_string(k) + ".nvp");
    const run_result r = nvp({"import-eq", in, "--channel", "2", eq, "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream f(out, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    bytes[k] = s.str();
    report[k] = r.out;
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
  EXPECT_EQ(report[0], report[1]);
  EXPECT_NE(report[0].find("(20 Hz–20 kHz, all 10 filters)"), std::string::npos) << report[0];
  EXPECT_EQ(show(path("out0.nvp"))["channels"][1]["gain"], -62) << "the preamp";
}

TEST_F(NvpImportEq, NothingImportableWritesNothingAndExitsOne) {
  const std::string in = preset_file(preset_def, kRK614);
  // The filter is switched off and the second line is not a filter, so nothing is left to take.
  // The report still goes to standard output although the exit code is 1.
  const std::string eq = eq_file("Filter 1: OFF PK Fc 63 Hz Gain -5 dB Q 4\njunk\n");
  const std::string out = path("out.nvp");
  const run_result r = nvp({"import-eq", in, "--channel", "1", eq, "-o", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Nothing could be imported."), std::string::npos);
  EXPECT_NE(r.out.find("Line 2 not understood"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(NvpImportEq, LockedAndFactoryPresetsAreRefused) {
  for (std::uint8_t lock : {kLockPeq, kLockFactory}) {
    preset_record p = preset_def;
    // The lock is set in the record before it is written, so the command has to find it in the
    // file.
    p.lock = lock;
    const std::string in = preset_file(p, kRK856);
    const std::string out = path("out.nvp");
    const run_result r = nvp({"import-eq", in, "--channel", "1", eq_file("Filter: ON PK Fc 1 Hz Gain 1 dB Q 1\n"),
                              "-o", out});
    EXPECT_EQ(r.code, 1) << int(lock);
    EXPECT_NE(r.err.find(lock == kLockPeq ? "locked" : "factory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(NvpImportEq, UsageAndReadErrors) {
  const std::string in = preset_file(preset_defqsb61, kQSB61);
  const std::string eq = eq_file("Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\n");
  const std::string out = path("out.nvp");
  struct bad {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Exit code 2 stands for a wrong command line, 1 for an input that cannot be read. The QSB61 has
  // three channels, so 4 and 0 lie just outside its range on either side. The cases can share one
  // output path because none of them may create it, which is checked once after the loop.
  const bad cases[] = {
      {{"import-eq", in, eq, "-o", out}, 2, "missing --channel"},
      {{"import-eq", in, "--channel", "1", eq}, 2, "missing -o"},
      {{"import-eq", in, "--channel", "x", eq, "-o", out}, 2, "needs a number"},
      {{"import-eq", in, "--channel", "4", eq, "-o", out}, 2, "channels 1..3"},
      {{"import-eq", in, "--channel", "0", eq, "-o", out}, 2, "channels 1..3"},
      {{"import-eq", in, "--channel", "1", "--channel", "2", eq, "-o", out}, 2, "given twice"},
      {{"import-eq", in, "--channel", "1", "-o", out}, 2, "missing PRESET or EQ"},
      {{"import-eq", path("none.nvp"), "--channel", "1", eq, "-o", out}, 1, "invalid (code"},
      {{"import-eq", in, "--channel", "1", path("none.txt"), "-o", out}, 1, "cannot be opened"},
      {{"import-eq", in, "--channel", "1", "--rate", "22050", eq, "-o", out}, 2, "--rate takes 44100, 48000 or 96000"},
  };
  for (const bad& c : cases) {
    const run_result r = nvp(c.args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(out));
  const run_result help = nvp({"import-eq", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("nvp import-eq PRESET --channel N [--rate 44100|48000|96000] EQ -o FILE"), std::string::npos);
}

}  // namespace
}  // namespace norvia
