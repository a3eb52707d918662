// nvp diff and nvp plot as a user calls them: exit status, output, refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/nvp.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

// Runs the nvp diff and plot commands in-process through nvp_main and checks exit codes, text and
// files. SetUp writes two presets that differ in one gain into a temporary directory, and TearDown
// deletes it. Each run replaces the captured output and error text, so checks on them must come
// before the next run.
class NvpDiffPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("norvia_diffplot_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    preset_record b = preset_def;
    // Gain counts tenths of a dB, so -35 is the -3.5 dB expected in the diff text. This must stay
    // the only change, because that text is compared whole.
    b.channel[1].gain = -35;
    ASSERT_EQ(0, write(preset_def, "a.nvp"));
    ASSERT_EQ(0, write(b, "b.nvp"));
  }
  void TearDown() override { fs::remove_all(dir_); }

  int write(const preset_record& r, const std::string& name) {
    return xml_write(path(name), r, kRK856);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  int run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = nvp_main(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return code;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(NvpDiffPlot, DiffExitsZeroForEqualAndOneForDifferentPresets) {
  EXPECT_EQ(0, run({"diff", path("a.nvp"), path("a.nvp")}));
  EXPECT_EQ("", out_);
  EXPECT_EQ(1, run({"diff", path("a.nvp"), path("b.nvp")}));
  EXPECT_EQ("Out B \"Out B\": gain: 0.0 dB -> -3.5 dB\n", out_);
  EXPECT_EQ(1, run({"diff", "--json", path("a.nvp"), path("b.nvp")}));
  EXPECT_NE(std::string::npos, out_.find("\"equal\": false"));
}

TEST_F(NvpDiffPlot, DiffRefusesInvalidFilesAndWrongArguments) {
  // An unreadable preset gives 1, the same code as a difference, so the error text is checked too.
  // Malformed command lines give 2.
  EXPECT_EQ(1, run({"diff", path("a.nvp"), path("missing.nvp")}));
  EXPECT_NE(std::string::npos, err_.find("missing.nvp: invalid"));
  EXPECT_EQ(2, run({"diff", path("a.nvp")}));
  EXPECT_EQ(2, run({"diff", path("a.nvp"), path("b.nvp"), "--json", "--json"}));
  EXPECT_EQ(2, run({"diff", path("a.nvp"), path("b.nvp"), "--channel", "1"}));
}

TEST_F(NvpDiffPlot, PlotWritesTheChartAndRefusesBadChannels) {
  EXPECT_EQ(0, run({"plot", path("b.nvp"), "-o", path("b.svg"), "--channel", "2"})) << err_;
  EXPECT_GT(fs::file_size(path("b.svg")), 1000u);
  EXPECT_EQ(2, run({"plot", path("b.nvp"), "-o", path("c.svg"), "--channel", "0"}));
  EXPECT_EQ(2, run({"plot", path("b.nvp"), "-o", path("c.svg"), "--channel", "2x"}));
  // 5 is a well-formed number, so it fails with 1 once compared with the preset, while 0 and 2x
  // are usage errors with 2.
  EXPECT_EQ(1, run({"plot", path("b.nvp"), "-o", path("c.svg"), "--channel", "5"}));
  EXPECT_NE(std::string::npos, err_.find("channel 5 does not exist"));
  EXPECT_EQ(2, run({"plot", path("b.nvp")}));
  // One check at the end covers the three refused runs above that named c.svg.
  EXPECT_FALSE(fs::exists(path("c.svg")));
}

}  // namespace
}  // namespace norvia
