// Importing filter files into a channel: the mapping per model and the
// fidelity report, whose deviation is checked against an independent
// computation of the same sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "filters/calc_filters.h"
#include "filters/channel_response.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"
#include "german_texts.h"
#include "model/preset.h"

namespace norvia {
namespace {

class EqImport : public ::testing::Test {
 protected:
  static eq_import_result run(const preset_record& r, int type, int ch, const std::string& text) {
    // Parsing and importing are separate steps, so a mistyped fixture line would otherwise show up
    // only as a missing filter further on. The check on not_understood catches it here. The
    // message may index element 0 because gtest evaluates the streamed part only on failure, when
    // the list has at least one entry.
    const eq_file f = parse_eq_text(text);
    EXPECT_TRUE(f.not_understood.empty()) << "fixture line " << f.not_understood[0].line;
    return import_eq(r, type, ch, f);
  }

  // Looks through the whole remark list because one filter can carry several, such as frequency,
  // gain and Q clamped together. The position of a remark does not matter here.
  static bool has_remark(const eq_filter_result& f, eq_remark_kind k) {
    return std::any_of(f.remarks.begin(), f.remarks.end(), [k](const eq_remark& r) { return r.kind == k; });
  }
};

// Eleven filters, of which nine are peaks that are on. Number 3 is off and number 5 is a
// high-pass, so with eight bands to fill it is the ninth active peak, filter 11, that finds no
// band.
const char* const kNinePeaks =
    "Filter  1: ON  PK       Fc   40.0 Hz  Gain  -6.0 dB  Q  4.00\n"
    "Filter  2: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\n"
    "Filter  3: OFF PK       Fc   80.0 Hz  Gain  -5.0 dB  Q  4.00\n"
    "Filter  4: ON  PK       Fc  125.4 Hz  Gain  -3.04 dB Q  2.00\n"
    "Filter  5: ON  HP       Fc   30.0 Hz\n"
    "Filter  6: ON  PK       Fc  250.0 Hz  Gain   2.0 dB  Q  1.00\n"
    "Filter  7: ON  PK       Fc  500.0 Hz  Gain  -4.0 dB  Q  3.00\n"
    "Filter  8: ON  PK       Fc 1000.0 Hz  Gain   1.5 dB  Q  2.00\n"
    "Filter  9: ON  PK       Fc 2000.0 Hz  Gain  -2.0 dB  Q  5.00\n"
    "Filter 10: ON  PK       Fc 4000.0 Hz  Gain  -1.0 dB  Q  1.00\n"
    "Filter 11: ON  PK       Fc 8000.0 Hz  Gain   3.0 dB  Q  2.00\n";

TEST_F(EqImport, NinePeaksOnAnRk856FillTheEightBandsInFileOrder) {
  preset_record r = preset_def;
  r.channel[2].shelf[0].gain = 30;  // on before, not in the file
  r.channel[2].peq[7] = peq_band{12000, 7, -20, {0, 0}};
  const preset_record before = r;

  const eq_import_result res = run(r, kRK856, 2, kNinePeaks);
  EXPECT_EQ(r, before) << "the record passed in stays as it was";
  ASSERT_EQ(res.filters.size(), 11u);
  EXPECT_EQ(res.imported, 8);

  // File order, OFF and high-pass left out without using a band.
  const int expected_band[11] = {0, 1, -1, 2, -1, 3, 4, 5, 6, 7, -1};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(res.filters[i].section, expected_band[i]) << "filter " << i + 1;
  EXPECT_TRUE(has_remark(res.filters[2], eq_remark_kind::off_in_file));
  EXPECT_TRUE(has_remark(res.filters[4], eq_remark_kind::unsupported_type));
  EXPECT_TRUE(has_remark(res.filters[10], eq_remark_kind::no_band_left));
  EXPECT_EQ(res.filters[10].fate, eq_fate::left_out);

  const channel_block& c = res.record.channel[2];
  // Band 3 is filter 4, converted on its own (the fit starts from there):
  // 125.4 Hz rounded, -3.04 dB rounded to -3.0, Q 2 × 10^(-3/40).
  EXPECT_EQ(res.filters[3].freq, 125);
  EXPECT_EQ(res.filters[3].gain, -30);
  EXPECT_EQ(res.filters[3].q, static_cast<int>(std::floor(20 * std::pow(10.0, -3.0 / 40) + 0.5)));
  EXPECT_EQ(res.filters[3].fate, eq_fate::rounded);
  EXPECT_TRUE(has_remark(res.filters[3], eq_remark_kind::freq_rounded));
  EXPECT_TRUE(has_remark(res.filters[3], eq_remark_kind::gain_rounded));
  // Band 8 is filter 10 and replaces what the band held.
  EXPECT_EQ(res.filters[9].freq, 4000);
  EXPECT_EQ(res.filters[9].gain, -10);
  EXPECT_NE(c.peq[7].gain, 0);

  // Nothing else of the preset moved; the shelves are off now.
  EXPECT_EQ(c.shelf[0].gain, 0);
  EXPECT_EQ(c.shelf[0].freq, before.channel[2].shelf[0].freq);
  EXPECT_EQ(c.shelf[1].gain, 0);
  EXPECT_EQ(res.switched_off, std::vector<int>{8});
  for (int ch : {0, 1, 3}) EXPECT_EQ(std::memcmp(&res.record.channel[ch], &before.channel[ch], 96), 0);
  EXPECT_EQ(c.gain, before.channel[2].gain) << "no preamp, no gain change";
}

TEST_F(EqImport, SectionsTheFileDoesNotGiveAreSwitchedOffKeepingFrequencyAndQ) {
  preset_record r = preset_def;
  for (int b = 0; b < kPeqBands; ++b) r.channel[0].peq[b].gain = 25;
  r.channel[0].shelf[1].gain = -15;
  const eq_import_result res = run(r, kRK614, 0, "Filter: ON PK Fc 100 Hz Gain -3 dB Q 1.41\n");
  const channel_block& c = res.record.channel[0];
  EXPECT_LT(c.peq[0].gain, 0);
  for (int b = 1; b < kPeqBands; ++b) {
    EXPECT_EQ(c.peq[b].gain, 0) << b;
    EXPECT_EQ(c.peq[b].freq, r.channel[0].peq[b].freq) << b;
    EXPECT_EQ(c.peq[b].q, r.channel[0].peq[b].q) << b;
  }
  EXPECT_EQ(c.shelf[1].gain, 0);
  EXPECT_EQ(res.switched_off, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST_F(EqImport, ShelvesWithQAndSlopeOnAnRk614) {
  const eq_import_result res = run(preset_def, kRK614, 1,
                                   "Filter 1: ON LSC Fc 100 Hz Gain 6 dB Q 0.7\n"
                                   "Filter 2: ON HSC 12 dB Fc 8000 Hz Gain -4 dB\n"
                                   "Filter 3: ON LS Fc 300 Hz Gain 2 dB\n"
                                   "Filter 4: ON HS Fc 11000 Hz Gain 6 dB\n");
  ASSERT_EQ(res.filters.size(), 4u);
  // The first-order shelf reaches half its gain at f / A (low) and f × A
  // (high): the conversion on its own, which the fit starts from.
  EXPECT_EQ(res.filters[0].section, 8);
  EXPECT_EQ(res.filters[0].freq, static_cast<int>(std::floor(100 / std::pow(10.0, 6.0 / 40) + 0.5)));
  EXPECT_EQ(res.filters[0].gain, 60);
  EXPECT_TRUE(has_remark(res.filters[0], eq_remark_kind::freq_converted));
  EXPECT_TRUE(has_remark(res.filters[0], eq_remark_kind::shelf_q_dropped));
  EXPECT_EQ(res.filters[1].section, 9);
  EXPECT_EQ(res.filters[1].freq, static_cast<int>(std::floor(8000 * std::pow(10.0, -4.0 / 40) + 0.5)));
  EXPECT_EQ(res.filters[1].gain, -40);
  EXPECT_TRUE(has_remark(res.filters[1], eq_remark_kind::shelf_slope_dropped));
  // One shelf each: the second low and high shelves are left out.
  EXPECT_TRUE(has_remark(res.filters[2], eq_remark_kind::shelf_taken));
  EXPECT_EQ(res.filters[2].remarks[0].a, 1.0) << "names the line of the filter it holds";
  EXPECT_TRUE(has_remark(res.filters[3], eq_remark_kind::shelf_taken));
  EXPECT_EQ(res.imported, 2);
}

TEST_F(EqImport, Qsb61SubChannelHasTwoBandsAHighShelfAndItsOwnRanges) {
  preset_record r = preset_defqsb61;
  r.dyn_ratio = 6;  // "Bass Dyn." on
  r.channel[0].peq[1].gain = 30;
  const eq_import_result res = run(r, kQSB61, 0,
                                   "Filter 1: ON PK Fc 45 Hz Gain -4 dB Q 5\n"
                                   "Filter 2: ON PK Fc 900 Hz Gain -2 dB Q 2\n"
                                   "Filter 3: ON PK Fc 70 Hz Gain -3 dB Q 3\n"
                                   "Filter 4: ON LS Fc 60 Hz Gain 3 dB\n"
                                   "Filter 5: ON HS Fc 8000 Hz Gain -2 dB\n");
  const channel_block& c = res.record.channel[0];
  EXPECT_EQ(res.filters[0].section, 0);
  EXPECT_EQ(res.filters[1].section, 1);
  EXPECT_EQ(res.filters[1].freq, 500) << "the Sub channel's bands end at 500 Hz";
  EXPECT_LE(c.peq[1].freq, 500);
  EXPECT_TRUE(has_remark(res.filters[1], eq_remark_kind::freq_clamped));
  EXPECT_EQ(res.filters[1].fate, eq_fate::clamped);
  EXPECT_TRUE(has_remark(res.filters[2], eq_remark_kind::no_band_left));
  EXPECT_EQ(res.filters[2].remarks[0].a, 2.0);
  EXPECT_TRUE(has_remark(res.filters[3], eq_remark_kind::no_low_shelf));
  EXPECT_EQ(res.filters[4].section, 9);
  EXPECT_EQ(res.filters[4].freq, 500);
  EXPECT_LE(c.shelf[1].freq, 500);
  EXPECT_EQ(c.shelf[0].gain, preset_defqsb61.channel[0].shelf[0].gain) << "the unused low shelf is left alone";
  // "Bass Dyn." is not in the file, so it is switched off.
  EXPECT_EQ(res.record.dyn_ratio, kDynEqOff);
  EXPECT_TRUE(res.bass_dyn_off);
  EXPECT_EQ(res.imported, 3);
}

TEST_F(EqImport, Qsb61OutputChannelsReach12kHz) {
  const eq_import_result res = run(preset_defqsb61, kQSB61, 2, "Filter: ON PK Fc 9000 Hz Gain 2 dB Q 2\n");
  EXPECT_EQ(res.filters[0].freq, 9000);
  const int written = res.record.channel[2].peq[0].freq;
  EXPECT_GT(written, 8000) << "the fit moves it a little, within the output channels' range";
  EXPECT_LE(written, 12000);
  EXPECT_EQ(res.record.dyn_ratio, preset_defqsb61.dyn_ratio) << "the dynamic EQ belongs to the Sub channel";
  EXPECT_FALSE(res.bass_dyn_off);
}

// One row of the preamp table. The expected gain is in the stored unit of the model: tenths of a
// decibel for the RK856, whole decibels for the QSB61, so -65 and -6 are both correct results for
// nearly the same preamp.
struct preamp_case {
  const char* name;
  int type;
  const char* line;
  int gain;
  eq_fate fate;
};

const preamp_case kPreamps[] = {
    {"RkTenths", kRK856, "Preamp: -6.5 dB", -65, eq_fate::taken},
    {"RkRounded", kRK856, "Preamp: -6.54 dB", -65, eq_fate::rounded},
    {"RkBeyondTheTop", kRK856, "Preamp: 10 dB", 60, eq_fate::clamped},
    {"QsbWholeDecibels", kQSB61, "Preamp: -6.4 dB", -6, eq_fate::rounded},
    {"QsbBeyondTheTop", kQSB61, "Preamp: 7 dB", 6, eq_fate::clamped},
    {"QsbDeep", kQSB61, "Preamp: -60 dB", -60, eq_fate::taken},
};

// Takes SetUp() and run() from EqImport and adds the table row as parameter, so TEST_P can use
// both.
class EqImportPreamp : public EqImport, public ::testing::WithParamInterface<preamp_case> {};

TEST_P(EqImportPreamp, GoesOntoTheChannelGain) {
  const preamp_case& c = GetParam();
  preset_record r = c.type == kQSB61 ? preset_defqsb61 : preset_def;
  // Starts at -3 dB in either unit. A start other than zero shows that the preamp replaces the
  // channel gain and is not added to it: -6.5 dB over -30 must give -65, not -95.
  r.channel[1].gain = c.type == kQSB61 ? -3 : -30;
  const eq_import_result res = run(r, c.type, 1, std::string(c.line) + "\n");
  EXPECT_TRUE(res.preamp.present);
  EXPECT_EQ(res.preamp.gain, c.gain);
  EXPECT_EQ(res.record.channel[1].gain, c.gain);
  EXPECT_EQ(res.preamp.old_gain, r.channel[1].gain);
  EXPECT_EQ(res.preamp.fate, c.fate);
  // The preamp counts as one import even though the file has no filter line.
  EXPECT_EQ(res.imported, 1);
}

// The names become part of the test names, so gtest needs them unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, EqImportPreamp, ::testing::ValuesIn(kPreamps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqImport, ValuesOutsideTheSectionsAreClampedAndZeroGainsLeftOut) {
  const eq_import_result res = run(preset_def, kRK856, 0,
                                   "Filter 1: ON PK Fc 20 Hz Gain -15 dB Q 0.3\n"
                                   "Filter 2: ON PK Fc 18000 Hz Gain 12 dB Q 9\n"
                                   "Filter 3: ON PK Fc 500 Hz Gain 0.04 dB Q 2\n"
                                   "Filter 4: ON PK Fc 600 Hz Gain 1 dB Q 2\n");
  // The conversion filter by filter, where the fit starts.
  EXPECT_EQ(res.filters[0].freq, 35);
  EXPECT_EQ(res.filters[0].gain, -120);
  EXPECT_EQ(res.filters[0].q, 7) << "0.3 × 10^(-12/40) is below 0.7";
  EXPECT_EQ(res.filters[1].freq, 16000);
  EXPECT_EQ(res.filters[1].q, 125) << "9 × 10^(12/40) is above 12.5";
  for (eq_remark_kind k : {eq_remark_kind::freq_clamped, eq_remark_kind::gain_clamped, eq_remark_kind::q_clamped})
    EXPECT_TRUE(has_remark(res.filters[0], k));
  // 0.04 dB is stored as 0, which would mean "off": left out, no band used.
  EXPECT_TRUE(has_remark(res.filters[2], eq_remark_kind::gain_zero));
  EXPECT_EQ(res.filters[3].section, 2);
}

TEST_F(EqImport, NothingToImport) {
  const eq_import_result res = run(preset_def, kRK856, 0,
                                   "Filter 1: OFF PK Fc 100 Hz Gain -3 dB Q 1\n"
                                   "Filter 2: ON LP Fc 100 Hz\n");
  EXPECT_EQ(res.imported, 0);
  const std::vector<std::string> lines = eq_report_lines(res);
  EXPECT_EQ(lines.back(), "Nothing could be imported.");
  EXPECT_EQ(import_eq(preset_def, kRK614, 2, eq_file{}).imported, 0) << "a channel the model does not have";
}

struct nothing_case {
  const char* name;
  int type;
  int channel;
};

class EqImportNothingTaken : public EqImport, public ::testing::WithParamInterface<nothing_case> {};

// A file the channel can take nothing from leaves the channel as it was:
// its sections stay on, its curve is its own, and the report names no
// section as switched off.
TEST_P(EqImportNothingTaken, LeavesTheChannelAsItWas) {
  const nothing_case& c = GetParam();
  preset_record r = c.type == kQSB61 ? preset_defqsb61 : preset_def;
  channel_block& ch = r.channel[c.channel];
  ch.peq[0] = peq_band{200, 14, -30, {0, 0}};
  if (c.type != kQSB61) ch.shelf[0].gain = 25;
  ch.shelf[1].gain = -20;
  if (c.type == kQSB61 && c.channel == 0) {
    ch.peq[1].gain = 30;  // "Bass Dyn." on
    r.dyn_ratio = 6;
  }
  const eq_import_result res = run(r, c.type, c.channel,
                                   "Filter 1: OFF PK Fc 100 Hz Gain -3 dB Q 1\n"
                                   "Filter 2: ON LP Fc 100 Hz\n"
                                   "Filter 3: ON PK Fc 300 Hz Gain 0.01 dB Q 1\n");
  EXPECT_EQ(res.imported, 0);
  EXPECT_EQ(res.record, r);
  EXPECT_TRUE(res.switched_off.empty());
  EXPECT_FALSE(res.bass_dyn_off);
  double own[kEqPoints];
  channel_eq_db(r, c.channel, c.type, own);
  for (int i = 0; i < kEqPoints; i += 37) EXPECT_DOUBLE_EQ(res.result_db[i], own[i]) << "point " << i;
  std::vector<std::string> lines = eq_report_lines(res);
  {
    test::german_texts german;
    for (const std::string& line : eq_report_lines(res)) lines.push_back(line);
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Switched off"), std::string::npos) << line;
    EXPECT_EQ(line.find("Ausgeschaltet"), std::string::npos) << line;
    EXPECT_EQ(line.find("Bass Dyn."), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EqImportNothingTaken,
                         ::testing::Values(nothing_case{"Rk856B", kRK856, 1}, nothing_case{"Rk614A", kRK614, 0},
                                           nothing_case{"Qsb61Sub", kQSB61, 0}, nothing_case{"Qsb61OutA", kQSB61, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqImport, ReportNamesTheChannelAsItIsGiven) {
  const eq_import_result res = run(preset_def, kRK856, 1, "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 1\n");
  EXPECT_EQ(eq_report_lines(res).front(), "Channel 2 of the RK856: 1 of 1 entries taken from a filter list.");
  EXPECT_EQ(eq_report_lines(res, "Out B (Snare)").front(),
            "Out B (Snare) of the RK856: 1 of 1 entries taken from a filter list.");
  test::german_texts german;
  EXPECT_EQ(eq_report_lines(res, "Ausgang B (Snare)").front(),
            "Ausgang B (Snare) des RK856: 1 von 1 Einträgen aus einer Filterliste übernommen.");
}

TEST_F(EqImport, ReportNamesEachFilterItsLineAndWhy) {
  eq_file f = parse_eq_text(
      "Preamp: -3 dB\n"
      "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\n"
      "Channel: L\n"
      "Filter 2: ON NO Fc 60 Hz\n");
  const eq_import_result res = import_eq(preset_def, kRK856, 1, f);
  const std::vector<std::string> en = eq_report_lines(res);
  std::vector<std::string> de;
  {
    test::german_texts german;
    de = eq_report_lines(res);
  }
  auto contains = [](const std::vector<std::string>& lines, const std::string& what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(contains(en, "Filter 1 (line 2): PK 63 Hz, -5.0 dB, Q 4.00 -> PEQ 1: 63 Hz, -5.0 dB, Q 3.0"));
  EXPECT_TRUE(contains(en, "Filter 2 (line 4): NO 60 Hz -> left out: the channel has no notch section"));
  EXPECT_TRUE(contains(en, "Line 3 not understood (\"Channel:\" is not taken by this import): \"Channel: L\""));
  EXPECT_TRUE(contains(en, "Preamp (line 1): -3.0 dB -> channel gain -3.0 dB (was +0.0 dB)"));
  EXPECT_TRUE(contains(en, "Largest deviation from the file's filters: "));
  EXPECT_TRUE(contains(de, "Filter 2 (Zeile 4): NO 60 Hz -> ausgelassen: der Kanal hat keine Sektion vom Typ Kerbfilter"));
  EXPECT_TRUE(contains(de, "Größte Abweichung"));
  EXPECT_EQ(en.size(), de.size());
}

// ---- the deviation, computed independently --------------------------------------------

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// Frequency of EQ point i, evenly spaced on a logarithmic scale: point 0 lies at 10^1.53, about
// 33.9 Hz, and point 811 at about 16.7 kHz.
double grid_f(int i) { return std::pow(10.0, i * 4.20441199 / 1266.32 + 1.53); }

// A cookbook section at 48 kHz, straight from its formulas.
double cookbook_db(char type, double f0, double g, double q, double f) {
  // Here a is the square root of the linear gain, hence the 40: a bell reaches a × a at its
  // centre. bell_db below uses the full linear gain instead, so the two must not be swapped.
  const double a = std::pow(10.0, g / 40), w0 = 2 * kPi * f0 / 48000, c = std::cos(w0);
  const double al = std::sin(w0) / (2 * q);
  double b[3], d[3];
  if (type == 'P') {
    b[0] = 1 + al * a, b[1] = -2 * c, b[2] = 1 - al * a;
    d[0] = 1 + al / a, d[1] = -2 * c, d[2] = 1 - al / a;
  } else {
    // Low and high shelf share one set of formulas; sg flips the terms in which they differ. Any
    // type other than 'P' and 'L' is computed as a high shelf.
    const double s = 2 * std::sqrt(a) * al, sg = type == 'L' ? 1 : -1;
    b[0] = a * ((a + 1) - sg * (a - 1) * c + s);
    b[1] = sg * 2 * a * ((a - 1) - sg * (a + 1) * c);
    b[2] = a * ((a + 1) - sg * (a - 1) * c - s);
    d[0] = (a + 1) + sg * (a - 1) * c + s;
    d[1] = -sg * 2 * ((a - 1) + sg * (a + 1) * c);
    d[2] = (a + 1) + sg * (a - 1) * c - s;
  }
  // z1 is a delay of one sample at frequency f. The coefficients need no scaling by d[0], since
  // only the ratio of numerator and denominator counts.
  const cplx z1 = std::polar(1.0, -2 * kPi * f / 48000), z2 = z1 * z1;
  return 20 * std::log10(std::abs((b[0] + b[1] * z1 + b[2] * z2) / (d[0] + d[1] * z1 + d[2] * z2)));
}

// The channel's own sections at 96 kHz, from their transfer functions.
double bell_db(double f0, int q10, int g10, double f) {
  // Takes Q and gain in stored tenths, so g10 / 200 is dB / 20. As k × k - 2 equals -2 cos(w0), at
  // f0 only the terms with d remain and their ratio is exactly a: -50 gives 0.562, which is -5 dB.
  const double k = 2 * std::sin(kPi * f0 / 96000), d = 10.0 / q10, a = std::pow(10.0, g10 / 200.0);
  const cplx z1 = std::polar(1.0, -2 * kPi * f / 96000), z2 = z1 * z1;
  const cplx num = 1.0 + (k * k - 2 + a * d * k) * z1 + (1 - a * d * k) * z2;
  const cplx den = 1.0 - (2 - k * k - d * k) * z1 - (d * k - 1) * z2;
  return 20 * std::log10(std::abs(num / den));
}

double first_order_shelf_db(bool low, double f0, int g10, double f) {
  const double a = std::pow(10.0, g10 / 200.0), w = 2 * kPi * f0 / 96000;
  // p sets the pole. With it a low shelf comes out at gain a at 0 Hz and 1 at half the sample
  // rate, and a high shelf the other way round, which is a quick check after changing b0 or b1.
  const double p = (std::sin(w / 2) - std::cos(w / 2)) / (std::sin(w / 2) + std::cos(w / 2));
  const double b0 = low ? (1 - p + a * (1 + p)) / 2 : (1 + p + a * (1 - p)) / 2;
  const double b1 = low ? (a * (1 + p) + p - 1) / 2 : (1 + p - a * (1 - p)) / 2;
  const cplx z1 = std::polar(1.0, -2 * kPi * f / 96000);
  return 20 * std::log10(std::abs((b0 + b1 * z1) / (1.0 + p * z1)));
}

// Used for both sides of the comparison but in different units: file entries hold dB and plain Q,
// channel entries hold tenths of each. Mixing up the two lists gives results wrong by a factor of
// ten.
struct section {
  char type;  // 'P' bell, 'L' low shelf, 'H' high shelf
  double f0, g, q;
};

// The fit grid written out: 20 Hz to 20 kHz, 479 equal steps on a log scale
// (48 per octave and a little more).
constexpr int kFitPoints = 480;
double fit_f(int i) { return 20 * std::pow(1000.0, i / 479.0); }

// Largest and RMS |channel − file| over 20 Hz–20 kHz; the channel's
// sections are given as stored (Hz, 0.1, 0.1 dB).
void expect_deviation(const eq_import_result& res, const std::vector<section>& file,
                      const std::vector<section>& channel) {
  double worst = 0, squares = 0;
  int at = 0;
  for (int i = 0; i < kFitPoints; ++i) {
    const double f = fit_f(i);
    double want = 0, have = 0;
    for (const section& s : file) want += cookbook_db(s.type, s.f0, s.g, s.q, f);
    for (const section& s : channel)
      if (s.g != 0)
        have += s.type == 'P' ? bell_db(s.f0, static_cast<int>(s.q), static_cast<int>(s.g), f)
                              : first_order_shelf_db(s.type == 'L', s.f0, static_cast<int>(s.g), f);
    squares += (have - want) * (have - want);
    if (std::fabs(have - want) > worst) worst = std::fabs(have - want), at = i;
  }
  EXPECT_NEAR(res.max_deviation_db, worst, 1e-6);
  EXPECT_EQ(res.max_deviation_point, at);
  EXPECT_NEAR(res.max_deviation_freq, fit_f(at), 1e-6);
  EXPECT_NEAR(res.rms_deviation_db, std::sqrt(squares / kFitPoints), 1e-6);
}

std::vector<section> written_sections(const channel_block& c) {
  std::vector<section> out;
  out.push_back({'L', static_cast<double>(c.shelf[0].freq), static_cast<double>(c.shelf[0].gain), 0});
  for (const peq_band& p : c.peq)
    out.push_back({'P', static_cast<double>(p.freq), static_cast<double>(p.gain), static_cast<double>(p.q)});
  out.push_back({'H', static_cast<double>(c.shelf[1].freq), static_cast<double>(c.shelf[1].gain), 0});
  return out;
}

TEST_F(EqImport, DeviationOfThreeBellsMatchesAnIndependentComputation) {
  const eq_import_result res = run(preset_def, kRK856, 3,
                                   "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\n"
                                   "Filter 2: ON PK Fc 1000 Hz Gain 6 dB Q 1.4\n"
                                   "Filter 3: ON PK Fc 6300 Hz Gain -9.5 dB Q 7\n");
  expect_deviation(res, {{'P', 63, -5, 4}, {'P', 1000, 6, 1.4}, {'P', 6300, -9.5, 7}},
                   written_sections(res.record.channel[3]));
  EXPECT_EQ(res.target_filters, 3);
}

TEST_F(EqImport, ConvertedQMakesTheChannelsBellFollowTheFile) {
  // The cookbook bell divides its bandwidth term by A in the denominator, while the channel's bell
  // uses 1/Q directly. Both curves agree when the stored Q is the file's Q times A, here 4 ×
  // 10^(-5/40), about 3.0.
  const eq_import_result res = run(preset_def, kRK856, 0, "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\n");
  EXPECT_LT(res.max_deviation_db, 0.05);
  // The file's Q taken as it stands would miss the skirts of the bell.
  double worst = 0;
  for (int i = 0; i < 812; ++i)
    worst = std::max(worst, std::fabs(bell_db(63, 40, -50, grid_f(i)) - cookbook_db('P', 63, -5, 4, grid_f(i))));
  // Compares against the same bell with Q 40 tenths, unconverted, and demands an error more than
  // ten times larger, so the test shows that the conversion matters.
  EXPECT_GT(worst, 10 * res.max_deviation_db);
}

TEST_F(EqImport, DeviationWithShelvesAndALeftOutFilterMatchesAnIndependentComputation) {
  // The second low shelf is left out but still asked for.
  const eq_import_result res = run(preset_def, kRK614, 0,
                                   "Filter 1: ON LSC Fc 80 Hz Gain 4 dB Q 0.7071\n"
                                   "Filter 2: ON PK Fc 300 Hz Gain -14 dB Q 3\n"
                                   "Filter 3: ON HSC Fc 6000 Hz Gain -3 dB Q 0.7071\n"
                                   "Filter 4: ON LSC Fc 200 Hz Gain -2 dB Q 0.7071\n");
  expect_deviation(res, {{'L', 80, 4, 0.7071}, {'P', 300, -14, 3}, {'H', 6000, -3, 0.7071}, {'L', 200, -2, 0.7071}},
                   written_sections(res.record.channel[0]));
  EXPECT_GT(res.max_deviation_db, 1.0) << "the left-out shelf and the clamped bell show";
}

TEST_F(EqImport, ChannelResponseIsWhatTheEditorDraws) {
  preset_record r = preset_def;
  const eq_import_result res = run(r, kRK856, 1,
                                   "Filter 1: ON LS Fc 80 Hz Gain 4 dB\nFilter 2: ON PK Fc 300 Hz Gain -4 dB Q 3\n");
  // The EQ view's curve of the imported channel.
  const channel_response shown = compute_channel_response(res.record, kRK856, 1);
  for (int i = 0; i < kEqPoints; ++i) ASSERT_NEAR(res.result_db[i], shown.eq.db[static_cast<std::size_t>(i)], 1e-9) << i;
}


// ---- what lands on the amplifier, against the file's filters ----------------------------

struct bell_case {
  const char* name;
  double fc, gain, q;
  double within;  // dB
};

class EqImportBell : public EqImport, public ::testing::WithParamInterface<bell_case> {};

// A single bell at the file's 48 kHz, written out here from the cookbook,
// lands on the channel's one band at 96 kHz within what one section can
// do: the fit corrects for the warping of a digital bell near the top of
// the band, and at least halves what the filter-by-filter conversion left.
TEST_P(EqImportBell, LandsWithinWhatOneSectionCanReach) {
  const bell_case& c = GetParam();
  char line[128];
  std::snprintf(line, sizeof line, "Filter 1: ON PK Fc %g Hz Gain %g dB Q %g\n", c.fc, c.gain, c.q);
  const eq_import_result res = run(preset_def, kRK856, 0, line);
  expect_deviation(res, {{'P', c.fc, c.gain, c.q}}, written_sections(res.record.channel[0]));
  EXPECT_LE(res.max_deviation_db, c.within);
  EXPECT_LE(res.max_deviation_db, res.start_max_deviation_db);
  if (c.fc > 5000) {
    EXPECT_LT(res.max_deviation_db, res.start_max_deviation_db / 2);
  }
}

const bell_case kBells[] = {
    {"At1kHz", 1000, 6, 2, 0.2},
    {"At8kHz", 8000, 2, 4, 0.2},
    {"At15kHz", 15000, -1.5, 1.5, 0.2},
    // Two bells of measured corrections: one section cannot follow their
    // skirts above 15 kHz, where the file's bell is squeezed towards 24 kHz.
    {"At8865HzFromAMeasurement", 8865, 4.9, 1.3, 0.6},
    {"At9893HzFromAMeasurement", 9893, 7, 2.4, 0.8},
};
INSTANTIATE_TEST_SUITE_P(Table, EqImportBell, ::testing::ValuesIn(kBells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqImport, ABellBeyondTheBandIsReducedToWhatTheChannelCanReach) {
  // The file changes 20 Hz–20 kHz by a quarter of a dB; the band at 16 kHz
  // with the file's full +2.2 dB would be a bump of over 2 dB.
  const eq_import_result res = run(preset_def, kRK856, 0, "Filter 1: ON PK Fc 22050 Hz Gain 2.2 dB Q 1.76\n");
  double asked = 0;
  for (int i = 0; i < kFitPoints; ++i) asked = std::max(asked, cookbook_db('P', 22050, 2.2, 1.76, fit_f(i)));
  EXPECT_LT(asked, 0.35);
  EXPECT_GT(res.start_max_deviation_db, 1.5) << "the filter-by-filter conversion clamps it at full gain";
  expect_deviation(res, {{'P', 22050, 2.2, 1.76}}, written_sections(res.record.channel[0]));
  EXPECT_LT(res.max_deviation_db, 0.2);
  EXPECT_LT(res.max_deviation_db, asked) << "better than leaving the band off";
  EXPECT_LT(res.record.channel[0].peq[0].gain, 22);
}

// A corner shelf ("LS", "HS") written as the centre shelf it is: the
// centre lies 10^(|gain|/80) above a low shelf's corner, below a high one's.
section corner_shelf(char type, double fc, double g, double q) {
  const double k = std::pow(10.0, std::fabs(g) / 80);
  return {type, type == 'L' ? fc * k : fc / k, g, q};
}

struct correction_file {
  const char* name;
  std::vector<section> filters;  // as the file writes them, read here by hand
  int gain;                      // the preamp on the channel, in tenths of a dB
};

// Headphone corrections of the usual shape (a bass shelf, eight bells, a
// treble shelf, a preamp), in the three ways files write them.
const correction_file kCorrections[] = {
    {"ten_filters_two_shelves",
     {{'L', 105, 5.5, 0.7}, {'P', 150, -2.3, 0.6}, {'P', 1350, -1.9, 1.4}, {'P', 2700, 3.1, 2.2},
      {'P', 3900, -2.8, 3.5}, {'P', 5600, 2.4, 4}, {'P', 7200, -3.6, 5}, {'P', 8865, 4.9, 1.3},
      {'P', 11000, -2, 2}, {'H', 10000, -4, 0.7}},
     -62},
    {"in_ear_bass_shelf",
     {{'L', 105, 8, 0.7}, {'P', 42, -1.6, 0.9}, {'P', 640, -1.2, 1.1}, {'P', 2100, 2.6, 1.8},
      {'P', 3300, 3.4, 2.6}, {'P', 4700, -3.9, 4.2}, {'P', 6300, 2.2, 3.1}, {'P', 8200, -5.1, 3.8},
      {'P', 12500, 3, 1.6}, {'H', 10000, -2.5, 0.7}},
     -81},
    {"open_back_corner_shelves",
     {corner_shelf('L', 90, 4.2, 0.71), {'P', 28, 2, 1.2}, {'P', 220, -1.5, 0.8}, {'P', 1650, 1.7, 1.5},
      {'P', 2950, -2.4, 2.8}, {'P', 4400, 3.6, 3}, {'P', 5900, -2.9, 5}, {'P', 7600, 1.8, 2.4},
      {'P', 9800, -3.2, 3}, corner_shelf('H', 8000, -2, 0.71)},
     0},
    {"closed_back_decimal_comma",
     {{'L', 120, 4.8, 0.7}, {'P', 75, -1.9, 1.3}, {'P', 340, 1.1, 0.9}, {'P', 1020, -1.6, 1.2},
      {'P', 2450, 2.7, 2}, {'P', 3650, -3.3, 3.6}, {'P', 5150, 4.1, 2.7}, {'P', 6850, -4.4, 4.5},
      {'P', 14200, -2.6, 1.4}, {'H', 9000, 1.5, 0.7}},
     -53},
};

class EqImportCorrection : public EqImport, public ::testing::WithParamInterface<correction_file> {};

TEST_P(EqImportCorrection, TenFiltersWithTwoShelvesLandWithinHalfADecibel) {
  const correction_file& c = GetParam();
  eq_file f;
  std::string error;
  ASSERT_TRUE(read_eq_file(std::string(NORVIA_FIXTURES "/eq/") + c.name + ".txt", &f, &error)) << error;
  ASSERT_TRUE(f.not_understood.empty()) << eq_fault_text(f.not_understood[0].fault, f.not_understood[0].detail);
  const eq_import_result res = import_eq(preset_def, kRK856, 1, f);
  // The preamp goes onto the channel gain: both sides carry it, so it
  // cancels out of the difference.
  EXPECT_EQ(res.record.channel[1].gain, c.gain);
  expect_deviation(res, c.filters, written_sections(res.record.channel[1]));
  EXPECT_EQ(res.target_filters, 10);
  EXPECT_LE(res.max_deviation_db, 0.5);
  EXPECT_LT(res.max_deviation_db, res.start_max_deviation_db);
}

INSTANTIATE_TEST_SUITE_P(Files, EqImportCorrection, ::testing::ValuesIn(kCorrections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqImport, TheQsb61sWholeDecibelPreampCountsInTheDeviation) {
  // -6.4 dB becomes -6 dB on the channel: 0.4 dB everywhere that no
  // section can take away (the fit's sections are narrow or shelving).
  const eq_import_result res = run(preset_defqsb61, kQSB61, 1,
                                   "Preamp: -6.4 dB\nFilter 1: ON PK Fc 1000 Hz Gain -3 dB Q 2\n");
  EXPECT_EQ(res.record.channel[1].gain, -6);
  EXPECT_GT(res.max_deviation_db, 0.2);
  EXPECT_GT(res.rms_deviation_db, 0.1);
}

// "LS" names the shelf's corner, "LSC" its centre: the same numbers ask for
// different responses, the corner's lying 10^(|gain|/80) lower in frequency.
TEST_F(EqImport, ACornerShelfAndACentreShelfAskForDifferentResponses) {
  const eq_import_result corner = run(preset_def, kRK856, 0, "Filter 1: ON LS Fc 100 Hz Gain 6 dB Q 0.71\n");
  const eq_import_result centre = run(preset_def, kRK856, 0, "Filter 1: ON LSC Fc 100 Hz Gain 6 dB Q 0.71\n");
  double apart = 0;
  for (int i = 0; i < kEqPoints; ++i) {
    const double f = grid_f(i);
    EXPECT_NEAR(centre.wanted_db[i], cookbook_db('L', 100, 6, 0.71, f), 1e-9) << i;
    EXPECT_NEAR(corner.wanted_db[i], cookbook_db('L', 100 * std::pow(10.0, 6.0 / 80), 6, 0.71, f), 1e-9) << i;
    apart = std::max(apart, std::fabs(corner.wanted_db[i] - centre.wanted_db[i]));
  }
  EXPECT_GT(apart, 0.5);
  // A high shelf's corner lies above its centre.
  const eq_import_result high = run(preset_def, kRK856, 0, "Filter 1: ON HS Fc 8000 Hz Gain -4 dB Q 0.71\n");
  EXPECT_NEAR(high.wanted_db[700], cookbook_db('H', 8000 / std::pow(10.0, 4.0 / 80), -4, 0.71, grid_f(700)), 1e-9);
}

TEST_F(EqImport, AFilterAtOrAboveHalfTheFilesRateIsNamedAndLeftOut) {
  const eq_file f = parse_eq_text(
      "Filter 1: ON PK Fc 23000 Hz Gain 3 dB Q 1\n"
      "Filter 2: ON PK Fc 1000 Hz Gain -3 dB Q 1\n");
  const eq_import_result at44 = import_eq(preset_def, kRK856, 0, f, 44100);
  EXPECT_TRUE(has_remark(at44.filters[0], eq_remark_kind::beyond_rate));
  EXPECT_EQ(at44.filters[0].fate, eq_fate::left_out);
  EXPECT_EQ(at44.filters[1].section, 0) << "the next filter takes the first band";
  EXPECT_EQ(at44.target_filters, 1);
  const std::vector<std::string> lines = eq_report_lines(at44);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Filter 1 (line 1): PK 23000 Hz, +3.0 dB, Q 1.00 -> left out: Fc is not below half the file's "
                      "sample rate (22050 Hz)"),
            lines.end());
  // At 48 kHz the same filter is part of the file.
  EXPECT_EQ(import_eq(preset_def, kRK856, 0, f).target_filters, 2);
}

TEST_F(EqImport, TheFilesSampleRateShapesTheTarget) {
  // Near the top of the band a bell designed for 44.1 kHz is narrower in
  // frequency than the same numbers at 96 kHz.
  const eq_file f = parse_eq_text("Filter 1: ON PK Fc 12000 Hz Gain 6 dB Q 2\n");
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    const eq_import_result res = import_eq(preset_def, kRK856, 0, f, rate);
    EXPECT_EQ(res.rate, rate);
    double worst = 0;
    for (int i = 0; i < kEqPoints; ++i) {
      const double f0 = 12000, g = 6, q = 2, fr = grid_f(i);
      const double a = std::pow(10.0, g / 40), w0 = 2 * kPi * f0 / rate, c = std::cos(w0);
      const double al = std::sin(w0) / (2 * q);
      const cplx z1 = std::polar(1.0, -2 * kPi * fr / rate), z2 = z1 * z1;
      const double want = 20 * std::log10(std::abs((1 + al * a - 2 * c * z1 + (1 - al * a) * z2) /
                                                   (1 + al / a - 2 * c * z1 + (1 - al / a) * z2)));
      worst = std::max(worst, std::fabs(res.wanted_db[i] - want));
    }
    EXPECT_LT(worst, 1e-9) << rate;
  }
}

// The rate comes from the user's choice, else the file, else 48 kHz; the
// report says which. A named 44.1 kHz puts a 23 kHz bell beyond the band,
// as choosing 44.1 kHz does.
TEST_F(EqImport, TheRateTheFileNamesIsUsedUnlessOneIsChosen) {
  const eq_file f = parse_eq_text(
      "Sample rate: 44100 Hz\n"
      "Filter 1: ON PK Fc 23000 Hz Gain 3 dB Q 1\n"
      "Filter 2: ON PK Fc 1000 Hz Gain -3 dB Q 1\n");
  struct {
    double chosen;
    double rate;
    int target_filters;
    const char* line;
  } const cases[] = {
      {0, 44100, 1, "Filters evaluated at 44100 Hz, the file's sample rate (line 1)."},
      {96000, 96000, 2, "Filters evaluated at 96000 Hz, the chosen sample rate."},
  };
  for (const auto& c : cases) {
    const eq_import_result res = import_eq(preset_def, kRK856, 0, f, c.chosen);
    EXPECT_EQ(res.rate, c.rate);
    EXPECT_EQ(res.target_filters, c.target_filters) << c.rate;
    const std::vector<std::string> lines = eq_report_lines(res);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
  }
  const eq_import_result plain = import_eq(preset_def, kRK856, 0, parse_eq_text("Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1\n"));
  EXPECT_EQ(plain.rate, 48000);
  test::german_texts german;
  const std::vector<std::string> lines = eq_report_lines(plain);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Filter bei 48000 Hz ausgewertet (die Datei nennt keine Abtastrate)."),
            lines.end());
}

}  // namespace
}  // namespace norvia
