/*
 * Checks the complex arithmetic and the filter curves built on it, in dB over a fixed frequency
 * grid. The Calc functions take a preset record and a channel and write global point arrays; the
 * EQ sections also rebuild the channel's sum row, stored as 102 - 8 * dB. The curves are compared
 * with worked values, with a direct evaluation of the transfer function and with the sum rules of
 * the device types. Calc_Filters_Init has to run first, which the fixture does. The arrays outlive
 * a test, so a test must compute or overwrite what it relies on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filters/calc_filters.h"
#include "filters/math_complex.h"
#include "model/preset.h"

namespace norvia {
namespace {

constexpr double kDbTol = 0.001;  // worked values are given to three decimals
// Far from any dB or sum value these tests produce and exact in binary, so an untouched element
// can be recognised with a plain equality.
constexpr double kSentinel = 12345.0;

// ---- complex arithmetic -----------------------------------------------------

TEST(Complex, MultSquaresWhenAllThreeAddressesAreOne) {
  complex z{1, 2};
  // (1+2j)² = -3+4j. The product needs both old parts until the end: if re were stored first, im
  // would come out as -3*2 + 2*-3 = -12.
  complex_mult(&z, &z, &z);
  EXPECT_DOUBLE_EQ(z.re, -3);
  EXPECT_DOUBLE_EQ(z.im, 4);
}

TEST(Complex, MultAndDivWithResultAliasingOneOperand) {
  complex a{1, 2};
  const complex b{3, 4};
  complex_mult(&a, &a, &b);  // (1+2j)(3+4j) = -5+10j
  EXPECT_DOUBLE_EQ(a.re, -5);
  EXPECT_DOUBLE_EQ(a.im, 10);
  complex_div(&a, &a, &b);  // back to 1+2j
  EXPECT_DOUBLE_EQ(a.re, 1);
  EXPECT_DOUBLE_EQ(a.im, 2);

  const complex n{-5, 10};
  complex d{3, 4};
  // Here the result overwrites the divisor, where the calls above overwrote the first operand.
  // Each position needs its own check, since an early store damages a different input.
  complex_div(&d, &n, &d);
  EXPECT_DOUBLE_EQ(d.re, 1);
  EXPECT_DOUBLE_EQ(d.im, 2);

  complex m{3, 4};
  complex_mult(&m, &a, &m);
  EXPECT_DOUBLE_EQ(m.re, -5);
  EXPECT_DOUBLE_EQ(m.im, 10);
}

TEST(Complex, DivByItselfIsOne) {
  complex z{-2.5, 7};
  // With all three addresses equal, a store of re before im is computed would spoil numerator and
  // denominator together.
  complex_div(&z, &z, &z);
  EXPECT_DOUBLE_EQ(z.re, 1);
  EXPECT_DOUBLE_EQ(z.im, 0);
}

TEST(Complex, AddAndSubInPlace) {
  complex z{1.5, -2};
  complex_add(&z, &z, &z);
  EXPECT_DOUBLE_EQ(z.re, 3);
  EXPECT_DOUBLE_EQ(z.im, -4);
  const complex w{1, 1};
  complex_sub(&z, &z, &w);
  EXPECT_DOUBLE_EQ(z.re, 2);
  EXPECT_DOUBLE_EQ(z.im, -5);
  // The result replaces the subtrahend: (1+1j) - (2-5j) = -1+6j.
  complex_sub(&z, &w, &z);
  EXPECT_DOUBLE_EQ(z.re, -1);
  EXPECT_DOUBLE_EQ(z.im, 6);
}

TEST(Complex, Mod) {
  const complex z{3, 4};
  EXPECT_DOUBLE_EQ(complex_mod(&z), 5);
  const complex n{-3, -4};
  EXPECT_DOUBLE_EQ(complex_mod(&n), 5);
}

// ---- filter sections ----------------------------------------------------------

// Each test gets its own record and a grid; the point arrays are globals.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test, so no test depends on another having prepared the grid.
    Calc_Filters_Init();
    r = preset_def;
  }
  // Computes every EQ section of a channel, as the editor does when it opens.
  void compute_eq(std::uint16_t ch, int model) {
    // Each of these calls rebuilds the sum from the arrays as they stand, so the sum is complete
    // only after the last one.
    for (std::uint16_t b = 0; b < kPeqBands; ++b) Calc_Peq(r, ch, b, model);
    Calc_LowShelf(r, ch, model);
    Calc_HighShelf(r, ch, model);
  }
  preset_record r{};
};

// One worked curve. compute fills in the section under test, runs the matching Calc function and
// returns the row it wrote; points pairs grid indices with the expected dB.
struct WorkedCase {
  const char* name;
  std::function<const double*(preset_record&)> compute;  // sets channel 1 up, returns its array
  std::vector<std::pair<int, double>> points;
};

// FilterTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class WorkedValueTest : public FilterTest, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedValueTest, MatchesToThreeDecimals) {
  const double* out = GetParam().compute(r);
  for (auto [i, db] : GetParam().points) EXPECT_NEAR(out[i], db, kDbTol) << "point " << i;
}

// The unused pair of a crossover section always holds something else, so
// reading the wrong pair shows.
const WorkedCase kWorked[] = {
    {"HighPassF100Q07",
     [](preset_record& r) {
       // Type 1 uses the first frequency and q, here 100 Hz and 7 for a Q of 0.7. The pair 3000
       // and 12 is the decoy.
       r.channel[1].xo[0] = xo_section{1, 0, {100, 3000}, {7, 12}};
       Calc_HighPass(r, 1, 0);
       return &pnt_to_pix_hp[1][0];
     },
     {{0, -18.881}, {100, -6.674}, {200, -0.714}, {400, 0.035}}},
    {"HighPassF100Q07Squared",
     [](preset_record& r) {
       // Type 2 uses the second pair, so the decoy comes first. The last argument of 1 squares the
       // response, which doubles the dB: -18.881 becomes -37.762 at point 0.
       r.channel[1].xo[0] = xo_section{2, 0, {3000, 100}, {12, 7}};
       Calc_HighPass(r, 1, 1);
       return &pnt_to_pix_hp[1][0];
     },
     {{0, -37.762}, {100, -13.348}, {200, -1.427}, {400, 0.070}}},
    {"HighPassType0F100Q12",
     [](preset_record& r) {
       // Type 0 reads the first pair like type 1; the q of 12 gives the rise to 2.007 dB at point
       // 200.
       r.channel[1].xo[0] = xo_section{0, 0, {100, 3000}, {12, 7}};
       Calc_HighPass(r, 1, 0);
       return &pnt_to_pix_hp[1][0];
     },
     {{0, -18.164}, {100, -3.231}, {200, 2.007}, {400, 0.133}}},
    {"LowPassF2000Q07",
     [](preset_record& r) {
       r.channel[1].xo[1] = xo_section{1, 0, {2000, 100}, {7, 12}};
       Calc_LowPass(r, 1, 0);
       return &pnt_to_pix_lp[1][0];
     },
     {{500, -1.553}, {600, -8.936}, {800, -33.806}}},
    {"LowPassF2000Q07Squared",
     [](preset_record& r) {
       r.channel[1].xo[1] = xo_section{2, 0, {100, 2000}, {12, 7}};
       Calc_LowPass(r, 1, 1);
       return &pnt_to_pix_lp[1][0];
     },
     {{500, -3.105}, {600, -17.872}, {800, -67.612}}},
    // A second-order section with q 7 sits at -3.098 dB at its own frequency;
    // grid point 460 (1140.994 Hz) is almost exactly 1141 Hz.
    {"HighPassQ07AtOwnFrequency",
     [](preset_record& r) {
       // At its own frequency the section's magnitude equals its Q, so 20 * log10(0.7) = -3.098.
       // Both pairs are equal because the choice of pair is not in question here.
       r.channel[1].xo[0] = xo_section{1, 0, {1141, 1141}, {7, 7}};
       Calc_HighPass(r, 1, 0);
       return &pnt_to_pix_hp[1][0];
     },
     {{460, -3.098}}},
    {"LowPassQ07AtOwnFrequency",
     [](preset_record& r) {
       r.channel[1].xo[1] = xo_section{1, 0, {1141, 1141}, {7, 7}};
       Calc_LowPass(r, 1, 0);
       return &pnt_to_pix_lp[1][0];
     },
     {{460, -3.098}}},
    {"LowShelfF100G60",
     [](preset_record& r) {
       // Gains are in tenths of a dB, so 60 is +6 dB. The curve approaches that towards the low
       // end, 5.652 at point 0, and falls to 0 above the shelf.
       r.channel[1].shelf[0] = shelf_section{100, 60, 0};
       Calc_LowShelf(r, 1, kRK856);
       return &pnt_to_pix_eq_lowshelf[1][0];
     },
     {{0, 5.652}, {100, 4.696}, {200, 2.708}, {400, 0.238}}},
    {"HighShelfF5000Gm60",
     [](preset_record& r) {
       r.channel[1].shelf[1] = shelf_section{5000, -60, 0};
       Calc_HighShelf(r, 1, kRK856);
       return &pnt_to_pix_eq_highshelf[1][0];
     },
     {{600, -1.125}, {700, -3.062}}},
    {"PeqF1000Q14G60",
     [](preset_record& r) {
       // Band index 3 belongs to the array named eq4. The peak shows at point 443, the grid point
       // next to 1000 Hz.
       r.channel[1].peq[3] = peq_band{1000, 14, 60, {0, 0}};
       Calc_Peq(r, 1, 3, kRK856);
       return &pnt_to_pix_eq4[1][0];
     },
     {{0, 0.008}, {423, 5.436}, {443, 6.001}, {463, 5.502}, {811, -0.189}}},
};

INSTANTIATE_TEST_SUITE_P(Sections, WorkedValueTest, ::testing::ValuesIn(kWorked),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterTest, PeqBandAloneGivesSumRowAtBandFrequency) {
  // Replaces whatever earlier tests left in the arrays of this channel with flat curves, so that
  // band 5 alone shapes the sum.
  compute_eq(2, kRK856);  // every section of the channel at gain 0 first
  r.channel[2].peq[5] = peq_band{1000, 14, 60, {0, 0}};
  Calc_Peq(r, 2, 5, kRK856);
  // About 6.0006 dB gives 102 - 8 * 6.0006 = 53.995. The scale factor also multiplies the error,
  // hence 8 times the tolerance.
  EXPECT_NEAR(pnt_to_pix_eq_sum[2][443], 53.995, 8 * kDbTol);
  EXPECT_NEAR(pnt_to_pix_eq_sum[2][0], 102 - 8 * pnt_to_pix_eq6[2][0], 1e-12);
}

TEST_F(FilterTest, AmplifierSumAddsEveryBandAndBothShelves) {
  channel_block& c = r.channel[3];
  for (int b = 0; b < kPeqBands; ++b) {
    // Gives 10, -20, 30 and so on to -80. The values all differ and change sign, so a band left
    // out, counted twice or confused with another changes the sum, and they stay within the range
    // of int8_t.
    c.peq[b].gain = static_cast<std::int8_t>(10 * (b + 1) * (b % 2 ? -1 : 1));
    c.peq[b].q = 20;
  }
  // Both gains are nonzero because the amplifier sum leaves out a shelf with gain 0.
  c.shelf[0] = shelf_section{80, 40, 0};
  c.shelf[1] = shelf_section{9000, -70, 0};
  compute_eq(3, kRK856);
  for (int i = 0; i < kEqPoints; ++i) {
    double db = pnt_to_pix_eq_lowshelf[3][i] + pnt_to_pix_eq_highshelf[3][i];
    for (int b = 0; b < kPeqBands; ++b) db += pnt_to_pix_eq_band(b, 3)[i];
    ASSERT_NEAR(pnt_to_pix_eq_sum[3][i], 102 - 8 * db, 1e-9) << "point " << i;
  }
}

TEST_F(FilterTest, ShelfAtItsFrequencyShowsHalfPowerMean) {
  // |H|² = (1 + A²) / 2 at the shelf frequency: about +3.96 dB for +6 dB.
  r.channel[0].shelf[0] = shelf_section{1002, 60, 0};  // point 443 is 1001.937 Hz
  Calc_LowShelf(r, 0, kRK856);
  EXPECT_NEAR(pnt_to_pix_eq_lowshelf[0][443], 3.96, 0.005);
}

TEST_F(FilterTest, SquaringDoublesTheDbValues) {
  for (std::uint16_t type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    // Both pairs are the same, so the test can run through the three types without regard to which
    // pair each one reads.
    r.channel[0].xo[0] = xo_section{static_cast<std::uint8_t>(type), 0, {250, 250}, {10, 10}};
    r.channel[0].xo[1] = xo_section{static_cast<std::uint8_t>(type), 0, {4000, 4000}, {8, 8}};
    Calc_HighPass(r, 0, 0);
    Calc_LowPass(r, 0, 0);
    // Copies are needed because the squared run writes into the same arrays.
    std::vector<double> hp(pnt_to_pix_hp[0], pnt_to_pix_hp[0] + kXoArraySize);
    std::vector<double> lp(pnt_to_pix_lp[0], pnt_to_pix_lp[0] + kXoArraySize);
    Calc_HighPass(r, 0, 1);
    Calc_LowPass(r, 0, 1);
    // Steps by 2 because the crossover functions leave the odd indices unwritten.
    for (int i = 0; i < kXoArraySize; i += 2) {
      EXPECT_NEAR(pnt_to_pix_hp[0][i], 2 * hp[i], 1e-9) << "point " << i;
      EXPECT_NEAR(pnt_to_pix_lp[0][i], 2 * lp[i], 1e-9) << "point " << i;
    }
  }
}

TEST_F(FilterTest, GainZeroBandAndShelvesAreFlat) {
  // Covers both ends of the band's frequency and q ranges. At gain 0 numerator and denominator
  // have the same coefficients, so the ratio is 1 at any frequency and q.
  const peq_band bands[] = {{35, 7, 0, {0, 0}}, {1000, 14, 0, {0, 0}}, {16000, 125, 0, {0, 0}}};
  for (const peq_band& b : bands) {
    SCOPED_TRACE(b.freq);
    r.channel[3].peq[0] = b;
    Calc_Peq(r, 3, 0, kRK856);
    for (int i = 0; i < kEqPoints; ++i) ASSERT_NEAR(pnt_to_pix_eq1[3][i], 0.0, 1e-12) << "point " << i;
  }
  for (std::uint16_t f : {35, 1000, 12000}) {
    SCOPED_TRACE(f);
    r.channel[3].shelf[0] = shelf_section{f, 0, 0};
    r.channel[3].shelf[1] = shelf_section{f, 0, 0};
    Calc_LowShelf(r, 3, kRK856);
    Calc_HighShelf(r, 3, kRK856);
    for (int i = 0; i < kEqPoints; ++i) {
      ASSERT_NEAR(pnt_to_pix_eq_lowshelf[3][i], 0.0, 1e-9) << "point " << i;
      ASSERT_NEAR(pnt_to_pix_eq_highshelf[3][i], 0.0, 1e-9) << "point " << i;
    }
  }
}

TEST_F(FilterTest, CrossoverFillsEvenIndicesFromEveryFourthPoint) {
  r.channel[1].xo[0] = xo_section{1, 0, {500, 500}, {7, 7}};
  r.channel[1].xo[1] = xo_section{1, 0, {500, 500}, {7, 7}};
  // Filled over the whole length so that both a missing and an extra write can be seen.
  for (auto* arr : {pnt_to_pix_hp[1], pnt_to_pix_lp[1]}) std::fill(arr, arr + kXoArraySize, kSentinel);
  Calc_HighPass(r, 1, 0);
  Calc_LowPass(r, 1, 0);
  for (const double* arr : {pnt_to_pix_hp[1], pnt_to_pix_lp[1]}) {
    for (int i = 1; i < kXoArraySize; i += 2) ASSERT_EQ(arr[i], kSentinel) << "odd index " << i;
    // One value is computed for every fourth point and stored at i and at i + 2, so the curve has
    // steps two entries long.
    for (int i = 0; i <= kXoLastPoint; i += 4) {
      ASSERT_NE(arr[i], kSentinel) << "point " << i;
      ASSERT_EQ(arr[i + 2], arr[i]) << "point " << i;
    }
    // The copy of the last computed point lands at 814, so these arrays must reach beyond the last
    // grid index.
    EXPECT_EQ(arr[814], arr[812]);
    // points 4m and 4m + 4 differ (a real curve, not one value copied around)
    EXPECT_NE(arr[400], arr[404]);
  }
}

TEST_F(FilterTest, EqSectionsLeavePoints812And813Alone) {
  for (auto* arr : {pnt_to_pix_eq8[0], pnt_to_pix_eq_lowshelf[0], pnt_to_pix_eq_highshelf[0],
                    pnt_to_pix_eq_sum[0]}) {
    // Fills the two points behind the EQ range as well; the checks below need the sentinel there.
    std::fill(arr, arr + kGridPoints, kSentinel);
  }
  r.channel[0].peq[7] = peq_band{12000, 20, -40, {0, 0}};
  r.channel[0].shelf[0].gain = 30;
  r.channel[0].shelf[1].gain = 30;
  Calc_Peq(r, 0, 7, kRK856);
  Calc_LowShelf(r, 0, kRK856);
  Calc_HighShelf(r, 0, kRK856);
  for (const double* arr : {pnt_to_pix_eq8[0], pnt_to_pix_eq_lowshelf[0], pnt_to_pix_eq_highshelf[0],
                            pnt_to_pix_eq_sum[0]}) {
    // Point 811 is the last one an EQ section writes, which proves that the loop ran to its end
    // and stopped there.
    EXPECT_NE(arr[811], kSentinel);
    EXPECT_EQ(arr[812], kSentinel);
    EXPECT_EQ(arr[813], kSentinel);
  }
}

TEST_F(FilterTest, BandGoesToItsOwnArray) {
  // Lists the arrays by name in band order, independently of pnt_to_pix_eq_band(). named[b][2] is
  // the row of channel 2.
  double (*const named[kPeqBands])[kGridPoints] = {pnt_to_pix_eq1, pnt_to_pix_eq2, pnt_to_pix_eq3,
                                                   pnt_to_pix_eq4, pnt_to_pix_eq5, pnt_to_pix_eq6,
                                                   pnt_to_pix_eq7, pnt_to_pix_eq8};
  for (std::uint16_t band = 0; band < kPeqBands; ++band) {
    SCOPED_TRACE(band);
    EXPECT_EQ(pnt_to_pix_eq_band(band, 2), named[band][2]);
    // All eight rows are reset for each band, so a write into a neighbour cannot hide behind the
    // result of the previous turn.
    for (auto* arr : named) std::fill(arr[2], arr[2] + kGridPoints, kSentinel);
    r.channel[2].peq[band] = peq_band{1000, 14, 60, {0, 0}};
    Calc_Peq(r, 2, band, kRK856);
    for (int b = 0; b < kPeqBands; ++b) {
      if (b == band) {
        EXPECT_NEAR(named[b][2][443], 6.001, kDbTol);
      } else {
        EXPECT_EQ(named[b][2][443], kSentinel) << "band " << b;
      }
    }
  }
  // One index past the bands, a negative band and one past the channels give a null pointer, so
  // callers have to stay in range or check.
  EXPECT_EQ(pnt_to_pix_eq_band(8, 0), nullptr);
  EXPECT_EQ(pnt_to_pix_eq_band(-1, 0), nullptr);
  EXPECT_EQ(pnt_to_pix_eq_band(0, 4), nullptr);
}

TEST_F(FilterTest, BandOutOfRangeOnlyRefreshesTheSum) {
  r.channel[1].peq[0] = peq_band{200, 10, 50, {0, 0}};
  compute_eq(1, kRK856);
  std::vector<double> bands;
  for (int b = 0; b < kPeqBands; ++b) {
    const double* arr = pnt_to_pix_eq_band(b, 1);
    bands.insert(bands.end(), arr, arr + kGridPoints);
  }
  const double before = pnt_to_pix_eq_sum[1][300];

  // The low-shelf array already holds a +6 dB response; switching the shelf
  // on in the record alone shows up only when the sum is rebuilt.
  r.channel[1].shelf[0] = shelf_section{200, 60, 0};
  // Leaves the +6 dB curve in the shelf array and the matching sum, kept below as the value to
  // return to.
  Calc_LowShelf(r, 1, kRK856);
  const double with_shelf = pnt_to_pix_eq_sum[1][300];
  // Only the record changes. The next Calc_Peq drops the shelf from the sum while the shelf array
  // keeps its curve, which the ASSERT confirms against the first sum.
  r.channel[1].shelf[0].gain = 0;
  Calc_Peq(r, 1, 0, kRK856);
  ASSERT_DOUBLE_EQ(pnt_to_pix_eq_sum[1][300], before);
  r.channel[1].shelf[0].gain = 60;
  r.channel[1].peq[0].gain = -120;  // must not be evaluated by band 8
  Calc_Peq(r, 1, 8, kRK856);

  // Switching the shelf on in the record and calling with band 8 was enough to bring the shelf
  // back, so that call rebuilt the sum from the stored arrays.
  EXPECT_DOUBLE_EQ(pnt_to_pix_eq_sum[1][300], with_shelf);
  std::vector<double> after;
  for (int b = 0; b < kPeqBands; ++b) {
    const double* arr = pnt_to_pix_eq_band(b, 1);
    after.insert(after.end(), arr, arr + kGridPoints);
  }
  // The record now asks for -120 on band 0, yet the band arrays are unchanged: a band index out of
  // range evaluates no band.
  EXPECT_EQ(after, bands);
}

struct ShelfOffCase {
  const char* name;
  bool low;
};

class ShelfOffTest : public FilterTest, public ::testing::WithParamInterface<ShelfOffCase> {};

// For the amplifiers a shelf with gain 0 is left out of the sum, even when its
// array still holds an older response.
TEST_P(ShelfOffTest, GainZeroShelfIsLeftOutOfTheSum) {
  const int s = GetParam().low ? 0 : 1;
  compute_eq(0, kRK614);
  r.channel[0].peq[2] = peq_band{300, 7, -30, {0, 0}};
  Calc_Peq(r, 0, 2, kRK614);
  // A copy, because the sum row is overwritten as soon as the shelf is computed.
  std::vector<double> bands_only(pnt_to_pix_eq_sum[0], pnt_to_pix_eq_sum[0] + kEqPoints);

  r.channel[0].shelf[s] = shelf_section{s == 0 ? std::uint16_t{300} : std::uint16_t{3000}, 90, 0};
  GetParam().low ? Calc_LowShelf(r, 0, kRK614) : Calc_HighShelf(r, 0, kRK614);
  const double* shelf = GetParam().low ? pnt_to_pix_eq_lowshelf[0] : pnt_to_pix_eq_highshelf[0];
  for (int i = 0; i < kEqPoints; i += 50) {
    // With the shelf on, the sum row drops by 8 units per dB of shelf gain. This first proves that
    // the shelf was in the sum before it is switched off.
    EXPECT_NEAR(pnt_to_pix_eq_sum[0][i], bands_only[i] - 8 * shelf[i], 1e-9) << "point " << i;
  }

  r.channel[0].shelf[s].gain = 0;  // the array keeps its +9 dB curve
  // Calls the sum alone; recomputing the shelf would flatten its array and hide a sum that ignores
  // the gain in the record.
  Sum_Filters(r, 0, kRK614);
  // Exact equality is intended: with the shelf left out, the same additions run on the same
  // numbers as before.
  for (int i = 0; i < kEqPoints; ++i) ASSERT_EQ(pnt_to_pix_eq_sum[0][i], bands_only[i]) << "point " << i;
}

INSTANTIATE_TEST_SUITE_P(Amplifiers, ShelfOffTest,
                         ::testing::Values(ShelfOffCase{"LowShelf", true}, ShelfOffCase{"HighShelf", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- against the textbook evaluation ---------------------------------------------

// H(z) = (n0 + n1 z^-1 + n2 z^-2) / (d0 + d1 z^-1 + d2 z^-2) built term by term
// with the complex operations and one complex division, in dB.
double textbook_db(const double n[3], const double d[3], int i, bool squared) {
  // zf1 and zf2 hold z^-1 and z^-2 for each grid point. Numerator and denominator start from their
  // constant terms, and term is written before each use. The result serves as a reference because
  // it takes no shortcut in the algebra.
  complex num{n[0], 0}, den{d[0], 0}, term;
  const complex n1{n[1], 0}, n2{n[2], 0}, d1{d[1], 0}, d2{d[2], 0};
  complex_mult(&term, &n1, &zf1[i]);
  complex_add(&num, &num, &term);
  complex_mult(&term, &n2, &zf2[i]);
  complex_add(&num, &num, &term);
  complex_mult(&term, &d1, &zf1[i]);
  complex_add(&den, &den, &term);
  complex_mult(&term, &d2, &zf2[i]);
  complex_add(&den, &den, &term);
  complex h;
  complex_div(&h, &num, &den);
  // Squares in place and relies on complex_mult accepting three equal addresses, which is tested
  // at the top.
  if (squared) complex_mult(&h, &h, &h);
  return 20 * std::log10(complex_mod(&h));
}

// The frequency coefficient 2 * sin(pi * f / 96000); for 1000 Hz it is about 0.0654.
double k_of(double f) { return std::sin((f / 96000) * 3.141592653589793) * 2; }
// Turns a gain in tenths of a dB into an amplitude factor: 60 gives 10^0.3 = 1.995, and 0 gives 1.
double a_of(double g) { return std::pow(10.0, g / 200); }

// Every point of every section agrees with the direct evaluation to far
// better than the views can show, across the whole range of the fields.
TEST_F(FilterTest, SectionsAgreeWithTextbookEvaluation) {
  constexpr double kTol = 1e-9;
  for (std::uint16_t f : {35, 100, 1000, 8000}) {
    for (std::uint8_t q : {7, 12}) {
      // q is stored in tenths, so 7 means Q = 0.7 and d = 1 / 0.7 = 1.43.
      const double k = k_of(f), d = 1 / (q / 10.0);
      const double den[3] = {1, -(2 - k * k - d * k), -(d * k - 1)};
      // Both filters share the denominator. The high-pass numerator is (1 - z^-1)², which is zero
      // at 0 Hz; the low-pass has the single term k² * z^-1.
      const double hp[3] = {1, -2, 1}, lp[3] = {0, k * k, 0};
      r.channel[0].xo[0] = xo_section{1, 0, {f, f}, {q, q}};
      r.channel[0].xo[1] = xo_section{1, 0, {f, f}, {q, q}};
      for (std::uint16_t sq : {0, 1}) {
        Calc_HighPass(r, 0, sq);
        Calc_LowPass(r, 0, sq);
        // Visits only the points that the crossover functions compute; the others are copies or
        // unwritten.
        for (int i = 0; i <= kXoLastPoint; i += 4) {
          ASSERT_NEAR(pnt_to_pix_hp[0][i], textbook_db(hp, den, i, sq), kTol) << f << " " << int(q) << " " << i;
          ASSERT_NEAR(pnt_to_pix_lp[0][i], textbook_db(lp, den, i, sq), kTol) << f << " " << int(q) << " " << i;
        }
      }
    }
  }
  // Combines the extremes of frequency, q and gain, where rounding has the most effect, with
  // ordinary settings in between.
  const peq_band bands[] = {{35, 7, -120, {0, 0}},  {50, 125, -120, {0, 0}}, {1000, 14, 60, {0, 0}},
                            {8000, 7, 5, {0, 0}},   {16000, 125, 120, {0, 0}}};
  for (const peq_band& b : bands) {
    const double k = k_of(b.freq), d = 1 / (b.q / 10.0), a = a_of(b.gain);
    // The gain factor a multiplies only the d * k terms. With a = 1 the numerator equals the
    // denominator and the band is flat.
    const double num[3] = {1, k * k - 2 + a * d * k, 1 - a * d * k};
    const double den[3] = {1, -(2 - k * k - d * k), -(d * k - 1)};
    r.channel[0].peq[6] = b;
    Calc_Peq(r, 0, 6, kRK856);
    for (int i = 0; i < kEqPoints; ++i) {
      ASSERT_NEAR(pnt_to_pix_eq7[0][i], textbook_db(num, den, i, false), kTol) << b.freq << " " << i;
    }
  }
  for (std::uint16_t f : {35, 1000, 12000}) {
    for (std::int8_t g : {-120, 30, 120}) {
      const double w = f / 96000.0 * 6.283185307179586;
      const double s = std::sin(w / 2), c = std::cos(w / 2), p = (s - c) / (s + c), a = a_of(g);
      // At 0 Hz, where z = 1, the low shelf gives a * (1 + p) / (1 + p) = a; at the top, where z =
      // -1, it gives 1. The high shelf has the two ends exchanged.
      const double low[3] = {(1 - p + a * (1 + p)) / 2, (a * (1 + p) + p - 1) / 2, 0};
      const double high[3] = {(1 + p + a * (1 - p)) / 2, (1 + p - a * (1 - p)) / 2, 0};
      const double den[3] = {1, p, 0};
      r.channel[0].shelf[0] = shelf_section{f, g, 0};
      r.channel[0].shelf[1] = shelf_section{f, g, 0};
      Calc_LowShelf(r, 0, kRK856);
      Calc_HighShelf(r, 0, kRK856);
      for (int i = 0; i < kEqPoints; ++i) {
        ASSERT_NEAR(pnt_to_pix_eq_lowshelf[0][i], textbook_db(low, den, i, false), kTol) << f << " " << i;
        ASSERT_NEAR(pnt_to_pix_eq_highshelf[0][i], textbook_db(high, den, i, false), kTol) << f << " " << i;
      }
    }
  }
}

// ---- bass system sums -----------------------------------------------------------

struct BassSumCase {
  const char* name;
  std::uint16_t ch;
  bool dyn_on;
  bool high_shelf_on;
  // Which arrays should make up the sum: bands 1 and 2, the same plus the high shelf, or band 1
  // alone with the dynamic curve kept apart.
  enum { kBands12, kBands12Shelf, kBand1WithDyn } expect;
};

class BassSumTest : public FilterTest, public ::testing::WithParamInterface<BassSumCase> {};

TEST_P(BassSumTest, SumRuleOfTheBassSystem) {
  const BassSumCase& c = GetParam();
  // Replaces the amplifier defaults that SetUp loaded, so the record fits the type passed to the
  // calls below.
  r = preset_defqsb61;
  r.dyn_ratio = c.dyn_on ? 6 : kDynEqOff;
  channel_block& blk = r.channel[c.ch];
  blk.peq[0] = peq_band{60, 10, 60, {0, 0}};
  blk.peq[1] = peq_band{120, 20, -40, {0, 0}};
  // A strong boost on purpose: if this band were counted by mistake, the sum would be far off.
  blk.peq[2] = peq_band{500, 10, 90, {0, 0}};  // bands 3..8 never count here
  blk.shelf[0] = shelf_section{500, 80, 0};     // nor does the low shelf
  blk.shelf[1] = shelf_section{4000, c.high_shelf_on ? std::int8_t{-50} : std::int8_t{0}, 0};
  for (std::uint16_t b = 0; b < 3; ++b) Calc_Peq(r, c.ch, b, kQSB61);
  Calc_LowShelf(r, c.ch, kQSB61);
  Calc_HighShelf(r, c.ch, kQSB61);  // last call: its Sum_Filters is the one checked

  // Clears what the Calc calls above may have written, so that only the next Sum_Filters accounts
  // for the contents.
  std::fill(pnt_to_pix_eq_bd, pnt_to_pix_eq_bd + kEqPoints, kSentinel);
  Sum_Filters(r, c.ch, kQSB61);

  const double* e1 = pnt_to_pix_eq1[c.ch];
  const double* e2 = pnt_to_pix_eq2[c.ch];
  const double* hs = pnt_to_pix_eq_highshelf[c.ch];
  for (int i = 0; i < kEqPoints; ++i) {
    double expect_db = e1[i] + e2[i];
    if (c.expect == BassSumCase::kBands12Shelf) expect_db += hs[i];
    // Band 2 leaves the main sum in this case and appears in pnt_to_pix_eq_bd, which holds bands 1
    // and 2 together.
    if (c.expect == BassSumCase::kBand1WithDyn) expect_db = e1[i];
    ASSERT_NEAR(pnt_to_pix_eq_sum[c.ch][i], 102 - 8 * expect_db, 1e-9) << "point " << i;
    if (c.expect == BassSumCase::kBand1WithDyn) {
      ASSERT_NEAR(pnt_to_pix_eq_bd[i], 102 - 8 * (e1[i] + e2[i]), 1e-9) << "point " << i;
    } else {
      // In the other cases the sum must not touch the separate curve, so the sentinel has to
      // survive.
      ASSERT_EQ(pnt_to_pix_eq_bd[i], kSentinel) << "point " << i;
    }
  }
  // The same record on an amplifier counts band 3 and the low shelf.
  Sum_Filters(r, c.ch, kRK856);
  // Eight units are 1 dB. The difference proves that the device type passed in selects the rule,
  // since record and arrays are the same as above.
  EXPECT_GT(std::abs(pnt_to_pix_eq_sum[c.ch][250] - (102 - 8 * (e1[250] + e2[250]))), 8.0);
}

// The dynamic rule applies in a single combination: channel 0, dynamic EQ on, high shelf off.
// Turning the shelf on restores the normal sum even on channel 0, and channels 1 and 2 ignore the
// dynamic setting.
INSTANTIATE_TEST_SUITE_P(
    Qsb61, BassSumTest,
    ::testing::Values(BassSumCase{"Ch0DynOn", 0, true, false, BassSumCase::kBand1WithDyn},
                      BassSumCase{"Ch0DynOnHighShelfOn", 0, true, true, BassSumCase::kBands12Shelf},
                      BassSumCase{"Ch0DynOff", 0, false, false, BassSumCase::kBands12},
                      BassSumCase{"Ch0DynOffHighShelfOn", 0, false, true, BassSumCase::kBands12Shelf},
                      BassSumCase{"Ch1DynOn", 1, true, false, BassSumCase::kBands12},
                      BassSumCase{"Ch2DynOnHighShelfOn", 2, true, true, BassSumCase::kBands12Shelf}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- channel range and the global record -------------------------------------------

// A snapshot of every point array, to prove a call wrote nothing.
std::vector<double> all_arrays() {
  std::vector<double> v;
  // Takes untyped memory with its size in bytes, so that two-dimensional arrays and single rows
  // can be appended as flat runs of doubles.
  auto add = [&v](const void* p, std::size_t bytes) {
    const double* d = static_cast<const double*>(p);
    v.insert(v.end(), d, d + bytes / sizeof(double));
  };
  add(pnt_to_pix_hp, sizeof pnt_to_pix_hp);
  add(pnt_to_pix_lp, sizeof pnt_to_pix_lp);
  for (int b = 0; b < kPeqBands; ++b) {
    // The bands are separate arrays, so they are collected row by row through the accessor.
    for (int ch = 0; ch < kChannels; ++ch) add(pnt_to_pix_eq_band(b, ch), kGridPoints * sizeof(double));
  }
  add(pnt_to_pix_eq_lowshelf, sizeof pnt_to_pix_eq_lowshelf);
  add(pnt_to_pix_eq_highshelf, sizeof pnt_to_pix_eq_highshelf);
  add(pnt_to_pix_eq_sum, sizeof pnt_to_pix_eq_sum);
  add(pnt_to_pix_eq_bd, sizeof pnt_to_pix_eq_bd);
  return v;
}

TEST_F(FilterTest, ChannelAboveThreeIsIgnored) {
  // Makes channel 3 differ from the defaults, so an index that was clamped to 3, or 65535 reduced
  // to its low two bits, would change the arrays and be noticed.
  r.channel[3].peq[0].gain = 60;
  r.channel[3].shelf[0].gain = 60;
  r.channel[3].shelf[1].gain = 60;
  r.dyn_ratio = 6;
  const std::vector<double> before = all_arrays();
  for (std::uint16_t ch : {4, 5, 65535}) {
    Calc_HighPass(r, ch, 1);
    Calc_LowPass(r, ch, 0);
    Calc_Peq(r, ch, 0, kRK856);
    Calc_Peq(r, ch, 8, kQSB61);
    Calc_LowShelf(r, ch, kRK856);
    Calc_HighShelf(r, ch, kQSB61);
    Sum_Filters(r, ch, kRK614);
  }
  EXPECT_EQ(all_arrays(), before);
}

class GlobalPresetTest : public FilterTest {
 protected:
  void SetUp() override {
    // The override hides the base version, which must still run to prepare the grid and r.
    FilterTest::SetUp();
    saved_ = preset;
  }
  // Runs after a failed assertion too, so the changed global record does not reach later tests.
  void TearDown() override { preset = saved_; }
  preset_record saved_{};
};

TEST_F(GlobalPresetTest, GlobalVersionsReadThePresetBeingEdited) {
  // A record unlike the default one, so reading the wrong record shows.
  channel_block& c = r.channel[1];
  c.xo[0] = xo_section{2, 0, {90, 180}, {12, 8}};
  c.xo[1] = xo_section{1, 0, {2500, 5000}, {9, 7}};
  c.peq[6] = peq_band{7000, 30, -90, {0, 0}};
  c.shelf[0] = shelf_section{150, 45, 0};
  c.shelf[1] = shelf_section{6000, -35, 0};
  preset = r;

  // The overloads without a record read the global preset. They write the same arrays as the
  // others, so the result is copied before the second round.
  Calc_HighPass(1, 1);
  Calc_LowPass(1, 0);
  Calc_Peq(1, 6, kRK856);
  Calc_LowShelf(1, kRK856);
  Calc_HighShelf(1, kRK856);
  Sum_Filters(1, kRK856);
  const std::vector<double> from_global = all_arrays();

  // Now the global record and r differ, and an overload that read the global one by mistake would
  // give other curves.
  preset = preset_def;  // the overloads must not look at it
  Calc_HighPass(r, 1, 1);
  Calc_LowPass(r, 1, 0);
  Calc_Peq(r, 1, 6, kRK856);
  Calc_LowShelf(r, 1, kRK856);
  Calc_HighShelf(r, 1, kRK856);
  Sum_Filters(r, 1, kRK856);
  EXPECT_EQ(all_arrays(), from_global);

  // and the values are those of the edited record
  EXPECT_LT(pnt_to_pix_eq7[1][700], -1.0);
  EXPECT_LT(pnt_to_pix_hp[1][100], -1.0);
}

}  // namespace
}  // namespace norvia
