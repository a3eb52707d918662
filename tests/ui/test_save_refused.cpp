// Saves the writer refuses, through the real Save File chooser and the
// overwrite question as a user answers them: a name that would not read
// back once escaped, and a write-protected file. The old file stays byte for
// byte and the error dialog says why.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "files/crc.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "real_user.h"

namespace norvia {
namespace {

using test::real_user;

class SaveRefused : public test::EditorTest {
 protected:
  // Opens `file` in the editor as File > Open does.
  void open_in_editor(const std::string& file) {
    preset_record read{};
    read_outputs found;
    ASSERT_EQ(xml_read(file, &read, kReadPreset, &found), kReadOk);
    new_document(found.model);
    document().record() = read;
    document().file_name = file;
    document().is_new = false;
    rk_start_preset(found.model, 0);
    test::pump();
  }

  // Save As, the name typed, Yes to "replace it?".
  void save_as_over(const char* typed) {
    real_user user({test::save_in_chooser(folder_, typed),
                    test::click_in("Save Preset...", GTK_RESPONSE_YES)});
    main_window().item(main_command::save_as).activate();
    test::pump();
    EXPECT_TRUE(user.finished());
  }

  // The text of the one error dialog, all its labels.
  static std::string error_shown() {
    const std::vector<Gtk::Window*> dialogs = test::error_dialogs();
    EXPECT_EQ(dialogs.size(), 1u);
    return dialogs.empty() ? std::string() : test::all_label_text(dialogs[0]);
  }
};

// A file as another program might write it: nine raw UTF-8 arrows in the
// name, which the reader takes, and a right checksum.
std::string arrow_name_file() {
  std::string body = xml_format(preset_def, kRK856);
  body.erase(body.rfind("<!-->"));
  std::string arrows;
  for (int i = 0; i < 9; ++i) arrows += "\xe2\x86\x91";  // U+2191
  const std::string plain = "<NAME>Preset</NAME>";
  body.replace(body.find(plain), plain.size(), "<NAME>" + arrows + "</NAME>");
  char line[32];
  std::snprintf(line, sizeof line, "<!-->%x</!-->\n", crc16_bytes(kCrcInit, body.data(), body.size()));
  return body + line;
}

TEST_F(SaveRefused, ANameThatWouldNotReadBackKeepsTheFileAndSaysWhy) {
  const std::string file = path("Arrows.nvp");
  const std::string bytes = arrow_name_file();
  test::write_file(file, bytes);
  open_in_editor(file);
  ASSERT_NE(editor_window(), nullptr);

  save_as_over("Arrows");
  const std::string shown = error_shown();
  EXPECT_NE(shown.find("The Preset could not be saved!"), std::string::npos) << shown;
  EXPECT_NE(shown.find("the preset name takes 72 characters in the file, at most 63"), std::string::npos) << shown;
  EXPECT_EQ(test::read_file(file), bytes);
  EXPECT_EQ(test::files_in(folder_), std::vector<std::string>{"Arrows.nvp"});
  preset_record back{};
  EXPECT_EQ(xml_read(file, &back, kReadPreset), kReadOk) << "the old file still opens";
}

TEST_F(SaveRefused, AWriteProtectedFileIsNotReplaced) {
  const std::string file = path("Locked.nvp");
  preset_record r = preset_def;
  std::snprintf(r.name, kPresetNameSize, "Locked");
  ASSERT_EQ(xml_write(file, r, kRK614), kWriteOk);
  const std::string bytes = test::read_file(file);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  open_in_editor(file);
  ASSERT_NE(editor_window(), nullptr);
  document().record().channel[0].gain = -55;

  save_as_over("Locked");
  const std::string shown = error_shown();
  EXPECT_NE(shown.find("Permission denied"), std::string::npos) << shown;
  EXPECT_EQ(test::read_file(file), bytes);
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(test::files_in(folder_), std::vector<std::string>{"Locked.nvp"});
}

}  // namespace
}  // namespace norvia
