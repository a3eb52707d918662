// Typing in the name fields: a run of typing in one entry is one undo step,
// ended by leaving the entry, Enter, a pause, or an edit of anything else.
// The keys reach the entries as the keyboard delivers them.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "dynamics_fixture.h"
#include "pages/channel_setup_page.h"
#include "pages/create_preset_page.h"
#include "real_user.h"
#include "tools_fixture.h"
#include "ui/edits.h"

namespace norvia {
namespace {

using test::PageTest;

// A name entry of the editor, the name the record holds for it (trailing
// blanks dropped) and the same name as `nvp show` reads it from the file.
struct name_field {
  const char* name;
  int page;
  Gtk::Entry* (*entry)();
  std::string (*stored)(const preset_record& r);
  std::string (*on_disk)(const nlohmann::json& shown);
  // A widget of the same page that takes the focus away from the entry.
  Gtk::Widget* (*elsewhere)();
};

std::string trimmed(const char* text, std::size_t size) {
  std::string s(text, strnlen(text, size));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const name_field kFields[] = {
    {"ChannelName", kPageChannelSetup, [] { return PageTest::setup().ch_name[1]; },
     [](const preset_record& r) { return trimmed(r.channel[1].name, kChannelNameSize); },
     [](const nlohmann::json& shown) { return trimmed(shown["channels"][1]["name"].get<std::string>()); },
     [] { return static_cast<Gtk::Widget*>(PageTest::setup().spinner_gain[1]); }},
    {"PresetName", kPageCreatePreset,
     [] { return editor_window()->page<CreatePresetPage>().preset_name; },
     [](const preset_record& r) { return trimmed(r.name, kPresetNameSize); },
     [](const nlohmann::json& shown) { return trimmed(shown["name"].get<std::string>()); },
     [] { return static_cast<Gtk::Widget*>(editor_window()->page<CreatePresetPage>().check_system_rout); }},
};

std::string field_name(const ::testing::TestParamInfo<name_field>& info) { return info.param.name; }
void PrintTo(const name_field& field, std::ostream* out) { *out << field.name; }

class TypingTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // Keys a slow machine delivers far apart still belong to one run here;
    // the tests of the pause set a short one where they mean a pause.
    edits().set_typing_pause(std::chrono::minutes(10));
  }
  void TearDown() override {
    edits().set_typing_pause(edit_model::kTypingPause);
    PageTest::TearDown();
  }

  // An RK856 preset of its own file with channel B "Out B" and the preset
  // "Front", shown on the field's page with the entry focused.
  Gtk::Entry& open_on(const name_field& field) {
    open_file(kRK856, [](preset_record& r) { std::snprintf(r.name, kPresetNameSize, "%s", "Front"); });
    show_page(field.page);
    Gtk::Entry& entry = *field.entry();
    entry.grab_focus();
    test::pump();
    EXPECT_TRUE(entry.is_focus());
    return entry;
  }

  // The keys that type `text` (letters and blanks), pressed in the editor
  // window. With `idle` the main loop runs after each key, as it does
  // between a person's key strokes; without it the keys come as one burst
  // that no timer can split.
  static void type_keys(const std::string& text, bool idle) {
    for (const char c : text) {
      const guint keyval = gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(c)));
      const auto state = static_cast<GdkModifierType>(std::isupper(static_cast<unsigned char>(c)) ? GDK_SHIFT_MASK : 0);
      EXPECT_TRUE(test::press_key(editor_window()->window(), keyval, state)) << "the key '" << c << "' was not taken";
      if (idle) test::pump();
    }
  }

  static void ctrl(guint keyval) {
    EXPECT_TRUE(test::press_key(editor_window()->window(), keyval, GDK_CONTROL_MASK));
    test::pump();
  }

  // File > Save, and the name as `nvp show` reads it from the file.
  std::string save_and_show(const name_field& field) {
    EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "nothing to save";
    test::dialog_script none({});
    main_window().item(main_command::save).activate();
    test::pump();
    EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "the save failed";
    const nlohmann::json shown = test::nvp_show(file_);
    return shown.is_null() ? std::string("(unreadable)") : field.on_disk(shown);
  }
};

// ---- a run of typing is one edit ---------------------------------------------------

class TypedName : public TypingTest, public ::testing::WithParamInterface<name_field> {};

TEST_P(TypedName, KeyByKeyIsOneUndoStepAndTheFileFollows) {
  const name_field& field = GetParam();
  Gtk::Entry& entry = open_on(field);
  const std::string old_name = entry.get_text();
  ASSERT_FALSE(old_name.empty());
  ASSERT_EQ(field.stored(document().record()), old_name);
  entry.select_region(0, -1);  // the old name is typed over

  type_keys("UndoTest", true);
  ASSERT_EQ(entry.get_text(), "UndoTest");
  EXPECT_EQ(field.stored(document().record()), "UndoTest");
  EXPECT_TRUE(main_window().is_enabled(main_command::undo)) << "the run can be undone while the entry has the focus";
  EXPECT_TRUE(main_window().is_enabled(main_command::save));

  ctrl(GDK_KEY_z);  // one press takes the whole run back
  EXPECT_EQ(entry.get_text(), old_name);
  EXPECT_EQ(field.stored(document().record()), old_name);
  EXPECT_FALSE(edits().can_undo()) << "the typing was more than one step";
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "back at the saved state";

  ctrl(GDK_KEY_y);  // and redo brings it back whole
  EXPECT_EQ(entry.get_text(), "UndoTest");
  EXPECT_FALSE(edits().can_redo());
  EXPECT_EQ(save_and_show(field), "UndoTest");

  main_window().item(main_command::undo).activate();  // Edit > Undo
  test::pump();
  EXPECT_EQ(entry.get_text(), old_name);
  EXPECT_EQ(save_and_show(field), old_name) << "the file holds what the entry shows";
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedName, ::testing::ValuesIn(kFields), field_name);

// ---- what ends a run ------------------------------------------------------------------

enum class run_end { leave, enter, pause };

struct end_case {
  const char* name;
  run_end end;
};

void PrintTo(const end_case& c, std::ostream* out) { *out << c.name; }

const end_case kEnds[] = {{"LeavingTheEntry", run_end::leave}, {"Enter", run_end::enter}, {"Pause", run_end::pause}};

class RunEnd : public TypingTest, public ::testing::WithParamInterface<std::tuple<name_field, end_case>> {};

TEST_P(RunEnd, TypingAgainAfterItIsASecondStep) {
  const name_field& field = std::get<0>(GetParam());
  const run_end end = std::get<1>(GetParam()).end;
  Gtk::Entry& entry = open_on(field);
  const std::string old_name = entry.get_text();
  entry.select_region(0, -1);

  const bool burst = end == run_end::pause;
  if (burst) edits().set_typing_pause(std::chrono::milliseconds(30));
  type_keys("Undo", !burst);
  ASSERT_EQ(entry.get_text(), "Undo");
  const long typing = edits().revision();
  switch (end) {
    case run_end::leave:
      field.elsewhere()->grab_focus();
      test::pump();
      ASSERT_FALSE(entry.is_focus());
      entry.grab_focus();
      entry.set_position(-1);  // the cursor after "Undo", nothing selected
      test::pump();
      break;
    case run_end::enter:
      EXPECT_TRUE(test::press_key(editor_window()->window(), GDK_KEY_Return, static_cast<GdkModifierType>(0)));
      test::pump();
      break;
    case run_end::pause:
      // The main loop runs past the pause without a key.
      ASSERT_TRUE(test::wait_for([&] { return edits().revision() != typing; })) << "the pause never ended the run";
      break;
  }
  EXPECT_NE(edits().revision(), typing) << "the run was not committed";
  ASSERT_TRUE(entry.is_focus());
  type_keys("Test", !burst);
  ASSERT_EQ(entry.get_text(), "UndoTest");
  EXPECT_EQ(edits().undo_depth(), 2u);

  ctrl(GDK_KEY_z);
  EXPECT_EQ(entry.get_text(), "Undo");
  EXPECT_EQ(field.stored(document().record()), "Undo");
  ctrl(GDK_KEY_z);
  EXPECT_EQ(entry.get_text(), old_name);
  EXPECT_FALSE(edits().can_undo());
  ctrl(GDK_KEY_y);
  ctrl(GDK_KEY_y);
  EXPECT_EQ(entry.get_text(), "UndoTest");
  EXPECT_EQ(save_and_show(field), "UndoTest");
}

INSTANTIATE_TEST_SUITE_P(Fields, RunEnd, ::testing::Combine(::testing::ValuesIn(kFields), ::testing::ValuesIn(kEnds)),
                         [](const ::testing::TestParamInfo<std::tuple<name_field, end_case>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// An edit of something else while the name entry keeps the focus (a level
// set with the mouse on its slider, which takes no focus) ends the run: the
// level is an undo step of its own, and the name stays as typed when it is
// undone.
TEST_F(TypingTest, AnotherEditWhileTheEntryHasTheFocusIsAStepOfItsOwn) {
  Gtk::Entry& entry = open_on(kFields[0]);
  entry.select_region(0, -1);
  type_keys("Bass", true);
  setup().vscale[2]->set_value(-6.0);
  test::pump();
  ASSERT_TRUE(entry.is_focus());
  type_keys("Left", true);
  ASSERT_EQ(entry.get_text(), "BassLeft");
  EXPECT_EQ(edits().undo_depth(), 3u);

  ctrl(GDK_KEY_z);
  EXPECT_EQ(entry.get_text(), "Bass");
  EXPECT_EQ(document().record().channel[2].gain, -60) << "the level is a step of its own";
  ctrl(GDK_KEY_z);
  EXPECT_EQ(document().record().channel[2].gain, 0);
  EXPECT_EQ(entry.get_text(), "Bass");
}

// ---- the rules of the edit model ------------------------------------------------------

// Two fields typed in one after the other (no focus change in between) and a
// drag after them are three steps; a run that leaves the text as it was is
// none, and undo is offered only while it is open.
TEST(TypingRuns, EachFieldsRunAndAGestureAreStepsOfTheirOwn) {
  edit_model model;
  model.set_typing_pause(std::chrono::minutes(10));
  preset_record preset = preset_def;  // the record the fields edit
  model.attach(preset);
  model.reset();
  int first = 0, second = 0;  // two fields

  bool history_told = false;
  sigc::connection told = model.signal_history_changed().connect([&] { history_told = true; });
  model.typed(&first);  // a key that changed nothing (a blank the filter drops)
  EXPECT_TRUE(model.can_undo()) << "an open run is offered for undo";
  EXPECT_TRUE(history_told);
  history_told = false;
  model.end_typing(&first);
  EXPECT_FALSE(model.can_undo()) << "the run changed nothing";
  EXPECT_TRUE(history_told) << "the menus hear that undo is gone again";
  told.disconnect();

  // As the handlers do: the change is announced, then made.
  model.typed(&first);
  preset.name[0] = 'X';
  model.typed(&first);
  preset.name[1] = 'Y';
  model.typed(&second);
  preset.channel[0].name[0] = 'Z';
  model.begin();
  preset.channel[0].gain = -10;
  model.changed();
  model.commit();
  ASSERT_EQ(model.undo_depth(), 3u);

  ASSERT_TRUE(model.undo());
  EXPECT_EQ(preset.channel[0].gain, preset_def.channel[0].gain);
  EXPECT_EQ(preset.channel[0].name[0], 'Z');
  ASSERT_TRUE(model.undo());
  EXPECT_EQ(preset.channel[0].name[0], preset_def.channel[0].name[0]);
  EXPECT_EQ(std::string(preset.name, 2), "XY");
  ASSERT_TRUE(model.undo());
  EXPECT_EQ(preset, preset_def);
  EXPECT_FALSE(model.can_undo());
}

}  // namespace
}  // namespace norvia
