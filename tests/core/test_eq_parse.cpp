// Reading filter text files: one line per case, then whole files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filters/eq_parse.h"
#include "german_texts.h"

namespace norvia {
namespace {

// Runs filter text through parse_eq_text and checks the eq_file that comes back: the filters in
// line order, the notes in not_understood, the preamp and the sample rate. Most checks are table
// rows, which small builder functions fill and a parameterized test body compares with the result.
// Tests that need a real file write one to a temporary path through a shared fixture and call
// read_eq_file, which reports refusal by returning false with an error text. Line numbers count
// from 1 throughout.
struct line_case {
  const char* name;
  std::string line;
  // Expected outcome: a filter (fault none) or a note with this fault.
  eq_fault fault = eq_fault::none;
  // These and the fields below are compared only when fault is none; a row that expects a note
  // leaves them at their defaults.
  eq_type type = eq_type::none;
  bool on = true;
  int number = 0;
  // fc is in Hz after unit conversion, so a row for "1.2kHz" holds 1200; gain and slope are in dB.
  double fc = 0, gain = 0, q = 0, slope = 0;
  bool has_q = false, has_slope = false;
};

// Builds a row that must parse into a filter. A q of 0 stands for "the filter carries no Q", so
// such a row checks that has_q is false and doesn't compare the value.
line_case ok(const char* name, std::string line, eq_type type, int number, double fc, double gain, double q,
             bool on = true) {
  // Aggregate initialization sets the first two members by position and leaves the others at their
  // default initializers. name and line must therefore stay first in the struct.
  line_case c{name, std::move(line)};
  c.type = type, c.number = number, c.fc = fc, c.gain = gain, c.q = q, c.on = on, c.has_q = q != 0;
  return c;
}

// Builds a shelf row on top of ok(). The filter number is fixed at 0, which is what an unnumbered
// "Filter:" line gives, and a slope of 0 means that none is expected, as with q.
line_case shelf(const char* name, std::string line, eq_type type, double fc, double gain, double q, double slope) {
  line_case c = ok(name, std::move(line), type, 0, fc, gain, q);
  c.slope = slope, c.has_slope = slope != 0;
  return c;
}

// Builds a row that must end as a note. Only the fault is expected, since the line adds no filter.
line_case bad(const char* name, std::string line, eq_fault fault) {
  line_case c{name, std::move(line)};
  c.fault = fault;
  return c;
}

// Names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. Literals are split after a hex escape because "\xA0275" would take the digits into
// the escape. The NulByte row passes its length, 26, since a plain C string would end at the zero
// byte. For one octave, Q = sqrt(2^1) / (2^1 - 1) = 1.414. A point before three digits groups
// thousands in "1.275,5" (1275.5) but is the decimal mark in "1.275 kHz", which is 1275 Hz as
// well.
const line_case kLines[] = {
    ok("ListPeaking", "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00", eq_type::peaking, 1, 63, -5,
       4),
    ok("ListOff", "Filter 12: OFF PK       Fc   100 Hz  Gain   3.0 dB  Q  1.00", eq_type::peaking, 12, 100, 3, 1,
       false),
    ok("ApoUnnumbered", "Filter: ON PK Fc 100 Hz Gain -3 dB Q 1.41", eq_type::peaking, 0, 100, -3, 1.41),
    ok("DecimalCommas", "Filter: ON PK Fc 1000,5 Hz Gain -3,5 dB Q 1,41", eq_type::peaking, 0, 1000.5, -3.5, 1.41),
    ok("ThousandsAfterANoBreakSpace", "Filter 3: ON PK Fc 1\xC2\xA0" "275 Hz Gain -3,5 dB Q 2", eq_type::peaking, 3,
       1275, -3.5, 2),
    ok("ThousandsAfterANarrowNoBreakSpace", "Filter 3: ON PK Fc 12\xE2\x80\xAF" "500 Hz Gain 2 dB Q 2", eq_type::peaking,
       3, 12500, 2, 2),
    ok("ThousandsAfterALatin1NoBreakSpace", "Filter 3: ON PK Fc 1\xA0" "275 Hz Gain 2 dB Q 2", eq_type::peaking, 3,
       1275, 2, 2),
    ok("ThousandsAfterASpace", "Filter 3: ON PK Fc 1 275 Hz Gain 2 dB Q 2", eq_type::peaking, 3, 1275, 2, 2),
    ok("ThousandsAfterSpacesGluedToTheUnit", "Filter 3: ON PK Fc 1 275,5Hz Gain 2 dB Q 2", eq_type::peaking, 3,
       1275.5, 2, 2),
    ok("ThousandsPointWhereTheMarkIsAComma", "Filter 3: ON PK Fc 1.275,5 Hz Gain -3,5 dB Q 1,41", eq_type::peaking,
       3, 1275.5, -3.5, 1.41),
    ok("APointBeforeThreeDigitsIsDecimalWhereTheMarkIsAPoint", "Filter 3: ON PK Fc 1.275 kHz Gain -3.5 dB Q 2",
       eq_type::peaking, 3, 1275, -3.5, 2),
    ok("NoBreakSpaceBetweenWords", "Filter 3:\xC2\xA0ON PK Fc 100\xC2\xA0Hz Gain 1 dB Q 1", eq_type::peaking, 3, 100,
       1, 1),
    ok("TabsAndLowerCase", "filter 5:\ton\tpk\tfc 80 hz\tgain -2 db\tq 3", eq_type::peaking, 5, 80, -2, 3),
    ok("KilohertzAndGluedUnits", "Filter 2: ON PK Fc 1.2kHz Gain +2dB Q 2", eq_type::peaking, 2, 1200, 2, 2),
    ok("NoUnits", "Filter 3: ON PK Fc 440 Gain 1.5 Q 0.5", eq_type::peaking, 3, 440, 1.5, 0.5),
    ok("BandwidthInOctaves", "Filter 4: ON PK Fc 500 Hz Gain 2 dB BW Oct 1", eq_type::peaking, 4, 500, 2,
       std::sqrt(2.0)),
    ok("ModalIsPeaking", "Filter 6: ON Modal Fc 42 Hz Gain -8 dB Q 9", eq_type::peaking, 6, 42, -8, 9),
    ok("TrailingCarriageReturnAndBlanks", "Filter 7: ON PK Fc 90 Hz Gain -1 dB Q 2   \r", eq_type::peaking, 7, 90,
       -1, 2),
    shelf("ShelfWithQ", "Filter: ON LSC Fc 100 Hz Gain 5 dB Q 0.7", eq_type::low_shelf, 100, 5, 0.7, 0),
    shelf("ShelfWithSlope", "Filter: ON HSC 12 dB Fc 8000 Hz Gain -4 dB", eq_type::high_shelf, 8000, -4, 0, 12),
    shelf("ShelfWithGluedSlope", "Filter: ON LS 6dB Fc 200 Hz Gain 2 dB", eq_type::low_shelf, 200, 2, 0, 6),
    shelf("PlainShelf", "Filter: ON HS Fc 5000 Hz Gain 3 dB", eq_type::high_shelf, 5000, 3, 0, 0),
    ok("HighPassIsKeptToBeReported", "Filter  6: ON  HP       Fc   30.0 Hz", eq_type::high_pass, 6, 30, 0, 0),
    ok("NotchIsKeptToBeReported", "Filter 9: ON NO Fc 60 Hz", eq_type::notch, 9, 60, 0, 0),
    bad("MissingQ", "Filter 1: ON PK Fc 63 Hz Gain -5 dB", eq_fault::q_missing),
    bad("MissingGain", "Filter 1: ON PK Fc 63 Hz Q 2", eq_fault::gain_missing),
    bad("MissingFc", "Filter: ON LS Gain 3 dB", eq_fault::fc_missing),
    bad("MissingOnOff", "Filter 1: PK Fc 63 Hz Gain -5 dB Q 4", eq_fault::on_off_expected),
    bad("EmptyFilter", "Filter 1:", eq_fault::on_off_missing),
    bad("MissingType", "Filter 1: ON", eq_fault::type_missing),
    bad("UnknownType", "Filter 1: ON XYZ Fc 63 Hz", eq_fault::unknown_type),
    bad("ValueNotANumber", "Filter 1: ON PK Fc abc Hz Gain -5 dB Q 4", eq_fault::not_a_number),
    bad("NotANumber", "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q nan", eq_fault::not_a_number),
    bad("NegativeFrequency", "Filter 1: ON PK Fc -100 Hz Gain -3 dB Q 1", eq_fault::fc_range),
    bad("NegativeQ", "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q -1", eq_fault::q_range),
    bad("Infinity", "Filter 1: ON PK Fc 100 Hz Gain inf dB Q 4", eq_fault::not_a_number),
    bad("TwoDecimalPoints", "Filter 1: ON PK Fc 100 Hz Gain -5 dB Q 1.2.3", eq_fault::not_a_number),
    bad("Exponent", "Filter 1: ON PK Fc 1e3 Hz Gain -5 dB Q 1", eq_fault::unknown_unit),
    bad("ZeroFrequency", "Filter 1: ON PK Fc 0 Hz Gain -5 dB Q 4", eq_fault::fc_range),
    bad("FrequencyBeyondHalfTheRate", "Filter 1: ON PK Fc 30000 Hz Gain -5 dB Q 4", eq_fault::fc_range),
    bad("AbsurdGain", "Filter 1: ON PK Fc 100 Hz Gain 99 dB Q 4", eq_fault::gain_range),
    bad("ZeroQ", "Filter 1: ON PK Fc 100 Hz Gain 3 dB Q 0", eq_fault::q_range),
    bad("FieldTwice", "Filter 1: ON PK Fc 100 Hz Fc 200 Hz Gain 3 dB Q 1", eq_fault::given_twice),
    bad("QAndBandwidth", "Filter 1: ON PK Fc 100 Hz Gain 3 dB Q 1 BW Oct 1", eq_fault::given_twice),
    bad("TrailingJunk", "Filter 1: ON PK Fc 100 Hz Gain 3 dB Q 1 please", eq_fault::unexpected_word),
    bad("ValueMissingAtTheEnd", "Filter 1: ON PK Fc 100 Hz Gain 3 dB Q", eq_fault::no_value),
    bad("BadFilterNumber", "Filter x: ON PK Fc 100 Hz Gain 3 dB Q 1", eq_fault::not_a_line),
    bad("ProseLine", "These are my room correction filters", eq_fault::not_a_line),
    bad("ApoCommand", "Channel: L", eq_fault::apo_command),
    bad("BinaryJunk", std::string("Filter\x01\x02\xff\xfe PK", 12), eq_fault::binary),
    bad("NulByte", std::string("Filter 1: ON PK\0 Fc 100 Hz", 26), eq_fault::binary),
    bad("OverLongLine", "Filter 1: ON PK Fc 100 Hz Gain 3 dB Q 1" + std::string(600, ' '), eq_fault::too_long),
    bad("PreampWithoutValue", "Preamp: dB", eq_fault::preamp_missing),
    bad("PreampInPercent", "Preamp: -6 %", eq_fault::preamp_unit),
    bad("RateBelowTelephone", "Sample rate: 4000 Hz", eq_fault::rate_range),
    bad("RateInSeconds", "Sample rate: 48000 s", eq_fault::rate_unit),
    bad("RateWithoutNumber", "Fs: fast", eq_fault::rate_range),
};

// Each text must end with a line break, because the test appends a filter line straight after it.
struct rate_case {
  const char* name;
  const char* text;
  double rate;
  // Line of the rate that stands, or 0 when the text names none. For two equal rates it stays at
  // the first one.
  int line;
  int notes;  // lines not understood
};

// Sample rates a file names: the first one stands; a second, different one
// is reported, since it leaves open which rate the filters are for.
const rate_case kRates[] = {
    {"Hz", "Sample rate: 44100 Hz\n", 44100, 1, 0},
    {"KHzWithDecimalComma", "# x\nSamplerate: 44,1 kHz\n", 44100, 2, 0},
    {"UnitGlued", "Fs: 96kHz\n", 96000, 1, 0},
    {"NoUnit", "Sampling rate: 48000\n", 48000, 1, 0},
    {"SameTwice", "Fs: 48000\nFs: 48 kHz\n", 48000, 1, 0},
    {"TwoDifferent", "Fs: 44100\nFs: 96000\n", 44100, 1, 1},
    {"None", "Preamp: -3 dB\n", 0, 0, 0},
};

class EqParseRate : public ::testing::TestWithParam<rate_case> {};

// Rates are compared after conversion to Hz, so "48000" followed by "48 kHz" counts as the same
// rate and leaves no note.
TEST_P(EqParseRate, TheFirstNamedRateStands) {
  const rate_case& c = GetParam();
  const eq_file f = parse_eq_text(std::string(c.text) + "Filter: ON PK Fc 1000 Hz Gain 1 dB Q 1\n");
  EXPECT_DOUBLE_EQ(f.sample_rate, c.rate);
  EXPECT_EQ(f.sample_rate_line, c.line);
  EXPECT_EQ(static_cast<int>(f.not_understood.size()), c.notes);
  // The one note a row may expect is the second rate. Its text quotes the rate that stands, 44100
  // Hz, and not the 96000 Hz that was passed over.
  if (c.notes == 1) {
    EXPECT_EQ(f.not_understood[0].fault, eq_fault::rate_twice);
    EXPECT_EQ(eq_fault_text(f.not_understood[0].fault, f.not_understood[0].detail),
              "a second sample rate; the first one (44100 Hz) stands");
  }
  // The appended filter must survive every rate line, including a rate that was reported.
  EXPECT_EQ(f.filters.size(), 1u);
}

// The last argument names each test after its row, so a failure shows "TwoDifferent" and not an
// index.
INSTANTIATE_TEST_SUITE_P(Table, EqParseRate, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return std::string(info.param.name); });

class EqParseLine : public ::testing::TestWithParam<line_case> {};

// A row goes down one of two paths. With a fault, the line must give exactly one note and no
// filter; without one, it must give a filter and no note at all.
TEST_P(EqParseLine, GivesTheFilterOrNamesTheFault) {
  const line_case& c = GetParam();
  // The line sits between two valid ones, so its number is 2.
  const eq_file f = parse_eq_text("# first\n" + c.line + "\nFilter: ON PK Fc 1000 Hz Gain 1 dB Q 1\n");
  if (c.fault != eq_fault::none) {
    // ASSERT and not EXPECT, because the next lines index the vector and must not run when it is
    // empty.
    ASSERT_EQ(f.not_understood.size(), 1u);
    EXPECT_EQ(f.not_understood[0].line, 2);
    EXPECT_EQ(f.not_understood[0].fault, c.fault) << eq_fault_text(f.not_understood[0].fault, "");
    // The one filter left is the valid line after the case. A second one would mean that the
    // faulty line had been taken as a filter too.
    ASSERT_EQ(f.filters.size(), 1u) << "the lines around it still count";
    // The quoted text is printable, whatever the line held.
    for (char ch : f.not_understood[0].text) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F);
    return;
  }
  // The streamed message is evaluated only when the check fails, and then the vector has an
  // element, so the index 0 in it is valid.
  EXPECT_TRUE(f.not_understood.empty()) << eq_fault_text(f.not_understood[0].fault, f.not_understood[0].detail);
  // The filter of the case and the one from the closing line; the case comes first, so it is at
  // index 0.
  ASSERT_EQ(f.filters.size(), 2u);
  const eq_filter& got = f.filters[0];
  EXPECT_EQ(got.line, 2);
  EXPECT_EQ(got.type, c.type);
  EXPECT_EQ(got.on, c.on);
  EXPECT_EQ(got.number, c.number);
  // A small tolerance, since unit conversion and the step from bandwidth to Q can differ from the
  // literal in the last bits.
  EXPECT_NEAR(got.fc, c.fc, 1e-9);
  EXPECT_NEAR(got.gain_db, c.gain, 1e-9);
  EXPECT_EQ(got.has_q, c.has_q);
  // Without a Q only the flag counts; the value in got.q is left unchecked. The slope below is
  // handled the same way.
  if (c.has_q) {
    EXPECT_NEAR(got.q, c.q, 1e-9);
  }
  EXPECT_EQ(got.has_slope, c.has_slope);
  if (c.has_slope) {
    EXPECT_NEAR(got.slope_db, c.slope, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EqParseLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EqParse, FilterListExportWithItsHeader) {
  const char* text =
      "Filter Settings file\r\n"
      "\r\n"
      "Room EQ V5.31\r\n"
      "Dated: Dec 18, 2026 10:12:45 AM\r\n"
      "\r\n"
      "Notes:\r\n"
      "\r\n"
      "Equaliser: Generic\r\n"
      "Dec 18, 2026 10:12:45 AM\r\n"
      "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\r\n"
      "Filter  2: ON  None\r\n"
      "Filter  3: ON  PK       Fc   125  Hz  Gain  -3.0 dB  Q  2.00\r\n"
      "Dec 19, 2026 10:12:45 AM\r\n";
  const eq_file f = parse_eq_text(text);
  EXPECT_EQ(f.format, eq_format::filter_list);
  EXPECT_EQ(f.equaliser, "Generic");
  // "ON  None" is counted as an empty slot: it is neither a filter nor a note.
  EXPECT_EQ(f.empty_slots, 1);
  ASSERT_EQ(f.filters.size(), 2u);
  EXPECT_EQ(f.filters[1].line, 12);
  EXPECT_FALSE(f.has_preamp);
  // A date after the filters is no longer header.
  ASSERT_EQ(f.not_understood.size(), 1u);
  EXPECT_EQ(f.not_understood[0].line, 13);
}

// The byte order mark must not spoil the first comment line. The two preamps use different decimal
// marks and are summed: -6.5 + -1.5 = -8.0. preamp_line stays at the first of them.
TEST(EqParse, ApoConfigurationAddsUpItsPreamps) {
  const eq_file f = parse_eq_text(
      "\xEF\xBB\xBF# Equalizer APO\n"
      "Preamp: -6.5 dB\n"
      "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 1.41\n"
      "Preamp: -1,5 dB\n");
  EXPECT_EQ(f.format, eq_format::apo);
  EXPECT_TRUE(f.has_preamp);
  EXPECT_DOUBLE_EQ(f.preamp_db, -8.0);
  EXPECT_EQ(f.preamp_line, 2);
  EXPECT_TRUE(f.not_understood.empty());
  ASSERT_EQ(f.filters.size(), 1u);
}

TEST(EqParse, OldMacLineEndsCountAsLines) {
  const eq_file f = parse_eq_text("Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 1\rjunk\rFilter 2: ON PK Fc 200 Hz Gain 1 dB Q 1");
  ASSERT_EQ(f.filters.size(), 2u);
  ASSERT_EQ(f.not_understood.size(), 1u);
  EXPECT_EQ(f.not_understood[0].line, 2);
}

// parse_eq_text cuts a long text off and keeps what came before, unlike read_eq_file, which
// refuses a file of that size.
TEST(EqParse, ReadsAtMost64KiBAndSaysWhereItStopped) {
  const std::string line = "Filter: ON PK Fc 100 Hz Gain -3 dB Q 1\n";  // 39 bytes
  std::string text;
  while (text.size() < kEqFileLimit + 1000) text += line;

  const eq_file f = parse_eq_text(text);
  EXPECT_TRUE(f.truncated);
  const std::size_t whole_lines = kEqFileLimit / line.size();
  EXPECT_EQ(f.filters.size(), whole_lines);
  ASSERT_FALSE(f.not_understood.empty());
  EXPECT_EQ(f.not_understood.back().fault, eq_fault::truncated);
  EXPECT_EQ(f.not_understood.back().line, static_cast<int>(whole_lines) + 1);

  // A text of exactly the limit is read whole.
  std::string exact = text.substr(0, kEqFileLimit);
  // The cut leaves a partial last line of 16 bytes; this turns its final byte into a line end. The
  // line is still no valid filter, but only the truncated flag matters here.
  exact.back() = '\n';
  EXPECT_FALSE(parse_eq_text(exact).truncated);
}

// Owns one temporary file for each test. write() may be called repeatedly and replaces the former
// content; TearDown removes the file, and remove() accepts that none was written.
class EqParseFile : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }
  std::string write(const std::string& bytes) {
    // The stream is a temporary that is destroyed at the end of this statement, so the bytes are
    // flushed and the file is closed before the caller opens the path. Binary mode keeps line ends
    // and zero bytes as given.
    std::ofstream(path_, std::ios::binary) << bytes;
    return path_.string();
  }
  // The process id keeps test processes that run at the same time from overwriting each other's
  // file.
  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("norvia_eq_parse_" + std::to_string(::getpid()) + ".txt");
};

// The text grows to 1707 lines, 66573 bytes, which is above the limit of 65536. A refused file
// must leave the filter list empty.
TEST_F(EqParseFile, AFileOver64KiBIsRefusedInOneLine) {
  std::string text;
  while (text.size() < 65 * 1024) text += "Filter: ON PK Fc 100 Hz Gain -3 dB Q 1\n";
  eq_file f;
  std::string error;
  EXPECT_FALSE(read_eq_file(write(text), &f, &error));
  EXPECT_NE(error.find("larger than 64 KiB"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(f.filters.empty()) << "nothing of it was read";

  // Exactly 64 KiB is read whole.
  text.resize(kEqFileLimit);
  text.back() = '\n';
  ASSERT_TRUE(read_eq_file(write(text), &f, &error)) << error;
  EXPECT_FALSE(f.truncated);

  // Nothing creates this path, so opening it must fail, with a different error from the one for
  // size.
  EXPECT_FALSE(read_eq_file(path_.string() + ".missing", &f, &error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

struct encoding_case {
  const char* name;
  std::string bytes;
  double fc;  // of the one filter; 0 when refused
};

// Derives from WithParamInterface and not from TestWithParam, because EqParseFile already brings
// in ::testing::Test and a second copy of that base would be ambiguous.
class EqParseEncoding : public EqParseFile, public ::testing::WithParamInterface<encoding_case> {};

// An fc of 0 selects the refusal branch. In the others the no-break space between "1" and "275"
// must be recognized in its encoding, or the frequency would not come out as 1275.
TEST_P(EqParseEncoding, ReadsUtf8AndLatin1AndRefusesUtf16) {
  const encoding_case& c = GetParam();
  eq_file f;
  std::string error;
  const bool read = read_eq_file(write(c.bytes), &f, &error);
  if (c.fc == 0) {
    EXPECT_FALSE(read);
    EXPECT_NE(error.find("UTF-16"), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(f.not_understood.empty()) << f.not_understood[0].line;
  ASSERT_EQ(f.filters.size(), 1u);
  EXPECT_DOUBLE_EQ(f.filters[0].fc, c.fc);
}

// Widens ASCII to little-endian UTF-16 by putting a zero byte after each character: "Fi" becomes
// 46 00 69 00. Other characters would not convert correctly.
std::string utf16le(const std::string& ascii, bool bom) {
  std::string out = bom ? "\xFF\xFE" : "";
  // The braces choose the initializer-list constructor and give a string of two characters.
  // Parentheses would mean a repeat count and a character.
  for (char ch : ascii) out += std::string{ch, '\0'};
  return out;
}

// The accented letter in the comment line is two bytes in UTF-8 and the single byte F6 in Latin-1.
// The last row has no byte order mark, so refusal can't depend on the mark alone.
const encoding_case kEncodings[] = {
    {"Utf8", "# H\xC3\xB6hen\nFilter 1: ON PK Fc 1\xC2\xA0" "275 Hz Gain 2 dB Q 2\n", 1275},
    {"Utf8WithBom", "\xEF\xBB\xBF# H\xC3\xB6hen\nFilter 1: ON PK Fc 1\xE2\x80\xAF" "275 Hz Gain 2 dB Q 2\n", 1275},
    {"Latin1", "# H\xF6hen\nFilter 1: ON PK Fc 1\xA0" "275 Hz Gain 2 dB Q 2\n", 1275},
    {"Utf16WithBom", utf16le("Filter 1: ON PK Fc 100 Hz Gain 2 dB Q 2\n", true), 0},
    {"Utf16WithoutBom", utf16le("Filter 1: ON PK Fc 100 Hz Gain 2 dB Q 2\n", false), 0},
};
INSTANTIATE_TEST_SUITE_P(Table, EqParseEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// Of 300 bad lines the first 200 are listed, and one closing note stands for the other 100, which
// makes 201 entries.
TEST(EqParse, JunkFilesAreCountedBeyondTheListedNotes) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "junk\n";
  const eq_file f = parse_eq_text(text);
  ASSERT_EQ(f.not_understood.size(), 201u);
  EXPECT_EQ(f.not_understood[199].line, 200);
  EXPECT_EQ(f.not_understood.back().fault, eq_fault::more_lines);
  EXPECT_EQ(eq_fault_text(f.not_understood.back().fault, f.not_understood.back().detail),
            "100 more lines not understood");
}

// Walks the enum by number from too_long to more_lines, so the values between them must be
// contiguous. A fault added outside that range would not be checked here.
TEST(EqParse, FaultTextsExistInBothLanguages) {
  for (int c = static_cast<int>(eq_fault::too_long); c <= static_cast<int>(eq_fault::more_lines); ++c) {
    const auto code = static_cast<eq_fault>(c);
    const std::string en = eq_fault_text(code, "X");
    std::string de;
    {
      // The block ends this object's life before the next pass reads the English text. The texts
      // must differ, so a German text that merely repeats the English one fails.
      test::german_texts german;
      de = eq_fault_text(code, "X");
    }
    EXPECT_FALSE(en.empty()) << c;
    EXPECT_FALSE(de.empty()) << c;
    EXPECT_NE(en, de) << c;
  }
}

}  // namespace
}  // namespace norvia
