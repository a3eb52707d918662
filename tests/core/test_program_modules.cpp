// The program modules: the nvp executable maps the drawing libraries (cairo
// and what it pulls in: X, fonts, images) only for `nvp plot`, which loads
// them with its module from the program's own folder and from nowhere else;
// the editor starts without librsvg, which its SVG module brings along with
// the first description picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "files/xml_write.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

class ProgramModules : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("norvia_module_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    preset_record r = preset_def;
    r.channel[1].gain = -35;
    ASSERT_EQ(0, xml_write(path("a.nvp"), r, kRK856));
    ASSERT_EQ(0, xml_write(path("b.nvp"), preset_def, kRK856));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs `env binary args` from the temporary folder; the exit status, with
  // the standard error (and the loader's report) in err_.
  int run(const std::string& binary, const std::string& args, const std::string& env = "") {
    const std::string command = "cd '" + dir_.string() + "' && " + env + " '" + binary + "' " + args +
                                " >/dev/null 2>'" + path("err.txt") + "'";
    const int s = std::system(command.c_str());
    std::ifstream in(path("err.txt"));
    std::stringstream text;
    text << in.rdbuf();
    err_ = text.str();
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  fs::path dir_;
  std::string err_;
};

struct command_case {
  const char* name;
  const char* args;
  bool draws;
};

void PrintTo(const command_case& c, std::ostream* os) { *os << "nvp " << c.args; }

// One line per command: its arguments and whether it draws.
const command_case kCommands[] = {
    {"check", "check a.nvp", false},
    {"show", "show a.nvp", false},
    {"response", "response a.nvp", false},
    {"system", "system a.nvp", false},
    {"new", "new RK614 -o n.nvp", false},
    {"diff", "diff a.nvp b.nvp", false},
    {"plot_png", "plot a.nvp -o a.png", true},
    {"plot_svg", "plot a.nvp -o a.svg --channel 2", true},
};

class NvpLoadedLibraries : public ProgramModules, public ::testing::WithParamInterface<command_case> {};

TEST_P(NvpLoadedLibraries, OnlyPlotMapsCairo) {
  const command_case& c = GetParam();
  // The loader names every object it maps ("calling init: .../libcairo.so.2").
  const int status = run(NVP_BINARY, c.args, "LD_DEBUG=libs");
  EXPECT_LE(status, 1) << err_;  // diff exits 1 for different presets
  const bool cairo = err_.find("libcairo.so") != std::string::npos;
  const bool fonts = err_.find("libfontconfig.so") != std::string::npos;
  const bool x11 = err_.find("libX11.so") != std::string::npos;
  if (c.draws) {
    EXPECT_EQ(status, 0) << err_;
    EXPECT_TRUE(cairo);
    EXPECT_GT(fs::file_size(path(std::string(c.args).find(".png") != std::string::npos ? "a.png" : "a.svg")), 1000u);
  } else {
    EXPECT_FALSE(cairo || fonts || x11) << c.args;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, NvpLoadedLibraries, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of nvp without its module still checks files, and its plot fails
// plainly instead of taking a module from the loader's search path.
TEST_F(ProgramModules, PlotTakesItsModuleOnlyFromTheProgramsFolder) {
  const std::string copy = path("nvp");
  fs::copy_file(NVP_BINARY, copy);
  fs::permissions(copy, fs::perms::owner_all);
  EXPECT_EQ(run(copy, "check a.nvp"), 0) << err_;
  const std::string real_folder = fs::path(NVP_BINARY).parent_path().string();
  ASSERT_TRUE(fs::exists(real_folder + "/nvp-plot.so"));
  const std::string redirect = "LD_LIBRARY_PATH='" + real_folder + "'";
  EXPECT_EQ(run(copy, "plot a.nvp -o a.png", redirect), 1);
  EXPECT_EQ(err_, "a.png: cannot draw: nvp-plot.so not found beside the program\n");
  EXPECT_FALSE(fs::exists(path("a.png")));
  // Put beside the copy, the module is found.
  fs::create_symlink(real_folder + "/nvp-plot.so", path("nvp-plot.so"));
  EXPECT_EQ(run(copy, "plot a.nvp -o a.png"), 0) << err_;
  EXPECT_TRUE(fs::exists(path("a.png")));
}

TEST_F(ProgramModules, TheEditorStartsWithoutLibrsvg) {
  const std::string editor = EDITOR_BINARY;
  if (editor.empty()) GTEST_SKIP() << "built without the editor";
  // Without a display the editor ends at GTK's start, with every library
  // it needs to start mapped.
  run(editor, "", "DISPLAY= WAYLAND_DISPLAY= LD_DEBUG=libs");
  EXPECT_NE(err_.find("libgtk-3.so"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("librsvg"), std::string::npos);
  EXPECT_EQ(err_.find("libxml2"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(editor).parent_path() / "norvia-svg.so"));
}

}  // namespace
}  // namespace norvia
