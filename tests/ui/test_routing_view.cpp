// The routing overview diagrams: pixels where the drawing says something is
// (faded inputs, route lines, the lock border, faded and tinted blocks, EQ
// dots) and the click mapping of both diagrams.
#include <gtest/gtest.h>

#include <cairomm/context.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/preset.h"
#include "model/routing.h"
#include "ui/text.h"
#include "ui_test_support.h"
#include "views/routing_view.h"

namespace norvia {
namespace {

using test::argb_at;
using test::max_alpha;
using test::pixel;
using test::Surface;

// A preset of the model and the display state the editor derives from it,
// drawn onto image surfaces as large as the editor's drawing areas.
struct overview_fixture {
  preset_record record{};
  display_state display;
  copy_highlight tools{};
  overview_state s{};

  explicit overview_fixture(int type) {
    if (type == kQSB61)
      Create_Default_Preset_Qsb(&record);
    else
      Create_Default_Preset(&record);
    for (int ch = 0; ch < kChannels; ++ch) {
      std::snprintf(display.level_values[ch], kValueText, "  0.0 dB");
      std::snprintf(display.dyn_values[ch], kValueText, "  0 dB");
      std::snprintf(display.delay_values[ch], kValueText, "  0.00 m");
    }
    display.activity.unmuted = 0xF;
    s.record = &record;
    s.type = type;
    s.display = &display;
  }

  // Draws onto a transparent surface, or a white one (for colours).
  Surface routing(bool white = false) const { return draw(320, [this](const auto& cr) { expose_event_routing(cr, s); }, white); }
  Surface chain(bool white = false) const { return draw(630, [this](const auto& cr) { expose_event_routing2(cr, s); }, white); }

 private:
  template <typename F>
  static Surface draw(int width, F paint, bool white) {
    Surface surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, 335);
    auto cr = Cairo::Context::create(surface);
    if (white) {
      cr->set_source_rgb(1, 1, 1);
      cr->paint();
    }
    paint(cr);
    return surface;
  }
};

// Pixels of a warm (orange: analogue route) or cool (blue: digital and
// Dante routes) hue in the rectangle of a drawing over white; the router
// box, the inputs' lines and dots are grey or black.
int hued(const Surface& s, int x0, int y0, int x1, int y1, bool warm) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const pixel p = argb_at(s, x, y);
      if ((warm ? p.r - p.b : p.b - p.r) > 12) ++n;
    }
  return n;
}

// Opaque pixels within `tolerance` of the colour in the rectangle.
int pixels_of(const Surface& s, int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 12) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const pixel p = argb_at(s, x, y);
      if (p.a == 255 && std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
          std::abs(p.b - b) <= tolerance)
        ++n;
    }
  return n;
}

void expect_colour(const pixel& p, int r, int g, int b, const std::string& what) {
  EXPECT_NEAR(p.r, r, 3) << what;
  EXPECT_NEAR(p.g, g, 3) << what;
  EXPECT_NEAR(p.b, b, 3) << what;
}

// ---- input routing diagram -----------------------------------------------------------

TEST(RoutingDiagram, AnalogRoutesFadeTheUnusedInputsAndTheCard) {
  overview_fixture f(kRK856);
  const std::uint8_t routes[4] = {0, 1, 6, 0};  // A, B, A+B, A
  for (int ch = 0; ch < 4; ++ch) f.record.channel[ch].route = routes[ch];
  const Surface s = f.routing();
  const Surface w = f.routing(true);
  // Connector letters at x 15.5: "A" at y0 + 6, "C" at y0 + 138, "D" at y0 + 204.
  EXPECT_EQ(max_alpha(s, 15, 54, 30, 66), 255) << "A is used";
  EXPECT_EQ(max_alpha(s, 15, 120, 30, 132), 255) << "B is used";
  EXPECT_NEAR(max_alpha(s, 15, 186, 30, 198), 77, 1) << "C faded at 0.3";
  EXPECT_NEAR(max_alpha(s, 15, 252, 30, 264), 77, 1) << "D faded at 0.3";
  // The card's label "O1", left of the card at (14.5, 293.5).
  EXPECT_NEAR(max_alpha(s, 14, 285, 30, 294), 77, 1) << "Dante card faded";
  // No route line ends at C or D: the router box beside their input points
  // shows no route colour.
  EXPECT_EQ(hued(w, 160, 186, 168, 199, true), 0);
  EXPECT_EQ(hued(w, 160, 252, 168, 265, true), 0);
  EXPECT_GT(hued(w, 160, 55, 168, 66, true), 0) << "the lines to A";
}

TEST(RoutingDiagram, DanteRouteLightsTheCardAndEndsAboveItsDot) {
  overview_fixture f(kRK856);
  f.record.channel[3].route = 14;  // O2: dot at (190.5, 276.5)
  EXPECT_EQ(max_alpha(f.routing(), 14, 285, 30, 294), 255);
  // The line runs from (285.5, 258) to (190.5, 272.5) in the Dante route colour.
  EXPECT_GT(hued(f.routing(true), 200, 262, 240, 272, false), 0);
}

TEST(RoutingDiagram, Mode2PutsDigitalPair2InPlaceOfB) {
  overview_fixture f(kRK856);
  f.s.mode = 2;
  f.record.channel[1].route = 1;  // d2(L) in mode 2
  const Surface s = f.routing(true);
  // The digital symbol (light blue) where analogue B's orange box would be.
  const pixel box = argb_at(s, 80, 108);
  EXPECT_GT(box.b, box.r) << "a digital input box at y0 + 70 - 25";
  // Its dots at y0 + 55 and y0 + 85, none at B's row y0 + 66.
  expect_colour(argb_at(s, 147, 115), 77, 77, 77, "dot of d2 L");
  expect_colour(argb_at(s, 147, 145), 77, 77, 77, "dot of d2 R");
  expect_colour(argb_at(s, 147, 126), 255, 255, 255, "nothing at B's row");
  // Channel B's route line ends at d2 L (y0 + 54) in the digital colour.
  EXPECT_GT(hued(s, 160, 110, 168, 118, false), 0);
}

struct lines_case {
  const char* name;
  int route;
  bool line_to_b;
};

class RouteLines : public ::testing::TestWithParam<lines_case> {};

// Channel A's lines leave (285.5, 60) for A at (155.5, 60.5) and, with B,
// for (155.5, 126.5); at x 200 the second passes y 103.7.
TEST_P(RouteLines, OneLinePerSource) {
  overview_fixture f(kRK856);
  for (int ch = 1; ch < 4; ++ch) f.record.channel[ch].route = 13;  // keep the other lines away
  f.record.channel[0].route = static_cast<std::uint8_t>(GetParam().route);
  const Surface s = f.routing(true);
  EXPECT_GT(hued(s, 195, 57, 205, 63, true), 0) << "the line to A";
  EXPECT_EQ(hued(s, 198, 99, 202, 108, true) > 0, GetParam().line_to_b);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteLines,
                         ::testing::Values(lines_case{"A", 0, false}, lines_case{"A_plus_B", 6, true},
                                           lines_case{"A_plus_B_plus_C_plus_D", 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct border_case {
  const char* name;
  int type;
  std::uint8_t lock;
  int red;
};

class RouterBorder : public ::testing::TestWithParam<border_case> {};

TEST_P(RouterBorder, RedOnlyWhileAnAmplifierLocksRouting) {
  const border_case& c = GetParam();
  overview_fixture f(c.type);
  f.record.lock = c.lock;
  const Surface s = f.routing(true);
  // The left edge of the router box at x 150.5, between two input rows.
  const int y = c.type == kRK856 ? 150 : c.type == kRK614 ? 140 : 165;
  expect_colour(argb_at(s, 150, y), c.red, 0, 0, c.name);
}

INSTANTIATE_TEST_SUITE_P(Models, RouterBorder,
                         ::testing::Values(border_case{"RK856_locked", kRK856, kLockRouting, 204},
                                           border_case{"RK614_locked", kRK614, kLockRouting, 204},
                                           border_case{"RK856_other_locks", kRK856, 0x6F, 0},
                                           border_case{"QSB61_locked", kQSB61, kLockRouting, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoutingDiagram, TitlesFollowTheLanguage) {
  overview_fixture f(kRK614);
  // "Eingänge" starts at x 17.5, "Inputs" at 40.5 (title row 34.5).
  EXPECT_EQ(max_alpha(f.routing(), 17, 24, 36, 35), 0);
  // The title comes from the German catalogue, the place from the language.
  set_language(1);
  f.s.language = txt_language;
  const Surface german = f.routing();
  set_language(0);
  EXPECT_EQ(max_alpha(german, 17, 24, 36, 35), 255);
  EXPECT_GT(max_alpha(german, 72, 24, 86, 35), 0) << "\"Eing\xc3\xa4nge\" reaches further than \"Inputs\" would";
}

TEST(RoutingDiagram, BassSystemDigitalModesShowTheLRPair) {
  overview_fixture f(kQSB61);
  f.s.mode = 5;
  for (int ch = 0; ch < 3; ++ch) f.record.channel[ch].route = 2;  // L+R
  const Surface s = f.routing(true);
  const pixel box = argb_at(s, 80, 88);
  EXPECT_GT(box.b, box.r) << "the digital pair at y0";
  // Analogue B (y0 + 66) is unused: its dot (below its line) is faded.
  EXPECT_NEAR(argb_at(s, 148, 179).r, 201, 3) << "dark grey at 0.3 over white";
}

// ---- channel chain diagram -----------------------------------------------------------

TEST(ChainDiagram, MutedChannelFadesLevelOutputAndName) {
  overview_fixture f(kRK856);
  f.record.mute = 0x02;
  f.display.activity.unmuted = static_cast<std::uint8_t>(~f.record.mute);
  std::snprintf(f.display.level_values[0], kValueText, "-88.8 dB");
  std::snprintf(f.display.level_values[1], kValueText, "-88.8 dB");
  const Surface s = f.chain();
  // Rows: channel A's boxes at yt 40.5, channel B's at 106.5.
  EXPECT_EQ(argb_at(s, 140, 43).a, 255) << "A's LEVEL block";
  EXPECT_EQ(argb_at(s, 140, 109).a, 92) << "B's LEVEL block: white and shadow at 0.2";
  EXPECT_EQ(argb_at(s, 225, 109).a, 255) << "the XO block is never faded";
  EXPECT_EQ(argb_at(s, 525, 117).a, 92) << "B's output";
  EXPECT_EQ(max_alpha(s, 538, 119, 590, 131), 51) << "B's name at 0.2";
  EXPECT_EQ(max_alpha(s, 538, 53, 590, 65), 255) << "A's name";
  // "mute" starts at x 108.5, the level text at 100.5.
  EXPECT_GT(max_alpha(s, 100, 66, 106, 74), 200) << "A shows its level";
  EXPECT_LT(max_alpha(s, 100, 132, 106, 140), 100) << "B shows no level text";
  EXPECT_GT(max_alpha(s, 109, 132, 130, 140), 0) << "B shows \"mute\"";
}

TEST(ChainDiagram, FadedEqBlockKeepsTheDotsOfSwitchedOnSectionsBlack) {
  overview_fixture f(kRK856);
  // No section has gain, but band 1 is switched on.
  f.s.section_on = [](int ch, int section) { return ch == 0 && section == 0; };
  const Surface s = f.chain(true);
  const pixel block = argb_at(s, 316, 43);  // inside channel A's EQ block
  EXPECT_GT(block.r, 200) << "faded over white";
  // Band 1 at (277.5, 65.5), band 2 at (286.5, 65.5): black and light grey
  // at 0.2 over the faded block (white over its grey shadow, 234.7).
  EXPECT_NEAR(argb_at(s, 277, 65).r, 188, 3);
  EXPECT_NEAR(argb_at(s, 286, 65).r, 234, 3);
  // The same with the EQ block active: the dot is black.
  f.display.activity.eq = 0x1;
  expect_colour(argb_at(f.chain(true), 277, 65), 0, 0, 0, "switched on, block active");
}

TEST(ChainDiagram, SwitchesDefaultToTheRecord) {
  overview_fixture f(kRK614);
  f.record.channel[1].peq[7].gain = 30;
  f.display.activity.eq = 0x3;
  const Surface s = f.chain(true);
  // Channel B (yt 156.5): band 8 in the second row at (304.5, 190.5), band 4 above it.
  expect_colour(argb_at(s, 304, 190), 0, 0, 0, "band 8 has gain");
  expect_colour(argb_at(s, 304, 181), 230, 230, 230, "band 4 is off");
}

TEST(ChainDiagram, BassDynDotIsYellowWhileTheDynamicEqIsOn) {
  overview_fixture f(kQSB61);
  f.record.channel[0].peq[1].gain = 40;
  f.record.dyn_ratio = 4;
  f.display.activity.eq = 0x1;
  f.display.activity.unmuted = 0;
  // Sub row: yt 90.5, dots at yt + 6 + 25; "Bass Dyn." at x 295.5.
  const pixel p = argb_at(f.chain(true), 295, 121);
  EXPECT_GT(p.r, 240);
  EXPECT_GT(p.g, 240);
  EXPECT_LT(p.b, 80);
  // Sub's LEVEL block (boxes at yt 90.5) as channel A's in the muted-channel test.
  EXPECT_EQ(argb_at(f.chain(), 140, 93).a, 255) << "the bass system's channels count as not muted";
}

struct fill_case {
  const char* name;
  int type;
  std::uint8_t lock;
  copy_highlight tools;
  bool on_tools_page;
  int channel;
  double block_x;  // left edge of the block
  int r, g, b;
};

class BlockFill : public ::testing::TestWithParam<fill_case> {};

TEST_P(BlockFill, CopyColoursThenLockTintThenWhite) {
  const fill_case& c = GetParam();
  overview_fixture f(c.type);
  f.display.activity = {0xF, 0xF, 0xF, 0xF, 0xF};
  f.record.lock = c.lock;
  f.tools = c.tools;
  if (c.on_tools_page) f.s.tools = &f.tools;
  const double t0 = c.type == kRK856 ? 40.5 : 90.5;
  // Just inside the block's top right corner, clear of its title.
  const pixel p = argb_at(f.chain(), static_cast<int>(c.block_x) + 44, static_cast<int>(t0 + 66 * c.channel) + 3);
  expect_colour(p, c.r, c.g, c.b, c.name);
}

constexpr copy_highlight kDelayAtoAll = {kCopyDelay, 0, 4};

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFill,
    ::testing::Values(fill_case{"copy_source_blue", kRK856, 0, kDelayAtoAll, true, 0, 0.5, 79, 171, 247},
                      fill_case{"all_targets_orange", kRK856, 0, kDelayAtoAll, true, 2, 0.5, 255, 166, 79},
                      fill_case{"white_off_the_tools_page", kRK856, 0, kDelayAtoAll, false, 0, 0.5, 255, 255, 255},
                      fill_case{"unselected_group_white", kRK856, 0, kDelayAtoAll, true, 0, 90.5, 255, 255, 255},
                      fill_case{"lock_tint", kRK614, kLockPeq, {}, false, 1, 260.5, 255, 99, 71},
                      fill_case{"copy_wins_over_lock", kRK856, kLockDelay, kDelayAtoAll, true, 1, 0.5, 255, 166, 79},
                      fill_case{"bass_system_shifted_source", kQSB61, 0, {kCopyDelay, 0, 1}, true, 1, 0.5, 79, 171, 247},
                      fill_case{"bass_system_shifted_target", kQSB61, 0, {kCopyDelay, 0, 1}, true, 2, 0.5, 255, 166, 79},
                      fill_case{"bass_system_sub_untouched", kQSB61, 0, {kCopyDelay, 0, 1}, true, 0, 0.5, 255, 255, 255},
                      fill_case{"bass_system_has_no_locks", kQSB61, kLockDelay, {}, false, 0, 0.5, 255, 255, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChainDiagram, NameLockColourWinsOverTheCopyColour) {
  overview_fixture f(kRK856);
  f.tools = {kCopyName, 0, 1};
  f.s.tools = &f.tools;
  // Channel A's name row (yt 40.5 + 24): the copy source colour.
  EXPECT_GT(pixels_of(f.chain(), 538, 52, 600, 66, 79, 171, 247, 3), 0);
  f.record.lock = kLockNames;
  const Surface s = f.chain();
  EXPECT_EQ(pixels_of(s, 538, 52, 600, 66, 79, 171, 247, 3), 0);
  EXPECT_GT(pixels_of(s, 538, 52, 600, 66, 171, 0, 0, 3), 0) << "the name-lock colour";
}

// ---- clicks --------------------------------------------------------------------------

struct press_case {
  const char* name;
  int type;
  double x, y;
  chain_block block;
  int channel;
};

class ChainPress : public ::testing::TestWithParam<press_case> {};

TEST_P(ChainPress, HitsTheBlockOrNothing) {
  const press_case& c = GetParam();
  const chain_hit hit = routing_press2(c.x, c.y, c.type);
  EXPECT_EQ(hit.block, c.block);
  EXPECT_EQ(hit.channel, c.block == chain_block::none ? -1 : c.channel);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ChainPress,
    ::testing::Values(press_case{"rk856_delay_a", kRK856, 30, 50, chain_block::delay, 0},
                      press_case{"rk856_gap_between_blocks", kRK856, 70, 50, chain_block::none, -1},
                      press_case{"rk856_delay_right_edge", kRK856, 61, 50, chain_block::none, -1},
                      press_case{"rk856_level_b", kRK856, 120, 116, chain_block::level, 1},
                      press_case{"rk856_gap_between_rows", kRK856, 120, 90, chain_block::none, -1},
                      press_case{"rk856_eq_d", kRK856, 300, 248, chain_block::eq, 3},
                      press_case{"rk856_dyn_c", kRK856, 400, 180, chain_block::dynamics, 2},
                      press_case{"rk856_output_is_no_block", kRK856, 500, 50, chain_block::none, -1},
                      press_case{"rk614_xo_a", kRK614, 200, 100, chain_block::xover, 0},
                      press_case{"rk614_no_third_row", kRK614, 200, 230, chain_block::none, -1},
                      press_case{"rk614_row_top_edge", kRK614, 200, 87, chain_block::none, -1},
                      press_case{"qsb61_dyn_out_b", kQSB61, 375, 230, chain_block::dynamics, 2},
                      press_case{"qsb61_xo_sub", kQSB61, 200, 128, chain_block::xover, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RouterPress, InsideTheRouterAreaOnly) {
  EXPECT_TRUE(routing_press(100, 100, kRK614));
  EXPECT_FALSE(routing_press(100, 226, kRK614));
  EXPECT_TRUE(routing_press(100, 380, kRK856));
  EXPECT_FALSE(routing_press(39, 100, kRK856));
  EXPECT_FALSE(routing_press(291, 100, kRK856));
  EXPECT_TRUE(routing_press(290, 272, kQSB61));
  EXPECT_FALSE(routing_press(100, 273, kQSB61));
}

}  // namespace
}  // namespace norvia
