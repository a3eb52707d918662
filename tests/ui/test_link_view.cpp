// Pixel checks of the link matrix: which lines run where for the telling
// combinations of input mode and link modes, pairs against single outputs,
// and what is faded. Drawn on image surfaces; no window needed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "link/routs.h"
#include "model/preset.h"
#include "model/routing.h"
#include "ui_test_support.h"
#include "views/link_view.h"

namespace norvia {
namespace {

using rgb_pixel = test::pixel;

rgb_pixel pixel_at(const test::Surface& s, int x, int y) { return test::argb_at(s, x, y); }

// An opaque white canvas of the matrix's size, as the page's background shows.
struct white_canvas {
  white_canvas(int w, int h)
      : surface(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h)), cr(Cairo::Context::create(surface)) {
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
  }
  test::Surface surface;
  Cairo::RefPtr<Cairo::Context> cr;
};

// The matrix lines are (0, 0.2, 0.6) on the grey matrix block.
bool matrix_blue(const rgb_pixel& p) { return p.b - p.r > 60 && p.g < 110; }

// Whether any pixel of column x within rows y - slack .. y + slack is a matrix line.
bool line_near(const white_canvas& c, int x, double y, int slack) {
  for (int row = static_cast<int>(y) - slack; row <= static_cast<int>(y) + slack; ++row)
    if (matrix_blue(pixel_at(c.surface, x, row))) return true;
  return false;
}

struct probe {
  int x;
  double y;
};

struct matrix_case {
  const char* name;
  int type;
  int input_mode;
  int link_a;
  int link_b;
  std::vector<probe> lines;     // a matrix line passes here
  std::vector<probe> no_lines;  // and none here
};

class LinkMatrix : public ::testing::TestWithParam<matrix_case> {
 protected:
  static white_canvas draw(int type, int input_mode, int link_a, int link_b) {
    const int modes[kLinkChannels] = {link_a, link_b, 0, 0};
    white_canvas c(kLinkViewWidth, kLinkViewHeight);
    EXPECT_FALSE(draw_link_matrix(c.cr, type, {input_mode, modes}));
    return c;
  }
};

TEST_P(LinkMatrix, LinesRunFromTheFeedingSources) {
  const matrix_case& p = GetParam();
  const white_canvas c = draw(p.type, p.input_mode, p.link_a, p.link_b);
  for (const probe& at : p.lines)
    EXPECT_TRUE(line_near(c, at.x, at.y, 2)) << "no line at column " << at.x << ", row " << at.y;
  for (const probe& at : p.no_lines)
    EXPECT_FALSE(line_near(c, at.x, at.y, 1)) << "a line at column " << at.x << ", row " << at.y;
}

// Rows at column 275, halfway across the matrix: a line from a link output
// at (360.5, yo) to a source at (190.5, ys) passes at (yo + ys) / 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkMatrix,
    ::testing::Values(
        // "A+B+C+D" while A and B are digital: both sides from C and D only.
        matrix_case{"Rk856BothDigitalAllFromCAndD", kRK856, 3, 7, 0,
                    {{275, 114.5}, {275, 126.5}, {275, 149.5}, {275, 161.5}, {275, 108.5}, {275, 132.5}},
                    {{275, 38.5}, {275, 50.5}, {275, 73.2}, {275, 85.2}}},
        // "A+B/d1 mono" in "Input B Digital": a pair fed by input A on both sides.
        matrix_case{"Rk856InputBDigitalMonoFromA", kRK856, 2, 3, 0,
                    {{275, 44.5}, {275, 56.5}, {275, 108.5}, {275, 132.5}},
                    {{275, 50.5}, {275, 120.5}}},
        // "O(1:2)": from the card's first two outputs to the left and right side.
        matrix_case{"Rk856OptionOneAndTwo", kRK856, 0, 10, 0,
                    {{280, 157.5}, {293, 169.5}, {275, 120.5}, {275, 190.5}, {275, 260.5}},
                    {{275, 50.5}}},
        // Link B of the RK856 as a pair from inputs B and D ("B:D/d2").
        matrix_case{"Rk856LinkBFromBAndD", kRK856, 0, 0, 2,
                    {{275, 50.5}, {275, 114.5}, {275, 196.5}}, {{275, 120.5}}},
        matrix_case{"Rk856AllSourcePassThrough", kRK856, 0, 0, 0,
                    {{275, 50.5}, {275, 120.5}, {275, 190.5}, {275, 260.5}}, {{275, 38.5}, {275, 62.5}}},
        // The RK614: input A digital, link A "source" passes the pair; link B always passes B.
        matrix_case{"Rk614DigitalSourcePassesThePair", kRK614, 1, 0, 0,
                    {{275, 38.5}, {275, 62.5}, {275, 120.5}}, {{275, 50.5}}},
        matrix_case{"Rk614OptionThreePlusFour", kRK614, 0, 7, 0,
                    // Both sides to O3 at (250.5, 168.5) and O4 at (275.5, 168.5), at column 300.
                    {{300, 109.4}, {300, 130.3}, {300, 120.3}, {300, 137.3}, {275, 120.5}}, {{275, 50.5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The block is painted from a surface rendered once; it must give the pixels
// drawing it in place gives, border and shadow included.
TEST_F(LinkMatrix, MatrixBlockPixelsAsDrawnInPlace) {
  for (int type : {kRK856, kRK614}) {
    SCOPED_TRACE(type);
    const double height = type == kRK856 ? 260 : 150;
    white_canvas direct(kLinkViewWidth, kLinkViewHeight);
    const rect_size size = {180, height, 1};
    const rgba fill = {0.5, 0.5, 0.5, 1}, border = {0, 0, 0, 1};
    direct.cr->set_line_width(2);
    draw_pattern_rect(direct.cr, &size, 185.5, 20.5, fill, border);
    const white_canvas matrix = draw(type, 0, 0, 0);
    const double bottom = std::floor(20.5 + height);
    // Inside clear of lines, the four borders, the shadow strip right and below.
    const probe points[] = {{300, 90}, {200, 100}, {185, 150}, {366, 150}, {300, 20}, {300, bottom},
                            {368, 100}, {300, bottom + 3}, {330, bottom - 5}};
    for (const probe& p : points) {
      const rgb_pixel a = pixel_at(direct.surface, p.x, static_cast<int>(p.y));
      const rgb_pixel b = pixel_at(matrix.surface, p.x, static_cast<int>(p.y));
      EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
          << "at " << p.x << "," << p.y << ": " << a.r << "/" << a.g << "/" << a.b << " drawn, " << b.r << "/"
          << b.g << "/" << b.b << " painted";
    }
  }
}

TEST_F(LinkMatrix, LinkOutputIsAPairWhenItsModeIsSetOrItsInputIsDigital) {
  // Inside the upper half of the pair's box, above the single output's box.
  auto pair_at_a = [](const white_canvas& c) {
    const rgb_pixel p = pixel_at(c.surface, 500, 28);
    return p.r < 100 && p.b > 180;
  };
  auto single_at_a = [](const white_canvas& c) {
    const rgb_pixel p = pixel_at(c.surface, 500, 42);
    return p.r > 230 && p.b < 200;  // the analogue orange
  };
  const white_canvas source = draw(kRK856, 0, 0, 0);
  EXPECT_FALSE(pair_at_a(source));
  EXPECT_TRUE(single_at_a(source));
  EXPECT_TRUE(pair_at_a(draw(kRK856, 0, 1, 0)));
  EXPECT_TRUE(pair_at_a(draw(kRK856, 1, 0, 0)));
  EXPECT_FALSE(pair_at_a(draw(kRK856, 2, 0, 0)));
}

TEST_F(LinkMatrix, OptionCardAtFullAlphaOnlyWhileALinkUsesIt) {
  // Near the upper right corner of the card, where its gradient is darkest.
  auto card_red = [](const white_canvas& c) { return pixel_at(c.surface, 150, 296).r; };
  EXPECT_LT(card_red(draw(kRK856, 0, 10, 0)), 170);
  EXPECT_LT(card_red(draw(kRK856, 0, 0, 13)), 170);
  EXPECT_GT(card_red(draw(kRK856, 0, 1, 0)), 190);
  EXPECT_GT(card_red(draw(kRK856, 0, 0, 0)), 190);
}

TEST_F(LinkMatrix, InputFadedWhileItsLinkLeavesItUnused) {
  // The upper right of input A's box: analogue orange, or washed out.
  auto input_a_blue = [](const white_canvas& c) { return pixel_at(c.surface, 117, 41).b; };
  EXPECT_LT(input_a_blue(draw(kRK856, 0, 1, 0)), 175);  // "A:C/d1" uses A
  EXPECT_LT(input_a_blue(draw(kRK856, 0, 0, 0)), 175);  // "source" never fades
  EXPECT_GT(input_a_blue(draw(kRK856, 0, 2, 0)), 190);  // "B:D/d2" leaves A unused
  // Link B uses only B and D: input B stays, input A keeps full alpha.
  const white_canvas b_only = draw(kRK856, 0, 0, 2);
  EXPECT_LT(input_a_blue(b_only), 175);
}

}  // namespace
}  // namespace norvia
