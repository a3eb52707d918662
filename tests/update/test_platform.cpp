// The platform layer: the temporary folder and starting a file with the
// desktop's default action.
#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/data_dir.h"
#include "platform/platform.h"
#include "update_fixture.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

// TEMP belongs to the whole process, so its value is saved before each test and put back
// afterwards. The optional tells an unset variable from an empty one.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* t = std::getenv("TEMP")) saved_ = t;
    folder_ = test::make_test_folder("norvia-temp");
  }
  void TearDown() override {
    if (saved_) setenv("TEMP", saved_->c_str(), 1);
    else unsetenv("TEMP");
    fs::remove_all(folder_);
  }
  std::optional<std::string> saved_;
  fs::path folder_;
};

TEST_F(TempFolder, TempVariableNamesTheFolder) {
  setenv("TEMP", folder_.c_str(), 1);
  EXPECT_EQ(temp_folder(), folder_.string());
}

TEST_F(TempFolder, UnsetOrEmptyTempFallsBackToThePlatformFolder) {
  unsetenv("TEMP");
  EXPECT_EQ(temp_folder(), g_get_tmp_dir());
  setenv("TEMP", "", 1);
  EXPECT_EQ(temp_folder(), g_get_tmp_dir());
  // TEMP is still empty here, so this looks at the fallback folder itself.
  EXPECT_TRUE(fs::is_directory(temp_folder()));
}

TEST_F(TempFolder, RelativeTempBecomesAbsolute) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  setenv("TEMP", "downloads", 1);
  const std::string folder = temp_folder();
  // Restored before TearDown deletes folder_, which must not be the current directory of later
  // tests. "downloads" is never created: the path is made absolute without having to exist.
  fs::current_path(before);
  EXPECT_EQ(folder, (folder_ / "downloads").string());
}

class ShellExecute : public TempFolder {};

// The name reaches the application as one argument, untouched: no shell
// ever reads it.
TEST_F(ShellExecute, StartsTheDefaultApplicationWithThePath) {
  // Blanks, the semicolon, the quotes and $(...) all mean something to a shell, so the name would
  // not pass through one unchanged.
  const fs::path file = folder_ / "update notes; $(touch pwned) 'x'.txt";
  std::ofstream(file) << "plain text\n";
  std::string error;
  const test::fake_desktop desktop(folder_);
  ASSERT_TRUE(shell_execute(file.string(), &error)) << error;
  EXPECT_EQ(desktop.started_with(), file.string());
  EXPECT_FALSE(fs::exists(folder_ / "pwned"));
}

TEST_F(ShellExecute, RelativeOrEmptyPathIsRefused) {
  std::string error;
  EXPECT_FALSE(shell_execute("notes.txt", &error));
  EXPECT_NE(error, "");
  // error still holds the text of the first call, so only the return value counts here.
  EXPECT_FALSE(shell_execute("", &error));
}

struct locale_dir_case {
  const char* name;
  const char* executable;    // relative to a temporary folder
  const char* made;          // a folder made there first, or ""
  const char* expected;      // the catalogue folder, relative to the same
};

void PrintTo(const locale_dir_case& c, std::ostream* os) { *os << c.name; }

class LocaleDir : public ::testing::TestWithParam<locale_dir_case> {};

// The catalogues of a build tree lie beside its executable; an installed
// program finds them in the share/locale of its own prefix, wherever that is.
TEST_P(LocaleDir, BuildTreeBesideTheProgramElseThePrefix) {
  const locale_dir_case& c = GetParam();
  char* made = g_dir_make_tmp("norvia-locale-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const fs::path root = made;
  g_free(made);
  if (*c.made != '\0') fs::create_directories(root / c.made);
  EXPECT_EQ(fs::path(find_locale_dir((root / c.executable).string())).lexically_normal(),
            (root / c.expected).lexically_normal());
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, LocaleDir,
    ::testing::Values(locale_dir_case{"BuildTree", "build/norvia-preset-editor", "build/locale", "build/locale"},
                      locale_dir_case{"Prefix", "usr/bin/norvia-preset-editor", "usr/share/locale", "usr/share/locale"},
                      locale_dir_case{"PrefixNotMadeYet", "opt/x/bin/norvia-preset-editor", "", "opt/x/share/locale"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
