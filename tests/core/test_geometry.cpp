/*
 * Checks the conversions between grid points, frequencies, plot columns and dB rows, and the table
 * of unit circle values built on the same grid. Columns and grid points share one numbering, so
 * column_to_freq and grid_freq must agree, and freq_to_column has to undo them. The filter curves
 * are indexed by these points, so a shift here would move each curve against its frequency scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "filters/response_grid.h"
#include "filters/geometry.h"

namespace norvia {
namespace {

struct GridCase {
  int index;
  double hz;
};

class GridFreqTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridFreqTest, MatchesTableToThreeDecimals) {
  // The tolerance is half a unit of the third decimal, the most that rounding can have changed the
  // listed value.
  EXPECT_NEAR(grid_freq(GetParam().index), GetParam().hz, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(TellingValues, GridFreqTest,
                         ::testing::Values(GridCase{0, 33.884}, GridCase{100, 72.781},
                                           GridCase{200, 156.328}, GridCase{400, 721.228},
                                           GridCase{442, 994.306}, GridCase{443, 1001.937},
                                           GridCase{500, 1549.140}, GridCase{600, 3327.429},
                                           GridCase{700, 7147.052}, GridCase{800, 15351.296},
                                           GridCase{812, 16826.245}, GridCase{813, 16955.375}),
                         [](const auto& info) { return "Point" + std::to_string(info.param.index); });

TEST(GridFreq, NoPointAtTwentyHertzOrTwentyKilohertz) {
  EXPECT_GT(grid_freq(0), 20.0);
  EXPECT_LT(grid_freq(kGridPoints - 1), 20000.0);
}

struct ColumnCase {
  double hz;
  int column;
};

class FreqToColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(FreqToColumnTest, TruncatesTowardZero) {
  // A column reaches from its own grid frequency up to the next one: 1000 Hz lies between point
  // 442 (994.306 Hz) and point 443 (1001.937 Hz), so it belongs to 442.
  EXPECT_EQ(freq_to_column(GetParam().hz), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(Handles, FreqToColumnTest,
                         ::testing::Values(ColumnCase{50, 50}, ColumnCase{100, 141}, ColumnCase{200, 232},
                                           ColumnCase{500, 352}, ColumnCase{1000, 442},
                                           ColumnCase{2000, 533}, ColumnCase{5000, 653},
                                           ColumnCase{10000, 743},
                                           // below the first grid point: negative, not clamped;
                                           // -68.96 and -3.5 truncate toward zero
                                           ColumnCase{20, -68}, ColumnCase{33, -3}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.hz)) + "Hz"; });

TEST(FreqToColumn, NonPositiveFrequencySaturatesInsteadOfOverflowing) {
  // On a logarithmic scale 0 Hz lies at minus infinity, and converting an out-of-range floating
  // value to an integer is undefined in C++, so the result is pinned to the int16 limits.
  EXPECT_EQ(freq_to_column(0.0), INT16_MIN);
  EXPECT_EQ(freq_to_column(-5.0), INT16_MIN);
  EXPECT_EQ(freq_to_column(1e300), INT16_MAX);
}

TEST(ColumnRoundTrip, EveryColumnMapsBackToItself) {
  for (int c = 0; c < kGridPoints; ++c) {
    SCOPED_TRACE(c);
    // The middle of a pixel (geometric mean of its edges) and a frequency just
    // above its left edge both belong to that pixel.
    const double mid = std::sqrt(column_to_freq(c) * column_to_freq(c + 1));
    // On the last pass c + 1 is kGridPoints, so column_to_freq must also accept the column just
    // past the grid.
    EXPECT_EQ(freq_to_column(mid), c);
    // Exactly on the edge, rounding could drop the result into the column before. Neighbouring
    // columns are about 0.77 % apart, so the factor stays well inside.
    EXPECT_EQ(freq_to_column(column_to_freq(c) * 1.000001), c);
    EXPECT_DOUBLE_EQ(column_to_freq(c), grid_freq(c));
  }
}

TEST(DbRow, PlotMetrics) {
  // Rows count downwards at 8 per dB from row 102 at 0 dB: 102 - 8 * 12 = 6.
  EXPECT_DOUBLE_EQ(db_to_row(0), 102);
  EXPECT_DOUBLE_EQ(db_to_row(12), 6);
  EXPECT_DOUBLE_EQ(db_to_row(-12), 198);
  EXPECT_DOUBLE_EQ(row_to_db(6), 12);
  EXPECT_DOUBLE_EQ(row_to_db(198), -12);
  // The range goes beyond 12 dB on both sides, so neither conversion may clamp.
  for (double db = -15; db <= 15; db += 0.37) EXPECT_NEAR(row_to_db(db_to_row(db)), db, 1e-12);
}

TEST(GridInit, UnitCirclePointsAreZInverseAndItsSquare) {
  const response_grid_table& grid = response_grid();
  for (int i = 0; i < kGridPoints; ++i) {
    SCOPED_TRACE(i);
    const grid_point& g = grid[static_cast<std::size_t>(i)];
    const double w = grid_freq(i) / 96000.0 * 6.283185307179586;
    EXPECT_EQ(g.freq, grid_freq(i));
    EXPECT_NEAR(g.omega, w, 1e-15);
    EXPECT_NEAR(g.z1.re, std::cos(w), 1e-15);
    EXPECT_NEAR(g.z1.im, -std::sin(w), 1e-15);  // e^(-jω): negative imaginary part
    complex sq;
    // z2 is compared with z1 multiplied by itself, with a wider tolerance for the rounding of the
    // product.
    complex_mult(&sq, &g.z1, &g.z1);
    EXPECT_NEAR(g.z2.re, sq.re, 1e-14);
    EXPECT_NEAR(g.z2.im, sq.im, 1e-14);
  }
  // One table, built once.
  EXPECT_EQ(&response_grid(), &grid);
}

}  // namespace
}  // namespace norvia
