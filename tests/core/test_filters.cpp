/*
 * Checks the complex helpers, the curves of single filter sections and the rules by which a
 * channel sums its sections. A test edits one channel of the record r, response() passes the
 * record to compute_channel_response, and the resulting curves are read back by grid point.
 * Expected values come from three places: worked tables, relations between curves such as doubled
 * dB for a squared section, and textbook_db, which evaluates a transfer function directly. That
 * evaluation is built on the complex helpers, so when a Complex test fails as well, start there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filters/calc_filters.h"
#include "filters/channel_response.h"
#include "filters/preset_curves.h"
#include "filters/response_grid.h"
#include "filters/math_complex.h"
#include "model/preset.h"

namespace norvia {
namespace {

constexpr double kDbTol = 0.001;  // worked values are given to three decimals

// ---- complex arithmetic -----------------------------------------------------

TEST(Complex, MultSquaresWhenAllThreeAddressesAreOne) {
  // The result address is also both operands, so the real part must not be stored before the
  // imaginary part is computed. With -3 written too early, the imaginary part would come out as
  // -3*2 + 2*-3 = -12 instead of 4.
  complex z{1, 2};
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

  // Here the result overwrites the divisor: (-5+10j)/(3+4j) = (25+50j)/25 = 1+2j. The squared
  // magnitude of the divisor has to come from its old values.
  const complex n{-5, 10};
  complex d{3, 4};
  complex_div(&d, &n, &d);
  EXPECT_DOUBLE_EQ(d.re, 1);
  EXPECT_DOUBLE_EQ(d.im, 2);

  // The result now aliases the second factor; a still holds 1+2j from the division above.
  complex m{3, 4};
  complex_mult(&m, &a, &m);
  EXPECT_DOUBLE_EQ(m.re, -5);
  EXPECT_DOUBLE_EQ(m.im, 10);
}

// With all three addresses equal, numerator and divisor both change as soon as a part is stored,
// so this is the strictest aliasing case for division.
TEST(Complex, DivByItselfIsOne) {
  complex z{-2.5, 7};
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
  // The result aliases the subtrahend, the operand order the line above does not cover: (1+1j) -
  // (2-5j) = -1+6j.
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

// Each test gets its own record; responses are values computed from it.
class FilterTest : public ::testing::Test {
 protected:
  // Tests that need another starting record, such as the bass system sums, overwrite r themselves
  // after this.
  void SetUp() override { r = preset_def; }
  // The response of channel ch as the editor computes it.
  channel_response response(int ch, int model = kRK856) const { return compute_channel_response(r, model, ch); }
  preset_record r{};
};

// One row of the worked table. Each point pairs a grid index with the expected dB value there, and
// the name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
struct WorkedCase {
  const char* name;
  std::function<section_curve(preset_record&)> compute;  // sets channel 1 up, returns its section
  std::vector<std::pair<int, double>> points;
};

class WorkedValueTest : public FilterTest, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedValueTest, MatchesToThreeDecimals) {
  const section_curve out = GetParam().compute(r);
  // The index is not range checked, so points in the table must lie inside the section's curve.
  for (auto [i, db] : GetParam().points) EXPECT_NEAR(out.db[static_cast<std::size_t>(i)], db, kDbTol) << "point " << i;
}

// Goes through the whole channel computation instead of calling section_response, so a mix-up
// between the channel's fields and its section numbers also shows. The channel is fixed at 1,
// which is why the table's setups write to channel[1].
section_curve of_channel(const preset_record& r, int section) {
  return compute_channel_response(r, kRK856, 1).section[static_cast<std::size_t>(section)];
}

// The unused pair of a crossover section always holds something else, so
// reading the wrong pair shows. TYPE 2 is the squared (Linkwitz-Riley) section.
const WorkedCase kWorked[] = {
    {"HighPassF100Q07",
     [](preset_record& r) {
       // Type 1 reads the first pair, 100 Hz with q 0.7, since q is stored in tenths. Reading the
       // second pair would put the corner at 3000 Hz and miss the values by far.
       r.channel[1].xo[0] = xo_section{1, 0, {100, 3000}, {7, 12}};
       return of_channel(r, kResponseHighPass);
     },
     {{0, -18.881}, {100, -6.674}, {200, -0.714}, {400, 0.035}}},
    {"HighPassF100Q07Squared",
     [](preset_record& r) {
       // Type 2 reads the second pair, so the 100 Hz setting moves there. The expected values are
       // twice those of the case above, for example 2 * -18.881 = -37.762, apart from rounding in
       // the last decimal.
       r.channel[1].xo[0] = xo_section{2, 0, {3000, 100}, {12, 7}};
       return of_channel(r, kResponseHighPass);
     },
     {{0, -37.762}, {100, -13.348}, {200, -1.427}, {400, 0.070}}},
    {"HighPassType0F100Q12",
     [](preset_record& r) {
       // Type 0 reads the first pair like type 1. With q 1.2 the curve rises above 0 dB past the
       // corner, hence +2.007 at point 200.
       r.channel[1].xo[0] = xo_section{0, 0, {100, 3000}, {12, 7}};
       return of_channel(r, kResponseHighPass);
     },
     {{0, -18.164}, {100, -3.231}, {200, 2.007}, {400, 0.133}}},
    {"LowPassF2000Q07",
     [](preset_record& r) {
       r.channel[1].xo[1] = xo_section{1, 0, {2000, 100}, {7, 12}};
       return of_channel(r, kResponseLowPass);
     },
     {{500, -1.553}, {600, -8.936}, {800, -33.806}}},
    {"LowPassF2000Q07Squared",
     [](preset_record& r) {
       // The second pair counts again for type 2; -67.612 is twice the -33.806 of the single
       // section.
       r.channel[1].xo[1] = xo_section{2, 0, {100, 2000}, {12, 7}};
       return of_channel(r, kResponseLowPass);
     },
     {{500, -3.105}, {600, -17.872}, {800, -67.612}}},
    // A second-order section with q 7 sits at -3.098 dB at its own frequency;
    // grid point 460 (1140.994 Hz) is almost exactly 1141 Hz.
    {"HighPassQ07AtOwnFrequency",
     [](preset_record& r) {
       // At its own frequency the section's gain is q itself: 20*log10(0.7) = -3.098. Both pairs
       // are equal here because the choice of pair is not what this case is about.
       r.channel[1].xo[0] = xo_section{1, 0, {1141, 1141}, {7, 7}};
       return of_channel(r, kResponseHighPass);
     },
     {{460, -3.098}}},
    {"LowPassQ07AtOwnFrequency",
     [](preset_record& r) {
       r.channel[1].xo[1] = xo_section{1, 0, {1141, 1141}, {7, 7}};
       return of_channel(r, kResponseLowPass);
     },
     {{460, -3.098}}},
    {"LowShelfF100G60",
     [](preset_record& r) {
       // Gain is stored in tenths of a dB, so 60 means +6 dB. The curve nears that value at the
       // low end, 5.652 at point 0, and fades towards 0 above the shelf frequency.
       r.channel[1].shelf[0] = shelf_section{100, 60, 0};
       return of_channel(r, kResponseLowShelf);
     },
     {{0, 5.652}, {100, 4.696}, {200, 2.708}, {400, 0.238}}},
    {"HighShelfF5000Gm60",
     [](preset_record& r) {
       r.channel[1].shelf[1] = shelf_section{5000, -60, 0};
       return of_channel(r, kResponseHighShelf);
     },
     {{600, -1.125}, {700, -3.062}}},
    {"PeqF1000Q14G60",
     [](preset_record& r) {
       // A +6 dB band with q 1.4. Point 443 (1001.937 Hz) is the grid point nearest to 1000 Hz, so
       // the peak is read there, with one point on each side for the width.
       r.channel[1].peq[3] = peq_band{1000, 14, 60, {0, 0}};
       return of_channel(r, band_section(3));
     },
     {{0, 0.008}, {423, 5.436}, {443, 6.001}, {463, 5.502}, {811, -0.189}}},
};

INSTANTIATE_TEST_SUITE_P(Sections, WorkedValueTest, ::testing::ValuesIn(kWorked),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterTest, PeqBandAloneGivesSumRowAtBandFrequency) {
  r.channel[2].peq[5] = peq_band{1000, 14, 60, {0, 0}};
  const channel_response resp = response(2);
  // A row is 102 - 8*db, so row 53.995 stands for about 6.001 dB. One dB covers 8 rows, and the
  // tolerance is scaled by the same factor.
  EXPECT_NEAR(db_to_row(resp.eq.db[443]), 53.995, 8 * kDbTol);
  // With a single band set, the sum must equal that band's own curve, which holds only while the
  // other bands and the shelves of preset_def add nothing.
  EXPECT_NEAR(resp.eq.db[0], resp.section[band_section(5)].db[0], 1e-12);
}

TEST_F(FilterTest, AmplifierSumAddsEveryBandAndBothShelves) {
  channel_block& c = r.channel[3];
  for (int b = 0; b < kPeqBands; ++b) {
    // Gains alternate in sign and grow with the band, +10, -20, +30 and so on, so leaving out one
    // band or counting it twice changes the sum. The product fits int8 for up to 12 bands.
    c.peq[b].gain = static_cast<std::int8_t>(10 * (b + 1) * (b % 2 ? -1 : 1));
    c.peq[b].q = 20;
  }
  c.shelf[0] = shelf_section{80, 40, 0};
  c.shelf[1] = shelf_section{9000, -70, 0};
  const channel_response resp = response(3);
  for (std::size_t i = 0; i < kEqPoints; ++i) {
    // Sections in series multiply, so their dB values add while their complex values multiply.
    // Both are followed here because the dB sum alone says nothing about phase.
    double db = resp.section[kResponseLowShelf].db[i] + resp.section[kResponseHighShelf].db[i];
    const int at = static_cast<int>(i);
    std::complex<double> h = section_value(resp.section[kResponseLowShelf].coefficients, at) *
                             section_value(resp.section[kResponseHighShelf].coefficients, at);
    for (int b = 0; b < kPeqBands; ++b) {
      db += resp.section[static_cast<std::size_t>(band_section(b))].db[i];
      h *= section_value(resp.section[static_cast<std::size_t>(band_section(b))].coefficients, at);
    }
    ASSERT_NEAR(resp.eq.db[i], db, 1e-9) << "point " << i;
    ASSERT_NEAR(std::abs(resp.eq.h[i] - h), 0.0, 1e-12) << "point " << i;
  }
}

TEST_F(FilterTest, ShelfAtItsFrequencyShowsHalfPowerMean) {
  // |H|² = (1 + A²) / 2 at the shelf frequency: about +3.96 dB for +6 dB.
  const section_curve s = section_response(low_shelf_coefficients(shelf_section{1002, 60, 0}));  // point 443 is 1001.937 Hz
  // A = 10^(60/200) = 1.995, so (1 + 3.981) / 2 = 2.491, and 10*log10 of that is 3.963. The
  // tolerance leaves room for the rounded 3.96 and for the grid point lying slightly off 1002 Hz.
  EXPECT_NEAR(s.db[443], 3.96, 0.005);
}

TEST_F(FilterTest, SquaringDoublesTheDbValues) {
  for (int pair_type : {0, 1}) {
    SCOPED_TRACE(pair_type);
    // TYPE 2 reads the second pair; give both pairs the same values so only
    // the squaring differs.
    const xo_section hp{static_cast<std::uint8_t>(pair_type), 0, {250, 250}, {10, 10}};
    const xo_section lp{static_cast<std::uint8_t>(pair_type), 0, {4000, 4000}, {8, 8}};
    xo_section hp2 = hp, lp2 = lp;
    // The copies differ from hp and lp in the type alone, so any deviation from a doubled curve
    // comes from the squaring.
    hp2.type = lp2.type = 2;
    const section_curve h1 = section_response(high_pass_coefficients(hp));
    const section_curve l1 = section_response(low_pass_coefficients(lp));
    const section_curve h2 = section_response(high_pass_coefficients(hp2));
    const section_curve l2 = section_response(low_pass_coefficients(lp2));
    for (std::size_t i = 0; i < kGridPoints; ++i) {
      EXPECT_NEAR(h2.db[i], 2 * h1.db[i], 1e-9) << "point " << i;
      EXPECT_NEAR(l2.db[i], 2 * l1.db[i], 1e-9) << "point " << i;
      const int at = static_cast<int>(i);
      // Comparing with one * one also checks that the phase doubles, which the dB values cannot
      // show.
      const std::complex<double> one = section_value(h1.coefficients, at);
      EXPECT_NEAR(std::abs(section_value(h2.coefficients, at) - one * one), 0.0, 1e-12) << "point " << i;
    }
  }
}

// At gain 0 the factor A is 1 and the numerator equals the denominator, so the response is 1 at
// each point. The bands are checked for phase as well as level, the shelves for level only.
TEST_F(FilterTest, GainZeroBandAndShelvesAreFlat) {
  // The settings run from a low, broad band to a high, narrow one, so that the cancelling is
  // tested with very different coefficients.
  const peq_band bands[] = {{35, 7, 0, {0, 0}}, {1000, 14, 0, {0, 0}}, {16000, 125, 0, {0, 0}}};
  for (const peq_band& b : bands) {
    SCOPED_TRACE(b.freq);
    const section_curve s = section_response(band_coefficients(b));
    for (std::size_t i = 0; i < kGridPoints; ++i) {
      ASSERT_NEAR(s.db[i], 0.0, 1e-12) << "point " << i;
      ASSERT_NEAR(std::arg(section_value(s.coefficients, static_cast<int>(i))), 0.0, 1e-12) << "point " << i;
    }
  }
  for (std::uint16_t f : {35, 1000, 12000}) {
    SCOPED_TRACE(f);
    const section_curve lo = section_response(low_shelf_coefficients(shelf_section{f, 0, 0}));
    const section_curve hi = section_response(high_shelf_coefficients(shelf_section{f, 0, 0}));
    for (std::size_t i = 0; i < kGridPoints; ++i) {
      ASSERT_NEAR(lo.db[i], 0.0, 1e-9) << "point " << i;
      ASSERT_NEAR(hi.db[i], 0.0, 1e-9) << "point " << i;
    }
  }
}

// The crossover view draws every fourth point and fills the columns between
// from the point at or left of them; the response itself holds every point.
TEST_F(FilterTest, CrossoverViewShowsEveryFourthPoint) {
  r.channel[1].xo[0] = xo_section{1, 0, {500, 500}, {7, 7}};
  r.channel[1].xo[1] = xo_section{1, 0, {500, 500}, {7, 7}};
  const channel_response resp = response(1);
  for (int x = 0; x <= kXoLastPoint; ++x) {
    double db = 0;
    ASSERT_TRUE(xo_curve_db(resp, x, &db)) << x;
    // x - x % 4 rounds down to the drawn point: columns 400 to 403 all show point 400. The
    // comparison is exact because the view should return the stored value, not compute a new one.
    ASSERT_EQ(db, resp.crossover.db[static_cast<std::size_t>(x - x % 4)]) << "column " << x;
  }
  double db = 0;
  // Column 813 lies past the last column of this view, so the function reports false instead of a
  // value.
  EXPECT_FALSE(xo_curve_db(resp, 813, &db));
  // neighbouring points differ: the response is evaluated on every point
  EXPECT_NE(resp.crossover.db[401], resp.crossover.db[400]);
}

TEST_F(FilterTest, BandFieldsReachTheirOwnSectionOnly) {
  for (int band = 0; band < kPeqBands; ++band) {
    SCOPED_TRACE(band);
    // Without this reset the bands set in earlier rounds would stay in the record and show a peak
    // where 0 dB is expected.
    r = preset_def;
    r.channel[2].peq[band] = peq_band{1000, 14, 60, {0, 0}};
    const channel_response resp = response(2);
    for (int b = 0; b < kPeqBands; ++b) {
      const double at_peak = resp.section[static_cast<std::size_t>(band_section(b))].db[443];
      if (b == band)
        EXPECT_NEAR(at_peak, 6.001, kDbTol);
      else
        EXPECT_NEAR(at_peak, 0.0, 1e-9) << "band " << b;
    }
  }
}

// The editor keeps a response current one section at a time; after any
// sequence of changes it equals the response computed from the record anew.
TEST_F(FilterTest, UpdatingOneSectionEqualsComputingAnew) {
  // Computed once and then carried through the steps below, whose changes pile up in the record.
  // Each step therefore starts from the state the previous one left.
  channel_response resp = response(1);
  struct step {
    int section;
    std::function<void(channel_block&)> change;
  };
  const step steps[] = {
      {band_section(0), [](channel_block& c) { c.peq[0] = peq_band{200, 10, 50, {0, 0}}; }},
      {kResponseLowShelf, [](channel_block& c) { c.shelf[0] = shelf_section{200, 60, 0}; }},
      {kResponseLowShelf, [](channel_block& c) { c.shelf[0].gain = 0; }},  // off: out of the curve
      {kResponseHighShelf, [](channel_block& c) { c.shelf[1] = shelf_section{7000, -45, 0}; }},
      {kResponseLowPass, [](channel_block& c) { c.xo[1] = xo_section{2, 0, {3000, 3000}, {7, 7}}; }},
      {kResponseLowPass, [](channel_block& c) { c.xo[1].type = 0; }},
      {kResponseHighPass, [](channel_block& c) { c.xo[0] = xo_section{0, 0, {80, 80}, {12, 7}}; }},
      {band_section(7), [](channel_block& c) { c.peq[7] = peq_band{9000, 40, -70, {0, 0}}; }},
  };
  // The order matters: change the record first, then name the changed section to update_section,
  // which reads the new fields from it. A step whose section number does not match its change
  // would leave the old curve in place.
  for (const step& s : steps) {
    s.change(r.channel[1]);
    update_section(&resp, r, s.section);
    const channel_response fresh = response(1);
    SCOPED_TRACE(s.section);
    ASSERT_EQ(resp.crossover_shown, fresh.crossover_shown);
    // Exact equality is intended. An update that subtracted the old curve and added the new one
    // could drift by rounding and fail here.
    ASSERT_EQ(resp.crossover.db, fresh.crossover.db);
    ASSERT_EQ(resp.eq.db, fresh.eq.db);
    // update_section refreshes the dB curves but leaves the complex products marked as out of
    // date. Call update_products before reading h or whole, as done next.
    ASSERT_FALSE(resp.products_current);
    update_products(&resp);
    ASSERT_EQ(resp.crossover.h, fresh.crossover.h);
    ASSERT_EQ(resp.eq.h, fresh.eq.h);
    ASSERT_EQ(resp.whole, fresh.whole);
  }
  // A section number outside the channel's changes nothing.
  const channel_response before = resp;
  // This gain change is deliberately not passed on through a valid section number. If either bad
  // number were mapped to band 0, the new -12 dB would show in the sum.
  r.channel[1].peq[0].gain = -120;
  update_section(&resp, r, kResponseSections);
  update_section(&resp, r, -1);
  EXPECT_EQ(resp.eq.db, before.eq.db);
}

struct ShelfOffCase {
  const char* name;
  bool low;
};

class ShelfOffTest : public FilterTest, public ::testing::WithParamInterface<ShelfOffCase> {};

// For the amplifiers a shelf with gain 0 is left out of the sum.
TEST_P(ShelfOffTest, GainZeroShelfIsLeftOutOfTheSum) {
  const int s = GetParam().low ? 0 : 1;
  r.channel[0].peq[2] = peq_band{300, 7, -30, {0, 0}};
  const std::vector<double> bands_only = response(0, kRK614).eq.db;

  // Both branches carry the type uint16_t because a plain int chosen at run time would be a
  // narrowing conversion inside braces, which does not compile.
  r.channel[0].shelf[s] = shelf_section{s == 0 ? std::uint16_t{300} : std::uint16_t{3000}, 90, 0};
  const channel_response with = response(0, kRK614);
  const std::vector<double>& shelf = with.section[GetParam().low ? kResponseLowShelf : kResponseHighShelf].db;
  for (std::size_t i = 0; i < kEqPoints; i += 50)
    EXPECT_NEAR(with.eq.db[i], bands_only[i] + shelf[i], 1e-9) << "point " << i;

  r.channel[0].shelf[s].gain = 0;
  // A shelf at gain 0 is flat only to within rounding, so exact equality shows that it is skipped
  // and not merely added as almost zero.
  EXPECT_EQ(response(0, kRK614).eq.db, bands_only);
}

INSTANTIATE_TEST_SUITE_P(Amplifiers, ShelfOffTest,
                         ::testing::Values(ShelfOffCase{"LowShelf", true}, ShelfOffCase{"HighShelf", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- against the textbook evaluation ---------------------------------------------

// H(z) = (n0 + n1 z^-1 + n2 z^-2) / (d0 + d1 z^-1 + d2 z^-2) built term by term
// with the complex operations and one complex division, in dB.
double textbook_db(const double n[3], const double d[3], int i, bool squared) {
  const grid_point& g = response_grid()[static_cast<std::size_t>(i)];
  complex num{n[0], 0}, den{d[0], 0}, term;
  const complex n1{n[1], 0}, n2{n[2], 0}, d1{d[1], 0}, d2{d[2], 0};
  complex_mult(&term, &n1, &g.z1);
  complex_add(&num, &num, &term);
  complex_mult(&term, &n2, &g.z2);
  complex_add(&num, &num, &term);
  complex_mult(&term, &d1, &g.z1);
  complex_add(&den, &den, &term);
  complex_mult(&term, &d2, &g.z2);
  complex_add(&den, &den, &term);
  complex h;
  complex_div(&h, &num, &den);
  // Squaring comes before the magnitude is taken, as for a type 2 section; the result may alias
  // both operands.
  if (squared) complex_mult(&h, &h, &h);
  return 20 * std::log10(complex_mod(&h));
}

// This is 2*sin(w/2) for w = 2*pi*f/96000; 1000 Hz gives about 0.0654.
double k_of(double f) { return std::sin((f / 96000) * 3.141592653589793) * 2; }
// Turns tenths of a dB into an amplitude factor: 60 gives 10^0.3 = 1.995, and 0 gives 1.
double a_of(double g) { return std::pow(10.0, g / 200); }

// Every point of every section agrees with the direct evaluation to far
// better than the views can show, across the whole range of the fields.
TEST_F(FilterTest, SectionsAgreeWithTextbookEvaluation) {
  constexpr double kTol = 1e-9;
  for (std::uint16_t f : {35, 100, 1000, 8000}) {
    for (std::uint8_t q : {7, 12}) {
      const double k = k_of(f), d = 1 / (q / 10.0);
      // The three factors add up to k*k, the denominator's value at 0 Hz. The low-pass numerator
      // is k*k too, which makes its gain 1 there.
      const double den[3] = {1, -(2 - k * k - d * k), -(d * k - 1)};
      // The high-pass numerator is (1 - z^-1) squared and vanishes at 0 Hz. The low-pass has a
      // single delayed term, so its numerator has the same magnitude at each frequency.
      const double hp[3] = {1, -2, 1}, lp[3] = {0, k * k, 0};
      for (std::uint8_t type : {1, 2}) {
        const bool sq = type == 2;
        // Equal pairs let one set of reference coefficients serve both types.
        const xo_section x{type, 0, {f, f}, {q, q}};
        const section_curve h = section_response(high_pass_coefficients(x));
        const section_curve l = section_response(low_pass_coefficients(x));
        for (int i = 0; i < kGridPoints; ++i) {
          const auto n = static_cast<std::size_t>(i);
          // q is cast in the message because a uint8_t would be streamed as a character.
          ASSERT_NEAR(h.db[n], textbook_db(hp, den, i, sq), kTol) << f << " " << int(q) << " " << i;
          ASSERT_NEAR(l.db[n], textbook_db(lp, den, i, sq), kTol) << f << " " << int(q) << " " << i;
        }
      }
    }
  }
  const peq_band bands[] = {{35, 7, -120, {0, 0}},  {50, 125, -120, {0, 0}}, {1000, 14, 60, {0, 0}},
                            {8000, 7, 5, {0, 0}},   {16000, 125, 120, {0, 0}}};
  for (const peq_band& b : bands) {
    const double k = k_of(b.freq), d = 1 / (b.q / 10.0), a = a_of(b.gain);
    // The numerator is the denominator with d * k scaled by a. At the band's own frequency only
    // those terms remain, so the gain there is exactly a; with a = 1 the two are equal and the
    // band is flat.
    const double num[3] = {1, k * k - 2 + a * d * k, 1 - a * d * k};
    const double den[3] = {1, -(2 - k * k - d * k), -(d * k - 1)};
    const section_curve s = section_response(band_coefficients(b));
    for (int i = 0; i < kEqPoints; ++i)
      ASSERT_NEAR(s.db[static_cast<std::size_t>(i)], textbook_db(num, den, i, false), kTol) << b.freq << " " << i;
  }
  for (std::uint16_t f : {35, 1000, 12000}) {
    for (std::int8_t g : {-120, 30, 120}) {
      const double w = f / 96000.0 * 6.283185307179586;
      const double s = std::sin(w / 2), c = std::cos(w / 2), p = (s - c) / (s + c), a = a_of(g);
      // At 0 Hz the numerator sums to a * (1 + p) against 1 + p below, so the gain is a; at the
      // top of the band it is 1.
      const double low[3] = {(1 - p + a * (1 + p)) / 2, (a * (1 + p) + p - 1) / 2, 0};
      // The mirror image: gain 1 at 0 Hz and a at the top. Both shelves are first order, so the
      // z^-2 factors stay 0.
      const double high[3] = {(1 + p + a * (1 - p)) / 2, (1 + p - a * (1 - p)) / 2, 0};
      const double den[3] = {1, p, 0};
      const section_curve lo = section_response(low_shelf_coefficients(shelf_section{f, g, 0}));
      const section_curve hi = section_response(high_shelf_coefficients(shelf_section{f, g, 0}));
      for (int i = 0; i < kEqPoints; ++i) {
        const auto n = static_cast<std::size_t>(i);
        ASSERT_NEAR(lo.db[n], textbook_db(low, den, i, false), kTol) << f << " " << i;
        ASSERT_NEAR(hi.db[n], textbook_db(high, den, i, false), kTol) << f << " " << i;
      }
    }
  }
}

// ---- bass system sums -----------------------------------------------------------

struct BassSumCase {
  const char* name;
  int ch;
  bool dyn_on;
  bool high_shelf_on;
  // Names the sections expected in the main curve: bands 1 and 2, the same plus the high shelf, or
  // band 1 alone while band 2 appears in the separate "Bass Dyn." curve.
  enum { kBands12, kBands12Shelf, kBand1WithDyn } expect;
};

class BassSumTest : public FilterTest, public ::testing::WithParamInterface<BassSumCase> {};

TEST_P(BassSumTest, SumRuleOfTheBassSystem) {
  const BassSumCase& c = GetParam();
  // Replaces the record from SetUp, so the fields not set below come from the bass system's own
  // preset.
  r = preset_defqsb61;
  r.dyn_ratio = c.dyn_on ? 6 : kDynEqOff;
  channel_block& blk = r.channel[c.ch];
  blk.peq[0] = peq_band{60, 10, 60, {0, 0}};
  blk.peq[1] = peq_band{120, 20, -40, {0, 0}};
  blk.peq[2] = peq_band{500, 10, 90, {0, 0}};  // bands 3..8 never count here
  blk.shelf[0] = shelf_section{500, 80, 0};     // nor does the low shelf
  blk.shelf[1] = shelf_section{4000, c.high_shelf_on ? std::int8_t{-50} : std::int8_t{0}, 0};
  const channel_response resp = response(c.ch, kQSB61);

  const std::vector<double>& e1 = resp.section[band_section(0)].db;
  const std::vector<double>& e2 = resp.section[band_section(1)].db;
  const std::vector<double>& hs = resp.section[kResponseHighShelf].db;
  // The extra curve belongs to channel 0 alone; on the other channels dyn_ratio changes nothing in
  // the sums.
  const bool dyn_curve = c.dyn_on && c.ch == 0;
  // Must come before the loop: an empty vector means no curve, and the loop reads bass_dyn point
  // by point when one is expected.
  ASSERT_EQ(resp.bass_dyn.db.empty(), !dyn_curve);
  for (std::size_t i = 0; i < kEqPoints; ++i) {
    double expect_db = e1[i] + e2[i];
    if (c.expect == BassSumCase::kBands12Shelf) expect_db += hs[i];
    // Replaces the sum instead of adding to it, because band 2 is left out of the main curve in
    // this case.
    if (c.expect == BassSumCase::kBand1WithDyn) expect_db = e1[i];
    ASSERT_NEAR(resp.eq.db[i], expect_db, 1e-9) << "point " << i;
    // "Bass Dyn." shows band 2 at its full setting: beside band 1 alone, or
    // (with the high shelf on, which already counts band 2) the main curve.
    if (dyn_curve) {
      ASSERT_NEAR(resp.bass_dyn.db[i], c.high_shelf_on ? resp.eq.db[i] : e1[i] + e2[i], 1e-9) << i;
    }
  }
  // The same record on an amplifier counts band 3 and the low shelf.
  EXPECT_GT(std::abs(response(c.ch, kRK856).eq.db[250] - (e1[250] + e2[250])), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Qsb61, BassSumTest,
    ::testing::Values(BassSumCase{"Ch0DynOn", 0, true, false, BassSumCase::kBand1WithDyn},
                      BassSumCase{"Ch0DynOnHighShelfOn", 0, true, true, BassSumCase::kBands12Shelf},
                      BassSumCase{"Ch0DynOff", 0, false, false, BassSumCase::kBands12},
                      BassSumCase{"Ch0DynOffHighShelfOn", 0, false, true, BassSumCase::kBands12Shelf},
                      BassSumCase{"Ch1DynOn", 1, true, false, BassSumCase::kBands12},
                      BassSumCase{"Ch2DynOnHighShelfOn", 2, true, true, BassSumCase::kBands12Shelf}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- purity ------------------------------------------------------------------------

TEST_F(FilterTest, ComputingLeavesTheRecordAloneAndRepeats) {
  // A reference into r, so the lines below edit the record itself.
  channel_block& c = r.channel[1];
  c.xo[0] = xo_section{2, 0, {90, 180}, {12, 8}};
  c.xo[1] = xo_section{1, 0, {2500, 5000}, {9, 7}};
  c.peq[6] = peq_band{7000, 30, -90, {0, 0}};
  c.shelf[0] = shelf_section{150, 45, 0};
  c.shelf[1] = shelf_section{6000, -35, 0};
  // Taken after the edits and before the first computation, so a difference later can only come
  // from computing.
  const preset_record before = r;
  const channel_response a = response(1);
  const channel_response other = response(2);  // another channel in between
  const channel_response b = response(1);
  EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
  // Exact equality, even with channel 2 computed in between, shows that no result depends on an
  // earlier call.
  EXPECT_EQ(a.whole, b.whole);
  EXPECT_EQ(a.eq.db, b.eq.db);
  // Guards the comparison above, which would also pass if each channel gave the same curve.
  EXPECT_NE(a.eq.db, other.eq.db);
  // and the values are those of the record's channel
  EXPECT_LT(a.section[band_section(6)].db[700], -1.0);
  // Type 2 uses the second pair, 180 Hz, and point 100 is 72.781 Hz, well below it, so the
  // high-pass must be cutting there.
  EXPECT_LT(a.section[kResponseHighPass].db[100], -1.0);
}

}  // namespace
}  // namespace norvia
