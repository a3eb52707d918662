// Every preset of the shipped application libraries, loaded through the
// library window and saved at once, comes back as the file it was: opening
// writes nothing into an untouched library preset (apart from the factory
// mark, which the library's choices decide).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor_fixture.h"
#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "harness.h"
#include "libraries/preset_library.h"
#include "model/preset.h"
#include "shell/main_window.h"

namespace norvia::test {
namespace {

class LibraryRoundTrip : public EditorTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    library_window_close();
    pump();
    EditorTest::TearDown();
  }
};

TEST_P(LibraryRoundTrip, LoadThenSaveChangesNothing) {
  const int model = GetParam();
  preset_library(model);
  pump();
  ASSERT_NE(library_window(), nullptr);
  // Loading a preset closes the window; every new one lists the same.
  const library_record library = library_window()->library_index();
  const std::uint32_t apps = library.app_count;
  ASSERT_GT(apps, 0u);
  int checked = 0;
  for (std::uint32_t a = 0; a < apps; ++a) {
    const std::uint32_t presets = library.apps[a].preset_count;
    for (std::uint32_t i = 0; i < presets; ++i) {
      if (library_window() == nullptr) {
        preset_library(model);
        pump();
        ASSERT_NE(library_window(), nullptr);
      }
      PresetLibraryWindow& w = *library_window();
      const std::string mode = library.apps[a].mode;
      const std::string file = library.apps[a].preset_file[i];
      SCOPED_TRACE(mode + "/" + file);
      w.radio_button_app[a]->clicked();
      pump();
      w.library_select_app_preset(static_cast<int>(i));
      pump();
      w.button_apps_load->clicked();
      pump();
      ASSERT_NE(editor_window(), nullptr) << "Load Preset opened no editor";

      const std::string saved_path = path(mode + "_" + file + ".nvp");
      dialog_script script({save_as(folder_, mode + "_" + file + ".nvp")});
      main_window().item(main_command::save_as).activate();
      pump();
      ASSERT_TRUE(script.finished());

      preset_record original;
      preset_record saved;
      ASSERT_EQ(xml_read(library_app_preset(model, mode.c_str(), file.c_str()), &original, kReadPreset), 0);
      ASSERT_EQ(xml_read(saved_path, &saved, kReadPreset), 0);
      original.lock &= static_cast<std::uint8_t>(~kLockFactory);
      saved.lock &= static_cast<std::uint8_t>(~kLockFactory);
      EXPECT_EQ(saved, original);
      ++checked;
      destroy_editor_window();
      pump();
    }
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, LibraryRoundTrip, ::testing::Values(kRK856, kRK614),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == kRK856 ? "RK856" : "RK614");
                         });

}  // namespace
}  // namespace norvia::test
