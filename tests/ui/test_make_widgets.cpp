// The widget factory: the settings every factory widget gets and the
// entries each kind of combo box lists.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "link/routs.h"
#include "model/preset.h"
#include "shell/main_window.h"
#include "ui/make_widgets.h"
#include "ui_test_support.h"

namespace norvia {
namespace {

// Factory widgets are built into a holder window so that they have a parent
// that owns them, as in the program.
class Factory : public ::testing::Test {
 protected:
  // The language is one global for the whole process, and many of these tests switch it. Keeping
  // the old value here and putting it back in TearDown stops a German case from changing the texts
  // that later tests see.
  void SetUp() override {
    saved_language_ = txt_language;
  }
  void TearDown() override {
    set_language(saved_language_);
  }
  // Returns the pointer it was given with its own type kept, so a test can build, hand over and go
  // on checking in one line. Tests that do not use it for a widget delete that widget themselves.
  template <typename W>
  W* held(W* widget) {
    holder_.add(*widget);
    return widget;
  }
  Gtk::OffscreenWindow holder_;

 private:
  int saved_language_ = 0;
};

using test::combo_texts;

void set_channel_name(preset_record& record, int channel, const char* name) {
  // Clearing the whole field first removes what is left of a longer default name. The copy then
  // stops one byte short of the field, so a longer name is cut and a terminating NUL always
  // remains.
  char* field = record.channel[channel].name;
  std::memset(field, 0, kChannelNameSize);
  std::memcpy(field, name, std::min(std::strlen(name), kChannelNameSize - 1));
}

// ---- make_combobox ------------------------------------------------------------

TEST_F(Factory, ComboboxWithTwoTextsHasTwoEntriesAndNoneSelected) {
  Gtk::ComboBoxText* combo = held(make_combobox("no", "yes", nullptr, 91));
  EXPECT_EQ(combo_texts(*combo), (std::vector<std::string>{"no", "yes"}));
  EXPECT_EQ(combo->get_active_row_number(), -1);
  int w = 0, h = 0;
  combo->get_size_request(w, h);
  EXPECT_EQ(w, 91);
  // -1 is GTK's value for a size that was not requested, so only the width was set and the height
  // follows the content.
  EXPECT_EQ(h, -1);
  // A null text in the middle is skipped and does not end the list: "three" still follows "one",
  // with no empty entry between them.
  Gtk::ComboBoxText* gap = held(make_combobox("one", nullptr, "three", -1));
  EXPECT_EQ(combo_texts(*gap), (std::vector<std::string>{"one", "three"}));
}

// The combo boxes of a kind, each with the entries it lists.
struct kind_case {
  const char* name;
  // A function and not a ready widget, because the combo box must be built inside the test, after
  // the case's language has been set.
  std::function<Gtk::ComboBoxText*()> make;
  int language;
  std::vector<std::string> listed;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const kind_case& c, std::ostream* os) { *os << c.name; }

// Joins the holder and the language restore of Factory with the parameter, so a case may leave its
// language set when it ends.
class ComboboxKind : public Factory, public ::testing::WithParamInterface<kind_case> {};

TEST_P(ComboboxKind, ListsItsEntriesInOrderWithNoneSelected) {
  const kind_case& c = GetParam();
  set_language(c.language);
  Gtk::ComboBoxText* combo = held(c.make());
  EXPECT_EQ(combo_texts(*combo), c.listed);
  EXPECT_EQ(combo->get_active_row_number(), -1);
  int w = 0, h = 0;
  combo->get_size_request(w, h);
  // Each case below passes 120 as its width; a new case has to do the same or this check fails.
  EXPECT_EQ(w, 120);
}

// Copies the first n texts of a C array, so n must not exceed the array's length and none of those
// entries may be null.
std::vector<std::string> names(const char* const* list, int n) { return {list, list + n}; }

// The link mode cases take their expected lists from the link_names tables, so they check number
// and order against the table, not the wording. The other cases spell their texts out. The case
// names become part of the test names and must therefore be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ComboboxKind,
    ::testing::Values(
        kind_case{"inputModesRK856", [] { return make_input_mode_combo(kRK856, 120); }, 0,
                  {"Inputs Analog", "Input A Digital", "Input B Digital", "Inputs A & B Digital"}},
        kind_case{"inputModesRK614", [] { return make_input_mode_combo(kRK614, 120); }, 1,
                  {"Inputs Analog", "Input A Digital"}},
        kind_case{"inputModesQSB61", [] { return make_input_mode_combo(kQSB61, 120); }, 0,
                  {"Analog A", "Analog B", "Analog Stereo", "Digital Left", "Digital Right", "Digital Stereo"}},
        kind_case{"muteGroupsRK856", [] { return make_mute_group_combo(kRK856, 120); }, 1,
                  {"independ.", "Gr 1 strong", "Gr 1 weak", "Gr 2 strong", "Gr 2 weak"}},
        kind_case{"muteGroupsRK614", [] { return make_mute_group_combo(kRK614, 120); }, 0,
                  {"independ.", "Gr 1 strong", "Gr 1 weak"}},
        kind_case{"userPresets", [] { return make_user_preset_combo(120); }, 0,
                  {"QSB61UP1.nvp", "QSB61UP2.nvp", "QSB61UP3.nvp", "QSB61UP4.nvp"}},
        kind_case{"linkModesRK856", [] { return make_link_mode_combo(kRK856, 120); }, 0,
                  names(link_names856, kLinkModes856)},
        kind_case{"linkModesRK614", [] { return make_link_mode_combo(kRK614, 120); }, 1,
                  names(link_names614, kLinkModes614)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Factory, ChannelListNamesEveryChannelThenAll) {
  preset_record record = preset_def;
  // Only the first and the last channel get known names; the two between keep those of preset_def
  // and are not compared.
  set_channel_name(record, 0, "Top Left");
  set_channel_name(record, 3, "Sub Left");
  for (int language : {0, 1}) {
    set_language(language);
    Gtk::ComboBoxText* combo = make_channel_combo(record, true, 150);
    const std::vector<std::string> listed = combo_texts(*combo);
    // Four channels and the closing entry for all of them make five. This is an ASSERT because the
    // lines below index into the list, which would be out of bounds if it were shorter.
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], "A: Top Left");
    EXPECT_EQ(listed[3], "D: Sub Left");
    EXPECT_EQ(listed[4], language == 1 ? "ALLE" : "ALL");
    // This combo box was not given to the holder, so it is deleted here before the next pass
    // builds another in the other language.
    delete combo;
  }
  // With false the closing entry is left out: four entries, the last being channel D itself.
  Gtk::ComboBoxText* without_all = held(make_channel_combo(record, false, -1));
  EXPECT_EQ(combo_texts(*without_all).size(), 4u);
  EXPECT_EQ(combo_texts(*without_all).back(), "D: Sub Left");
}

TEST_F(Factory, ChannelListKeepsBlanksAndShowsRecordBytesAsText) {
  // A name padded with blanks stays as it is; the record's arrow bytes and
  // Latin-1 letters reach GTK as valid UTF-8.
  preset_record record = preset_def;
  set_channel_name(record, 2, "Sub      ");
  // The blank after \x80 also ends the escape. Without it the C of "Caf" would be read as one more
  // hexadecimal digit.
  set_channel_name(record, 3, "\x80 Caf\xe9");
  Gtk::ComboBoxText* combo = held(make_channel_combo(record, false, -1));
  const std::vector<std::string> listed = combo_texts(*combo);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[2], "C: Sub      ");
  // Byte 0x80 becomes the left arrow U+2190, which is E2 86 90 in UTF-8, and Latin-1 0xE9 becomes
  // C3 A9. The letter prefix and the plain ASCII between them pass unchanged.
  EXPECT_EQ(listed[3], "D: \xe2\x86\x90 Caf\xc3\xa9");
  EXPECT_TRUE(Glib::ustring(listed[3]).validate());
}

TEST_F(Factory, ChannelListReadsNoFurtherThanTheNameField) {
  // A damaged record without the terminating NUL.
  preset_record record = preset_def;
  // Fills the last byte too, so no NUL ends the name. The 'y' put into route is a tracer: a read
  // that ran on into that member would show it in the text.
  std::memset(record.channel[3].name, 'x', kChannelNameSize);
  record.channel[3].route = 'y';
  Gtk::ComboBoxText* combo = held(make_channel_combo(record, false, -1));
  EXPECT_EQ(combo_texts(*combo).back(), "D: xxxxxxxxx");
}

// ---- make_entry ---------------------------------------------------------------

struct entry_case {
  const char* name;
  int type;
  int index;
  bool sensitive;
};

void PrintTo(const entry_case& c, std::ostream* os) { *os << c.name; }

class EntryByModel : public Factory, public ::testing::WithParamInterface<entry_case> {};

TEST_P(EntryByModel, OnlyTheBassChannelNameIsFixed) {
  const entry_case& c = GetParam();
  // The rule itself is worked out here, in the third argument. The test thus covers how make_entry
  // turns that flag into an insensitive entry, along with its length and width.
  Gtk::Entry* entry = held(make_entry(9, 110, c.type == kQSB61 && c.index == 0));
  EXPECT_EQ(entry->get_sensitive(), c.sensitive);
  // The entry shows room for 13 characters but accepts only the 9 passed in, so the longest name
  // does not fill it.
  EXPECT_EQ(entry->get_width_chars(), 13);
  EXPECT_EQ(entry->get_max_length(), 9);
  int w = 0, h = 0;
  entry->get_size_request(w, h);
  EXPECT_EQ(w, 110);
}

INSTANTIATE_TEST_SUITE_P(Models, EntryByModel,
                         ::testing::Values(entry_case{"QSB61_bass", kQSB61, 0, false},
                                           entry_case{"QSB61_second", kQSB61, 1, true},
                                           entry_case{"QSB61_third", kQSB61, 2, true},
                                           entry_case{"RK614_first", kRK614, 0, true},
                                           entry_case{"RK614_second", kRK614, 1, true},
                                           entry_case{"RK856_first", kRK856, 0, true},
                                           entry_case{"RK856_fourth", kRK856, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- make_spinbutton ----------------------------------------------------------

struct spin_case {
  const char* name;
  double step;
  guint digits;
};

void PrintTo(const spin_case& c, std::ostream* os) { *os << c.name; }

class SpinDigits : public Factory, public ::testing::WithParamInterface<spin_case> {};

TEST_P(SpinDigits, DecimalsFollowTheStep) {
  const spin_case& c = GetParam();
  // Range, length, value and width are the same for each case, so a difference in the decimals can
  // come only from the step.
  Gtk::SpinButton* spin = held(make_spinbutton(-20, 1000, c.step, 6, 12, 70.9));
  EXPECT_EQ(spin->get_digits(), c.digits);
  double step = 0, page = 0;
  spin->get_increments(step, page);
  // The step must arrive unrounded: 0.05 has to stay 0.05, not become the 0.1 that one decimal
  // would give.
  EXPECT_DOUBLE_EQ(step, c.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, SpinDigits,
                         ::testing::Values(spin_case{"ten", 10, 0}, spin_case{"one", 1, 0},
                                           spin_case{"half", 0.5, 1}, spin_case{"tenth", 0.1, 1},
                                           spin_case{"twentieth", 0.05, 2}, spin_case{"hundredth", 0.01, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Factory, SpinButtonTakesRangeValueLengthAndWidth) {
  Gtk::SpinButton* spin = held(make_spinbutton(0.3, 12.0, 0.1, 4, 7.5, 70.9));
  double min = 0, max = 0;
  spin->get_range(min, max);
  EXPECT_DOUBLE_EQ(min, 0.3);
  EXPECT_DOUBLE_EQ(max, 12.0);
  EXPECT_DOUBLE_EQ(spin->get_value(), 7.5);
  EXPECT_EQ(spin->get_max_length(), 4);
  int w = 0, h = 0;
  spin->get_size_request(w, h);
  // The width of 70.9 is cut to whole pixels, not rounded, which would give 71.
  EXPECT_EQ(w, 70);
  EXPECT_EQ(h, -1);
  // A value outside the range is clamped, not stored.
  Gtk::SpinButton* clamped = make_spinbutton(0, 10, 1, 3, 50, 40);
  EXPECT_DOUBLE_EQ(clamped->get_value(), 10);
  delete clamped;
}

// What a user types and confirms with Enter: the value the button then
// holds and shows.
struct typed_case {
  const char* name;
  double min, max, step, start;
  const char* typed;
  // The value after snapping to the step and clamping to the range; for a text that is refused it
  // equals start.
  double value;
  const char* shown;
};

void PrintTo(const typed_case& c, std::ostream* os) { *os << c.name; }

class SpinTyped : public Factory, public ::testing::WithParamInterface<typed_case> {};

TEST_P(SpinTyped, TypedTextBecomesTheShownValue) {
  const typed_case& c = GetParam();
  Gtk::SpinButton* spin = held(make_spinbutton(c.min, c.max, c.step, 8, c.start, 90));
  // set_text alone changes only what is displayed. The value is taken from the text when
  // activate() runs, as it is for Enter, so the two calls must stay in this order.
  spin->set_text(c.typed);
  spin->activate();
  EXPECT_DOUBLE_EQ(spin->get_value(), c.value);
  EXPECT_EQ(spin->get_text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpinTyped,
    ::testing::Values(
        typed_case{"fraction_into_whole_hertz", 35, 20000, 1, 100, "80.9", 81, "81"},
        typed_case{"fraction_into_whole_ms", 0, 127, 1, 10, "2.5", 3, "3"},
        typed_case{"negative_fraction", -24, 0, 1, -10, "-3.5", -3, "-3"},
        typed_case{"exponent", 35, 20000, 1, 100, "2e3", 2000, "2000"},
        typed_case{"snapped_to_step_of_ten", 0, 1270, 10, 100, "255", 260, "260"},
        typed_case{"comma_as_separator", -12, 6, 0.1, 0, "2,5", 2.5, "2.5"},
        typed_case{"point_as_separator", -12, 6, 0.1, 0, "-4.25", -4.2, "-4.2"},
        typed_case{"blanks_around", 0, 127, 1, 10, " 42 ", 42, "42"},
        typed_case{"above_the_range", 0, 127, 1, 10, "400", 127, "127"},
        typed_case{"letters_keep_the_value", -12, 6, 0.1, 1.5, "abc", 1.5, "1.5"},
        typed_case{"empty_keeps_the_value", -12, 6, 0.1, 1.5, "", 1.5, "1.5"},
        typed_case{"two_separators_keep_the_value", 35, 20000, 1, 100, "1.2.3", 100, "100"},
        typed_case{"hexadecimal_keeps_the_value", 35, 20000, 1, 100, "0x40", 100, "100"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- make_vscale ----------------------------------------------------------------

// Drawn, not white pixels ("ink") of a rendered widget.
struct ink_map {
  int width = 0, height = 0;
  // One flag for each pixel, row after row from the top.
  std::vector<bool> ink;
  // Does no bounds check: x and y must lie within width and height, and an empty map must not be
  // asked at all.
  bool at(int x, int y) const { return ink[static_cast<std::size_t>(y * width + x)]; }
};

ink_map render_ink(Gtk::OffscreenWindow& window) {
  // The window has to be shown and the pending events handled before the picture is taken, or
  // there may be nothing drawn to read.
  window.show_all();
  test::pump();
  Glib::RefPtr<Gdk::Pixbuf> shot = window.get_pixbuf();
  ink_map map;
  // Without a picture the map stays at width 0, which the caller checks before it looks at pixels.
  if (!shot) return map;
  map.width = shot->get_width();
  map.height = shot->get_height();
  map.ink.resize(static_cast<std::size_t>(map.width * map.height));
  const guint8* pixels = shot->get_pixels();
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x) {
      // Rows are stepped by the row stride, since a pixbuf may pad its rows beyond width times
      // channels.
      const guint8* p = pixels + y * shot->get_rowstride() + x * shot->get_n_channels();
      // A picture with fewer than four channels has no alpha byte, so p[3] is not read and the
      // pixel counts as opaque.
      const bool opaque = shot->get_n_channels() < 4 || p[3] > 100;
      // Ink means an average below 200 over red, green and blue: a grey of 190 sums to 570 and
      // counts, a grey of 210 sums to 630 and does not.
      map.ink[static_cast<std::size_t>(y * map.width + x)] = opaque && p[0] + p[1] + p[2] < 3 * 200;
    }
  return map;
}

TEST_F(Factory, LevelScaleIsInvertedWithFillLevelAtTheValue) {
  Gtk::Scale* scale = held(make_vscale(-90, 0, 1, -24, 60.7, 300.2));
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(scale->gobj())), GTK_ORIENTATION_VERTICAL);
  // A vertical GTK scale has its lowest value at the top unless it is inverted; a level scale
  // needs 0 at the top and -90 at the bottom.
  EXPECT_TRUE(scale->get_inverted());
  EXPECT_FALSE(scale->get_draw_value());
  EXPECT_TRUE(scale->get_show_fill_level());
  // If the slider were restricted to the fill level, it could not be moved above -24.
  EXPECT_FALSE(scale->get_restrict_to_fill_level());
  EXPECT_DOUBLE_EQ(scale->get_fill_level(), -24);
  EXPECT_DOUBLE_EQ(scale->get_value(), -24);
  EXPECT_TRUE(scale->get_slider_size_fixed());
  Glib::RefPtr<Gtk::Adjustment> range = scale->get_adjustment();
  EXPECT_DOUBLE_EQ(range->get_lower(), -90);
  EXPECT_DOUBLE_EQ(range->get_upper(), 0);
  EXPECT_DOUBLE_EQ(range->get_step_increment(), 1);
  int w = 0, h = 0;
  scale->get_size_request(w, h);
  // Both sizes are cut to whole pixels: 60.7 becomes 60 and 300.2 becomes 300.
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 300);
  // Moving the slider leaves the fill level where the level is.
  scale->set_value(-60);
  EXPECT_DOUBLE_EQ(scale->get_fill_level(), -24);
}

TEST_F(Factory, LevelScaleShowsItsOnlyMarkTextAtTheTop) {
  Gtk::Scale* scale = held(make_vscale(-90, 0, 1, -24, 80, 300));
  const ink_map map = render_ink(holder_);
  ASSERT_GT(map.width, 0);
  const Gtk::Allocation trough = scale->get_allocation();
  // The text lies right of the tick marks: find the rightmost column with
  // ink, then every ink pixel in the columns near it must be at the top.
  int rightmost = -1;
  // Scans from the right edge inwards. The outer loop ends as soon as rightmost is set, so the
  // first column found is the one kept.
  for (int x = map.width - 1; x >= 0 && rightmost < 0; --x)
    for (int y = 0; y < map.height; ++y)
      if (map.at(x, y)) {
        rightmost = x;
        break;
      }
  ASSERT_GT(rightmost, 0) << "nothing drawn";
  int lowest_text_row = -1, text_columns = 0;
  for (int x = 0; x <= rightmost; ++x) {
    bool column_has_text = false;
    // Looks only at the last 12 columns up to rightmost, where the mark text ends. Rows count
    // downwards, so the largest y is the lowest ink.
    for (int y = 0; y < map.height; ++y)
      if (map.at(x, y) && x > rightmost - 12) lowest_text_row = std::max(lowest_text_row, y);
    // Here the columns of the full width count, but only their top eighth: for a height of 300
    // that is rows 0 to 36.
    for (int y = 0; y < map.height / 8; ++y) column_has_text |= map.at(x, y);
    text_columns += column_has_text ? 1 : 0;
  }
  // A text at any other mark would put ink further down in those last columns and push the lowest
  // row past the top eighth.
  EXPECT_LT(lowest_text_row, trough.get_height() / 8) << "text below the 0 dB mark";
  EXPECT_GT(text_columns, 20) << "the mark text \" 0dB\" is missing";
}

// ---- make_button, make_drawing_area -------------------------------------------

TEST_F(Factory, ButtonKindsArePushAndToggle) {
  Gtk::Button* push = make_button("Copy", 90, 30, 1);
  EXPECT_EQ(push->get_label(), "Copy");
  // ToggleButton derives from Button, so the returned pointer type says nothing about the kind;
  // only the cast tells them apart.
  EXPECT_EQ(dynamic_cast<Gtk::ToggleButton*>(push), nullptr);
  int w = 0, h = 0;
  push->get_size_request(w, h);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 30);
  Gtk::Button* toggle = make_button("Mute", -1, -1, 2);
  EXPECT_EQ(toggle->get_label(), "Mute");
  EXPECT_NE(dynamic_cast<Gtk::ToggleButton*>(toggle), nullptr);
  toggle->get_size_request(w, h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  delete push;
  delete toggle;
}

TEST_F(Factory, DrawingAreaEventsFollowTheBits) {
  struct {
    int events;
    // Bit 1 asks for button presses and bit 2 for motion, so 3 asks for both and 0 for neither.
    bool press, motion;
  } const cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const auto& c : cases) {
    Gtk::DrawingArea* area = make_drawing_area(814, 220, c.events);
    const Gdk::EventMask mask = area->get_events();
    EXPECT_EQ((mask & Gdk::BUTTON_PRESS_MASK) != 0, c.press) << "events " << c.events;
    EXPECT_EQ((mask & Gdk::BUTTON_MOTION_MASK) != 0, c.motion) << "events " << c.events;
    // Checked for all four cases: POINTER_MOTION_MASK would deliver motion with no button down as
    // well.
    EXPECT_EQ((mask & Gdk::POINTER_MOTION_MASK) != 0, false) << "only motion with a button held";
    int w = 0, h = 0;
    area->get_size_request(w, h);
    EXPECT_EQ(w, 814);
    EXPECT_EQ(h, 220);
    delete area;
  }
}

// ---- editor_add_header ----------------------------------------------------------

Gtk::Label* find_label(Gtk::Widget& root, const Glib::ustring& text) {
  // Searches depth first and returns the first label whose whole text matches; a part of the text
  // is not enough. Returns null when there is none, which the header tests also use to show that a
  // text is absent.
  if (auto* label = dynamic_cast<Gtk::Label*>(&root); label != nullptr && label->get_text() == text)
    return label;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : container->get_children())
      if (Gtk::Label* found = find_label(*child, text)) return found;
  return nullptr;
}

TEST_F(Factory, PageHeaderIsABlueBandWithTheTitle) {
  // English has to be set for the last check: it looks for the English note, and in German its
  // absence would prove nothing.
  set_language(0);
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL, 0);
  Gtk::Box* right = editor_add_header(page, "Crossover");
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(right->get_children().empty()) << "the page puts its controls there";
  const std::vector<Gtk::Widget*> parts = page.get_children();
  ASSERT_EQ(parts.size(), 3u);
  // The band is the middle one of the three parts the header adds to an empty page.
  auto* band = dynamic_cast<Gtk::EventBox*>(parts[1]);
  ASSERT_NE(band, nullptr);
  // GTK style sheets can select a widget by its name, so the colour depends on this exact string.
  EXPECT_EQ(band->get_name(), "tblue1");
  EXPECT_TRUE(band->get_visible_window()) << "the band paints its own background";
  int w = 0, h = 0;
  band->get_size_request(w, h);
  EXPECT_EQ(h, 36);
  EXPECT_NE(find_label(*band, "Crossover"), nullptr);
  // The returned box sits inside the band, so controls that a page adds to it appear in the header
  // and not below it.
  EXPECT_TRUE(right->is_ancestor(*band));
  right->get_size_request(w, h);
  EXPECT_EQ(w, 380);
  EXPECT_EQ(find_label(page, "Factory Preset (not editable)"), nullptr);
}

TEST_F(Factory, FactoryPresetHeaderCarriesTheNote) {
  for (int language : {0, 1}) {
    set_language(language);
    Gtk::Box page(Gtk::ORIENTATION_VERTICAL, 0);
    // The third argument asks for the note; the header test above leaves it out and expects none.
    editor_add_header(page, "Delay", true);
    const char* text = language == 1 ? "Factory Preset (nicht editierbar)" : "Factory Preset (not editable)";
    Gtk::Label* note = find_label(page, text);
    ASSERT_NE(note, nullptr) << text;
    EXPECT_EQ(note->get_name(), "tlred");
  }
}

}  // namespace
}  // namespace norvia
