// Shared pieces of the Fast Configuration wizard tests: a library of its
// own in a temporary working directory, outside preset files for import,
// and the steps of a user at the wizard.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "filters/preset_curves.h"
#include "harness.h"
#include "libraries/channel_import.h"
#include "libraries/wizard.h"
#include "model/channel_tools.h"
#include "model/preset.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "real_user.h"
#include "routing_fixture.h"
#include "shell/main_window.h"
#include "ui_test_support.h"
#include "views/display_state.h"

namespace norvia::test {

inline constexpr const char* kWizardTitle = "Fast Configuration";
inline constexpr const char* kRefusal = "Preset invalid!\nFactory Presets and Presets from other devices cannot be loaded.";

// Route of channel c in basis setup i of the fixture libraries: every setup
// routes differently, so the one loaded shows.
inline int setup_route(int type, int i, int c) { return (i + c) % route_count(type); }

inline preset_record setup_record(int type, int i) {
  preset_record r = type == kQSB61 ? preset_defqsb61 : preset_def;
  std::snprintf(r.name, kPresetNameSize, "Setup %d", i);
  for (int c = 0; c < kChannels; ++c) {
    r.channel[c].route = static_cast<std::uint8_t>(setup_route(type, i, c));
    r.channel[c].groups = static_cast<std::uint8_t>(0x21 + c);
  }
  return r;
}

inline std::string trimmed(const char* bytes, std::size_t size) {
  std::string s(bytes, strnlen(bytes, size));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The import refusal, on screen.
inline bool refusal_shown() {
  for (Gtk::Window* w : error_dialogs())
    if (find_label(w, kRefusal) != nullptr) return true;
  return false;
}

inline bool library_error_shown() {
  for (Gtk::Window* w : error_dialogs())
    if (find_label(w, "Library Error!") != nullptr) return true;
  return false;
}

class WizardTest : public EditorTest {
 protected:
  void TearDown() override {
    close_wizard();
    pump();
    if (moved_) {
      ASSERT_EQ(chdir(NORVIA_DATA), 0);
      std::filesystem::remove_all(path("DEBUG"));
    }
    EditorTest::TearDown();
  }

  // A library of its own in the test's folder, which becomes the working
  // directory: `setups` basis setups "Setup i" (file Bi), and speaker groups
  // G0, G1, ... with speakers[g] speaker presets each. Speaker i of group g
  // is a channel file named "Spk<g><i>" with gain -3.5 dB (QSB61 -3 dB),
  // polarity inverted, a -9 dB limiter, and a ROUTE and GROUP of its own.
  void make_library(int type, int setups, const std::vector<int>& speakers = {2, 0}) {
    const std::string root = path(std::string("DEBUG/lib/") + library_model_folder(type));
    std::filesystem::create_directories(root + "/BASIS/SETUP");
    std::string basis = "<SYNC><BASISLIST>\n";
    for (int i = 0; i < setups; ++i) {
      basis += "<SETUP><NAME>Setup " + std::to_string(i) + "</NAME><CMD_NAME>B" + std::to_string(i) +
               "</CMD_NAME></SETUP>\n";
      ASSERT_EQ(xml_write(root + "/BASIS/SETUP/B" + std::to_string(i) + ".nvp", setup_record(type, i), type), 0);
    }
    write_file(root + "/BASIS/basis.xml", basis + "</BASISLIST></SYNC>\n");

    std::string apps = "<SYNC><SPEAKERAPPS>\n", list = "<SYNC><SPEAKERLIST>\n";
    for (std::size_t g = 0; g < speakers.size(); ++g) {
      const std::string mode = "G" + std::to_string(g);
      apps += "<APP mode=\"" + mode + "\">Group " + std::to_string(g) + "</APP>\n";
      std::filesystem::create_directories(root + "/SPEAKERS/CHANNEL/" + mode);
      for (int i = 0; i < speakers[g]; ++i) {
        const std::string file = "S" + std::to_string(g) + std::to_string(i);
        list += "<SPEAKER mode=\"" + mode + "\"><NAME>Speaker " + std::to_string(g) + "-" + std::to_string(i) +
                "</NAME><CMD_NAME>" + file + "</CMD_NAME></SPEAKER>\n";
        write_file(root + "/SPEAKERS/CHANNEL/" + mode + "/" + file + ".nvp",
                   "<SYNC><CHANNEL><NAME>Spk" + std::to_string(g) + std::to_string(i) + "</NAME><GAIN>" +
                       (type == kQSB61 ? "-3" : "-3.5") +
                       "</GAIN><PHASE>1</PHASE><ROUTE>3</ROUTE><GROUP ID=\"GAIN\">4</GROUP>"
                       "<LIMITER><THRESHOLD>-9</THRESHOLD></LIMITER></CHANNEL></SYNC>\n");
      }
    }
    write_file(root + "/SPEAKERS/apps.xml", apps + "</SPEAKERAPPS></SYNC>\n");
    write_file(root + "/SPEAKERS/list.xml", list + "</SPEAKERLIST></SYNC>\n");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    moved_ = true;
  }

  std::string library_file(int type, const std::string& rest) const {
    return path(std::string("DEBUG/lib/") + library_model_folder(type) + "/" + rest);
  }

  // An outside preset file for import: channel c named "Ext <c>" with its own
  // gain, route and groups.
  std::string outside_file(const std::string& name, int type, std::uint8_t lock = 0) {
    preset_record r = type == kQSB61 ? preset_defqsb61 : preset_def;
    r.lock = lock;
    for (int c = 0; c < kChannels; ++c) {
      std::snprintf(r.channel[c].name, kChannelNameSize, "Ext %d    ", c);
      r.channel[c].gain = static_cast<std::int16_t>(type == kQSB61 ? -10 - c : -100 - 10 * c);
      r.channel[c].route = 1;
      r.channel[c].groups = 0x55;
      r.channel[c].lim_threshold = static_cast<std::int8_t>(-2 - c);
      r.channel[c].delay = static_cast<std::uint16_t>(100 + c);
    }
    const std::string file = path(name);
    EXPECT_EQ(xml_write(file, r, type), kWriteOk);
    return file;
  }

  static FastConfigWindow& open(int type) {
    new_preset_command(type);
    pump();
    EXPECT_NE(wizard_window(), nullptr);
    return *wizard_window();
  }

  static void click(Gtk::Button* button) {
    ASSERT_NE(button, nullptr);
    button->clicked();
    pump();
  }

  // Ticks "import" of channel ch and chooses the source.
  static ChannelImportFrame& import(FastConfigWindow& w, int ch, bool from_library) {
    ChannelImportFrame* f = w.frame(ch);
    EXPECT_NE(f, nullptr) << "channel " << ch;
    f->check_import->set_active(true);
    (from_library ? f->radio_import1 : f->radio_import2)->set_active(true);
    pump();
    return *f;
  }

  // Reads `file` into channel ch's import slot through its "..." button, the
  // open chooser answered with the file.
  static void load_outside(ChannelImportFrame& f, const std::string& file) {
    dialog_script script({open_path(file)});
    click(f.button_speakers_import);
    EXPECT_TRUE(script.finished());
  }

  static int radio_count(const FastConfigWindow& w) {
    int n = 0;
    for (Gtk::RadioButton* b : w.setup_buttons) n += b != nullptr;
    return n;
  }

  bool moved_ = false;
};

}  // namespace norvia::test
