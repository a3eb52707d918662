// The Channel Setup page, driven through its real widgets: level-group
// linking, mute groups, the channel name filter, the gain units per model,
// what each handler writes (and nothing else), the Save rule, the name
// signal, locks and the factory state, and a save / reopen round trip.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "routing_fixture.h"
#include "ui/edits.h"
#include "pages/channel_setup_page.h"
#include "ui/channel_names.h"

namespace norvia {
namespace {

using test::dialog_script;
using test::EditorTest;

// Sets the page's real GTK widgets, then compares the document's record, the widgets themselves
// and the editor's display state with expected values. The rules with many variants are tables: a
// row gives the model, the starting values, the edit and the result, and one parameterized test
// body runs it. The shared fixture prepares a record first and opens the editor on it afterwards,
// so the page is built from the prepared values. Tests about files save and open through the main
// window's commands, with dialogs answered by a script, and then look at the written file or the
// reopened page.
constexpr int kIndep = 0x00;
// A channel's groups byte holds two choices: the low four bits are the level group, the high four
// the mute group. 0x31, for example, is weak member of mute group 1 together with level group 1.
constexpr int kGr1 = 0x01;
constexpr int kGr2 = 0x02;
// The mute-group values follow the rows of the page's mute combo: row 0 is independent, row 1 is
// 0x20, row 2 is 0x30, row 3 is 0x40 and row 4 is 0x50.
constexpr int kStrong1 = 0x20;
constexpr int kWeak1 = 0x30;
constexpr int kStrong2 = 0x40;
constexpr int kWeak2 = 0x50;

// Built with an explicit length, so blanks and NULs inside the field stay in the string and a
// comparison covers the whole stored field, not just the text before the first NUL.
std::string name_field(int n) { return std::string(document().record().channel[n].name, kChannelNameSize); }

// The nine characters of a stored name and its NUL.
std::string padded(const std::string& text) {
  // With the nine-character limit, "Fill" becomes "Fill", five blanks and the NUL. The resize
  // would also cut a longer text, so pass the text as it is expected after filtering.
  std::string field = text;
  field.resize(kChannelNameSize - 1, ' ');
  return field + '\0';
}

// Fixture for all the tests here. A test that closes or reopens the editor should fetch the page
// again through page() instead of keeping the reference it got from open().
class ChannelSetup : public EditorTest {
 protected:
  // Opens the editor on the model's default record after `prepare` changed
  // it; `from_file` says whether the preset counts as having a file.
  ChannelSetupPage& open(int type, const std::function<void(preset_record&)>& prepare = {},
                         bool from_file = true) {
    // The order matters: the new document supplies the default record, `prepare` changes it
    // directly without going through a widget handler, and only then does rk_start_preset open the
    // editor on it. Changes made to the record after that would not have been there when the page
    // was built.
    new_document(type);
    if (prepare) prepare(document().record());
    document().is_new = !from_file;
    rk_start_preset(type, 0);
    test::pump();
    return editor_window()->page<ChannelSetupPage>();
  }

  ChannelSetupPage& page() { return editor_window()->page<ChannelSetupPage>(); }
};

// ---- construction --------------------------------------------------------------------------

struct model_case {
  const char* name;
  // Also used as the model's channel count: loops run to n < type, and masks are built as (1 <<
  // type) - 1.
  int type;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const model_case& c, std::ostream* os) { *os << c.name; }

const model_case kModels[] = {{"RK856", kRK856}, {"RK614", kRK614}, {"QSB61", kQSB61}};

class ChannelSetupPerModel : public ChannelSetup, public ::testing::WithParamInterface<model_case> {};

// Gives channel 1 values that differ from its neighbours', so a column that reads the wrong
// channel shows up, and checks that channels the model lacks have no widgets.
TEST_P(ChannelSetupPerModel, ColumnsShowTheRecord) {
  const int type = GetParam().type;
  const bool qsb = type == kQSB61;
  ChannelSetupPage& p = open(type, [&](preset_record& r) {
    // Ten bytes: six characters, three blanks of padding and the literal's own NUL, which fills
    // the name field exactly.
    std::memcpy(r.channel[1].name, "Bass L   ", 10);
    // The bass model stores whole decibels, the amplifiers tenths, so -35 is shown as -3.5 dB and
    // -7 as -7 dB.
    r.channel[1].gain = qsb ? -7 : -35;
    r.channel[1].phase = 1;
    r.channel[1].groups = kWeak1 | kGr1;
    // One bit per channel, with channel 0 lowest: 0x02 mutes channel 1 only.
    r.mute = 0x02;
    // Bits 0 and 2 are set, which the bass model's combos show as yes, no, yes. The amplifiers
    // have no such combos.
    r.potmode = 0x05;
  });
  for (int n = 0; n < kChannels; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n));
    // The page's widget arrays have room for more channels than some models have; the slots past
    // the model's last channel must stay null.
    if (n >= type) {
      EXPECT_EQ(p.ch_name[n], nullptr);
      EXPECT_EQ(p.spinner_gain[n], nullptr);
      continue;
    }
    ASSERT_NE(p.ch_name[n], nullptr);
    EXPECT_EQ(p.ch_name[n]->get_max_length(), 9);
    EXPECT_EQ(p.combobox[n]->get_active_text(), n == 1 ? "180\xc2\xb0" : "0\xc2\xb0");
    EXPECT_EQ(p.spinner_gain[n]->get_digits(), qsb ? 0u : 1u);
    double low = 0, high = 0;
    p.spinner_gain[n]->get_range(low, high);
    EXPECT_EQ(low, -99.0);
    EXPECT_EQ(high, 6.0);
    EXPECT_EQ(p.ch_name[n]->get_sensitive(), !(qsb && n == 0)) << "the Sub's name is fixed";
    // Mute buttons, mute groups and level groups exist on the amplifiers only; on the bass model
    // the pointers are null, so code that touches them must ask for the model first.
    EXPECT_EQ(p.button_mute[n] == nullptr, qsb);
    EXPECT_EQ(p.combo_mute[n] == nullptr, qsb);
    EXPECT_EQ(p.combo_lvl[n] == nullptr, qsb);
  }
  EXPECT_EQ(p.ch_name[1]->get_text(), "Bass L") << "shown without the padding";
  EXPECT_EQ(p.spinner_gain[1]->get_value(), qsb ? -7.0 : -3.5);
  EXPECT_EQ(p.vscale[1]->get_value(), qsb ? -7.0 : -3.5);
  EXPECT_EQ(p.vscale[1]->get_fill_level(), qsb ? -7.0 : -3.5);
  if (qsb) {
    const char* shown[] = {"yes", "no", "yes"};
    for (int n = 0; n < 3; ++n) {
      ASSERT_NE(p.combo_poti[n], nullptr);
      EXPECT_EQ(p.combo_poti[n]->get_active_text(), shown[n]);
      EXPECT_EQ(p.label_potimode[n]->get_text(), "Poti Active:");
    }
    EXPECT_EQ(editor_window()->state().display.last_gain[1], -7);
  } else {
    EXPECT_EQ(p.combo_poti[0], nullptr);
    EXPECT_EQ(p.combo_mute[1]->get_active_text(), "Gr 1 weak");
    EXPECT_EQ(p.combo_lvl[1]->get_active_text(), "Gr 1");
    EXPECT_EQ(p.combo_mute[0]->get_active_text(), "independ.");
    EXPECT_TRUE(p.button_mute[1]->get_active());
    EXPECT_FALSE(p.button_mute[0]->get_active());
    // Five rows are independent plus strong and weak for two groups; three rows are the same for a
    // single group. The level combo has no strong and weak, hence 3 and 2.
    EXPECT_EQ(p.combo_mute[0]->get_model()->children().size(), type == kRK856 ? 5u : 3u);
    EXPECT_EQ(p.combo_lvl[0]->get_model()->children().size(), type == kRK856 ? 3u : 2u);
    EXPECT_DOUBLE_EQ(editor_window()->state().display.last_gain[1], -3.5);
  }
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "building the page changes nothing";
}

// Language 1 gives the German captions, 0 the English ones. The language is set before the editor
// opens, because the captions are checked on a freshly built page.
TEST_P(ChannelSetupPerModel, CaptionsPerLanguage) {
  const int type = GetParam().type;
  set_language(1);
  // Bit 0 is clear in 0x06, so the first channel's combo must say no, here in German.
  ChannelSetupPage& p = open(type, [](preset_record& r) { r.potmode = 0x06; });
  const std::string text = test::all_label_text(p.content);
  if (type == kQSB61) {
    for (const char* caption : {"Subwoofer ", "Ausgang A ", "Ausgang B "})
      EXPECT_NE(test::find_label(p.content, caption), nullptr) << text;
    EXPECT_EQ(p.label_potimode[0]->get_text(), "Poti Aktiv:");
    EXPECT_EQ(p.combo_poti[0]->get_active_text(), "nein");
  } else {
    EXPECT_NE(test::find_label(p.content, "Ausgang B "), nullptr) << text;
    EXPECT_EQ(test::find_label(p.content, "Ausgang C ") != nullptr, type == kRK856) << text;
  }
  // The editor is closed and opened again to get a page built in the other language. From here on
  // `p` belongs to the closed editor, so the last check asks page() for the new one.
  close_editor();
  set_language(0);
  open(type);
  EXPECT_NE(test::find_label(page().content, type == kQSB61 ? "Output Sub " : "Output A "), nullptr);
}

// Every editing widget is on the lock list with the lock that greys it out;
// a factory preset greys out all of them on the amplifiers only.
TEST_P(ChannelSetupPerModel, LocksAndFactoryState) {
  const int type = GetParam().type;
  ChannelSetupPage& p = open(type, [](preset_record& r) { r.lock = kLockFactory; });
  // Returns -1 for a widget that is not on the list, which keeps it apart from a widget that is
  // listed with lock 0.
  auto lock_of = [&](Gtk::Widget* widget) {
    for (const locked_widget& entry : editor_window()->locks().widgets())
      if (entry.widget == widget) return static_cast<int>(entry.lock);
    return -1;
  };
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n));
    // Lock 0 means the widget is on the list without a lock of its own. The gain and the slider
    // are such widgets, yet the factory lock still greys them out on the amplifiers.
    std::vector<std::pair<Gtk::Widget*, int>> widgets = {
        {p.ch_name[n], kLockNames}, {p.combobox[n], kLockRouting}, {p.spinner_gain[n], 0}, {p.vscale[n], 0}};
    if (type != kQSB61) {
      widgets.push_back({p.button_mute[n], 0});
      widgets.push_back({p.combo_mute[n], kLockLink});
      widgets.push_back({p.combo_lvl[n], kLockLink});
    }
    for (const auto& [widget, lock] : widgets) {
      EXPECT_EQ(lock_of(widget), lock);
      // With the factory lock set, the bass model stays editable except for the Sub's name, which
      // is fixed whatever the locks say.
      const bool editable = type == kQSB61 && widget != p.ch_name[0];
      EXPECT_EQ(widget->get_sensitive(), editable);
      EXPECT_NE(widget->get_name(), "tfact");
    }
  }
}

// The generator puts the case name into the test's name. GoogleTest needs these names to be unique
// within the suite and made of letters, digits and underscores, so keep to that when adding rows
// to this or another table here.
INSTANTIATE_TEST_SUITE_P(Models, ChannelSetupPerModel, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- level groups ----------------------------------------------------------------------------

struct level_case {
  const char* name;
  int type;
  // Rows for the two-channel model fill only the first two entries; the rest become zero and are
  // not read, since the loops stop at the model's channel count.
  int groups[4];    // level group per channel
  // Converted to tenths by a cast that cuts toward zero. The rows use whole and half decibels,
  // whose tenfold is exact; a value such as 0.3 could end up one tenth off.
  double start[4];  // dB
  int channel;      // the one the user changes
  double value;     // to this
  double expected[4];
  bool by_slider;
};

void PrintTo(const level_case& c, std::ostream* os) { *os << c.name; }

// The step the user asks for is cut to what the tightest group member can still take. In the first
// row A goes from 0.0 to 3.0, a step of +3.0, but B at 5.0 has only 1.0 left below the 6.0 limit,
// so both move by 1.0. Downwards it works the same against -99.0: B at -95.0 allows 4.0 of the
// 10.0 asked for.
const level_case kLevelCases[] = {
    // A member that runs into the top first limits the step for all.
    {"raise_limited_by_member", kRK856, {kGr1, kGr1, kIndep, kIndep}, {0.0, 5.0, -2.0, 0.0}, 0, 3.0,
     {1.0, 6.0, -2.0, 0.0}, false},
    {"lower_limited_by_member", kRK856, {kGr1, kGr1, kGr1, kIndep}, {0.0, -95.0, -20.0, 0.0}, 0, -10.0,
     {-4.0, -99.0, -24.0, 0.0}, false},
    // The tightest member decides, wherever it is in the channel order.
    {"tightest_member_decides", kRK856, {kGr1, kGr1, kGr1, kGr1}, {0.0, 4.0, 5.5, 1.0}, 0, 3.0,
     {0.5, 4.5, 6.0, 1.5}, false},
    {"member_at_the_limit_holds_all", kRK614, {kGr1, kGr1}, {6.0, 0.0}, 1, 2.0, {6.0, 0.0}, false},
    {"free_step", kRK614, {kGr1, kGr1}, {-3.0, -10.0}, 1, -12.5, {-5.5, -12.5}, false},
    {"independent_changes_alone", kRK856, {kIndep, kGr1, kGr1, kIndep}, {0.0, 0.0, 0.0, 0.0}, 0, -6.0,
     {-6.0, 0.0, 0.0, 0.0}, false},
    {"groups_stay_apart", kRK856, {kGr1, kGr1, kGr2, kGr2}, {0.0, 0.0, -1.0, -2.0}, 3, -5.0,
     {0.0, 0.0, -4.0, -5.0}, false},
    {"slider_moves_the_group", kRK856, {kGr2, kIndep, kGr2, kIndep}, {-1.0, 0.0, 4.0, 0.0}, 0, 2.0,
     {1.0, 0.0, 6.0, 0.0}, true},
};

class ChannelSetupLevelGroups : public ChannelSetup, public ::testing::WithParamInterface<level_case> {};

TEST_P(ChannelSetupLevelGroups, MoveByTheLargestCommonStep) {
  const level_case& c = GetParam();
  ChannelSetupPage& p = open(c.type, [&](preset_record& r) {
    for (int i = 0; i < c.type; ++i) {
      // All channels share one mute group while their level groups differ. If a level change
      // followed the mute group by mistake, independent channels would move as well and the case
      // would fail.
      r.channel[i].groups = static_cast<std::uint8_t>(kStrong1 | c.groups[i]);
      r.channel[i].gain = static_cast<std::int16_t>(c.start[i] * 10);
    }
  });
  // The widget is set to the value asked for, not the one expected: when a member limits the step,
  // the page has to put the changed widget back to the reachable level too.
  if (c.by_slider)
    p.vscale[c.channel]->set_value(c.value);
  else
    p.spinner_gain[c.channel]->set_value(c.value);
  test::pump();
  // A level is kept in several places: the record, the spin button, the slider with its fill
  // level, the remembered last gain and the display text. They must agree for linked channels too,
  // not just for the one the user changed.
  for (int i = 0; i < c.type; ++i) {
    SCOPED_TRACE("channel " + std::to_string(i));
    EXPECT_EQ(document().record().channel[i].gain, static_cast<std::int16_t>(c.expected[i] * 10));
    EXPECT_NEAR(p.spinner_gain[i]->get_value(), c.expected[i], 1e-9);
    EXPECT_NEAR(p.vscale[i]->get_value(), c.expected[i], 1e-9);
    EXPECT_NEAR(p.vscale[i]->get_fill_level(), c.expected[i], 1e-9);
    EXPECT_NEAR(editor_window()->state().display.last_gain[i], c.expected[i], 1e-9);
    char text[16];
    // The number is padded to five places, so -2.0 gives " -2.0 dB" and -99.0 fills the width.
    std::snprintf(text, sizeof text, "%5.1lf dB", c.expected[i]);
    EXPECT_STREQ(editor_window()->state().display.level_values[i], text);
    EXPECT_EQ(document().record().channel[i].groups, kStrong1 | c.groups[i]) << "groups untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupLevelGroups, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Step after step, the group keeps its spacing until a member meets a limit.
TEST_F(ChannelSetup, RepeatedStepsKeepTheSpacing) {
  // A starts at 0.0 dB and B at -3.0 dB, a spacing of 3.0 that has to survive the steps below.
  ChannelSetupPage& p = open(kRK614, [](preset_record& r) {
    r.channel[0].groups = kGr1;
    r.channel[1].groups = kGr1;
    r.channel[1].gain = -30;
  });
  // Twelve steps of 0.5 dB bring A exactly to the 6.0 limit and B along to 3.0.
  for (int k = 0; k < 12; ++k) p.spinner_gain[0]->spin(Gtk::SPIN_STEP_FORWARD, 0.5);
  test::pump();
  EXPECT_EQ(document().record().channel[0].gain, 60);
  EXPECT_EQ(document().record().channel[1].gain, 30);
  for (int k = 0; k < 3; ++k) p.spinner_gain[1]->spin(Gtk::SPIN_STEP_FORWARD, 1.0);
  EXPECT_EQ(document().record().channel[0].gain, 60) << "A at the top holds B";
  EXPECT_EQ(document().record().channel[1].gain, 30);
  // B goes from 3.0 to -1.7, a step of -4.7, which takes A from 6.0 to 1.3. Such values have no
  // exact binary form, so cutting instead of rounding to tenths could store 12 rather than 13.
  p.spinner_gain[1]->set_value(-1.7);
  EXPECT_EQ(document().record().channel[0].gain, 13);
  EXPECT_EQ(document().record().channel[1].gain, -17);
}

// ---- gain units and ranges ------------------------------------------------------------------------

struct gain_case {
  const char* name;
  int type;
  bool by_slider;
  // What the widget is given, in decibels, and deliberately outside the range in some rows.
  double set;
  // The stored result in the model's own unit: tenths on the amplifiers, whole decibels on the
  // bass model.
  std::int16_t gain;
  const char* level;
};

void PrintTo(const gain_case& c, std::ostream* os) { *os << c.name; }

// Values outside the range end at its limits, -99 and 6 dB, by spin button and by slider alike.
// The display text is five places wide with one decimal on the amplifiers and three places wide
// without decimals on the bass model.
const gain_case kGainCases[] = {
    {"amp_tenths", kRK856, false, -3.5, -35, " -3.5 dB"},
    {"amp_tenths_slider", kRK614, true, -12.3, -123, "-12.3 dB"},
    {"amp_above_range", kRK856, false, 20.0, 60, "  6.0 dB"},
    {"amp_slider_top", kRK856, true, 6.1, 60, "  6.0 dB"},
    {"amp_below_range", kRK614, false, -150.0, -990, "-99.0 dB"},
    {"bass_whole_db", kQSB61, false, -7.0, -7, " -7 dB"},
    {"bass_slider", kQSB61, true, -42.0, -42, "-42 dB"},
    {"bass_slider_top", kQSB61, true, 7.0, 6, "  6 dB"},
    {"bass_below_range", kQSB61, false, -500.0, -99, "-99 dB"},
};

class ChannelSetupGainUnits : public ChannelSetup, public ::testing::WithParamInterface<gain_case> {};

TEST_P(ChannelSetupGainUnits, StoreTheModelsUnitWithinRange) {
  const gain_case& c = GetParam();
  ChannelSetupPage& p = open(c.type);
  if (c.by_slider)
    p.vscale[1]->set_value(c.set);
  else
    p.spinner_gain[1]->set_value(c.set);
  test::pump();
  EXPECT_EQ(document().record().channel[1].gain, c.gain);
  EXPECT_STREQ(editor_window()->state().display.level_values[1], c.level);
  // Brings the stored number back to decibels, the unit both widgets show, so that a value cut at
  // the limit is compared with the limit and not with what was set.
  const double db = c.type == kQSB61 ? c.gain : c.gain / 10.0;
  EXPECT_NEAR(p.spinner_gain[1]->get_value(), db, 1e-9);
  EXPECT_NEAR(p.vscale[1]->get_value(), db, 1e-9) << "the slider follows the stored level";
  EXPECT_EQ(document().record().channel[0].gain, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupGainUnits, ::testing::ValuesIn(kGainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mute groups ------------------------------------------------------------------------------------

struct mute_case {
  const char* name;
  int type;
  // Mute-group values only; the test adds a level group itself.
  int groups[4];       // mute group per channel
  std::uint8_t start;  // MUTE before
  int press;           // the button the user toggles
  std::uint8_t after;  // MUTE after
};

void PrintTo(const mute_case& c, std::ostream* os) { *os << c.name; }

// A strong member takes its whole group along, a weak one only the weak members, and an
// independent channel nobody. In "group_2_strong" B is pressed: A and D are weak in the same group
// and follow, C belongs to group 1 and does not, which gives bits 0, 1 and 3, or 0xB. In
// "weak_leaves_strong_muted" C takes B along and A stays muted, so 0x7 becomes 0x1.
const mute_case kMuteCases[] = {
    {"strong_takes_the_group", kRK856, {kStrong1, kWeak1, kWeak1, kStrong2}, 0x0, 0, 0x7},
    {"weak_takes_only_weak", kRK856, {kStrong1, kWeak1, kWeak1, kStrong2}, 0x0, 1, 0x6},
    {"other_group_alone", kRK856, {kStrong1, kWeak1, kWeak1, kStrong2}, 0x0, 3, 0x8},
    {"strong_unmutes_the_group", kRK856, {kStrong1, kWeak1, kWeak1, kIndep}, 0xF, 0, 0x8},
    {"weak_leaves_strong_muted", kRK856, {kStrong1, kWeak1, kWeak1, kIndep}, 0x7, 2, 0x1},
    {"group_2_strong", kRK856, {kWeak2, kStrong2, kWeak1, kWeak2}, 0x0, 1, 0xB},
    {"group_2_weak", kRK856, {kWeak2, kStrong2, kWeak1, kWeak2}, 0x0, 3, 0x9},
    {"independent_alone", kRK614, {kIndep, kStrong1}, 0x0, 0, 0x1},
    {"two_channel_strong", kRK614, {kWeak1, kStrong1}, 0x0, 1, 0x3},
};

class ChannelSetupMuteGroups : public ChannelSetup, public ::testing::WithParamInterface<mute_case> {};

TEST_P(ChannelSetupMuteGroups, FollowTheStrongAndWeakRules) {
  const mute_case& c = GetParam();
  ChannelSetupPage& p = open(c.type, [&](preset_record& r) {
    // Level group 1 is added to every channel, so a mute that went by the level group would reach
    // channels outside the mute group.
    for (int i = 0; i < c.type; ++i) r.channel[i].groups = static_cast<std::uint8_t>(c.groups[i] | kGr1);
    r.mute = static_cast<std::uint8_t>(c.start | 0xF0);  // bits beyond the channels stay
  });
  // Toggles from the state shown, so one body serves muting and unmuting; setting a toggle button
  // to the state it already has would send no signal.
  p.button_mute[c.press]->set_active(!p.button_mute[c.press]->get_active());
  test::pump();
  const std::uint8_t model_bits = static_cast<std::uint8_t>((1u << c.type) - 1);
  // Bits outside the model's channels must come through unchanged. With two channels the mask is
  // 0x03, so a start of 0xF0 and a result of 0x3 give 0xF3.
  const std::uint8_t expected = static_cast<std::uint8_t>((c.start | 0xF0) & ~model_bits) | c.after;
  EXPECT_EQ(document().record().mute, expected);
  for (int i = 0; i < c.type; ++i)
    EXPECT_EQ(p.button_mute[i]->get_active(), ((c.after >> i) & 1) != 0) << "channel " << i;
  // The activity display holds the complement of the whole byte, not just of the model's bits:
  // 0xF7 in the record means 0x08 here.
  EXPECT_EQ(editor_window()->state().display.activity.unmuted, static_cast<std::uint8_t>(~expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupMuteGroups, ::testing::ValuesIn(kMuteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- names ---------------------------------------------------------------------------------------------

struct name_case {
  const char* name;
  const char* typed;  // UTF-8
  const char* shown;
  // The same text as `shown` in these rows; the test adds the padding, which the entry itself
  // never shows.
  const char* stored;  // before the padding
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

// Letters are written out before the name is cut to nine characters. "written_out_then_cut" turns
// into "Strasse AeOe" and keeps "Strasse A", so a cut can fall inside a written-out letter. Some
// literals are split in two because a hex escape takes in any hex digits that follow: an "e" right
// after \x9f would become part of the escape.
const name_case kNameCases[] = {
    {"plain", "Bass Left", "Bass Left", "Bass Left"},
    {"leading_blanks", "  Bass Left", "Bass Left", "Bass Left"},
    {"umlauts_written_out", "B\xc3\xa4sse \xc3\x9c", "Baesse Ue", "Baesse Ue"},
    {"control_characters", "Sub\tL\x01" "R", "SubLR", "SubLR"},
    {"umlaut_before_blank", "\xc3\xa4 Top", "ae Top", "ae Top"},
    {"capitals_and_sharp_s", "\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f", "AeOeUess", "AeOeUess"},
    {"written_out_then_cut", "Stra\xc3\x9f" "e \xc3\x84\xc3\x96", "Strasse A", "Strasse A"},
    {"other_letters_go", "Caf\xc3\xa9 \xc3\xb8", "Caf ", "Caf "},
    {"too_long", "Subwoofer-Left", "Subwoofer", "Subwoofer"},
    {"arrow_character", "\xe2\x86\x90Mid", "Mid", "Mid"},
    {"trailing_blank_kept_for_typing", "Top ", "Top ", "Top "},
};

class ChannelSetupNames : public ChannelSetup, public ::testing::WithParamInterface<name_case> {};

TEST_P(ChannelSetupNames, StoresPlainAsciiAndShowsIt) {
  const name_case& c = GetParam();
  ChannelSetupPage& p = open(kRK856);
  // Taken after opening, to show that writing one name leaves the neighbouring field alone.
  const std::string other = name_field(2);
  p.ch_name[1]->set_text(c.typed);
  test::pump();
  EXPECT_EQ(name_field(1), padded(c.stored));
  EXPECT_EQ(p.ch_name[1]->get_text(), c.shown);
  EXPECT_EQ(name_field(2), other);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupNames, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed key by key (pasted into the middle, too), the name builds up as it
// would on a keyboard.
TEST_F(ChannelSetup, NameTypedKeyByKey) {
  ChannelSetupPage& p = open(kQSB61);
  Gtk::Entry& entry = *p.ch_name[2];
  entry.set_text("");
  int position = 0;
  for (const char* key : {" ", "B", "a", "s", "s", " ", "\xc3\xa4", "L"}) {
    // The length is read again for each key, because the filter changes how far the text grows:
    // the leading blank adds nothing and the umlaut adds two characters.
    position = entry.get_text_length();
    entry.insert_text(key, -1, position);
  }
  EXPECT_EQ(entry.get_text(), "Bass aeL") << "the German letter is written out as it is typed";
  position = 4;
  // A tab put in after "Bass" is dropped without disturbing the text on either side of it.
  entry.insert_text("\t", -1, position);
  EXPECT_EQ(entry.get_text(), "Bass aeL");
  EXPECT_EQ(name_field(2), padded("Bass aeL"));
  entry.set_text("");
  // An emptied entry stores NULs throughout, not a padded blank name, so the two can be told apart
  // in the record.
  EXPECT_EQ(name_field(2), std::string(kChannelNameSize, '\0')) << "no text: Save fills it in";
}

// Typed key by key as in the report ("Hällo Wörld"), saved with File > Save:
// the file holds the written-out name the entry shows.
TEST_F(ChannelSetup, GermanLettersTypedAreWrittenOutInTheSavedFile) {
  ChannelSetupPage& p = open(kRK856);
  // Gives the document a file name, so that Save has somewhere to write.
  document().file_name = path("Names.nvp");
  Gtk::Entry& entry = *p.ch_name[0];
  entry.set_text("");
  // "Haello W" already takes eight places when the second umlaut arrives, so only the "o" of its
  // "oe" fits. The last three keys then find the name full.
  for (const char* key : {"H", "\xc3\xa4", "l", "l", "o", " ", "W", "\xc3\xb6", "r", "l", "d"}) {
    int position = entry.get_text_length();
    entry.insert_text(key, -1, position);
  }
  EXPECT_EQ(entry.get_text(), "Haello Wo") << "nine characters at most";
  main_window().item(main_command::save).activate();
  test::pump();
  const nlohmann::json shown = test::nvp_show(path("Names.nvp"));
  ASSERT_FALSE(shown.is_discarded());
  EXPECT_EQ(shown["channels"][0]["name"], "Haello Wo");
}

TEST_F(ChannelSetup, NewNameReachesTheListeners) {
  ChannelSetupPage& p = open(kRK856);
  std::vector<std::pair<int, std::string>> heard;
  // The listener reads the record while the signal is being sent, which is how the test sees
  // whether the name was stored first. How often the signal comes is left open: each time, it must
  // carry channel 3 and the finished name.
  sigc::connection listener =
      channel_name_changed().connect([&](int n) { heard.emplace_back(n, name_field(n)); });
  p.ch_name[3]->set_text("  Fill");
  // The lambda holds a reference to the local `heard`, so it must be disconnected before the test
  // returns.
  listener.disconnect();
  ASSERT_FALSE(heard.empty());
  for (const auto& [n, name] : heard) {
    EXPECT_EQ(n, 3);
    EXPECT_EQ(name, padded("Fill")) << "the name is stored before the signal";
  }
  EXPECT_EQ(heard.back().second, padded("Fill"));
}

// ---- each handler writes its own field -------------------------------------------------------------------

struct edit_case {
  const char* name;
  int type;
  // Must touch a widget the row's model has.
  std::function<void(ChannelSetupPage&)> edit;
  std::function<void(preset_record&)> expect;  // applied to the record before the edit
};

void PrintTo(const edit_case& c, std::ostream* os) { *os << c.name; }

// The rows count on the starting record set up in the test. Channel 1 starts with groups 0x32:
// mute row 3 must give 0x42 and level row 1 must give 0x31, each keeping the other half of the
// byte. "mute_bit" presses channel 2, a weak member whose only group mate is strong, so just one
// bit changes.
const edit_case kEditCases[] = {
    {"phase", kRK856, [](ChannelSetupPage& p) { p.combobox[2]->set_active(1); },
     [](preset_record& r) { r.channel[2].phase = 1; }},
    {"phase_back", kQSB61, [](ChannelSetupPage& p) { p.combobox[1]->set_active(0); },
     [](preset_record& r) { r.channel[1].phase = 0; }},
    {"mute_bit", kRK856, [](ChannelSetupPage& p) { p.button_mute[2]->set_active(true); },
     [](preset_record& r) { r.mute |= 0x04; }},
    {"unmute_bit", kRK614, [](ChannelSetupPage& p) { p.button_mute[1]->set_active(false); },
     [](preset_record& r) { r.mute &= static_cast<std::uint8_t>(~0x02); }},
    {"mute_group_keeps_level_group", kRK856, [](ChannelSetupPage& p) { p.combo_mute[1]->set_active(3); },
     [](preset_record& r) { r.channel[1].groups = 0x42; }},
    {"mute_group_off", kRK614, [](ChannelSetupPage& p) { p.combo_mute[1]->set_active(0); },
     [](preset_record& r) { r.channel[1].groups = 0x02; }},
    {"level_group_keeps_mute_group", kRK856, [](ChannelSetupPage& p) { p.combo_lvl[1]->set_active(1); },
     [](preset_record& r) { r.channel[1].groups = 0x31; }},
    {"level_group_off", kRK856, [](ChannelSetupPage& p) { p.combo_lvl[1]->set_active(0); },
     [](preset_record& r) { r.channel[1].groups = 0x30; }},
    {"name", kQSB61, [](ChannelSetupPage& p) { p.ch_name[1]->set_text("Left"); },
     [](preset_record& r) { std::memcpy(r.channel[1].name, "Left     ", 10); }},
    {"gain_independent", kRK856, [](ChannelSetupPage& p) { p.spinner_gain[3]->set_value(-0.5); },
     [](preset_record& r) { r.channel[3].gain = -5; }},
};

class ChannelSetupEdits : public ChannelSetup, public ::testing::WithParamInterface<edit_case> {};

TEST_P(ChannelSetupEdits, RestOfTheRecordUnchanged) {
  const edit_case& c = GetParam();
  ChannelSetupPage& p = open(c.type, [&](preset_record& r) {
    // Every channel differs, so a write to the wrong one shows.
    // The groups put no two channels together: strong 1; weak 1 with level
    // group 2; weak 2; strong 2 with level group 1.
    const std::uint8_t groups[kChannels] = {0x20, 0x32, 0x50, 0x41};
    // Runs over all the record's channels, including those the model does not use, so a write past
    // the model's last channel shows too.
    for (int i = 0; i < kChannels; ++i) {
      r.channel[i].phase = static_cast<std::uint8_t>(i & 1);
      r.channel[i].groups = c.type == kQSB61 ? 0 : groups[i];
      r.channel[i].gain = static_cast<std::int16_t>(-10 * i);
    }
    // Channel 1 starts muted, and bits 5 and 7 lie beyond any channel and must survive a mute
    // change.
    r.mute = 0xA2;
  });
  // Copied after the editor has opened and before the edit, so the comparison shows only what the
  // edit did. `expect` makes the one intended change to the copy, and the whole record is then
  // compared.
  preset_record expected = document().record();
  c.expect(expected);
  c.edit(p);
  test::pump();
  EXPECT_EQ(document().record(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupEdits, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Save rule ---------------------------------------------------------------------------------------

struct save_rule_case {
  const char* name;
  int type;
  std::function<void(ChannelSetupPage&)> edit;
};

void PrintTo(const save_rule_case& c, std::ostream* os) { *os << c.name; }

// Each edit has to move its widget away from the default value. Setting a GTK widget to what it
// already holds sends no change signal, and the check on a new preset would then pass without
// testing anything.
const save_rule_case kSaveRuleCases[] = {
    {"name", kRK856, [](ChannelSetupPage& p) { p.ch_name[0]->set_text("Main"); }},
    {"gain", kRK614, [](ChannelSetupPage& p) { p.spinner_gain[1]->set_value(-1.0); }},
    {"slider", kQSB61, [](ChannelSetupPage& p) { p.vscale[2]->set_value(-3.0); }},
    {"phase", kQSB61, [](ChannelSetupPage& p) { p.combobox[0]->set_active(1); }},
    {"mute", kRK856, [](ChannelSetupPage& p) { p.button_mute[3]->set_active(true); }},
    {"mute_group", kRK856, [](ChannelSetupPage& p) { p.combo_mute[3]->set_active(4); }},
    {"level_group", kRK614, [](ChannelSetupPage& p) { p.combo_lvl[0]->set_active(1); }},
};

class ChannelSetupSaveRule : public ChannelSetup, public ::testing::WithParamInterface<save_rule_case> {};

TEST_P(ChannelSetupSaveRule, FilePresetBecomesSaveableNewOneDoesNot) {
  const save_rule_case& c = GetParam();
  c.edit(open(c.type, {}, true));
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "opened from a file";
  // The first editor is closed before the same edit is made on a new document, so both halves
  // start from the default record.
  close_editor();
  c.edit(open(c.type, {}, false));
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "a new preset only has Save As";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupSaveRule, ::testing::ValuesIn(kSaveRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- level groups the list lacks -----------------------------------------------------------------------

// A file may hold any level group 0..15; the model lists fewer. The channel
// shows its group as "Gr N" and keeps it on save; the group is one choice
// among the others.
struct unlisted_group_case {
  const char* name;
  int type;
  // The group number as stored in the low four bits, which need not be the combo's row number.
  int group;
  std::vector<std::string> listed;  // what the combo then lists
};

void PrintTo(const unlisted_group_case& c, std::ostream* os) { *os << c.name; }

// What is missing depends on the model: group 2 is an extra entry on the RK614 but a regular one
// on the RK856. The extra entry comes last in the list.
const unlisted_group_case kUnlistedGroups[] = {
    {"rk856_group_3", kRK856, 3, {"independ.", "Gr 1", "Gr 2", "Gr 3"}},
    {"rk856_group_15", kRK856, 15, {"independ.", "Gr 1", "Gr 2", "Gr 15"}},
    {"rk614_group_2", kRK614, 2, {"independ.", "Gr 1", "Gr 2"}},
};

class ChannelSetupUnlistedGroup : public ChannelSetup, public ::testing::WithParamInterface<unlisted_group_case> {};

TEST_P(ChannelSetupUnlistedGroup, ShowsGrNAndKeepsItOnSave) {
  const unlisted_group_case& c = GetParam();
  preset_record r = c.type == kRK856 ? preset_def : preset_def2;
  // Combined with mute group 1 strong, so group 15 is stored as 0x2F and the mute half can be
  // checked beside it.
  r.channel[1].groups = static_cast<std::uint8_t>(0x20 | c.group);
  const std::string file = path("Groups.nvp");
  ASSERT_EQ(xml_write(file, r, c.type), kWriteOk);
  // Answers the file dialog with the path; finished() below confirms that the dialog really came
  // up and used the answer.
  dialog_script script({test::open_path(file)});
  main_window().item(main_command::open).activate();
  test::pump();
  ASSERT_TRUE(script.finished());
  ASSERT_NE(editor_window(), nullptr);
  ChannelSetupPage& p = page();
  ASSERT_EQ(document().record().channel[1].groups & 0x0F, c.group);

  EXPECT_EQ(p.combo_lvl[1]->get_active_text(), "Gr " + std::to_string(c.group));
  EXPECT_EQ(test::combo_texts(p.combo_lvl[1]), c.listed);
  EXPECT_EQ(p.combo_mute[1]->get_active_row_number(), 1) << "the mute group beside it";
  EXPECT_EQ(test::combo_texts(p.combo_lvl[0]).size(), c.type == kRK856 ? 3u : 2u) << "only where it is needed";

  // Away and back through the combo, as a user picks.
  p.combo_lvl[1]->set_active(1);
  EXPECT_EQ(document().record().channel[1].groups, 0x21);
  // The last row is the extra one. For group 15 that is row 3, so the handler has to store the
  // group the row stands for and not the row number: the byte must return to 0x2F, not 0x23.
  p.combo_lvl[1]->set_active(static_cast<int>(c.listed.size()) - 1);
  EXPECT_EQ(document().record().channel[1].groups, 0x20 | c.group);

  p.spinner_gain[0]->set_value(-4.0);  // another change, so there is something to save
  main_window().item(main_command::save).activate();
  test::pump();
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  // Read from the written file, not from the record in memory, so this shows that the unlisted
  // group was saved.
  const nlohmann::json shown = test::nvp_show(file);
  ASSERT_FALSE(shown.is_discarded());
  EXPECT_EQ(shown["channels"][1]["groups"], 0x20 | c.group);
  EXPECT_EQ(shown["channels"][0]["gain"], -40);

  // Undo shows the group again without adding a second entry for it.
  edits().undo();
  test::pump();
  EXPECT_EQ(page().combo_lvl[1]->get_active_text(), "Gr " + std::to_string(c.group));
  EXPECT_EQ(test::combo_texts(page().combo_lvl[1]), c.listed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetupUnlistedGroup, ::testing::ValuesIn(kUnlistedGroups),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- save and reopen ----------------------------------------------------------------------------------------

class ChannelSetupRoundTrip : public ChannelSetup, public ::testing::WithParamInterface<model_case> {
 protected:
  // Returns void because GoogleTest's ASSERT macros need it.
  void open_file(const std::string& file) {
    dialog_script script({test::open_path(file)});
    main_window().item(main_command::open).activate();
    test::pump();
    EXPECT_TRUE(script.finished());
    ASSERT_NE(editor_window(), nullptr) << "no editor for " << file;
  }
};

TEST_P(ChannelSetupRoundTrip, EveryFieldOfThePageSurvivesSaveAndOpen) {
  const int type = GetParam().type;
  const bool qsb = type == kQSB61;
  const std::string file = path("Round.nvp");
  ASSERT_EQ(xml_write(file, qsb ? preset_defqsb61 : preset_def, type), kWriteOk);
  open_file(file);
  ChannelSetupPage& p = page();

  const char* names[] = {"Sub", "  Left Top", "R\xc3\xa4ght", "Fill"};
  // The Sub's name cannot be edited, so the bass model starts at channel 1.
  for (int n = qsb ? 1 : 0; n < type; ++n) p.ch_name[n]->set_text(names[n]);
  for (int n = 0; n < type; ++n) {
    // Different for each channel: -0.3, -2.8, -5.3 and -7.8 dB on the amplifiers, and -1, -4 and
    // -7 dB on the bass model, which has no tenths.
    p.spinner_gain[n]->set_value(qsb ? -3.0 * n - 1 : -2.5 * n - 0.3);
    p.combobox[n]->set_active(n % 2 == 0 ? 1 : 0);
    if (!qsb) {
      p.combo_mute[n]->set_active(n % 3);
      p.combo_lvl[n]->set_active(0);  // independent, so each keeps its own level
      // Channel 1 is strong in group 1 and stays unmuted, while channel 2 is weak in it and gets
      // muted. That combination holds only because a weak member leaves the strong one alone.
      p.button_mute[n]->set_active(n != 1);
    }
  }
  // Done after the gains are set, and for one channel only: the file then holds a level group that
  // is not zero, with no second member whose gain could move.
  if (!qsb) p.combo_lvl[type - 1]->set_active(1);
  ASSERT_TRUE(main_window().is_enabled(main_command::save));
  const preset_record edited = document().record();

  // An empty script: Save on a preset with a file must not ask anything, so no dialog may have
  // been seen.
  dialog_script none({});
  main_window().item(main_command::save).activate();
  test::pump();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  close_editor();
  // Clears the record in memory, so what is compared below can only have come from the file. The
  // editor is closed first and does not see the emptied record.
  std::memset(&document().record(), 0, sizeof document().record());
  open_file(file);
  ChannelSetupPage& back = page();

  const char* shown[] = {"Sub", "Left Top", "Raeght", "Fill"};
  for (int n = 0; n < type; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n));
    const channel_block& was = edited.channel[n];
    const channel_block& now = document().record().channel[n];
    EXPECT_EQ(std::string(now.name, kChannelNameSize), std::string(was.name, kChannelNameSize));
    EXPECT_EQ(now.gain, was.gain);
    EXPECT_EQ(now.phase, was.phase);
    // The bass model's first entry was not edited above, so its text is not compared.
    if (n > 0 || !qsb) {
      EXPECT_EQ(back.ch_name[n]->get_text(), shown[n]);
    }
    EXPECT_NEAR(back.spinner_gain[n]->get_value(), qsb ? now.gain : now.gain / 10.0, 1e-9);
    EXPECT_EQ(back.combobox[n]->get_active_row_number(), n % 2 == 0 ? 1 : 0);
    if (!qsb) {
      EXPECT_EQ(back.combo_mute[n]->get_active_row_number(), n % 3);
      EXPECT_EQ(back.combo_lvl[n]->get_active_row_number(), n == type - 1 ? 1 : 0);
      EXPECT_EQ(back.button_mute[n]->get_active(), n != 1);
    }
  }
  // For the bass model only the fields checked in the loop are compared; the amplifiers must get
  // back the entire record.
  if (!qsb) {
    EXPECT_EQ(document().record(), edited) << "the amplifiers' files hold every field";
  }
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

INSTANTIATE_TEST_SUITE_P(Models, ChannelSetupRoundTrip, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
