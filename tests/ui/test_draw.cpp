// Pixel checks of the drawing primitives, the block symbols, the background
// surfaces and the window icon. Everything draws on image surfaces, so these
// tests need no display.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "drawing/draw.h"
#include "views/response_views.h"
#include "ui_test_support.h"
#include "shell/main_window.h"

namespace norvia {
namespace {

using test::argb_at;
using test::pixel;
using test::Surface;

int a8_at(const Surface& s, int x, int y) {
  s->flush();
  return s->get_data()[y * s->get_stride() + x];
}

// Largest alpha in the rectangle [x0, x1] x [y0, y1] of an A8 surface.
int a8_max(const Surface& s, int x0, int y0, int x1, int y1) {
  int best = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) best = std::max(best, a8_at(s, x, y));
  return best;
}

int argb_max_alpha(const Surface& s) {
  int best = 0;
  for (int y = 0; y < s->get_height(); ++y)
    for (int x = 0; x < s->get_width(); ++x) best = std::max(best, argb_at(s, x, y).a);
  return best;
}

bool all_transparent(const Surface& s) { return argb_max_alpha(s) == 0; }

struct canvas {
  Surface surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 300, 200);
  Cairo::RefPtr<Cairo::Context> cr = Cairo::Context::create(surface);
};

// ---- init_surface -----------------------------------------------------------

class InitSurface : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init_surface(); }
};

TEST_F(InitSurface, SurfacesHaveTheirSizesAndFormats) {
  ASSERT_TRUE(response_grid_surface());
  ASSERT_TRUE(frequency_labels_surface());
  ASSERT_TRUE(db_labels_surface());
  EXPECT_EQ(response_grid_surface()->get_format(), Cairo::FORMAT_ARGB32);
  EXPECT_EQ(response_grid_surface()->get_width(), 814);
  EXPECT_EQ(response_grid_surface()->get_height(), 208);
  EXPECT_EQ(frequency_labels_surface()->get_format(), Cairo::FORMAT_A8);
  EXPECT_EQ(frequency_labels_surface()->get_width(), 846);
  EXPECT_EQ(frequency_labels_surface()->get_height(), 12);
  EXPECT_EQ(db_labels_surface()->get_format(), Cairo::FORMAT_A8);
  EXPECT_EQ(db_labels_surface()->get_width(), 32);
  EXPECT_EQ(db_labels_surface()->get_height(), 210);
}

TEST_F(InitSurface, ZeroDbLineIsWhiteOnRow102) {
  // Columns away from the vertical grid lines.
  for (int x : {5, 300, 600, 809}) {
    for (int y : {101, 102}) {
      const pixel p = argb_at(response_grid_surface(), x, y);
      EXPECT_EQ(p.r, 255) << x << "," << y;
      EXPECT_EQ(p.g, 255) << x << "," << y;
      EXPECT_EQ(p.b, 255) << x << "," << y;
      EXPECT_EQ(p.a, 255) << x << "," << y;
    }
    EXPECT_LT(argb_at(response_grid_surface(), x, 99).r, 40) << x;
    EXPECT_LT(argb_at(response_grid_surface(), x, 104).r, 40) << x;
  }
}

TEST_F(InitSurface, GradientIsBlackAtTheEdgesAndBlueInTheMiddle) {
  for (int y : {3, 15, 195, 203}) {
    const pixel p = argb_at(response_grid_surface(), 300, y);
    EXPECT_EQ(p.a, 255) << y;
    EXPECT_LT(p.b, 40) << y;
    EXPECT_EQ(p.r, 0) << y;
    EXPECT_EQ(p.g, 0) << y;
  }
  const pixel middle = argb_at(response_grid_surface(), 300, 106);
  EXPECT_EQ(middle.a, 255);
  EXPECT_GT(middle.b, 230);
  EXPECT_EQ(middle.r, 0);
  EXPECT_EQ(middle.g, 0);
  // Between the stops the blue falls off towards the top.
  EXPECT_GT(argb_at(response_grid_surface(), 300, 60).b, argb_at(response_grid_surface(), 300, 30).b);
  // Below the rectangle the surface stays transparent.
  EXPECT_EQ(argb_at(response_grid_surface(), 300, 206).a, 0);
  EXPECT_EQ(argb_at(response_grid_surface(), 813, 50).a, 0);
}

TEST_F(InitSurface, GridLineAt1kHzIsDashed) {
  // The dash (4 on, 1 off, offset 1) fully covers rows 50..52 and half of
  // rows 48 and 49 on the one-pixel column 441.
  const pixel on = argb_at(response_grid_surface(), 441, 51);
  const pixel left = argb_at(response_grid_surface(), 440, 51);
  const pixel right = argb_at(response_grid_surface(), 442, 51);
  EXPECT_GT(on.r, 100);
  EXPECT_GT(on.g, 100);
  EXPECT_LT(left.r, 10);
  EXPECT_LT(right.r, 10);
  const pixel gap = argb_at(response_grid_surface(), 441, 49);
  EXPECT_LT(gap.r, on.r - 30);
  EXPECT_GT(gap.r, 20);
  // A horizontal grid line (+8 dB) crosses a plain column.
  EXPECT_GT(argb_at(response_grid_surface(), 300, 36).r, 100);
  EXPECT_LT(argb_at(response_grid_surface(), 300, 37).r, 10);
}

TEST_F(InitSurface, FrequencyLabelsSitAtTheirColumns) {
  // "1kHz" from x 431.5.
  EXPECT_GT(a8_max(frequency_labels_surface(), 431, 0, 455, 11), 200);
  // Nothing before the first label ("50Hz" at 39.5), nothing between
  // "1kHz" and "2kHz", nothing after "10kHz".
  EXPECT_EQ(a8_max(frequency_labels_surface(), 0, 0, 30, 11), 0);
  EXPECT_EQ(a8_max(frequency_labels_surface(), 462, 0, 520, 11), 0);
  EXPECT_EQ(a8_max(frequency_labels_surface(), 775, 0, 845, 11), 0);
  // Every label has ink just right of its start.
  for (int x : {40, 130, 220, 274, 342, 432, 524, 577, 645, 732}) {
    EXPECT_GT(a8_max(frequency_labels_surface(), x, 0, x + 10, 11), 100) << x;
  }
}

TEST_F(InitSurface, DbLabelsSitAtTheirRows) {
  EXPECT_GT(a8_max(db_labels_surface(), 2, 190, 31, 201), 100);  // "-12dB"
  EXPECT_GT(a8_max(db_labels_surface(), 9, 95, 31, 106), 100);   // "0dB"
  EXPECT_GT(a8_max(db_labels_surface(), 0, 1, 31, 12), 100);     // "+12dB"
  EXPECT_EQ(a8_max(db_labels_surface(), 0, 20, 31, 90), 0);
  EXPECT_EQ(a8_max(db_labels_surface(), 0, 110, 31, 185), 0);
  // "0dB" starts at 9.5: the columns left of it stay clear on its rows.
  EXPECT_EQ(a8_max(db_labels_surface(), 0, 95, 8, 106), 0);
}

// The dB labels as every response view paints them at its right edge,
// drawn onto a canvas wider than the 846-pixel view: no ink may fall on or
// past the view's last column, so no letter is cut off.
TEST_F(InitSurface, DbLabelsEndInsideTheView) {
  constexpr int kView = 846;
  Surface wide = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kView + 40, 210);
  response_view_end(Cairo::Context::create(wide), false);
  wide->flush();
  auto ink = [&](int x0, int y0, int x1, int y1) {
    int best = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) best = std::max(best, argb_at(wide, x, y).a);
    return best;
  };
  EXPECT_EQ(ink(kView - 1, 0, kView + 39, 209), 0) << "a label runs into the view's last column";
  // Every label is there, "+12dB" with its last letter in the band before
  // the edge.
  EXPECT_GT(ink(814, 190, kView - 2, 201), 100);  // "-12dB"
  EXPECT_GT(ink(814, 95, kView - 2, 106), 100);   // "0dB"
  EXPECT_GT(ink(kView - 7, 1, kView - 2, 12), 100);  // the "B" of "+12dB"
}

// ---- draw_pattern_rect --------------------------------------------------------

struct start_case {
  const char* name;
  double r, g, b;
  int start_red;  // red of the gradient's start at the lower left corner
};
void PrintTo(const start_case& c, std::ostream* os) { *os << c.name; }

class PatternRectStart : public ::testing::TestWithParam<start_case> {};

TEST_P(PatternRectStart, LowerLeftCornerStartsFromWhiteOrLightGrey) {
  const start_case& c = GetParam();
  canvas cv;
  const rect_size size = {100, 50, 0};
  rgba fill, border;
  draw_set_col(fill, c.r, c.g, c.b, 1.0);
  draw_set_col(border, 0, 0, 0, 1);
  draw_pattern_rect(cv.cr, &size, 10, 10, fill, border);

  // Just inside the border at the lower left: 2 % along the gradient.
  const pixel start = argb_at(cv.surface, 11, 58);
  EXPECT_NEAR(start.r, c.start_red, 4);
  EXPECT_NEAR(start.g, c.start_red, 4);
  EXPECT_EQ(start.a, 255);
  // The upper right reaches the fill colour.
  const pixel end = argb_at(cv.surface, 108, 11);
  EXPECT_NEAR(end.r, c.r * 255, 6);
  EXPECT_NEAR(end.g, c.g * 255, 6);
  EXPECT_NEAR(end.b, c.b * 255, 6);
  // The border is stroked on the rectangle's edge.
  EXPECT_EQ(argb_at(cv.surface, 10, 30).r, 0);
  EXPECT_EQ(argb_at(cv.surface, 10, 30).a, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, PatternRectStart,
    ::testing::Values(start_case{"grey_half_red_green", 0.5, 0.5, 0.2, 204},
                      start_case{"grey_with_blue", 0.5, 0.5, 0.9, 204},
                      start_case{"green_not_half", 0.5, 0.6, 0.2, 255},
                      start_case{"red_not_half", 0.6, 0.5, 0.2, 255},
                      start_case{"analogue_orange", 1.0, 0.8, 0.6, 255}),
    [](const ::testing::TestParamInfo<start_case>& info) { return std::string(info.param.name); });

TEST(PatternRect, ShadowUsesFillAlphaOnTheRightAndFadesBelow) {
  canvas cv;
  const rect_size size = {40, 20, 1};
  rgba fill, border;
  draw_set_col(fill, 1, 0.8, 0.6, 0.6);
  draw_set_col(border, 0, 0, 0, 0.6);
  draw_pattern_rect(cv.cr, &size, 10, 10, fill, border);
  // Right strip x 51..53 (the border covers up to 51): grey at alpha 0.6.
  const pixel strip = argb_at(cv.surface, 52, 20);
  EXPECT_NEAR(strip.a, 153, 2);
  EXPECT_NEAR(strip.r, 77, 2);  // 0.5 grey premultiplied by 0.6
  // Below the box the shadow fades out over four rows.
  const int below1 = argb_at(cv.surface, 30, 31).a;
  const int below3 = argb_at(cv.surface, 30, 33).a;
  EXPECT_GT(below1, below3);
  EXPECT_GT(below3, 0);
  EXPECT_EQ(argb_at(cv.surface, 30, 35).a, 0);
  EXPECT_EQ(argb_at(cv.surface, 55, 20).a, 0);
}

// ---- draw_rect ------------------------------------------------------------------

struct shadow_case {
  const char* name;
  int shadow;
  double fill_alpha;
  int strip_alpha;  // alpha of the right shadow strip, 0..255
};
void PrintTo(const shadow_case& c, std::ostream* os) { *os << c.name; }

class RectShadow : public ::testing::TestWithParam<shadow_case> {};

TEST_P(RectShadow, RightStripAlpha) {
  const shadow_case& c = GetParam();
  canvas cv;
  const rect_size size = {40, 20, c.shadow};
  rgba fill, border;
  draw_set_col(fill, 0.2, 0.4, 0.9, c.fill_alpha);
  draw_set_col(border, 0, 0, 0, 1);
  draw_rect(cv.cr, &size, 10, 10, fill, border);
  // The strip is 3 pixels wide right of the box; the border covers up to 51.
  EXPECT_NEAR(argb_at(cv.surface, 52, 20).a, c.strip_alpha, 1);
  // The flat shadow also reaches 3 rows below the box.
  EXPECT_NEAR(argb_at(cv.surface, 30, 32).a, c.strip_alpha, 1);
  EXPECT_EQ(argb_at(cv.surface, 30, 34).a, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Alphas, RectShadow,
    ::testing::Values(shadow_case{"dimmed_exactly_0_2", 1, 0.2, 51},
                      shadow_case{"opaque", 1, 1.0, 77},
                      shadow_case{"half", 1, 0.5, 77},
                      shadow_case{"near_0_2", 1, 0.21, 77},
                      shadow_case{"transparent_fill", 1, 0.0, 77},
                      shadow_case{"no_shadow", 0, 0.2, 0},
                      shadow_case{"flag_not_one", 2, 1.0, 0}),
    [](const ::testing::TestParamInfo<shadow_case>& info) { return std::string(info.param.name); });

// ---- lines, triangle -------------------------------------------------------------

TEST(LineO, AddsToThePathWithoutPainting) {
  canvas cv;
  draw_line_rgb_o(cv.cr, 10, 20, 110, 120);
  EXPECT_TRUE(all_transparent(cv.surface));
  ASSERT_TRUE(cv.cr->has_current_point());
  double cx = 0, cy = 0;
  cv.cr->get_current_point(cx, cy);
  EXPECT_DOUBLE_EQ(cx, 110);
  EXPECT_DOUBLE_EQ(cy, 120);
  Cairo::Path* path = cv.cr->copy_path();
  EXPECT_GT(path->cobj()->num_data, 0);
  delete path;
  // The caller's stroke paints it.
  cv.cr->set_source_rgba(1, 0, 0, 1);
  cv.cr->stroke();
  EXPECT_GT(argb_at(cv.surface, 60, 70).a, 0);
}

TEST(AmpTriangle, IsAntialiasedButLeavesAntialiasingOff) {
  canvas cv;
  cv.cr->set_antialias(Cairo::ANTIALIAS_NONE);
  rgba col;
  draw_set_col(col, 0, 0, 0, 1);
  draw_amp_rgb(cv.cr, 20, 100, 60, 80, col);
  EXPECT_EQ(cv.cr->get_antialias(), Cairo::ANTIALIAS_NONE);

  // The slanted edges of the triangle itself are smoothed.
  int partial = 0;
  for (int y = 60; y < 140; ++y)
    for (int x = 20; x < 80; ++x) {
      const int a = argb_at(cv.surface, x, y).a;
      if (a > 0 && a < 255) ++partial;
    }
  EXPECT_GT(partial, 10);
  EXPECT_EQ(argb_at(cv.surface, 30, 100).a, 255);
  EXPECT_EQ(argb_at(cv.surface, 85, 100).a, 0);

  // What the caller draws next on the same context is not.
  cv.cr->save();
  cv.cr->set_operator(Cairo::OPERATOR_CLEAR);
  cv.cr->paint();
  cv.cr->restore();
  cv.cr->set_line_width(1);
  cv.cr->move_to(100, 10);
  cv.cr->line_to(290, 190);
  cv.cr->stroke();
  int painted = 0, smoothed = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const int a = argb_at(cv.surface, x, y).a;
      if (a == 255) ++painted;
      else if (a != 0) ++smoothed;
    }
  EXPECT_GT(painted, 100);
  EXPECT_EQ(smoothed, 0);
}

// ---- symbols ----------------------------------------------------------------------

using symbol_fn = void (*)(const context_ptr&, double, double, double);

struct symbol_case {
  const char* name;
  symbol_fn draw;
};
void PrintTo(const symbol_case& c, std::ostream* os) { *os << c.name; }

class SymbolAlpha : public ::testing::TestWithParam<symbol_case> {};

// Every part of a symbol fades with its alpha: at alpha 0.5 no pixel becomes
// opaque, at alpha 1 the border is.
TEST_P(SymbolAlpha, FadesAsAWhole) {
  const symbol_case& c = GetParam();
  canvas dim;
  c.draw(dim.cr, 170, 80, 0.5);
  const int dim_max = argb_max_alpha(dim.surface);
  EXPECT_GT(dim_max, 0);
  EXPECT_LT(dim_max, 250);

  canvas full;
  c.draw(full.cr, 170, 80, 1.0);
  EXPECT_EQ(argb_max_alpha(full.surface), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, SymbolAlpha,
    ::testing::Values(symbol_case{"in_ana", draw_in_ana}, symbol_case{"in_digi", draw_in_digi},
                      symbol_case{"in_type_ana", draw_in_type_ana},
                      symbol_case{"in_type_digi", draw_in_type_digi}),
    [](const ::testing::TestParamInfo<symbol_case>& info) { return std::string(info.param.name); });

class BadgeFont : public ::testing::TestWithParam<symbol_case> {};

TEST_P(BadgeFont, RestoresTheCallersFontFace) {
  canvas cv;
  cv.cr->select_font_face("serif", Cairo::FONT_SLANT_ITALIC, Cairo::FONT_WEIGHT_BOLD);
  const auto before = cv.cr->get_font_face();
  GetParam().draw(cv.cr, 20, 20, 1.0);
  EXPECT_EQ(cv.cr->get_font_face()->cobj(), before->cobj());
  // The label is inked inside the badge.
  int ink = 0;
  for (int y = 25; y < 40; ++y)
    for (int x = 23; x < 44; ++x) {
      const pixel p = argb_at(cv.surface, x, y);
      if (p.r < 80 && p.g < 80 && p.a > 200) ++ink;
    }
  EXPECT_GT(ink, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Badges, BadgeFont,
    ::testing::Values(symbol_case{"ana", draw_in_type_ana}, symbol_case{"digi", draw_in_type_digi}),
    [](const ::testing::TestParamInfo<symbol_case>& info) { return std::string(info.param.name); });

TEST(OutSymbols, DigitalOutputHasItsDividerAndAnalogueHasNone) {
  canvas ana, digi;
  draw_out_ana(ana.cr, 20, 20);
  draw_out_digi(digi.cr, 20, 20);
  // Divider from (x, y + 25) to (x + 30, y + 25), black.
  const pixel divider = argb_at(digi.surface, 35, 45);
  EXPECT_EQ(divider.a, 255);
  EXPECT_LT(divider.b, 20);
  EXPECT_GT(argb_at(digi.surface, 70, 45).b, 150);  // right of the divider: box colour
  // The analogue box ends at row 45 with its border; below it only shadow.
  EXPECT_LT(argb_at(ana.surface, 35, 48).a, 255);
  EXPECT_EQ(argb_at(digi.surface, 35, 60).a, 255);
}

TEST(Dante, DotsStayOpaqueOnADimmedCard) {
  canvas cv;
  const double x = 200, y = 60;
  draw_dante(cv.cr, x, y, 0.2);
  for (int k = 0; k < 4; ++k) {
    const pixel dot = argb_at(cv.surface, static_cast<int>(x) + 10 + 25 * k, 50);
    EXPECT_EQ(dot.a, 255) << k;
    EXPECT_NEAR(dot.r, 77, 1) << k;
    EXPECT_NEAR(dot.g, 77, 1) << k;
  }
  // The card (bx = x - 115.5, 85 x 40) is faint: fill and shadow at 0.2.
  const pixel card = argb_at(cv.surface, 164, 70);
  EXPECT_GT(card.a, 0);
  EXPECT_LT(card.a, 100);
  // So are the output lines: output 0 runs along row y + 2.
  const pixel line = argb_at(cv.surface, 185, 62);
  EXPECT_GT(line.a, 0);
  EXPECT_LT(line.a, 100);
}

TEST(Dante, RestoresFontFaceAndLineWidthAndLeavesDotColour) {
  canvas cv;
  cv.cr->select_font_face("serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  cv.cr->set_line_width(3.5);
  const auto before = cv.cr->get_font_face();
  draw_dante(cv.cr, 200, 60, 1.0);
  EXPECT_EQ(cv.cr->get_font_face()->cobj(), before->cobj());
  EXPECT_DOUBLE_EQ(cv.cr->get_line_width(), 3.5);
  auto source = Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(cv.cr->get_source());
  ASSERT_TRUE(source);
  double r, g, b, a;
  source->get_rgba(r, g, b, a);
  EXPECT_DOUBLE_EQ(r, 0.3);
  EXPECT_DOUBLE_EQ(a, 1.0);
  // The input labels O1..O4 left of the card.
  int ink = 0;
  for (int row = 60; row < 98; ++row)
    for (int col = 59; col < 75; ++col)
      if (argb_at(cv.surface, col, row).a > 200) ++ink;
  EXPECT_GT(ink, 20);
}

// ---- window icon ------------------------------------------------------------------

TEST(WindowIcon, IsAn80By80RgbaPixbuf) {
  // Wrapping the pixbuf needs gtkmm's type tables, not a display.
  Gtk::Main::init_gtkmm_internals();
  const Glib::RefPtr<Gdk::Pixbuf> icon = window_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_width(), 80);
  EXPECT_EQ(icon->get_height(), 80);
  EXPECT_EQ(icon->get_n_channels(), 4);
  EXPECT_TRUE(icon->get_has_alpha());
  EXPECT_EQ(icon->get_bits_per_sample(), 8);
  EXPECT_EQ(icon->get_rowstride(), 320);
  const guint8* px = icon->get_pixels();
  auto at = [&](int x, int y) { return px + y * 320 + x * 4; };
  EXPECT_EQ(at(0, 0)[3], 0);  // rounded corner
  const guint8* tile = at(8, 40);
  EXPECT_EQ(tile[3], 255);
  EXPECT_GT(tile[2], tile[0] + 80);  // blue tile, straight (not premultiplied) colour
}

// ---- start pictures -------------------------------------------------------------------

TEST(StartPictures, ExistAsBannerSizedPngs) {
  for (const char* name : {"/Debug/main_editor_EN.png", "/Debug/main_editor_DE.png"}) {
    const Surface png = Cairo::ImageSurface::create_from_png(std::string(NORVIA_DATA) + name);
    EXPECT_GE(png->get_width(), 600) << name;
    EXPECT_GE(png->get_height(), 300) << name;
    EXPECT_LE(png->get_width(), 1200) << name;
  }
}

}  // namespace
}  // namespace norvia
