// The German interface. These tests need a process that started under a
// German locale (the language is chosen from it once at start), so they run in
// the ctest entry "ui_german" (LANG=de_DE.UTF-8); in the English run they are
// skipped.
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "pages/channel_setup_page.h"
#include "ui_test_support.h"

namespace norvia {
namespace {

bool german_run() {
  const char* flag = std::getenv("NORVIA_GERMAN_RUN");
  return flag != nullptr && std::string(flag) == "1";
}

class German : public test::EditorTest {
 protected:
  void SetUp() override {
    if (!german_run()) GTEST_SKIP() << "runs in the ctest entry ui_german";
    test::EditorTest::SetUp();
    // EditorTest starts every test in English; this process started German.
    set_language(test::language_at_start());
  }
  void TearDown() override {
    if (german_run()) test::EditorTest::TearDown();
  }
};

// The texts a widget tree shows: labels (also those inside buttons) and the
// entries of combo boxes.
std::vector<std::string> shown_texts(Gtk::Widget* root) {
  std::vector<std::string> texts;
  for (Gtk::Label* label : test::find_all<Gtk::Label>(root)) texts.push_back(label->get_text());
  for (Gtk::ComboBoxText* combo : test::find_all<Gtk::ComboBoxText>(root))
    for (const std::string& text : test::combo_texts(*combo)) texts.push_back(text);
  return texts;
}

bool shows(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// A text that was converted twice or from the wrong encoding.
bool garbled(const std::string& text) {
  return text.find("\xc3\x83") != std::string::npos ||  // "Ã": UTF-8 read as Latin-1
         text.find("\xef\xbf\xbd") != std::string::npos ||  // U+FFFD
         !Glib::ustring(text).validate();
}

// Every label that is on screen gets at least the room it asks for. A page
// or tab just switched to is laid out with the next frame, which may take a
// while on a busy machine: the check waits for it.
void expect_nothing_clipped(Gtk::Widget* root) {
  const auto laid_out = [root] {
    for (Gtk::Label* label : test::find_all<Gtk::Label>(root))
      if (label->get_mapped() && !label->get_text().empty() && label->get_allocated_width() <= 1) return false;
    return true;
  };
  EXPECT_TRUE(test::wait_for(laid_out)) << "the page was never laid out";
  for (Gtk::Label* label : test::find_all<Gtk::Label>(root)) {
    if (!label->get_mapped() || label->get_text().empty()) continue;
    int min_w = 0, nat_w = 0;
    label->get_preferred_width(min_w, nat_w);
    // The preferred size counts the margins; the allocation does not.
    min_w -= label->get_margin_start() + label->get_margin_end();
    const Gtk::Allocation a = label->get_allocation();
    int min_h = 0, nat_h = 0;
    label->get_preferred_height_for_width(a.get_width() + label->get_margin_start() + label->get_margin_end(),
                                          min_h, nat_h);
    min_h -= label->get_margin_top() + label->get_margin_bottom();
    EXPECT_GE(a.get_width(), min_w) << "\"" << label->get_text() << "\" is cut";
    EXPECT_GE(a.get_height(), min_h) << "\"" << label->get_text() << "\" is cut";
  }
}

TEST_F(German, LanguageRulePicksGermanAndTheShellShowsIt) {
  ASSERT_EQ(test::language_at_start(), 1) << "the locale's catalogue: " << catalogue_language();
  test::rebuild_main_window(txt_language);
  const std::string banner_file = main_window().start_picture().property_file().get_value();
  EXPECT_EQ(Glib::path_get_basename(banner_file), "main_editor_DE.png");
  ASSERT_TRUE(main_window().start_picture().get_pixbuf()) << "the German start picture did not load";

  struct item_text {
    Gtk::MenuItem* item;
    const char* text;
  };
  MainWindow& shell = main_window();
  for (const item_text& it :
       {item_text{&shell.file_menu(), "_Datei"}, item_text{&shell.other_menu(), "_Sonstiges"},
        item_text{&shell.item(main_command::new_preset), "_Neues Preset erzeugen..."},
        item_text{&shell.item(main_command::close_preset), "Preset s_chliessen"},
        item_text{&shell.item(main_command::quit), "Preset Editor & Wizard _beenden"},
        item_text{&shell.item(main_command::library_rk856), "RK856 _Bibliothek"},
        item_text{&shell.item(main_command::library_rk614), "RK614 B_ibliothek"},
        item_text{&shell.item(main_command::check_updates), "Auf _Updates pr\xc3\xbc" "fen..."}}) {
    EXPECT_EQ(std::string(it.item->get_label()), it.text);
  }
  EXPECT_EQ(std::string(main_window().tool_button(main_command::library_rk856)->get_label()), "RK856 Bibliothek");
  EXPECT_EQ(std::string(main_window().tool_button(main_command::library_rk614)->get_label()), "RK614 Bibliothek");
  for (const std::string& text : shown_texts(&main_window())) EXPECT_FALSE(garbled(text)) << text;
  expect_nothing_clipped(&main_window());
}

struct model_case {
  const char* name;
  int type;
  std::vector<std::string> german;  // must be shown somewhere in the editor
};

void PrintTo(const model_case& c, std::ostream* os) { *os << c.name; }

// English texts of the pages that have a German form of their own.
const char* const kEnglishOnly[] = {"High Pass", "Low Pass",       "Frequency:", "Filter Type:",
                                    "Delay Unit:", "Impedance:",   "Note:",      "Poti Active:",
                                    "Poti Mode:",  "Generate Threshold", "Frequency Response",
                                    "Routing & Overview", "Create Preset", "yes", "no"};

class GermanEditor : public German, public ::testing::WithParamInterface<model_case> {};

TEST_P(GermanEditor, EveryBuiltPageShowsGerman) {
  ASSERT_EQ(txt_language, 1);
  const model_case& c = GetParam();
  open_new(c.type);
  ASSERT_NE(editor_window(), nullptr);
  std::vector<std::string> texts;
  for (int id = 0; id < kPageCount; ++id) {
    const int index = page_index(c.type, id);
    if (index < 0) continue;
    editor_window()->ensure_page(id);
    editor_window()->notebook->set_current_page(index);
    test::pump();
    // Channel tabs build when first shown: show each one.
    Gtk::Widget* page = editor_window()->notebook->get_nth_page(index);
    for (Gtk::Notebook* tabs : test::find_all<Gtk::Notebook>(page))
      for (int t = 0; t < tabs->get_n_pages(); ++t) {
        tabs->set_current_page(t);
        test::pump();
        expect_nothing_clipped(page);
      }
    expect_nothing_clipped(page);
    for (const std::string& text : shown_texts(page)) texts.push_back(text);
    if (editor_window()->label_notebook[id] != nullptr)
      texts.push_back(editor_window()->label_notebook[id]->get_text());
  }
  for (const std::string& text : texts) EXPECT_FALSE(garbled(text)) << text;
  for (const std::string& text : c.german) EXPECT_TRUE(shows(texts, text)) << "missing: " << text;
  for (const char* english : kEnglishOnly) EXPECT_FALSE(shows(texts, english)) << "English: " << english;
}

INSTANTIATE_TEST_SUITE_P(
    Models, GermanEditor,
    ::testing::Values(
        model_case{"RK856", kRK856,
                   {"Routing & \xc3\x9c" "berblick", "Hochpass", "Tiefpass", "Frequenz:", "Filter Typ:",
                    "Delay Einheit:", "Ausgang D: ",
                    "sondern m\xc3\xbc" "ssen direkt am Ger\xc3\xa4t oder mit Hilfe des Remote Control Moduls "
                    "eingestellt werden."}},
        model_case{"RK614", kRK614,
                   {"Routing & \xc3\x9c" "berblick", "Hochpass", "Tiefpass", "Frequenz:", "Delay Einheit:",
                    "Ausgang B: "}},
        model_case{"QSB61", kQSB61,
                   {"Routing & \xc3\x9c" "berblick", "Hochpass", "Tiefpass", "Poti Aktiv:", "Subwoofer: "}}),
    [](const auto& info) { return std::string(info.param.name); });

// The spin buttons show a decimal comma here; a typed point is a decimal
// point all the same, and the file holds what the button shows.
TEST_F(German, GainTakesPointAndCommaAndShowsAComma) {
  ASSERT_EQ(txt_language, 1);
  open_new(kRK856);
  ChannelSetupPage& page = editor_window()->page<ChannelSetupPage>();
  Gtk::SpinButton* gain = page.spinner_gain[0];
  ASSERT_NE(gain, nullptr);
  for (const char* typed : {"2.5", "2,5"}) {
    gain->set_value(0);
    gain->set_text(typed);
    gain->activate();
    EXPECT_DOUBLE_EQ(gain->get_value(), 2.5) << typed;
    EXPECT_EQ(std::string(gain->get_text()), "2,5") << typed;
    EXPECT_EQ(document().record().channel[0].gain, 25) << typed;
  }
}

}  // namespace
}  // namespace norvia
