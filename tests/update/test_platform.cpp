// The platform layer: the temporary folder and starting a file with the
// desktop's default action.
#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/platform.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* t = std::getenv("TEMP")) saved_ = t;
    gchar* made = g_dir_make_tmp("norvia-temp-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    folder_ = made;
    g_free(made);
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
  EXPECT_TRUE(fs::is_directory(temp_folder()));
}

TEST_F(TempFolder, RelativeTempBecomesAbsolute) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  setenv("TEMP", "downloads", 1);
  const std::string folder = temp_folder();
  fs::current_path(before);
  EXPECT_EQ(folder, (folder_ / "downloads").string());
}

// A desktop of the test's own: a default application for plain text that
// records the argument it was started with. The process is fresh (each test
// runs alone), so GIO reads this desktop and no other.
class ShellExecute : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    const fs::path apps = folder_ / "share" / "applications";
    fs::create_directories(apps);
    fs::create_directories(folder_ / "config");
    marker_ = folder_ / "started-with.txt";
    const fs::path opener = folder_ / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << marker_.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(apps / "norvia-test-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test opener\nMimeType=text/plain;\nExec=" << opener.string()
        << " %f\n";
    std::ofstream(folder_ / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/plain=norvia-test-opener.desktop\n";
    setenv("XDG_DATA_HOME", (folder_ / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }

  // What the opener recorded, once it has run.
  std::string started_with() {
    for (int i = 0; i < 1000 && !fs::exists(marker_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(marker_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path marker_;
};

// The name reaches the application as one argument, untouched: no shell
// ever reads it.
TEST_F(ShellExecute, StartsTheDefaultApplicationWithThePath) {
  const fs::path file = folder_ / "update notes; $(touch pwned) 'x'.txt";
  std::ofstream(file) << "plain text\n";
  std::string error;
  ASSERT_TRUE(shell_execute(file.string(), &error)) << error;
  EXPECT_EQ(started_with(), file.string());
  EXPECT_FALSE(fs::exists(folder_ / "pwned"));
}

TEST_F(ShellExecute, RelativeOrEmptyPathIsRefused) {
  std::string error;
  EXPECT_FALSE(shell_execute("notes.txt", &error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(shell_execute("", &error));
}

}  // namespace
}  // namespace norvia
