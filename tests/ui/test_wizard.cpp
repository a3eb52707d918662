// The Fast Configuration wizard: New opens it; its basis setup pages, the
// input type with the reversible Dante conversion, the channel import from
// the speaker library and from outside files with its refusals, Create (one
// undo step in the editor it opens), Skip, closing, the library errors and
// the texts of both languages.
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
#include "harness.h"
#include "libraries/channel_import.h"
#include "libraries/wizard.h"
#include "model/channel_tools.h"
#include "filters/preset_curves.h"
#include "model/preset.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "real_user.h"
#include "routing_fixture.h"
#include "shell/shell.h"
#include "views/display_state.h"

namespace norvia::test {
namespace {

constexpr const char* kTitle = "Fast Configuration";
constexpr const char* kRefusal = "Preset invalid!\nFactory Presets and Presets from other devices cannot be loaded.";

std::vector<std::string> combo_texts(Gtk::ComboBoxText* combo) {
  std::vector<std::string> texts;
  Glib::RefPtr<Gtk::TreeModel> model = combo->get_model();
  for (const Gtk::TreeRow& row : model->children()) {
    Glib::ustring text;
    row.get_value(combo->get_entry_text_column(), text);
    texts.push_back(text);
  }
  return texts;
}

// Route of channel c in basis setup i of the fixture libraries: every setup
// routes differently, so the one loaded shows.
int setup_route(int type, int i, int c) { return (i + c) % route_count(type); }

preset_record setup_record(int type, int i) {
  preset_record r = type == kQSB61 ? preset_defqsb61 : preset_def;
  std::snprintf(r.name, kPresetNameSize, "Setup %d", i);
  for (int c = 0; c < kChannels; ++c) {
    r.channel[c].route = static_cast<std::uint8_t>(setup_route(type, i, c));
    r.channel[c].groups = static_cast<std::uint8_t>(0x21 + c);
  }
  return r;
}

std::string trimmed(const char* bytes, std::size_t size) {
  std::string s(bytes, strnlen(bytes, size));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The import refusal, on screen.
bool refusal_shown() {
  for (Gtk::Window* w : error_dialogs())
    if (find_label(w, kRefusal) != nullptr) return true;
  return false;
}

bool library_error_shown() {
  for (Gtk::Window* w : error_dialogs())
    if (find_label(w, "Library Error!") != nullptr) return true;
  return false;
}

class WizardTest : public EditorTest {
 protected:
  void TearDown() override {
    stupid_wizard_close();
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
    neu_default(type);
    pump();
    EXPECT_NE(window_stupid, nullptr);
    return *window_stupid;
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
    for (Gtk::RadioButton* b : w.radio_button_basis_stupid) n += b != nullptr;
    return n;
  }

  bool moved_ = false;
};

// ---- New and the window ------------------------------------------------------------------

TEST_F(WizardTest, NewOpensTheWizardAndTheMainWindowRests) {
  rk856->activate();
  pump();
  ASSERT_NE(window_stupid, nullptr);
  EXPECT_EQ(window_preset, nullptr);
  EXPECT_EQ(find_toplevels(kTitle).size(), 1u);
  EXPECT_FALSE(toolbar1->get_visible());
  EXPECT_FALSE(neu->get_sensitive());
  EXPECT_FALSE(oeffnen->get_sensitive());
  EXPECT_TRUE(window_stupid->loaded());
  EXPECT_EQ(window_stupid->window_stupid->get_name(), "tbackoff");
  EXPECT_EQ(combo_texts(window_stupid->combobox_stupid_in),
            (std::vector<std::string>{"Analog", "Digital", "Dante Option"}));
  EXPECT_EQ(window_stupid->entry_speakers_pname->get_text(), "Preset");
  EXPECT_EQ(preset.lock, 0);
  int w = 0, h = 0;
  window_stupid->drawing_area_speakers->get_size_request(w, h);
  EXPECT_EQ(w, 555);
  EXPECT_EQ(h, 330);
}

TEST_F(WizardTest, ClosingByTheWindowManagerGivesTheMainWindowBack) {
  FastConfigWindow& w = open(kRK856);
  click(w.radio_button_basis_stupid[2]);
  const preset_record loaded = preset;
  send_delete(*w.window_stupid);
  pump();
  EXPECT_EQ(window_stupid, nullptr);
  EXPECT_TRUE(find_toplevels(kTitle).empty());
  EXPECT_EQ(window_preset, nullptr) << "closing opens no editor";
  EXPECT_TRUE(toolbar1->get_visible());
  EXPECT_TRUE(neu->get_sensitive());
  EXPECT_TRUE(oeffnen->get_sensitive());
  EXPECT_FALSE(speichern_u->get_sensitive());
  EXPECT_EQ(preset, loaded) << "the preset keeps what the wizard had loaded";
  // New works again.
  open(kRK614);
  EXPECT_EQ(window_stupid->type(), kRK614);
}

TEST_F(WizardTest, SkipOpensTheEditorOnTheDefaultWhateverWasLoaded) {
  FastConfigWindow& w = open(kQSB61);
  click(w.radio_button_basis_stupid[1]);
  w.combobox_stupid_in->set_active(kInputDigital);
  pump();
  click(w.button_stupid_skip);
  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(window_stupid, nullptr);
  EXPECT_EQ(rk_type, kQSB61);
  preset_record expected = preset_defqsb61;
  normalise_on_open(&expected, kQSB61);
  EXPECT_EQ(preset, expected);
  EXPECT_EQ(in_modeqsb, 2) << "Skip starts in the editor's own default input mode";
  EXPECT_EQ(new_preset, 1);
}

// ---- basis setup pages -------------------------------------------------------------------

struct paging_case {
  const char* name;
  int setups;
  int shown;  // radio buttons
  int pages;  // pages reachable; 0 = no paging row
};

std::ostream& operator<<(std::ostream& os, const paging_case& c) { return os << c.name; }

class WizardPaging : public WizardTest, public ::testing::WithParamInterface<paging_case> {};

TEST_P(WizardPaging, ShowsAtMostFifteenSetupsFiveToAPage) {
  const paging_case& c = GetParam();
  make_library(kRK856, c.setups);
  FastConfigWindow& w = open(kRK856);
  ASSERT_TRUE(w.loaded());
  EXPECT_EQ(radio_count(w), c.shown);
  EXPECT_EQ(w.hbox_basis_nav != nullptr, c.pages > 0);
  if (c.setups == 0) {
    // Nothing to load: the default routing stays, and Create still works.
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(preset.channel[ch].route, ch);
    click(w.button_speakers);
    ASSERT_NE(window_preset, nullptr);
    EXPECT_EQ(preset.channel[3].route, 3);
    return;
  }
  EXPECT_EQ(std::string(preset.name), "Setup 0") << "the first setup is loaded at once";
  EXPECT_EQ(w.evbox_basis_stupid[0]->get_name(), "tover");
  if (c.pages == 0) return;

  for (int p = 0; p < c.pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const int first = p * kBasisPageSize;
    EXPECT_EQ(w.page(), p);
    EXPECT_EQ(w.button_stupid_next->get_sensitive(), p + 1 < c.pages);
    EXPECT_EQ(w.button_stupid_prev->get_sensitive(), p > 0);
    EXPECT_TRUE(w.radio_button_basis_stupid[first]->get_active());
    EXPECT_TRUE(w.radio_button_basis_stupid[first]->get_mapped());
    EXPECT_EQ(std::string(preset.name), "Setup " + std::to_string(first)) << "turning a page loads its first setup";
    EXPECT_EQ(preset.channel[1].route, setup_route(kRK856, first, 1));
    EXPECT_EQ(w.evbox_basis_stupid[first]->get_name(), "tover");
    if (p > 0) {
      EXPECT_FALSE(w.radio_button_basis_stupid[first - 1]->get_mapped());
    }
    if (p + 1 < c.pages) click(w.button_stupid_next);
  }
  // Beyond the last page nothing turns.
  w.basis_page_next();
  pump();
  EXPECT_EQ(w.page(), c.pages - 1);
  click(w.button_stupid_prev);
  EXPECT_EQ(w.page(), c.pages - 2);
  EXPECT_EQ(std::string(preset.name), "Setup " + std::to_string((c.pages - 2) * kBasisPageSize));
  EXPECT_EQ(w.evbox_basis_stupid[(c.pages - 1) * kBasisPageSize]->get_name(), "") << "the row left behind loses its style";
}

const paging_case kPaging[] = {
    {"NoSetups", 0, 0, 0}, {"Five", 5, 5, 0}, {"Six", 6, 6, 2}, {"Fifteen", 15, 15, 3}, {"Twenty", 20, 15, 3},
};
INSTANTIATE_TEST_SUITE_P(Setups, WizardPaging, ::testing::ValuesIn(kPaging),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the input type -------------------------------------------------------------------------

TEST_F(WizardTest, DanteIsUndoneByAnalogAndFollowsANewSetup) {
  make_library(kRK856, 3);
  FastConfigWindow& w = open(kRK856);
  const preset_record basis = preset;
  w.combobox_stupid_in->set_active(kInputDante);
  pump();
  for (int ch = 0; ch < 4; ++ch)
    EXPECT_EQ(preset.channel[ch].route, route_opt_conv856[setup_route(kRK856, 0, ch)]) << "channel " << ch;
  EXPECT_EQ(w.evbox_stupid2->get_name(), "topt");
  EXPECT_EQ(w.evbox_basis_stupid[0]->get_name(), "topt");

  w.combobox_stupid_in->set_active(kInputAnalog);
  pump();
  EXPECT_EQ(preset, basis) << "the routes return exactly to the setup's";
  EXPECT_EQ(w.evbox_stupid2->get_name(), "tover");

  // Dante, then another setup: its own routes are converted, and Digital
  // brings back that setup's routes, not the first one's.
  w.combobox_stupid_in->set_active(kInputDante);
  pump();
  click(w.radio_button_basis_stupid[2]);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(preset.channel[ch].route, route_opt_conv856[setup_route(kRK856, 2, ch)]);
  EXPECT_EQ(w.evbox_basis_stupid[2]->get_name(), "topt");
  EXPECT_EQ(w.evbox_basis_stupid[0]->get_name(), "");
  w.combobox_stupid_in->set_active(kInputDigital);
  pump();
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(preset.channel[ch].route, setup_route(kRK856, 2, ch));
  EXPECT_EQ(w.evbox_stupid2->get_name(), "tdigi");
  EXPECT_EQ(w.evbox_basis_stupid[2]->get_name(), "tdigi");
}

TEST_F(WizardTest, DigitalFromAFreshWizardRestoresNothingOfAnEarlierRun) {
  make_library(kRK614, 2);
  FastConfigWindow& first = open(kRK614);
  first.combobox_stupid_in->set_active(kInputDante);
  pump();
  stupid_wizard_close();
  pump();
  FastConfigWindow& w = open(kRK614);
  click(w.radio_button_basis_stupid[1]);
  w.combobox_stupid_in->set_active(kInputDigital);
  pump();
  for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(preset.channel[ch].route, setup_route(kRK614, 1, ch));
}

struct mode_case {
  const char* name;
  int type;
  int input_type;
  int mode;  // the editor's input mode
};

std::ostream& operator<<(std::ostream& os, const mode_case& c) { return os << c.name; }

class WizardInputMode : public WizardTest, public ::testing::WithParamInterface<mode_case> {};

TEST_P(WizardInputMode, TheEditorCreateOpensStartsInTheInputTypesMode) {
  const mode_case& c = GetParam();
  FastConfigWindow& w = open(c.type);
  w.combobox_stupid_in->set_active(c.input_type);
  pump();
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(window_stupid, nullptr);
  EXPECT_EQ(rk_type, c.type);
  EXPECT_EQ(tools_save.input_mode_index, c.mode);
  EXPECT_EQ(current_input_mode(c.type), c.mode);
  EXPECT_EQ(new_preset, 1);
  EXPECT_FALSE(speichern->get_sensitive());
  EXPECT_TRUE(speichern_u->get_sensitive());
}

const mode_case kModes[] = {
    {"RK856_Analog", kRK856, kInputAnalog, 0}, {"RK856_Digital", kRK856, kInputDigital, 3},
    {"RK856_Dante", kRK856, kInputDante, 3},   {"RK614_Digital", kRK614, kInputDigital, 1},
    {"QSB61_Analog", kQSB61, kInputAnalog, 2}, {"QSB61_Digital", kQSB61, kInputDigital, 5},
};
INSTANTIATE_TEST_SUITE_P(Types, WizardInputMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, TheBassSystemHasNoDanteAndNoFrameForItsSub) {
  make_library(kQSB61, 2);
  FastConfigWindow& w = open(kQSB61);
  EXPECT_EQ(combo_texts(w.combobox_stupid_in), (std::vector<std::string>{"Analog", "Digital"}));
  EXPECT_EQ(w.frame(0), nullptr);
  ASSERT_NE(w.frame(1), nullptr);
  ASSERT_NE(w.frame(2), nullptr);
  EXPECT_EQ(w.frame(3), nullptr);
  EXPECT_NE(find_label(w.window_stupid, "Channel A:"), nullptr);
  EXPECT_NE(find_label(w.window_stupid, "Channel B:"), nullptr);
  const channel_block sub = preset.channel[0];
  import(w, 1, true);
  import(w, 2, false);
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(std::memcmp(&preset.channel[0], &sub, sizeof sub), 0) << "only the setup sets the Sub";
  EXPECT_EQ(trimmed(preset.channel[1].name, kChannelNameSize), "Spk00");
  EXPECT_EQ(preset.channel[1].gain, -3);
  EXPECT_EQ(trimmed(preset.channel[2].name, kChannelNameSize), "Default");
}

// ---- the name ---------------------------------------------------------------------------------

TEST_F(WizardTest, TheNameIsPrintableAsciiOfTwelveCharactersAndCreateTakesIt) {
  FastConfigWindow& w = open(kRK614);
  w.entry_speakers_pname->set_text("Club Night 2026");
  pump();
  EXPECT_EQ(w.entry_speakers_pname->get_text(), "Club Night 2") << "at most twelve characters";
  w.entry_speakers_pname->set_text("  Cl\xc3\xbc" "b Night");
  pump();
  EXPECT_EQ(w.entry_speakers_pname->get_text(), "Clb Night");
  click(w.radio_button_basis_stupid[1]);  // a setup brings a name of its own
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(std::string(preset.name), "Clb Night");
}

// ---- the import frames ---------------------------------------------------------------------

TEST_F(WizardTest, TickingImportOpensTheFrameAndTheGroupChoosesTheSpeakers) {
  make_library(kRK856, 1, {2, 3, 0});
  FastConfigWindow& w = open(kRK856);
  ChannelImportFrame& f = *w.frame(1);
  EXPECT_NE(find_label(w.window_stupid, "3. Channel B:"), nullptr);
  EXPECT_EQ(f.check_import->get_name(), "checklight");
  EXPECT_EQ(f.evbox_speakers_ch2->get_name(), "bg_vert");
  EXPECT_EQ(combo_texts(f.combobox_speakerapps), (std::vector<std::string>{"Group 0", "Group 1", "Group 2"}));
  EXPECT_EQ(combo_texts(f.combobox_speakers), (std::vector<std::string>{"Speaker 0-0", "Speaker 0-1"}));
  EXPECT_EQ(f.combobox_speakers->get_active_row_number(), 0);
  EXPECT_EQ(combo_texts(f.combo_import_ch), std::vector<std::string>{"Default"});
  const std::vector<Gtk::Widget*> opened = {f.radio_import1, f.radio_import2, f.combobox_speakerapps,
                                            f.combobox_speakers, f.button_speakers_import};
  for (Gtk::Widget* widget : opened) EXPECT_FALSE(widget->get_sensitive());
  EXPECT_FALSE(f.combo_import_ch->get_sensitive());

  f.check_import->set_active(true);
  pump();
  EXPECT_EQ(f.evbox_speakers_ch2->get_name(), "tover");
  for (Gtk::Widget* widget : opened) EXPECT_TRUE(widget->get_sensitive());
  EXPECT_FALSE(f.combo_import_ch->get_sensitive()) << "no file loaded";
  EXPECT_TRUE(f.row().importing);
  EXPECT_EQ(f.row().source, "Speaker 0-0");

  f.combobox_speakerapps->set_active(1);
  pump();
  EXPECT_EQ(combo_texts(f.combobox_speakers), (std::vector<std::string>{"Speaker 1-0", "Speaker 1-1", "Speaker 1-2"}));
  EXPECT_EQ(f.combobox_speakers->get_active_row_number(), 0);
  f.combobox_speakerapps->set_active(2);
  pump();
  EXPECT_TRUE(combo_texts(f.combobox_speakers).empty()) << "a group without speakers";

  f.check_import->set_active(false);
  pump();
  EXPECT_EQ(f.evbox_speakers_ch2->get_name(), "bgvert");
  for (Gtk::Widget* widget : opened) EXPECT_FALSE(widget->get_sensitive());
  EXPECT_FALSE(f.row().importing);
}

struct refusal_case {
  const char* name;
  int file_type;
  std::uint8_t lock;
  bool damaged;
};

std::ostream& operator<<(std::ostream& os, const refusal_case& c) { return os << c.name; }

class WizardRefusal : public WizardTest, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(WizardRefusal, FallsBackToTheSpeakerDefaultAndKeepsTheWizardsModel) {
  const refusal_case& c = GetParam();
  std::string file = outside_file("Other.nvp", c.file_type, c.lock);
  if (c.damaged) {
    std::string bytes = read_file(file);
    bytes[bytes.find("Ext 1")] = 'X';  // the checksum no longer fits
    write_file(file, bytes);
  }
  FastConfigWindow& w = open(kRK856);
  ChannelImportFrame& f = import(w, 1, false);
  load_outside(f, file);
  EXPECT_TRUE(refusal_shown()) << all_label_text(error_dialogs().empty() ? nullptr : error_dialogs()[0]);
  EXPECT_EQ(combo_texts(f.combo_import_ch), std::vector<std::string>{"Default"});
  EXPECT_EQ(f.combo_import_ch->get_active_row_number(), 0);
  EXPECT_FALSE(f.combo_import_ch->get_sensitive());
  EXPECT_EQ(preset_import[1], preset_def2);
  EXPECT_EQ(device_type, kRK856);
  close_error_dialogs();

  // The preset created afterwards is still an RK856 preset with the speaker
  // default in channel B.
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  dialog_script script({save_as(folder_, "Created.nvp")});
  speichern_u->activate();
  pump();
  EXPECT_TRUE(script.finished());
  const nlohmann::json shown = nvp_show(path("Created.nvp"));
  EXPECT_EQ(shown["device"], "RK856");
  EXPECT_EQ(shown["channels"].size(), 4u);
  EXPECT_EQ(shown["channels"][1]["name"], "Default  ");
}

const refusal_case kRefusals[] = {
    {"OtherModel", kRK614, 0, false},
    {"FactoryPreset", kRK856, kLockFactory, false},
    {"DamagedFile", kRK856, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Files, WizardRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, AnAcceptedFileListsItsChannels) {
  const struct {
    int type;
    std::vector<std::string> entries;
  } cases[] = {
      {kRK856, {"Out A: Ext 0    ", "Out B: Ext 1    ", "Out C: Ext 2    ", "Out D: Ext 3    "}},
      {kQSB61, {"Out A: Ext 0    ", "Out B: Ext 1    ", "Out C: Ext 2    "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(model_name(c.type));
    const std::string file = outside_file(std::string(model_name(c.type)) + ".nvp", c.type);
    FastConfigWindow& w = open(c.type);
    ChannelImportFrame& f = import(w, 2, false);
    load_outside(f, file);
    EXPECT_FALSE(refusal_shown());
    EXPECT_EQ(combo_texts(f.combo_import_ch), c.entries);
    EXPECT_EQ(f.combo_import_ch->get_active_row_number(), 0);
    EXPECT_TRUE(f.combo_import_ch->get_sensitive());
    EXPECT_EQ(device_type, c.type);
    f.combo_import_ch->set_active(1);
    pump();
    EXPECT_EQ(f.row().source, "Ext 1");
    // Unticking keeps the file and its list, but Create leaves the channel alone.
    const channel_block setup = preset.channel[2];
    f.check_import->set_active(false);
    pump();
    EXPECT_TRUE(f.combo_import_ch->get_sensitive());
    click(w.button_speakers);
    ASSERT_NE(window_preset, nullptr);
    EXPECT_EQ(std::string(preset.channel[2].name, 9), std::string(setup.name, 9));
    EXPECT_EQ(preset.channel[2].gain, setup.gain);
    close_editor();
  }
}

struct survive_case {
  const char* name;
  bool from_library;
};

std::ostream& operator<<(std::ostream& os, const survive_case& c) { return os << c.name; }

class WizardImportKeeps : public WizardTest, public ::testing::WithParamInterface<survive_case> {};

TEST_P(WizardImportKeeps, RouteGroupsAndTheTailAsTheSetupBuiltThem) {
  make_library(kRK856, 2);
  const std::string file = outside_file("Ext.nvp", kRK856);
  FastConfigWindow& w = open(kRK856);
  click(w.radio_button_basis_stupid[1]);
  preset_record basis = preset;
  normalise_on_open(&basis, kRK856);  // as the editor opens it
  ChannelImportFrame& f = import(w, 3, GetParam().from_library);
  if (!GetParam().from_library) {
    load_outside(f, file);
    f.combo_import_ch->set_active(2);
    pump();
  }
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  const channel_block& c = preset.channel[3];
  EXPECT_EQ(c.route, basis.channel[3].route);
  EXPECT_EQ(c.groups, basis.channel[3].groups);
  EXPECT_EQ(preset.mute, basis.mute);
  EXPECT_EQ(preset.lock, basis.lock);
  EXPECT_EQ(preset.potmode, basis.potmode);
  if (GetParam().from_library) {
    EXPECT_EQ(trimmed(c.name, kChannelNameSize), "Spk00");
    EXPECT_EQ(c.gain, -35);
    EXPECT_EQ(c.phase, 1);
    EXPECT_EQ(c.lim_threshold, -9);
  } else {
    EXPECT_EQ(std::string(c.name, 9), "Ext 2    ");
    EXPECT_EQ(c.gain, -120);
    EXPECT_EQ(c.lim_threshold, -4);
    EXPECT_EQ(c.delay, 102);
  }
  for (int ch = 0; ch < 3; ++ch)
    EXPECT_EQ(std::memcmp(&preset.channel[ch], &basis.channel[ch], 96), 0) << "channel " << ch << " imports nothing";
}

INSTANTIATE_TEST_SUITE_P(Sources, WizardImportKeeps,
                         ::testing::Values(survive_case{"Library", true}, survive_case{"OutsideFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, AnOutsideImportWithoutAFileGivesTheSpeakerDefault) {
  make_library(kRK614, 1);
  FastConfigWindow& w = open(kRK614);
  const preset_record basis = preset;
  import(w, 0, false);
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  preset_record expected = basis;
  import_channel(expected, 0, preset_def2, 0);
  std::memcpy(expected.name, "Preset", 7);
  normalise_on_open(&expected, kRK614);
  EXPECT_EQ(preset, expected);
  EXPECT_EQ(std::string(preset.channel[0].name), "Default  ");
}

TEST_F(WizardTest, AGroupWithoutSpeakersLeavesTheChannelAsTheSetupBuiltIt) {
  make_library(kRK856, 1, {1, 0});
  FastConfigWindow& w = open(kRK856);
  preset_record basis = preset;
  normalise_on_open(&basis, kRK856);
  ChannelImportFrame& f = import(w, 0, true);
  f.combobox_speakerapps->set_active(1);
  pump();
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(std::memcmp(&preset.channel[0], &basis.channel[0], 96), 0);
  EXPECT_FALSE(edits().can_undo()) << "nothing was imported";
}

// ---- undo ---------------------------------------------------------------------------------------

TEST_F(WizardTest, TheImportIsOneUndoStepOfTheNewEditor) {
  FastConfigWindow& w = open(kRK856);
  click(w.radio_button_basis_stupid[3]);
  w.entry_speakers_pname->set_text("Gig");
  pump();
  preset_record before = preset;
  import(w, 0, true);
  ChannelImportFrame& f = import(w, 2, true);
  f.combobox_speakerapps->set_active(1);
  pump();
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  const preset_record imported = preset;
  normalise_on_open(&before, kRK856);
  EXPECT_NE(std::memcmp(&imported.channel[0], &before.channel[0], 96), 0);
  EXPECT_NE(std::memcmp(&imported.channel[2], &before.channel[2], 96), 0);
  EXPECT_TRUE(rueckgaengig->get_sensitive());
  EXPECT_FALSE(wiederholen->get_sensitive());

  ChannelSetupPage& setup = window_preset->page<ChannelSetupPage>();
  EXPECT_EQ(setup.ch_name[0]->get_text(), trimmed(imported.channel[0].name, kChannelNameSize));
  rueckgaengig->activate();
  pump();
  EXPECT_EQ(preset, before) << "both imported channels return at once; the name stays";
  EXPECT_EQ(window_preset->page<ChannelSetupPage>().ch_name[0]->get_text(),
            trimmed(before.channel[0].name, kChannelNameSize))
      << "the page shows the record undone";
  EXPECT_FALSE(edits().can_undo());
  EXPECT_TRUE(wiederholen->get_sensitive());
  wiederholen->activate();
  pump();
  EXPECT_EQ(preset, imported);
}

// ---- library errors ------------------------------------------------------------------------

TEST_F(WizardTest, AMissingIndexFileShowsLibraryErrorAndBuildsNoSteps) {
  make_library(kRK614, 3);
  std::filesystem::remove(library_file(kRK614, "SPEAKERS/list.xml"));
  FastConfigWindow& w = open(kRK614);
  EXPECT_FALSE(w.loaded());
  ASSERT_NE(w.label_error, nullptr);
  EXPECT_EQ(w.label_error->get_text(), "Library Error");
  EXPECT_EQ(w.label_error->get_name(), "tred");
  EXPECT_TRUE(w.label_error->get_mapped());
  EXPECT_EQ(w.drawing_area_speakers, nullptr);
  EXPECT_EQ(radio_count(w), 0);
  EXPECT_EQ(w.frame(0), nullptr);
  EXPECT_EQ(w.frame(1), nullptr);
  // What is there still works: the input type and Create.
  w.combobox_stupid_in->set_active(kInputDigital);
  pump();
  click(w.button_speakers);
  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(in_mode, 1);
}

TEST_F(WizardTest, AFailedReadFallsBackOnlyToTheSameModelsCompleteLists) {
  make_library(kRK614, 7);
  open(kRK614);
  stupid_wizard_close();
  pump();
  std::filesystem::remove(library_file(kRK614, "BASIS/basis.xml"));
  FastConfigWindow& again = open(kRK614);
  EXPECT_TRUE(again.loaded()) << "the lists read completely before serve";
  EXPECT_EQ(radio_count(again), 7);
  EXPECT_EQ(std::string(preset.name), "Setup 0");
  stupid_wizard_close();
  pump();
  // The RK856 has never been read completely: its wizard must not offer the RK614's setups.
  make_library(kRK856, 2);
  std::filesystem::remove(library_file(kRK856, "SPEAKERS/apps.xml"));
  FastConfigWindow& other = open(kRK856);
  EXPECT_FALSE(other.loaded());
  EXPECT_EQ(radio_count(other), 0);
}

TEST_F(WizardTest, AnUnreadableSetupShowsTheErrorAndKeepsThePreset) {
  make_library(kRK856, 3);
  std::filesystem::remove(library_file(kRK856, "BASIS/SETUP/B2.nvp"));
  FastConfigWindow& w = open(kRK856);
  click(w.radio_button_basis_stupid[1]);
  const preset_record loaded = preset;
  click(w.radio_button_basis_stupid[2]);
  EXPECT_TRUE(library_error_shown());
  EXPECT_EQ(preset, loaded);
  EXPECT_EQ(w.evbox_basis_stupid[2]->get_name(), "tover") << "the row follows the radio button";
}

TEST_F(WizardTest, AnUnreadableSpeakerFileStopsCreateAndSaysSo) {
  make_library(kRK856, 1);
  std::filesystem::remove(library_file(kRK856, "SPEAKERS/CHANNEL/G0/S01.nvp"));
  FastConfigWindow& w = open(kRK856);
  const preset_record basis = preset;
  import(w, 0, true);
  ChannelImportFrame& f = import(w, 1, true);
  f.combobox_speakers->set_active(1);
  pump();
  click(w.button_speakers);
  EXPECT_EQ(window_preset, nullptr);
  EXPECT_EQ(window_stupid, &w) << "the wizard stays";
  EXPECT_TRUE(library_error_shown());
  EXPECT_EQ(preset, basis) << "no channel keeps part of a failed Create";
}

// ---- texts ---------------------------------------------------------------------------------------

TEST_F(WizardTest, EveryTextInBothLanguages) {
  const struct {
    const char* english;
    const char* german;
  } texts[] = {
      {"Fast Configuration", "Schnellkonfiguration"},
      {"Skip", "\xc3\x9c" "berspringen"},
      {"1. Input Type:", "1. Eingangsmodus:"},
      {"2. Routing Setup:", "2. Routing Setup:"},
      {"4. Preset Name:", "4. Preset Name:"},
      {"How to use:", "Anleitung:"},
      {"1. Select Input Type", "1. Eingangsmodus w\xc3\xa4hlen"},
      {"2. Choose Routing Setup", "2. Routing Setup w\xc3\xa4hlen"},
      {"3. Channel Import (optional)", "3. Kanalimport (optional)"},
      {"4. Set Preset Name", "4. Preset Name w\xc3\xa4hlen"},
      {"5. Click Create Preset", "5. Preset erzeugen"},
      {"5. Create Preset", "5. Preset erzeugen"},
      {"3. Channel A:", "3. Kanal A:"},
      {"3. Channel D:", "3. Kanal D:"},
      {"import", "importieren"},
      {"from Library", "aus Bibliothek"},
      {"from ext. Preset", "aus ext. Preset"},
  };
  for (int language : {0, 1}) {
    txt_language = language;
    FastConfigWindow& w = open(kRK856);
    for (const auto& t : texts) {
      const char* text = language == 1 ? t.german : t.english;
      EXPECT_NE(find_label(w.window_stupid, text), nullptr) << text;
    }
    EXPECT_EQ(w.window_stupid->get_title(), language == 1 ? "Schnellkonfiguration" : "Fast Configuration");
    // The refusal and the library error speak the language too.
    library_speakers_basis_error();
    library_error();
    pump();
    bool refusal = false, error = false;
    for (Gtk::Window* d : error_dialogs()) {
      const std::string all = all_label_text(d);
      refusal |= all.find(language == 1 ? "Preset ung\xc3\xbcltig!\nFactory Presets und Presets anderer "
                                          "Ger\xc3\xa4te k\xc3\xb6nnen nicht importiert werden."
                                        : kRefusal) != std::string::npos;
      error |= all.find("Library Error!") != std::string::npos;
    }
    EXPECT_TRUE(refusal);
    EXPECT_TRUE(error);
    close_error_dialogs();
    stupid_wizard_close();
    pump();
  }
}

// ---- a user at the real window -------------------------------------------------------------

// The open chooser as a person uses it: Ctrl+L for the location field, the
// path typed there, then, once the chooser has taken the file, its own Open
// button. A chooser that first moves to the typed file's folder gets Open
// once more, as a person clicks again.
user_step open_in_chooser(const std::string& file) {
  auto stage = std::make_shared<int>(0);
  return [=]() {
    auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(visible_dialog("Open File"));
    if (chooser == nullptr) return *stage >= 3;  // done once Open has ended it
    if (*stage == 0) {
      press_key(*chooser, GDK_KEY_l, GDK_CONTROL_MASK);
      *stage = 1;
      return false;
    }
    if (*stage == 1) {
      Gtk::Entry* entry = name_entry(*chooser);
      if (entry == nullptr) return false;
      entry->set_text(file);
      entry->set_position(-1);
      *stage = 2;
      return false;
    }
    // The chooser reads the typed location in the main loop.
    if (*stage == 2 && chooser->get_filename() != file) return false;
    if ((*stage)++ % 20 == 2) click_button(*chooser, GTK_RESPONSE_ACCEPT);
    return false;
  };
}

TEST_F(WizardTest, AUserBuildsAPresetInTheRealWindowAndSavesIt) {
  const std::string file = outside_file("Stage.nvp", kRK856);
  real_user user({open_in_chooser(file), save_in_chooser(folder_, "Wizard")});

  rk856->activate();
  pump();
  ASSERT_NE(window_stupid, nullptr);
  FastConfigWindow& w = *window_stupid;
  w.combobox_stupid_in->set_active(kInputDigital);
  click(w.radio_button_basis_stupid[1]);
  const preset_record basis = preset;

  // Channel A from the speaker library: the second subwoofer.
  ChannelImportFrame& a = *w.frame(0);
  click(a.check_import);
  a.combobox_speakerapps->set_active(1);
  a.combobox_speakers->set_active(1);
  pump();
  const std::string speaker = a.row().source;
  // Channel C from channel B of another preset, through the real chooser.
  ChannelImportFrame& c = *w.frame(2);
  click(c.check_import);
  click(c.radio_import2);
  click(c.button_speakers_import);
  ASSERT_EQ(combo_texts(c.combo_import_ch).size(), 4u) << "the chooser gave no file";
  c.combo_import_ch->set_active(1);
  pump();
  EXPECT_EQ(c.row().source, "Ext 1");
  w.entry_speakers_pname->set_text("Club Night");
  pump();
  click(w.button_speakers);

  ASSERT_NE(window_preset, nullptr);
  EXPECT_EQ(window_preset->window().get_title(), "RK856 Preset-Editor");
  EXPECT_EQ(in_mode, 3);
  speichern_u->activate();
  pump();
  EXPECT_TRUE(user.finished());

  const nlohmann::json shown = nvp_show(path("Wizard.nvp"));
  ASSERT_TRUE(shown.is_object());
  EXPECT_EQ(shown["device"], "RK856");
  EXPECT_EQ(shown["name"], "Club Night");
  // What the editor shows is what the file holds.
  for (int ch = 0; ch < 4; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(shown["channels"][ch]["name"], std::string(preset.channel[ch].name, 9));
    EXPECT_EQ(shown["channels"][ch]["route"], basis.channel[ch].route);
    EXPECT_EQ(shown["channels"][ch]["gain"], preset.channel[ch].gain);
    EXPECT_EQ(shown["channels"][ch]["limiter"]["threshold"], preset.channel[ch].lim_threshold);
  }
  EXPECT_EQ(speaker, "Dorum 18S (18\" sub)");
  EXPECT_EQ(shown["channels"][0]["name"], "Dorum 18S");
  EXPECT_EQ(shown["channels"][2]["name"], "Ext 1    ");
  EXPECT_EQ(shown["channels"][2]["gain"], -110);
  EXPECT_EQ(shown["channels"][2]["delay"], 101);
  EXPECT_EQ(shown["channels"][1]["name"], std::string(basis.channel[1].name, 9)) << "channel B imports nothing";
}

}  // namespace
}  // namespace norvia::test
