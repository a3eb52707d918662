// Texts fitted to their boxes: the fitting rule itself, and every diagram
// that puts a text into a box, checked by pixels for the longest names the
// library and the name rules allow (no ink outside the box; a name too long
// even at the smallest size ends in the ellipsis after a whole word). All
// drawing goes to image surfaces; the real chain diagram's pixels are those
// GTK hands its draw signal, never the screen's.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "drawing/fit_text.h"
#include "model/preset.h"
#include "pages/channel_setup_page.h"
#include "pages/link_simulation_page.h"
#include "libraries/channel_import.h"
#include "libraries/fast_config_window.h"
#include "routing_fixture.h"
#include "ui_test_support.h"
#include "link/routs.h"
#include "views/link_view.h"
#include "views/routing_view.h"
#include "views/wizard_diagram.h"
#include "wizard_fixture.h"

namespace norvia {
namespace {

using test::argb_at;
using test::pixel;
using test::Surface;

Surface blank(int w, int h) { return Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h); }

// The columns and rows where two drawings differ: the ink of what one has
// and the other has not. Empty (right < left) when they are the same.
struct ink_box {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  bool empty() const { return right < left; }
};

ink_box difference(const Surface& a, const Surface& b, int x0, int y0, int x1, int y1) {
  ink_box box;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const pixel p = argb_at(a, x, y), q = argb_at(b, x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

bool same(const Surface& a, const Surface& b, int x0, int y0, int x1, int y1) {
  return difference(a, b, x0, y0, x1, y1).empty();
}

// Text-black pixels (the diagrams' texts are black; borders are too, so
// callers look only where no border is).
int dark_pixels(const Surface& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const pixel p = argb_at(s, x, y);
      if (p.a > 128 && std::max({p.r, p.g, p.b}) < 90) ++n;
    }
  return n;
}

// Whether the rightmost ink of a text, whose ink is `ink` in `drawn` over
// `without`, is an ellipsis: read from the right, at least three separate
// marks that lie within a few rows above the baseline, before the first
// column with ink higher up (the last letter before the ellipsis).
bool ends_in_ellipsis(const Surface& drawn, const Surface& without, const ink_box& ink, int baseline) {
  const int band_top = baseline - 4, band_bottom = baseline + 1;
  int marks = 0;
  bool in_mark = false;
  for (int x = ink.right; x >= ink.left; --x) {
    if (band_top > ink.top && !same(drawn, without, x, ink.top, x, band_top - 1)) break;
    const bool inked = !same(drawn, without, x, band_top, x, std::min(band_bottom, ink.bottom));
    if (inked && !in_mark) ++marks;
    in_mark = inked;
  }
  return marks >= 3;
}

// ---- the rule -------------------------------------------------------------------------

enum class outcome { kept, slid, shrunk, cut_at_word, cut_at_character, nothing };

struct rule_case {
  const char* name;
  const char* text;  // UTF-8
  double x, size, smallest;
  text_room room;
  outcome expected;
  const char* shown = nullptr;  // for the cut outcomes: what is left before the ellipsis
};

void PrintTo(const rule_case& c, std::ostream* os) { *os << c.name; }

class FitRule : public ::testing::TestWithParam<rule_case> {};

TEST_P(FitRule, InkStaysInTheRoomAndIsCutOnlyAtWholeWords) {
  const rule_case& c = GetParam();
  constexpr int kWidth = 400, kHeight = 40, kBaseline = 28;
  Surface s = blank(kWidth, kHeight);
  auto cr = Cairo::Context::create(s);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  const rgba black = {0, 0, 0, 1};
  const fitted_text f = draw_text_fitted(cr, c.text, c.x, kBaseline, c.size, c.smallest, c.room, black);

  // Every pixel of ink within the room's columns.
  const ink_box ink = difference(s, blank(kWidth, kHeight), 0, 0, kWidth - 1, kHeight - 1);
  if (c.expected == outcome::nothing) {
    EXPECT_TRUE(ink.empty());
    EXPECT_EQ(f.text, "");
    return;
  }
  ASSERT_FALSE(ink.empty()) << "nothing drawn";
  EXPECT_GE(ink.left, static_cast<int>(c.room.left)) << "ink left of the room";
  EXPECT_LT(ink.right, static_cast<int>(c.room.right + 0.5)) << "ink right of the room";
  EXPECT_GE(f.size, c.smallest);
  EXPECT_LE(f.size, c.size);

  switch (c.expected) {
    case outcome::kept:
      EXPECT_EQ(f.text, c.text);
      EXPECT_EQ(f.size, c.size);
      EXPECT_EQ(f.x, c.x);
      break;
    case outcome::slid:
      EXPECT_EQ(f.text, c.text);
      EXPECT_EQ(f.size, c.size) << "sliding comes before shrinking";
      EXPECT_LT(f.x, c.x);
      break;
    case outcome::shrunk:
      EXPECT_EQ(f.text, c.text);
      EXPECT_LT(f.size, c.size);
      EXPECT_FALSE(f.shortened);
      break;
    case outcome::cut_at_word:
    case outcome::cut_at_character:
      EXPECT_TRUE(f.shortened);
      EXPECT_EQ(f.size, c.smallest) << "shortened only at the smallest size";
      EXPECT_EQ(f.text, std::string(c.shown) + kEllipsis);
      EXPECT_TRUE(ends_in_ellipsis(s, blank(kWidth, kHeight), ink, kBaseline));
      break;
    case outcome::nothing:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitRule,
    ::testing::Values(
        rule_case{"fits_where_it_is", "Out A", 110.5, 16, 10, {100, 170}, outcome::kept},
        rule_case{"slides_left_before_shrinking", "Link B R", 104.5, 16, 10, {101.5, 174.5}, outcome::slid},
        rule_case{"shrinks_within_the_floor", "WWWWWWWWW", 100.5, 12, 9, {100.5, 191}, outcome::shrunk},
        rule_case{"cut_after_the_last_whole_word", "Arvel 12 (12\" 2-way)", 100.5, 14, 10, {100.5, 205.5},
                  outcome::cut_at_word, "Arvel 12 (12\""},
        rule_case{"blanks_before_the_cut_are_dropped", "Miso 12M  wedge monitor", 100.5, 14, 10, {100.5, 170},
                  outcome::cut_at_word, "Miso 12M"},
        rule_case{"one_long_word_cut_between_characters",
                  "Lautsprecher\xc3\xbc"
                  "berlastung",
                  100.5, 14, 10, {100.5, 195}, outcome::cut_at_character, "Lautsprecher\xc3\xbc"},
        rule_case{"no_room_even_for_the_ellipsis", "Sub", 100.5, 14, 10, {100.5, 104}, outcome::nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the longest names ----------------------------------------------------------------

// A channel name of the record: nine characters, padded with blanks.
void set_name(preset_record& r, int ch, const std::string& name) {
  std::memset(r.channel[ch].name, ' ', kChannelNameSize - 1);
  std::memcpy(r.channel[ch].name, name.data(), std::min(name.size(), kChannelNameSize - 1));
  r.channel[ch].name[kChannelNameSize - 1] = '\0';
}

preset_record default_record(int type) {
  preset_record r{};
  if (type == kQSB61)
    Create_Default_Preset_Qsb(&r);
  else
    Create_Default_Preset(&r);
  return r;
}

// The widest names the name rule allows: nine of the widest letter, and
// words of wide letters.
const char* const kWidestChannelNames[] = {"WWWWWWWWW", "MMMM WWWW", "@@@@@@@@@"};

// Every speaker name of the libraries' speaker lists, as the wizard offers them.
std::vector<std::string> library_speaker_names() {
  std::set<std::string> names;
  for (const char* model : {"RK856", "RK614", "QSB61"}) {
    const std::string path = Glib::build_filename(NORVIA_DATA, "Debug", "lib", model, "SPEAKERS", "list.xml");
    std::ifstream in(path);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(xml.empty()) << path;
    for (std::size_t at = xml.find("<NAME>"); at != std::string::npos; at = xml.find("<NAME>", at)) {
      at += 6;
      const std::size_t end = xml.find("</NAME>", at);
      if (end == std::string::npos) break;
      std::string name = xml.substr(at, end - at);
      for (auto [entity, character] : {std::pair{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"},
                                       {"&amp;", "&"}})
        for (std::size_t e = name.find(entity); e != std::string::npos; e = name.find(entity, e))
          name.replace(e, std::strlen(entity), character);
      names.insert(name);
    }
  }
  return {names.begin(), names.end()};
}

// ---- chain diagram --------------------------------------------------------------------

// Wider than the area, so a name running past its right edge shows.
constexpr int kChainSurfaceWidth = 720, kChainHeight = 335;

Surface chain(const preset_record& record, int type) {
  display_state display;
  display.activity.unmuted = 0xF;  // outputs and names at full strength
  overview_state s;
  s.record = &record;
  s.display = &display;
  s.type = type;
  Surface surface = blank(kChainSurfaceWidth, kChainHeight);
  expose_event_routing2(Cairo::Context::create(surface), s);
  return surface;
}

double chain_top(int type, int ch) { return (type == kRK856 ? 40.5 : 90.5) + 66 * ch; }

struct name_case {
  const char* model;
  int type;
  const char* name;
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.model << " \"" << c.name << "\""; }

class ChainNames : public ::testing::TestWithParam<name_case> {};

TEST_P(ChainNames, StayRightOfTheOutputAndInsideTheArea) {
  const name_case& c = GetParam();
  preset_record named = default_record(c.type);
  preset_record unnamed = named;
  for (int ch = 0; ch < c.type; ++ch) {
    set_name(named, ch, c.name);
    set_name(unnamed, ch, "");
  }
  const Surface with = chain(named, c.type), without = chain(unnamed, c.type);
  for (int ch = 0; ch < c.type; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    const int top = static_cast<int>(chain_top(c.type, ch));
    const ink_box ink = difference(with, without, 0, top, kChainSurfaceWidth - 1, top + 40);
    ASSERT_FALSE(ink.empty()) << "the name is drawn";
    EXPECT_GE(ink.left, 538) << "the name starts right of the output";
    EXPECT_LE(ink.right, static_cast<int>(display_state::kChainWidth) - 1) << "the name runs off the area";
  }
}

INSTANTIATE_TEST_SUITE_P(Widest, ChainNames,
                         ::testing::ValuesIn([] {
                           std::vector<name_case> cases;
                           for (const test::model_case& m : test::kModels)
                             for (const char* name : kWidestChannelNames) cases.push_back({m.name, m.type, name});
                           return cases;
                         }()));

// The output labels (" Sub ", " Out A", " Out B" on the bass system, the
// letters on the amplifiers) stay inside their 50-pixel boxes at 480.5: no
// text ink between the box's right border and where the name begins.
TEST(ChainOutputLabels, StayInsideTheirBoxes) {
  for (const test::model_case& m : test::kModels) {
    SCOPED_TRACE(m.name);
    preset_record r = default_record(m.type);
    for (int ch = 0; ch < m.type; ++ch) set_name(r, ch, "");
    const Surface s = chain(r, m.type);
    for (int ch = 0; ch < m.type; ++ch) {
      SCOPED_TRACE("channel " + std::to_string(ch));
      const int box_top = static_cast<int>(chain_top(m.type, ch) + 8);
      EXPECT_GT(dark_pixels(s, 483, box_top + 3, 528, box_top + 22), 20) << "the label is drawn";
      EXPECT_EQ(dark_pixels(s, 532, box_top - 2, 545, box_top + 28), 0) << "label ink past the box";
    }
  }
}

// ---- link matrix ----------------------------------------------------------------------

struct link_case {
  const char* name;
  int type, input_mode, link_a, link_b;
};

void PrintTo(const link_case& c, std::ostream* os) { *os << c.name; }

class LinkOutputLabels : public ::testing::TestWithParam<link_case> {};

// The outputs' boxes are 74 wide at 430.5 (their shadows end at 507.5);
// nothing but the boxes is drawn right of them.
TEST_P(LinkOutputLabels, StayInsideTheOutputBoxes) {
  const link_case& c = GetParam();
  Surface s = blank(kLinkViewWidth, kLinkViewHeight);
  auto cr = Cairo::Context::create(s);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  const int modes[kLinkChannels] = {c.link_a, c.link_b, 0, 0};
  draw_link_matrix(cr, c.type, {c.input_mode, modes});
  const int outputs = c.type == kRK856 ? 4 : 2;
  for (int i = 0; i < outputs; ++i) {
    SCOPED_TRACE("link " + std::to_string(i));
    const int row = static_cast<int>(50.5 + 70 * i);
    EXPECT_GT(dark_pixels(s, 433, row - 22, 502, row + 22), 20) << "the labels are drawn";
    EXPECT_EQ(dark_pixels(s, 506, row - 30, kLinkViewWidth - 1, row + 30), 0) << "label ink past the box";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkOutputLabels,
                         ::testing::Values(link_case{"rk856_both_links_set_digital", kRK856, 3, 1, 2},
                                           link_case{"rk856_analog_sources", kRK856, 0, 0, 0},
                                           link_case{"rk614_link_a_digital", kRK614, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Fast Configuration diagram -------------------------------------------------------

// Row 0 of an RK856 under "Analog": its first setting text has its baseline
// at 65.5 and the room from 325.5 to the amplifier's line at 432.5.
constexpr int kSettingBaseline = 65;
constexpr int kSettingTop = 48, kSettingBottom = 69;

Surface wizard(const std::string& source) {
  const preset_record record = default_record(kRK856);
  wizard_diagram_state state;
  state.rows[0].importing = true;
  state.rows[0].source = source;
  Surface s = blank(kWizardDiagramWidth, kWizardDiagramHeight);
  draw_wizard_channels(Cairo::Context::create(s), record, state);
  return s;
}

// The name with character i replaced by another of its kind.
std::string changed_at(std::string name, std::size_t i) {
  const char c = name[i];
  if (c >= '0' && c <= '9')
    name[i] = c == '9' ? '0' : static_cast<char>(c + 1);
  else if (c >= 'a' && c <= 'z')
    name[i] = c == 'o' ? 'e' : 'o';
  else if (c >= 'A' && c <= 'Z')
    name[i] = c == 'O' ? 'D' : 'O';
  else
    name[i] = c == 'x' ? 'o' : 'x';
  return name;
}

class WizardSpeakerNames : public ::testing::TestWithParam<std::string> {};

TEST_P(WizardSpeakerNames, FitBeforeTheAmplifierAndEndAtAWholeWord) {
  const std::string& name = GetParam();
  const Surface drawn = wizard(name), without = wizard("");
  const ink_box ink = difference(drawn, without, 0, kSettingTop, kWizardDiagramWidth - 1, kSettingBottom);
  ASSERT_FALSE(ink.empty()) << "the name is drawn";
  EXPECT_GE(ink.left, 325) << "ink left of the room";
  EXPECT_LE(ink.right, 430) << "ink over the amplifier's line";

  // A character is shown when changing it changes the drawing. A word is
  // shown whole or not at all: its first and last characters both or neither.
  auto shown = [&](std::size_t i) {
    return !same(drawn, wizard(changed_at(name, i)), 320, kSettingTop, 440, kSettingBottom);
  };
  bool whole = true;
  for (std::size_t start = 0; start < name.size();) {
    const std::size_t end = std::min(name.find(' ', start), name.size());
    if (end > start) {
      const bool first = shown(start), last = shown(end - 1);
      EXPECT_EQ(first, last) << "the word \"" << name.substr(start, end - start) << "\" is cut";
      if (!last) whole = false;
    }
    start = end + 1;
  }
  if (!whole) {
    EXPECT_TRUE(ends_in_ellipsis(drawn, without, ink, kSettingBaseline)) << "no ellipsis after the cut";
  }
}

INSTANTIATE_TEST_SUITE_P(Library, WizardSpeakerNames, ::testing::ValuesIn(library_speaker_names()),
                         [](const auto& info) {
                           std::string id;
                           for (char c : info.param) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return id;
                         });

// ---- in the real editor ---------------------------------------------------------------

// The bass system's chain diagram on the Routing & Overview page, after a
// user typed the widest name into Channel Setup: GTK's own paint of the
// area, taken in its draw signal.
// What GTK paints into `area` at its next full draw, taken in its draw
// signal after the diagram's own handler; null when it never draws.
Surface next_paint(Gtk::DrawingArea& area) {
  Surface painted;
  sigc::connection capture = area.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>& cr) {
        // The size the area has when it is painted: a page shown for the
        // first time is laid out on the way.
        const int width = area.get_allocated_width(), height = area.get_allocated_height();
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cr->get_clip_extents(x0, y0, x1, y1);
        if (x0 > 0 || y0 > 0 || x1 < width || y1 < height) return false;  // a partial expose
        double dx = 0, dy = 0;
        cr->user_to_device(dx, dy);
        painted = blank(width, height);
        auto to = Cairo::Context::create(painted);
        to->set_source(cr->get_target(), -dx, -dy);
        to->paint();
        return false;
      },
      true);
  area.queue_draw();
  EXPECT_TRUE(test::wait_for([&] { return static_cast<bool>(painted); })) << "the area was never drawn";
  capture.disconnect();
  return painted;
}

// The diagrams of the real editor window, painted by GTK after a user's edits.
class RealEditorDiagrams : public test::RoutingTest {};

// The bass system's chain diagram on the Routing & Overview page, after a
// user typed the widest name into Channel Setup.

TEST_F(RealEditorDiagrams, TypedWidestNameAndOutputLabelsStayInTheArea) {
  open(kQSB61);
  editor_window()->page<ChannelSetupPage>().ch_name[1]->set_text("WWWWWWWWW");
  editor_window()->notebook->set_current_page(page_index(kQSB61, kPageRouting));
  Gtk::DrawingArea& area = *routing().draw_area_routing2;
  const Surface painted = next_paint(area);
  ASSERT_TRUE(painted);
  const int width = painted->get_width();
  ASSERT_GE(width, static_cast<int>(display_state::kChainWidth));
  // Channel 1's row: boxes from 156.5, output box from 164.5, name at 180.5.
  EXPECT_GT(dark_pixels(painted, 540, 166, 628, 184), 20) << "the name is drawn";
  EXPECT_EQ(dark_pixels(painted, 629, 160, width - 1, 190), 0) << "the name reaches the area's edge";
  for (int ch = 0; ch < 3; ++ch)
    EXPECT_EQ(dark_pixels(painted, 532, 96 + 66 * ch, 537, 124 + 66 * ch), 0) << "label " << ch << " past its box";
}

// The Link Simulation page of an RK856 with both links set as a user sets
// them in the page's combos: every output is a pair labelled "Link A L" to
// "Link B R", none of them past its box.
TEST_F(RealEditorDiagrams, LinkPairLabelsStayInTheirBoxesOnThePage) {
  open(kRK856);
  LinkSimulationPage& page = *editor_window()->built_page<LinkSimulationPage>();
  editor_window()->notebook->set_current_page(page_index(kRK856, kPageLinkSimulation));
  page.combobox_lsim_im->set_active(3);
  page.combobox_lsim_lma->set_active(1);
  page.combobox_lsim_lmb->set_active(2);
  const Surface painted = next_paint(*page.drawing_area_lsim);
  ASSERT_TRUE(painted);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("link " + std::to_string(i));
    const int row = static_cast<int>(50.5 + 70 * i);
    EXPECT_GT(dark_pixels(painted, 433, row - 22, 502, row + 22), 20) << "the labels are drawn";
    EXPECT_EQ(dark_pixels(painted, 506, row - 30, painted->get_width() - 1, row + 30), 0) << "label ink past the box";
  }
}

// The Fast Configuration window on the real library: channel A imports the
// longest speaker of the list, chosen in the window's combos as a user
// chooses it.
class RealWizardDiagram : public test::WizardTest {};

TEST_F(RealWizardDiagram, ChosenLongSpeakerEndsInAnEllipsisBeforeTheAmplifier) {
  const std::string speaker = "Miso 12M (12\" wedge)";
  FastConfigWindow& w = open(kRK856);
  ChannelImportFrame& f = import(w, 0, true);
  bool chosen = false;
  const int groups = static_cast<int>(test::combo_texts(f.combobox_speakerapps).size());
  for (int g = 0; g < groups && !chosen; ++g) {
    f.combobox_speakerapps->set_active(g);
    test::pump();
    const std::vector<std::string> names = test::combo_texts(f.combobox_speakers);
    const auto at = std::find(names.begin(), names.end(), speaker);
    if (at == names.end()) continue;
    f.combobox_speakers->set_active(static_cast<int>(at - names.begin()));
    chosen = true;
  }
  ASSERT_TRUE(chosen) << "the library offers " << speaker;
  ASSERT_NE(w.diagram_area, nullptr);
  const Surface painted = next_paint(*w.diagram_area);
  ASSERT_TRUE(painted);
  // Row A's first setting text, over the window's own background.
  const pixel background = argb_at(painted, 322, kSettingTop);
  Surface plain = blank(painted->get_width(), painted->get_height());
  {
    auto cr = Cairo::Context::create(plain);
    cr->set_source_rgba(background.r / 255.0, background.g / 255.0, background.b / 255.0, background.a / 255.0);
    cr->paint();
  }
  ASSERT_TRUE(same(painted, plain, 320, kSettingTop, 322, kSettingBottom)) << "a plain background left of the text";
  // Up to the row above the amplifier's line, which runs from 432.5 at row 70.5.
  const ink_box ink = difference(painted, plain, 320, kSettingTop, 452, kSettingBottom - 2);
  ASSERT_FALSE(ink.empty()) << "the speaker is drawn";
  EXPECT_LE(ink.right, 430) << "ink over the amplifier's line";
  EXPECT_TRUE(ends_in_ellipsis(painted, plain, ink, kSettingBaseline));
}

}  // namespace
}  // namespace norvia
