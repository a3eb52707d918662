// Reading measurement files, the derived minimum phase, smoothing, the level
// normalisation and the targets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "files/measurement_links.h"
#include "files/measurement_read.h"
#include "filters/measurement.h"
#include "measurement_shapes.h"

namespace norvia {
namespace {

using test::cplx;

// Ten or more points in the audible band, written with `sep` and `point`.
std::string lines(const std::vector<double>& freq, double db0, const char* sep, char point, const char* eol,
                  bool phase) {
  // Builds one text line per frequency, with the level rising by 1 dB per 1000 Hz and the phase
  // falling by 1 degree per 100 Hz. For db0 = 70 and f = 31.5 the line is "31.50", the separator,
  // then "70.03" and, with phase, "-0.3". Two decimals move a value by at most 0.005, which the
  // readers' tolerance of 0.006 allows for.
  std::string text;
  for (double f : freq) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.2f%s%.2f", f, sep, db0 + f / 1000);
    std::string line = buf;
    if (phase) {
      std::snprintf(buf, sizeof buf, "%s%.1f", sep, -f / 100);
      line += buf;
    }
    line += eol;
    // The decimal points are swapped once the line is complete, so frequency, level and phase all
    // change together. A separator used with ',' must not hold a point itself, as it would be
    // turned as well.
    if (point == ',')
      for (char& c : line)
        if (c == '.') c = ',';
    text += line;
  }
  return text;
}

// Ascending and without repeats, because the tests compare the sorted, merged result with it by
// index: entry 3 is 80 Hz, entry 7 is 500 Hz and entry 8 is 800 Hz.
const std::vector<double> kTwelve = {20, 31.5, 50, 80, 125, 200, 315, 500, 800, 1250, 2000, 3150};

// The name becomes part of the test's name, so it must be unique and hold letters, digits or
// underscores only. The flag says whether the text has a phase column.
struct read_case {
  const char* name;
  std::string text;
  bool phase;
};

class MeasurementRead : public ::testing::TestWithParam<read_case> {};

// Every format gives the same twelve points, the level at f being
// db0 + f/1000 and the phase −f/100 degrees.
TEST_P(MeasurementRead, TakesTheFormat) {
  measurement_points p;
  std::string reason;
  ASSERT_TRUE(parse_measurement_text(GetParam().text, &p, &reason)) << reason;
  // An equal count also shows that header lines gave no points and that repeated frequencies were
  // merged, since some inputs have more lines than twelve.
  ASSERT_EQ(p.freq.size(), kTwelve.size());
  for (std::size_t i = 0; i < kTwelve.size(); ++i) {
    EXPECT_NEAR(p.freq[i], kTwelve[i], 0.006);
    EXPECT_NEAR(p.db[i], 70 + kTwelve[i] / 1000, 0.006);
  }
  if (GetParam().phase) {
    ASSERT_EQ(p.phase_deg.size(), kTwelve.size());
    // Entries 3 and 8 are 80 Hz and 800 Hz, so −f/100 gives −0.8 and −8.0 degrees. One decimal
    // rounds by up to 0.05, hence the wider tolerance.
    EXPECT_NEAR(p.phase_deg[3], -0.8, 0.06);
    EXPECT_NEAR(p.phase_deg[8], -8.0, 0.06);
  } else {
    // A file without phases must leave the list empty, not filled with zeros: make_measurement
    // derives the phase for points that come without one.
    EXPECT_TRUE(p.phase_deg.empty());
  }
}

// In UnsortedAndRepeated 20 Hz appears twice with the same level and 500 Hz three times with 70.5,
// 70.4 and 70.6 dB, whose mean is again 70.5. The fifteen lines therefore come down to the same
// twelve points as the other formats, in rising order.
INSTANTIATE_TEST_SUITE_P(
    Formats, MeasurementRead,
    ::testing::Values(
        read_case{"RoomExport", "* Measurement data\n* Freq(Hz) SPL(dB) Phase(degrees)\n" + lines(kTwelve, 70, " ", '.', "\n", true), true},
        read_case{"Frd", "\" Frequency response\n" + lines(kTwelve, 70, "\t", '.', "\n", true), true},
        read_case{"CsvHeaderNoPhase", "Frequency (Hz),SPL (dB)\n" + lines(kTwelve, 70, ",", '.', "\n", false), false},
        read_case{"CsvHeaderColumnsSwapped", "dB,Hz\n70.02,20\n70.0315,31.5\n70.05,50\n70.08,80\n70.125,125\n70.2,200\n70.315,315\n70.5,500\n70.8,800\n71.25,1250\n72,2000\n73.15,3150\n", false},
        read_case{"BomCrlfDecimalCommaSemicolons",
                  "\xEF\xBB\xBF* export\r\nFreq;SPL;Phase\r\n" + lines(kTwelve, 70, ";", ',', "\r\n", true), true},
        read_case{"DecimalCommaTabs", lines(kTwelve, 70, "\t", ',', "\n", true), true},
        read_case{"DecimalCommaBlanks", lines(kTwelve, 70, "  ", ',', "\r\n", false), false},
        read_case{"UnsortedAndRepeated",
                  "3150 73.15\n20 70.02\n2000 72\n31.5 70.0315\n50 70.05\n80 70.08\n125 70.125\n200 70.2\n315 "
                  "70.315\n500 70.5\n800 70.8\n1250 71.25\n20 70.02\n500 70.4\n500 70.6\n",
                  false}),
    [](const ::testing::TestParamInfo<read_case>& info) { return std::string(info.param.name); });

// Pins how the values of a repeated frequency are combined: levels as a plain mean of the dB
// values, phases as directions on a circle.
TEST(MeasurementReadMerge, RepeatedFrequenciesAverageTheirLevelsAndPhases) {
  std::string text;
  for (double f : kTwelve) text += std::to_string(f) + " 80 0\n";
  text += "500 70 170\n500 90 -170\n";  // with the line above: 500 Hz three times
  measurement_points p;
  std::string reason;
  ASSERT_TRUE(parse_measurement_text(text, &p, &reason)) << reason;
  ASSERT_EQ(p.freq.size(), kTwelve.size());
  // The levels 80, 70 and 90 dB average to 80. A mean of their powers would give about 85.7 dB and
  // fail here.
  EXPECT_NEAR(p.db[7], 80, 1e-9);
  // 0°, 170° and −170°: the directions' mean points at 180°.
  EXPECT_NEAR(std::fabs(p.phase_deg[7]), 180, 1e-6);
}

// The reason is a part of the expected message, not the whole of it, so wording around it may
// change.
struct refusal_case {
  const char* name;
  std::string text;
  const char* reason;
};

class MeasurementRefusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(MeasurementRefusal, RefusesWithAOneLineReason) {
  measurement_points p;
  std::string reason;
  EXPECT_FALSE(parse_measurement_text(GetParam().text, &p, &reason));
  EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
  // The reason has to fit on one line, so a line break anywhere in it fails the test.
  EXPECT_EQ(reason.find('\n'), std::string::npos);
}

// Steps of 0.1 Hz from 20 Hz keep the frequencies distinct and inside the audible band: the
// 100001st point lies at 10020 Hz. Nothing is merged or left out before the limit is reached.
std::string many_points(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::to_string(20 + i * 0.1) + " 80\n";
  return text;
}

// OutsideTheBand has thirteen readable lines, yet none between 20 Hz and 20 kHz, so the message
// counts 0 points and not "no measurement points". The Utf16 text is given its length of 4,
// because a string built from the bare literal would end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, MeasurementRefusal,
    ::testing::Values(refusal_case{"ThreePoints", "* three\n100 80\n1000 82\n10000 79\n", "only 3 points"},
                      refusal_case{"OutsideTheBand", lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 70, " ", '.', "\n", false) +
                                                         "21000 80\n",
                                   "only 0 points"},
                      refusal_case{"Empty", "", "no measurement points"},
                      refusal_case{"OnlyWords", "Freq SPL\nabc def\n", "no measurement points"},
                      refusal_case{"Utf16", std::string("\xFF\xFE\x32\x00", 4), "UTF-16"},
                      refusal_case{"TooManyPoints", many_points(100001), "more than 100 000 points"}),
    [](const ::testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

TEST(MeasurementReadFile, ReasonsStartWithThePath) {
  const std::string missing = "/nonexistent/folder/room.txt";
  measurement_points p;
  std::string reason;
  EXPECT_FALSE(read_measurement_file(missing, &p, &reason));
  // A match at position 0 means that the reason begins with the path, so a message shown alone
  // still says which file it is about.
  EXPECT_EQ(reason.rfind(missing + ": cannot be opened", 0), 0u) << reason;
  // This path exists and opens, but reading it never reaches an end, so the refusal must come from
  // the kind of file and not from its contents.
  EXPECT_FALSE(read_measurement_file("/dev/zero", &p, &reason));
  EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
}

// Bode's gain–phase relation: the phase derived from the magnitude alone of
// a minimum-phase system is that system's phase. The system is band-limited
// as a driver is (second-order slopes at both ends), so the measured band's
// ends continue as the derivation assumes.
TEST(DerivedPhase, MatchesAKnownMinimumPhaseFilterWithinTwoDegrees) {
  const auto response = [](double f) {
    return test::analog_high_pass2(f, 60) * test::analog_bell(f, 1000, 2, 6) * test::analog_bell(f, 3000, 4, -5) *
           test::analog_low_pass2(f, 6000);
  };
  measurement_points p;
  for (double f : test::log_axis(20, 20000, 48)) {
    p.freq.push_back(f);
    // The constant 75 dB stands for an arbitrary playback level. A gain that is equal at all
    // frequencies adds no phase, so the comparison with the bare filter still holds.
    p.db.push_back(test::db_of(response(f)) + 75);
  }
  const measurement m = make_measurement(p);
  ASSERT_TRUE(m.phase_derived);
  double worst = 0, worst_f = 0;
  for (std::size_t i = 0; i < m.freq.size(); ++i) {
    const double f = m.freq[i];
    // The outer parts of the 20 Hz to 20 kHz range are left out, since the phase there depends
    // most on how the magnitude is assumed to go on beyond the data.
    if (f < 50 || f > 10000) continue;
    double d = (m.phase_rad[i] - std::arg(response(f))) * 180 / std::numbers::pi;
    // The two phases may differ by whole turns, as std::arg stays within ±180°. The remainder
    // takes those out: a difference of 359° counts as −1°.
    d = std::remainder(d, 360.0);
    if (std::fabs(d) > worst) {
      worst = std::fabs(d);
      worst_f = f;
    }
  }
  EXPECT_LT(worst, 2.0) << "at " << worst_f << " Hz";
}

TEST(DerivedPhase, AFileWithPhaseKeepsItsOwn) {
  measurement_points p;
  for (double f : test::log_axis(20, 20000, 48)) {
    p.freq.push_back(f);
    p.db.push_back(80);
    // The file holds the phase wrapped to ±180°: at 6 kHz the delay gives −216°, written as 144°.
    // make_measurement has to undo these jumps for the falling line checked below.
    p.phase_deg.push_back(std::remainder(-360.0 * f * 0.0001, 360.0));  // a pure 0.1 ms delay
  }
  const measurement m = make_measurement(p);
  EXPECT_FALSE(m.phase_derived);
  // Unwrapped, the delay's phase falls steadily: −2π f τ.
  for (std::size_t i = 0; i < m.freq.size(); i += 50)
    EXPECT_NEAR(m.phase_rad[i], -2 * std::numbers::pi * m.freq[i] * 0.0001, 0.02) << m.freq[i];
  // The slope of a pure delay's phase is the same everywhere, so the group delay must be 0.1 ms at
  // each of the three frequencies, within 2 µs.
  const std::vector<double> delay = measured_group_delay_s(m, {100, 1000, 10000});
  for (double d : delay) EXPECT_NEAR(d, 0.0001, 2e-6);
}

// A single point 20 dB above a flat 0 dB: a 1/N-octave power average
// spreads it over ±1/(2N) octave and no further, at 10 log10((W − 1 + 100)/W)
// where the window holds W points.
TEST(Smoothing, SpreadsASpikeOverItsFractionOfAnOctave) {
  measurement_points p;
  // The points use the measurement's own spacing, so that an index here means the same point in
  // the smoothed result and the window can be counted in points.
  for (double f : test::log_axis(20, 20000, kMeasurementPointsPerOctave)) {
    p.freq.push_back(f);
    p.db.push_back(0);
  }
  const std::size_t spike = 480;  // 20 Hz × 2^5 = 640 Hz
  p.db[spike] = 20;
  measurement m = make_measurement(p);
  // The 640 Hz spike lies inside the range used for normalising and so moves the level shift away
  // from zero. Clearing it lets the smoothed values be compared with the plain formula.
  m.level_shift_db = 0;
  for (int fraction : {3, 6, 12}) {
    const std::vector<double> s = smoothed_db(m, fraction);
    // The window reaches this many points to each side. With 96 points per octave a third of an
    // octave gives half = 16 and w = 33, so the spike's level becomes 10·log10(132/33) = 6.02 dB.
    const int half = kMeasurementPointsPerOctave / (2 * fraction);
    const double w = 2 * half + 1;
    EXPECT_NEAR(s[spike], 10 * std::log10((w - 1 + 100) / w), 1e-6) << fraction;
    // The window centred half points away still just includes the spike; one point further it
    // holds only 0 dB values and must give exactly that, on both sides.
    EXPECT_GT(s[spike + static_cast<std::size_t>(half)], 1.0) << fraction;
    EXPECT_NEAR(s[spike + static_cast<std::size_t>(half) + 1], 0, 1e-9) << fraction;
    EXPECT_NEAR(s[spike - static_cast<std::size_t>(half) - 1], 0, 1e-9) << fraction;
  }
  // Fraction 0 means no smoothing, so the spike comes back unchanged.
  EXPECT_EQ(smoothed_db(m, 0)[spike], 20);
}

// Found by the fuzzer: levels hundreds of dB apart side by side made the
// smoothed level NaN; beyond ±300 dB a line is not a measurement.
TEST(Smoothing, ExtremeLevelsSideBySideStayNumbers) {
  std::string text;
  // Even lines get −299 dB and odd ones 299 dB, just inside the accepted range, so neighbours
  // differ by 598 dB.
  for (int i = 0; i < 40; ++i) text += std::to_string(20 * std::pow(1.2, i)) + (i % 2 ? " 299\n" : " -299\n");
  text += "1000.5 750\n";
  measurement_points p;
  std::string reason;
  ASSERT_TRUE(parse_measurement_text(text, &p, &reason)) << reason;
  // Only the 750 dB line is dropped. The forty that stay include the last two, at about 20.4 and
  // 24.5 kHz.
  EXPECT_EQ(p.freq.size(), 40u);
  const measurement m = make_measurement(p);
  for (int fraction : kSmoothingChoices)
    for (double v : smoothed_db(m, fraction)) ASSERT_TRUE(std::isfinite(v)) << fraction;
}

TEST(Normalisation, PutsTheMeanOverTwoHundredHertzToTwoKilohertzAtZero) {
  // 80 dB at 1 kHz rising 3 dB per octave: over 200 Hz–2 kHz (centre
  // √(200·2000) ≈ 632 Hz on a log axis) the mean is 80 + 3·log2(0.632).
  measurement_points p;
  for (double f : test::log_axis(20, 20000, 24)) {
    p.freq.push_back(f);
    p.db.push_back(80 + 3 * std::log2(f / 1000));
  }
  const measurement m = make_measurement(p);
  // The expected shift is −(80 − 1.98) = −78.02 dB. The points do not fall exactly on 200 Hz and 2
  // kHz, so the mean over them may differ slightly from the formula.
  EXPECT_NEAR(m.level_shift_db, -(80 + 3 * std::log2(std::sqrt(0.4))), 0.03);
  const std::vector<double> s = smoothed_db(m, 0);
  double sum = 0;
  int n = 0;
  // The average of the shifted levels over the same range, both ends included, must be zero almost
  // to rounding, which holds only if the shift comes from a plain mean of these points' dB values.
  for (std::size_t i = 0; i < m.freq.size(); ++i)
    if (m.freq[i] >= 200 && m.freq[i] <= 2000) sum += s[i], ++n;
  EXPECT_NEAR(sum / n, 0, 1e-9);
  // Outside its span the measurement has no value.
  const std::vector<std::complex<double>> h = measured_response(m, 0, m.level_shift_db, {10, 1000, 25000});
  EXPECT_TRUE(std::isnan(h[0].real()));
  // At 1 kHz the file has 80 dB, so the response is 80 − 78.02 = 1.98 dB. The shift is passed to
  // measured_response as an argument of its own.
  EXPECT_NEAR(20 * std::log10(std::abs(h[1])), 80 + m.level_shift_db, 0.01);
  EXPECT_TRUE(std::isnan(h[2].real()));
}

TEST(Target, TiltPivotsAtOneKilohertzAndACurveHoldsItsEnds) {
  measurement_target tilt;
  tilt.kind = target_kind::tilt;
  tilt.tilt_db_per_octave = -1;
  const std::vector<double> t = target_db(tilt, {250, 1000, 4000});
  // 250 Hz lies two octaves below the pivot and 4 kHz two above, so −1 dB per octave gives +2 and
  // −2 dB.
  EXPECT_NEAR(t[0], 2, 1e-12);
  EXPECT_NEAR(t[1], 0, 1e-12);
  EXPECT_NEAR(t[2], -2, 1e-12);
  // A target left at its defaults is flat at 0 dB.
  EXPECT_EQ(target_db(measurement_target{}, {20, 20000}), (std::vector<double>{0, 0}));

  // The process number in the folder name keeps test runs that go on at the same time out of each
  // other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("norvia_target_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "house.txt").string();
  {
    // The stream lives only in this block, so the file is flushed and closed before
    // load_target_curve opens it. Halfway on the log axis, near 77 Hz, the curve is at 93 dB.
    std::ofstream out(path, std::ios::binary);
    // 6 dB at 30 Hz falling to 0 dB at 200 Hz, flat above; level 90 dB.
    for (double f : test::log_axis(30, 16000, 3))
      out << f << " " << 90 + (f < 200 ? 6 * std::log(200 / f) / std::log(200.0 / 30) : 0) << "\n";
  }
  measurement_target curve;
  std::string reason;
  ASSERT_TRUE(load_target_curve(path, &curve, &reason)) << reason;
  // The folder goes before the curve is used, so target_db must work from what was loaded and not
  // return to the file.
  std::filesystem::remove_all(dir);
  const std::vector<double> c = target_db(curve, {10, 30, 1000, 20000});
  EXPECT_NEAR(c[0], c[1], 1e-9);  // held below its span
  EXPECT_NEAR(c[1] - c[2], 6, 0.05);
  EXPECT_NEAR(c[2], 0, 0.05);  // normalised: flat over 200 Hz–2 kHz at 0 dB
  EXPECT_NEAR(c[3], c[2], 0.05);
}

}  // namespace
}  // namespace norvia

namespace norvia {
namespace {

TEST(MeasurementLinks, OneLinePerOutputAndBrokenLinesDropped) {
  std::vector<measurement_link> links;
  ASSERT_TRUE(set_measurement_link(&links, "/p/club.nvp", 0, "/m/woofer.txt"));
  ASSERT_TRUE(set_measurement_link(&links, "/p/club.nvp", 1, "/m/top.frd"));
  ASSERT_TRUE(set_measurement_link(&links, "/p/bar.nvp", 0, "/m/bar.txt"));
  ASSERT_TRUE(set_measurement_link(&links, "/p/club.nvp", 0, "/m/woofer2.txt"));  // replaces
  // A tab separates the fields of a stored line, so a path holding one could not be read back and
  // is refused when it is set.
  EXPECT_FALSE(set_measurement_link(&links, "/p/club.nvp", 2, "/m/with\ttab.txt"));
  // Three lines that must be skipped without losing the good ones before them: one without fields,
  // one with output number 9 and one whose output is a word.
  const std::string text = format_measurement_links(links) + "garbage line\n/p/x.nvp\t9\t/m/y.txt\n/p/x.nvp\tone\t/m/y\n";
  const std::vector<measurement_link> read = parse_measurement_links(text);
  // Equality covers the order too, and the replaced link must appear once only.
  EXPECT_EQ(read, links);
  const std::vector<measurement_link> club = links_of(read, "/p/club.nvp");
  ASSERT_EQ(club.size(), 2u);
  EXPECT_EQ(club[0], (measurement_link{"/p/club.nvp", 0, "/m/woofer2.txt"}));
  EXPECT_EQ(club[1], (measurement_link{"/p/club.nvp", 1, "/m/top.frd"}));
  // An empty path removes the entry and still counts as success, leaving only output 0 for this
  // preset.
  ASSERT_TRUE(set_measurement_link(&links, "/p/club.nvp", 1, ""));  // forgets
  EXPECT_EQ(links_of(links, "/p/club.nvp").size(), 1u);
}

TEST(MeasurementLinks, SavedAndLoadedInAFolderMadeForThem) {
  const auto dir = std::filesystem::temp_directory_path() / ("norvia_links_" + std::to_string(::getpid()));
  const std::string file = (dir / "share" / "norvia-preset-editor" / "measurements.tsv").string();
  // A file that does not exist yet reads as an empty list, as on a first start.
  EXPECT_TRUE(load_measurement_links(file).empty());
  const std::vector<measurement_link> links = {{"/p/a.nvp", 3, "/m/a.txt"}};
  std::string reason;
  // Neither the temporary folder nor the two below it exist at this point, so saving has to create
  // the whole chain.
  ASSERT_TRUE(save_measurement_links(file, links, &reason)) << reason;
  EXPECT_EQ(load_measurement_links(file), links);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace norvia
