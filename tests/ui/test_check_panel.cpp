// Check Preset in the editor, driven as a user drives it: the Edit menu
// item opens the panel, activating a finding in its list shows the page and
// channel tab and focuses the field's widget (on every model, in English
// and in the German run); the status line and the list follow edits and
// undo; a file's values beyond the controls are notes until the preset is
// saved; saving with an error asks once, Cancel first, and what is saved is
// what `nvp show` reads.
#include <cstdlib>
#include <functional>
#include <string>

#include "editor/preset_check_panel.h"
#include "model/preset_checks.h"
#include "pages/channel_setup_page.h"
#include "pages/crossover_page.h"
#include "pages/editor_page.h"
#include "pages/peq_page.h"
#include "routing_fixture.h"
#include "ui/text.h"

namespace norvia {
namespace {

using test::RoutingTest;
using test::pump;
using test::wait_for;

bool german_run() {
  const char* flag = std::getenv("NORVIA_GERMAN_RUN");
  return flag != nullptr && std::string(flag) == "1";
}

xo_section xo(int type, int hz) {
  xo_section s{};
  s.type = static_cast<std::uint8_t>(type);
  s.freq[0] = s.freq[1] = static_cast<std::uint16_t>(hz);
  s.q[0] = s.q[1] = 7;
  return s;
}

// A top channel with a low-pass on its high-pass: the error the QSB61
// speaker presets shipped with.
void silent_top(preset_record& r, int ch) {
  r.channel[ch].xo[kHighPass] = xo(2, 120);
  r.channel[ch].xo[kLowPass] = xo(2, 120);
}

// The window's focus is the widget or inside it (a combo box focuses its
// button).
bool focus_in(Gtk::Window& window, Gtk::Widget* widget) {
  Gtk::Widget* focus = window.get_focus();
  return widget != nullptr && focus != nullptr && (focus == widget || focus->is_ancestor(*widget));
}

struct jump_case {
  const char* name;
  int type;
  std::function<void(preset_record&)> edit;  // gives exactly one finding
  const char* code;
  field_ref field;
  int tab;  // the inner channel tab the jump shows
  const char* where_en;
  const char* where_de;
};

void PrintTo(const jump_case& c, std::ostream* os) { *os << c.name; }

const jump_case kJumps[] = {
    {"RK856", kRK856, [](preset_record& r) { silent_top(r, 3); }, kCheckNarrowPassBand, ref_to(field_id::lp_type, 3),
     3, "Out D \"Out D\"", "Ausgang D \u201eOut D\u201c"},
    {"RK614", kRK614,
     [](preset_record& r) {
       set_level_group(r.channel[0], 1);
       set_level_group(r.channel[1], 1);
       r.channel[1].gain = -60;
     },
     kCheckLevelGroup, ref_to(field_id::gain, 1), -1, "Out B \"Out B\"", "Ausgang B \u201eOut B\u201c"},
    {"QSB61", kQSB61,
     [](preset_record& r) {
       r.channel[2].gain = 6;
       r.channel[2].peq[1] = {2000, 20, 120, {0, 0}};
     },
     kCheckHeadroom, ref_to(field_id::band_gain, 2, 1), 2, "Out B \"Out B\"", "Ausgang B \u201eOut B\u201c"},
};

class CheckPanelTest : public RoutingTest {
 protected:
  PresetCheck& checks() { return *editor_window()->checks; }

  // Edit > Check Preset..., as the user picks it; the panel it shows.
  Gtk::Window* open_panel_from_menu() {
    EXPECT_TRUE(main_window().is_enabled(main_command::check_preset));
    main_window().item(main_command::check_preset).activate();
    pump();
    Gtk::Window* panel = test::find_toplevel(_("Check Preset"));
    EXPECT_NE(panel, nullptr);
    EXPECT_TRUE(panel != nullptr && panel->get_visible());
    return panel;
  }

  int rows() { return static_cast<int>(checks().finding_list->get_model()->children().size()); }

  std::string row_text(int row) {
    Gtk::TreeModel::Row r = checks().finding_list->get_model()->children()[static_cast<unsigned>(row)];
    Glib::ustring text;
    r.get_value(2, text);
    return text.raw();
  }

  // Double-click or Enter on a row: the tree view's own activation.
  void activate_row(int row) {
    Gtk::TreeModel::Path path;
    path.push_back(row);
    checks().finding_list->set_cursor(path);
    checks().finding_list->row_activated(path, *checks().finding_list->get_column(2));
    pump();
  }

  void jump(const jump_case& c, bool in_german) {
    open(c.type, c.edit);
    ASSERT_TRUE(wait_for([&] { return checks().status_label->get_text() != " "; }));
    const finding_counts n = count_findings(checks().findings());
    ASSERT_EQ(n.errors + n.warnings + n.notes, 1) << checks().status_label->get_text();
    EXPECT_EQ(checks().status_label->get_text(), finding_summary(n));
    EXPECT_EQ(checks().status_label->get_text().raw().rfind("1 ", 0), 0u);

    open_panel_from_menu();
    ASSERT_EQ(rows(), 1);
    const std::string text = row_text(0);
    EXPECT_EQ(text.rfind(std::string(in_german ? c.where_de : c.where_en) + ": ", 0), 0u) << text;
    EXPECT_EQ(checks().findings()[0].code, c.code);

    activate_row(0);
    const int id = page_id_of(page_of(c.field));
    EXPECT_EQ(editor_window()->current_page(), id);
    EditorPage* page = editor_window()->built_page(id);
    ASSERT_NE(page, nullptr);
    if (c.tab >= 0) {
      ASSERT_NE(page->channel_tabs(), nullptr);
      EXPECT_EQ(page->channel_tabs()->notebook()->get_current_page(), c.tab);
    }
    Gtk::Widget* widget = page->widget_for(c.field);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(focus_in(editor_window()->window(), widget))
        << "focus on "
        << (editor_window()->window().get_focus() != nullptr
                ? G_OBJECT_TYPE_NAME(editor_window()->window().get_focus()->gobj())
                : "nothing");
    EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "a jump changes nothing";
  }
};

class CheckPanel : public CheckPanelTest, public ::testing::WithParamInterface<jump_case> {};

TEST_P(CheckPanel, ActivatingAFindingFocusesItsFieldOnItsPageAndTab) { jump(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Models, CheckPanel, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

// The same in the process that started German (ctest entry ui_german).
class CheckPanelGermanEditor : public CheckPanelTest, public ::testing::WithParamInterface<jump_case> {
 protected:
  void SetUp() override {
    if (!german_run()) GTEST_SKIP() << "runs in the ctest entry ui_german";
    CheckPanelTest::SetUp();
    set_language(language_from_tag(pango_language_to_string(pango_language_get_default())));
  }
  void TearDown() override {
    if (german_run()) CheckPanelTest::TearDown();
  }
};

TEST_P(CheckPanelGermanEditor, ActivatingAFindingFocusesItsFieldOnItsPageAndTab) {
  ASSERT_EQ(txt_language, 1);
  jump(GetParam(), true);
  EXPECT_NE(test::find_toplevel("Preset pr\u00fcfen"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Models, CheckPanelGermanEditor, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

// The list and the status line follow an edit on a page and its undo.
TEST_F(CheckPanelTest, FollowsAnEditAndItsUndo) {
  open(kRK856, [](preset_record& r) { silent_top(r, 1); });
  open_panel_from_menu();
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(checks().status_label->get_text(), "1 error");

  // The user switches the low-pass off on its page.
  CrossoverPage& crossover = editor_window()->page<CrossoverPage>();
  editor_window()->show_field(ref_to(field_id::lp_type, 1));
  crossover.combobox_crossover[crossover_slot(1, kLowPass)]->set_active(0);
  ASSERT_TRUE(wait_for([&] { return rows() == 0; }));
  EXPECT_EQ(checks().status_label->get_text(), "No problems found");
  EXPECT_EQ(checks().panel_summary->get_text(), "No problems found");

  edits().flush();
  main_window().item(main_command::undo).activate();
  ASSERT_TRUE(wait_for([&] { return editor_window() != nullptr && editor_window()->checks &&
                                    editor_window()->checks->status_label->get_text() == "1 error"; }));
}

// A Channel Setup name typed: the channel's name in the findings follows.
TEST_F(CheckPanelTest, ARenamedChannelIsNamedSoInTheList) {
  open(kRK614, [](preset_record& r) { silent_top(r, 0); });
  open_panel_from_menu();
  ASSERT_EQ(rows(), 1);
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  Gtk::Entry* entry = dynamic_cast<Gtk::Entry*>(setup.widget_for(ref_to(field_id::channel_name, 0)));
  ASSERT_NE(entry, nullptr);
  entry->set_text("Top L");
  entry->activate();
  ASSERT_TRUE(wait_for([&] { return rows() == 1 && row_text(0).rfind("Out A \"Top L\": ", 0) == 0; }))
      << row_text(0);
}

// A file with values beyond the controls: opened, they are notes with both
// values; once saved the file holds what the editor shows, and they go.
TEST_F(CheckPanelTest, AFilesValuesBeyondTheControlsAreNotesUntilSaved) {
  preset_record r{};
  new_default_record(r, kRK856);
  r.channel[2].lim_attack = 200;  // the control ends at 127 ms
  const std::string file = path("beyond.nvp");
  ASSERT_EQ(xml_write(file, r, kRK856), 0);
  open_file(file);
  ASSERT_TRUE(wait_for([&] { return checks().status_label->get_text() == "1 note"; }))
      << checks().status_label->get_text();
  open_panel_from_menu();
  ASSERT_EQ(rows(), 1);
  EXPECT_NE(row_text(0).find("200 ms"), std::string::npos) << row_text(0);
  EXPECT_NE(row_text(0).find("127 ms"), std::string::npos) << row_text(0);

  main_window().item(main_command::save).activate();
  ASSERT_TRUE(wait_for([&] { return rows() == 0; }));
  EXPECT_EQ(test::nvp_show(file)["channels"][2]["limiter"]["attack"], 127);
}

// The question's own buttons, pressed as a user presses them.
test::dialog_step click(const Glib::ustring& label, bool* cancel_was_default) {
  return {"Preset Has Errors", [label, cancel_was_default](Gtk::Dialog& dialog) {
            dialog.show();
            pump();
            if (cancel_was_default != nullptr)
              *cancel_was_default = dialog.get_widget_for_response(Gtk::RESPONSE_CANCEL)->has_default();
            int response = GTK_RESPONSE_NONE;
            sigc::connection watch = dialog.signal_response().connect([&](int id) { response = id; });
            Gtk::Button* button = nullptr;
            for (Gtk::Button* b : test::find_all<Gtk::Button>(&dialog))
              if (b->get_label() == label) button = b;
            EXPECT_NE(button, nullptr) << "no button " << label;
            if (button != nullptr) button->clicked();
            EXPECT_TRUE(wait_for([&] { return response != GTK_RESPONSE_NONE; }));
            watch.disconnect();
            return response;
          }};
}

TEST_F(CheckPanelTest, SavingWithAnErrorAsksOnceCancelFirst) {
  open(kRK856, [](preset_record& r) { silent_top(r, 1); });
  const std::string file = path("error.nvp");
  {
    bool cancel_default = false;
    test::dialog_script script({click("Cancel", &cancel_default), click("_Save", nullptr),
                                test::save_as(folder_, "error.nvp")});
    main_window().item(main_command::save_as).activate();
    pump();
    EXPECT_TRUE(cancel_default) << "Cancel is the default";
    EXPECT_FALSE(test::file_exists(file));
    EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
    // Save anyway: the question once, then the chooser.
    main_window().item(main_command::save_as).activate();
    pump();
    EXPECT_TRUE(script.finished()) << script.seen().size();
  }
  ASSERT_TRUE(test::file_exists(file));
  const nlohmann::json shown = test::nvp_show(file);
  EXPECT_EQ(shown["channels"][1]["lp"]["type"], 2);
  EXPECT_EQ(shown["channels"][1]["lp"]["freq2"], 120);
  EXPECT_EQ(shown["channels"][1]["hp"]["freq2"], 120);
}

TEST_F(CheckPanelTest, WarningsNeverAsk) {
  open(kRK614, [](preset_record& r) {
    r.channel[1].route = r.channel[0].route;
    r.channel[1].delay = 100;
  });
  ASSERT_EQ(count_findings(checks().findings()).warnings, 1);
  test::dialog_script script({test::save_as(folder_, "warning.nvp")});
  main_window().item(main_command::save_as).activate();
  pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(test::nvp_show(path("warning.nvp"))["channels"][1]["delay"], 100);
}

// The status line is a button: a click opens the same panel.
TEST_F(CheckPanelTest, TheStatusLineOpensThePanel) {
  open(kQSB61, [](preset_record& r) { silent_top(r, 1); });
  ASSERT_TRUE(wait_for([&] { return checks().status_label->get_text() == "1 error"; }));
  EXPECT_EQ(checks().panel(), nullptr);
  checks().status_button->clicked();
  pump();
  ASSERT_NE(checks().panel(), nullptr);
  EXPECT_TRUE(checks().panel()->get_visible());
  EXPECT_EQ(rows(), 1);
  // Closing the editor takes the panel off the screen.
  close_editor();
  Gtk::Window* left = test::find_toplevel("Check Preset");
  EXPECT_TRUE(left == nullptr || !left->get_visible());
}

}  // namespace
}  // namespace norvia
