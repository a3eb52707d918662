// The preset file reader: its primitives, every result code, the value ranges,
// texts and references, the VERSION 1 shelf conversion, round trips with the
// writer, and damaged files.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "files/library.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/preset.h"
#include "reader_files.h"

namespace norvia {
namespace {

using test::fixture;
using test::read_text;
using test::result;
using test::temp_file;
using test::with_checksum;

// ---- cmp_tag -------------------------------------------------------------------

struct cmp_case {
  const char* name;
  const char* tag;
  const char* element;
  // A match on a start tag gives the length of the element name, an end tag gives -1 and no match
  // gives 0. "CHANNEL ID=\"1\"" against "CHANNEL" gives 7, the position just behind the name.
  int expected;
};

class CmpTag : public ::testing::TestWithParam<cmp_case> {};

// The failure message prints both tag and element, because the returned number alone does not tell
// which pair was compared.
TEST_P(CmpTag, Match) {
  const auto& c = GetParam();
  EXPECT_EQ(cmp_tag(c.tag, c.element), c.expected) << "<" << c.tag << "> against " << c.element;
}

// Only a blank, a slash or the end of the tag closes a name here. A tab or line feed directly
// behind it makes the tag a different element, so "NAME\tID=\"1\"" gives 0 and not 4. The
// comparison covers the whole name in both directions: "NAMES" and "NAM" both fail against "NAME".
INSTANTIATE_TEST_SUITE_P(
    Table, CmpTag,
    ::testing::Values(cmp_case{"StartTag", "NAME", "NAME", 4},
                      cmp_case{"EndTag", "/NAME", "NAME", -1},
                      cmp_case{"BlankBeforeAttributes", "CHANNEL ID=\"1\"", "CHANNEL", 7},
                      cmp_case{"SlashOfEmptyElement", "NAME/", "NAME", 4},
                      cmp_case{"EndTagWithBlank", "/NAME ", "NAME", -1},
                      cmp_case{"LongerName", "NAMES", "NAME", 0},
                      cmp_case{"LongerEndName", "/NAMES", "NAME", 0},
                      cmp_case{"ShorterName", "NAM", "NAME", 0},
                      cmp_case{"TabIsNoSeparator", "NAME\tID=\"1\"", "NAME", 0},
                      cmp_case{"LineFeedIsNoSeparator", "NAME\n", "NAME", 0},
                      cmp_case{"CaseMatters", "name", "NAME", 0},
                      cmp_case{"EmptyTag", "", "NAME", 0},
                      cmp_case{"OnlySlash", "/", "NAME", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- read_attribute --------------------------------------------------------------

TEST(ReadAttribute, WalksEveryAttributeThenStops) {
  // The tab and line feed between the attributes and the blanks around the second equals sign are
  // deliberate. read_attribute takes them as white space, unlike cmp_tag directly behind an
  // element name.
  const char* tag = "PRESET DEVICE=\"RK856\"\t\nVERSION = \"4\"";
  xml_attribute a;
  int res = 0;
  // Reading starts at 6, the length of "PRESET", which is also what cmp_tag returns for a matching
  // start tag. Each call returns the position from which the next one goes on.
  std::size_t pos = read_attribute(tag, 6, &a, &res);
  ASSERT_NE(pos, 0u);
  EXPECT_STREQ(a.name, "DEVICE");
  EXPECT_STREQ(a.value, "RK856");
  pos = read_attribute(tag, pos, &a, &res);
  ASSERT_NE(pos, 0u);
  EXPECT_STREQ(a.name, "VERSION");
  EXPECT_STREQ(a.value, "4");
  // A return of 0 has two meanings, and res tells them apart: still 0 means that no attribute is
  // left, any other value is the error code. A caller that looks only at the position would take
  // an error for the end of the tag.
  EXPECT_EQ(read_attribute(tag, pos, &a, &res), 0u);
  EXPECT_EQ(res, 0);
}

// The slash of an empty element comes back as an attribute of its own, with the name "/" and an
// empty value. A loop over attributes therefore has to expect this name besides the real ones.
TEST(ReadAttribute, LoneSlashIsAnEmptyElement) {
  xml_attribute a;
  int res = 0;
  const char* tag = "NAME ID=\"1\" /";
  // 4 is the length of "NAME". This first call consumes ID=\"1\" and its position goes straight
  // into the second call, which meets the slash.
  std::size_t pos = read_attribute(tag, 4, &a, &res);
  pos = read_attribute(tag, pos, &a, &res);
  ASSERT_NE(pos, 0u);
  EXPECT_STREQ(a.name, "/");
  EXPECT_STREQ(a.value, "");
  EXPECT_EQ(read_attribute(tag, pos, &a, &res), 0u);
  EXPECT_EQ(res, 0);
}

// A missing closing quote is no error when the tag ends first: "12 with only its opening quote
// gives the value 12. This is laxer than the missing opening quote, which has a result code of its
// own.
TEST(ReadAttribute, ValueMayRunToTheEnd) {
  xml_attribute a;
  int res = 0;
  EXPECT_NE(read_attribute("X ID=\"12", 1, &a, &res), 0u);
  EXPECT_STREQ(a.value, "12");
  EXPECT_EQ(res, 0);
}

struct attribute_error_case {
  const char* name;
  const char* tag;
  // The code expected in res; the returned position is 0 in every case of the table.
  int expected;
};

class ReadAttributeError : public ::testing::TestWithParam<attribute_error_case> {};

TEST_P(ReadAttributeError, Result) {
  const auto& c = GetParam();
  xml_attribute a;
  int res = 0;
  // Position 1 fits every row because each tag starts with the one-letter element name X.
  EXPECT_EQ(read_attribute(c.tag, 1, &a, &res), 0u);
  EXPECT_EQ(result(res), result(c.expected));
}

// IDENTIFIER and 1234567890 both have ten characters, one more than a name or a value may have.
// Single quotes are reported with the same code as no quote at all, since only the double quote
// opens a value.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadAttributeError,
    ::testing::Values(attribute_error_case{"NameOfTen", "X IDENTIFIER=\"1\"", kReadAttrNameTooLong},
                      attribute_error_case{"NoEquals", "X ID", kReadAttrWithoutEquals},
                      attribute_error_case{"NoQuote", "X ID=1", kReadAttrValueWithoutQuote},
                      attribute_error_case{"SingleQuotes", "X ID='1'", kReadAttrValueWithoutQuote},
                      attribute_error_case{"ValueOfTen", "X ID=\"1234567890\"", kReadAttrValueTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of the limit: nine characters pass for both the name and the value. Together with
// the cases of ten above, this pins the limit exactly.
TEST(ReadAttribute, NineCharactersFit) {
  xml_attribute a;
  int res = 0;
  EXPECT_NE(read_attribute("X IDENTIFIE=\"123456789\"", 1, &a, &res), 0u);
  EXPECT_EQ(res, 0);
  EXPECT_STREQ(a.name, "IDENTIFIE");
  EXPECT_STREQ(a.value, "123456789");
}

// ---- xml_get_int -------------------------------------------------------------------

struct int_case {
  const char* name;
  const char* text;
  // The number of decimal places kept in the integer: 1 turns "5" into 50 and 2 turns "400.00"
  // into 40000. With -1 the number is divided by ten instead, so "100" becomes 10.
  int decimals;
  int expected;
  // Checked apart from the value, because a returned 0 is ambiguous: it stands for "" with no
  // error and for "12a" with kReadMalformed.
  int expected_result;
};

class XmlGetInt : public ::testing::TestWithParam<int_case> {};

TEST_P(XmlGetInt, Value) {
  const auto& c = GetParam();
  int res = 0;
  EXPECT_EQ(xml_get_int(c.text, c.decimals, &res), c.expected) << '"' << c.text << "\" d" << c.decimals;
  EXPECT_EQ(result(res), result(c.expected_result));
}

// Surplus digits are cut, not rounded: "5.25" with one decimal gives 52, and "105" with -1 gives
// 10. A number too large is held at INT_MAX, or at -INT_MAX on the negative side, without an
// error. A blank ends the number, so "4 2" is 4 and "- 5" is 0, whereas a letter, a comma, a
// second point or a second sign makes the text malformed and the value 0.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlGetInt,
    ::testing::Values(int_case{"D1Whole", "5", 1, 50, 0},
                      int_case{"D1CutNotRounded", "5.25", 1, 52, 0},
                      int_case{"D1OnlyFraction", ".5", 1, 5, 0},
                      int_case{"D1NegativeFraction", "-0.5", 1, -5, 0},
                      int_case{"D1PointWithoutDigits", "5.", 1, 50, 0},
                      int_case{"D2", "400.00", 2, 40000, 0},
                      int_case{"D2MissingDigit", "0.1", 2, 10, 0},
                      int_case{"D0FractionDropped", "7.9", 0, 7, 0},
                      int_case{"Times10", "100", -1, 10, 0},
                      int_case{"Times10LastDigitDropped", "105", -1, 10, 0},
                      int_case{"Times10Small", "5", -1, 0, 0},
                      int_case{"Times10FractionIgnored", "2550.9", -1, 255, 0},
                      int_case{"Plus", "+12", 0, 12, 0},
                      int_case{"LeadingBlanks", " \t\n42", 0, 42, 0},
                      int_case{"BlankEndsTheNumber", "4 2", 0, 4, 0},
                      int_case{"LineFeedEndsTheNumber", "-15\n", 0, -15, 0},
                      int_case{"Empty", "", 1, 0, 0},
                      int_case{"OverflowStays", "99999999999", 0, INT_MAX, 0},
                      int_case{"OverflowNegative", "-99999999999", 0, -INT_MAX, 0},
                      int_case{"OverflowByDecimals", "214748364.8", 1, INT_MAX, 0},
                      int_case{"LargestD1", "214748364.7", 1, INT_MAX, 0},
                      int_case{"Letter", "12a", 0, 0, kReadMalformed},
                      int_case{"Comma", "1,5", 1, 0, kReadMalformed},
                      int_case{"SecondPoint", "1.2.3", 1, 0, kReadMalformed},
                      int_case{"SignInside", "1-2", 0, 0, kReadMalformed},
                      int_case{"TwoSigns", "--5", 0, 0, kReadMalformed},
                      int_case{"BlankAfterSign", "- 5", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- xml_get_string ------------------------------------------------------------------

TEST(XmlGetString, PadsAndCutsToExactlySizeMinusOne) {
  // With a size of 10 the text takes nine characters and a terminator. "Sub" gets six blanks
  // behind it, "Subwoofer-Left" loses everything from the hyphen on, and an empty text becomes
  // nine blanks rather than an empty string.
  struct {
    const char* text;
    const char* expected;
  } cases[] = {{"Sub", "Sub      "}, {"Subwoofer-Left", "Subwoofer"}, {"", "         "}, {"Bass     ", "Bass     "}};
  for (const auto& c : cases) {
    // The buffer is two bytes longer than the size passed to xml_get_string, and it is filled with
    // '#', so that a write past the tenth byte shows up at index 10 without leaving the array.
    char field[12];
    std::memset(field, '#', sizeof field);
    xml_get_string(field, c.text, 10);
    // This comparison also proves the terminator at index 9: without it the string would run on
    // into the '#' bytes.
    EXPECT_STREQ(field, c.expected) << c.text;
    EXPECT_EQ(field[10], '#') << "wrote past the field for " << c.text;
  }
}

TEST(ReadResultText, EveryCodeIsNamed) {
  // The list has gaps, since the codes are not consecutive; 5 is one of the numbers without a
  // meaning and is used below for the unknown text. A new result code has to be added here by hand
  // to be covered.
  for (int code : {0, 1, 2, 3, 4, 6, 7, 8, 16, 17, 18, 19, 32}) {
    // rfind with the start position 0 can match only at the very beginning, so this checks the
    // prefix "code N: " and leaves the wording behind it free.
    EXPECT_EQ(std::string(read_result_text(code)).rfind("code " + std::to_string(code) + ": ", 0), 0u)
        << read_result_text(code);
  }
  EXPECT_STREQ(read_result_text(7), "code 7: checksum wrong");
  EXPECT_STREQ(read_result_text(5), "unknown result code");
}

// ---- result codes, one small fixture each ----------------------------------------------

struct code_case {
  const char* name;
  const char* fixture;  // under reader/; nullptr: a file that does not exist
  // 0 resets the record, demands a correct checksum and a complete file; 1 reads over the record
  // as it stands and demands neither.
  int mode;
  // When set, the fixture's text goes through with_checksum before it is written. The cases that
  // expect a parser code in mode 0 need it, because otherwise the checksum would be refused first
  // and hide that code.
  bool add_checksum;
  int expected;
};

// Each case runs on a fresh fixture object, so library and found start anew and nothing read by
// one case reaches the next.
class ReadResult : public ::testing::TestWithParam<code_case> {
 protected:
  void SetUp() override {
    library.model = kRK856;
    library.channel = 7;  // no such channel: a CHANNEL in SYNC has nowhere to go
    // found holds only a pointer to library, so both have to live equally long; as members of the
    // same fixture they do.
    found.library = &library;
  }
  library_record library{};
  read_outputs found;
};

TEST_P(ReadResult, Code) {
  const auto& c = GetParam();
  // The record starts as preset_def2 so that the case of a missing file can show that the record
  // was not touched.
  preset_record r = preset_def2;
  // A file that cannot be opened is tried in both modes. Mode 0 resets the record when it reads a
  // preset, but not before the file could be opened, so the comparison with preset_def2 holds in
  // either mode.
  if (c.fixture == nullptr) {
    EXPECT_EQ(result(xml_read("/nonexistent/folder/preset.nvp", &r, c.mode, &found)), result(c.expected));
    EXPECT_EQ(r, preset_def2);
    return;
  }
  std::string body = fixture(std::string("reader/") + c.fixture);
  // An empty text would also be refused in mode 0, and a case that expects a refusal could then
  // pass for the wrong reason. The check stops the case before that.
  ASSERT_FALSE(body.empty());
  temp_file file(c.fixture, c.add_checksum ? with_checksum(body) : body);
  EXPECT_EQ(result(xml_read(file.path(), &r, c.mode, &found)), result(c.expected));
}

// Several fixtures appear in both modes to show what the mode changes: a wrong checksum and a root
// left open are refused in mode 0 and read as kReadOk in mode 1. A file with no checksum line at
// all gets the same code as one with a wrong number.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadResult,
    ::testing::Values(
        code_case{"Complete", "code00_minimal.xml", 0, true, kReadOk},
        code_case{"EndTagWithoutElement", "code01_end_tag_without_element.xml", 0, true, kReadEndTagWithoutElement},
        code_case{"SyncChannelWithoutBlock", "code02_sync_channel.xml", 1, false, kReadNoRule},
        code_case{"DuplicateId", "code03_duplicate_id.xml", 0, true, kReadDuplicateId},
        // A long tag or text and a stray "<" or ">" already stop the checksum
        // scan, so in mode 0 such a file fails as a wrong checksum; the
        // parser's own result shows in mode 1.
        code_case{"LongTag", "code04_long_tag.xml", 1, false, kReadTooLong},
        code_case{"LongText", "code04_long_text.xml", 1, false, kReadTooLong},
        code_case{"LongTagInMode0", "code04_long_tag.xml", 0, true, kReadChecksumWrong},
        code_case{"LongReference", "code04_long_reference.xml", 0, true, kReadTooLong},
        code_case{"LessThanInTag", "code06_lt_in_tag.xml", 1, false, kReadMalformed},
        code_case{"GreaterThanInText", "code06_gt_in_text.xml", 1, false, kReadMalformed},
        code_case{"GreaterThanInTextInMode0", "code06_gt_in_text.xml", 0, true, kReadChecksumWrong},
        code_case{"DashesInComment", "code06_dashes_in_comment.xml", 0, true, kReadMalformed},
        code_case{"BadNumber", "code06_bad_number.xml", 0, true, kReadMalformed},
        code_case{"WrongChecksum", "code07_wrong_checksum.nvp", 0, false, kReadChecksumWrong},
        code_case{"NoChecksumLine", "code00_minimal.xml", 0, false, kReadChecksumWrong},
        code_case{"WrongChecksumInMode1", "code07_wrong_checksum.nvp", 1, false, kReadOk},
        code_case{"Version5", "code08_version5.xml", 0, true, kReadIncomplete},
        code_case{"RootLeftOpen", "code08_root_open.xml", 0, true, kReadIncomplete},
        code_case{"RootLeftOpenInMode1", "code08_root_open.xml", 1, false, kReadOk},
        code_case{"SyncInMode0", "code08_sync_in_mode0.xml", 0, true, kReadIncomplete},
        code_case{"AttributeName", "code16_attribute_name.xml", 0, true, kReadAttrNameTooLong},
        code_case{"AttributeWithoutEquals", "code17_attribute_without_equals.xml", 0, true, kReadAttrWithoutEquals},
        code_case{"SingleQuotes", "code18_single_quotes.xml", 0, true, kReadAttrValueWithoutQuote},
        code_case{"AttributeValue", "code19_attribute_value.xml", 0, true, kReadAttrValueTooLong},
        code_case{"CannotOpen", nullptr, 0, false, kReadCannotOpen},
        code_case{"CannotOpenInMode1", nullptr, 1, false, kReadCannotOpen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlRead, Mode0ResetsTheRecordAndSetsTheDeviceType) {
  // Starting from the record of another model makes the reset visible: any field left over from
  // preset_defqsb61 would break the comparison with preset_def below.
  preset_record r = preset_defqsb61;
  read_outputs found;
  ASSERT_EQ(result(read_text(with_checksum(fixture("reader/code00_minimal.xml")), &r, kReadPreset, &found)),
            result(0));
  preset_record expected = preset_def;
  // The zeros behind the name overwrite the rest of the default name, not only its first seven
  // characters. The literal must not be shorter than kPresetNameSize, as memcpy reads that many
  // bytes from it.
  std::memcpy(expected.name, "Minimal\0\0\0\0\0", kPresetNameSize);
  EXPECT_EQ(r, expected);
  EXPECT_EQ(found.model, kRK614);
}

TEST(XmlRead, WrongChecksumLeavesRecordAndDeviceTypeAlone) {
  preset_record r = preset_defqsb61;
  read_outputs found;
  // The model is set beforehand to a known value, so that the last check can tell "left alone"
  // from "set to something by the failed read".
  found.model = kQSB61;
  EXPECT_EQ(result(read_text(fixture("reader/code07_wrong_checksum.nvp"), &r, kReadPreset, &found)),
            result(kReadChecksumWrong));
  EXPECT_EQ(r, preset_defqsb61);
  EXPECT_EQ(found.model, kQSB61);
}

TEST(XmlRead, Mode1OverlaysTheRecordAsItStands) {
  preset_record r = preset_defqsb61;
  // No checksum is added, as mode 1 does not ask for one. ID 2 is the second channel, which is
  // channel[1] in the record.
  const std::string body =
      "<PRESET DEVICE=\"QSB61\" VERSION=\"2\"><CHANNEL ID=\"2\"><ROUTE>5</ROUTE></CHANNEL></PRESET>";
  ASSERT_EQ(result(read_text(body, &r, kReadOverlay)), result(0));
  // The expectation is the starting record with one field changed, so the comparison also proves
  // that the name, the other channels and the fields without an element in the file stay as they
  // were.
  preset_record expected = preset_defqsb61;
  expected.channel[1].route = 5;
  EXPECT_EQ(r, expected);
}

// ---- values and their ranges ------------------------------------------------------------

using field_of = int (*)(const preset_record&);

struct value_case {
  const char* name;
  const char* root;   // PRESET start tag attributes
  const char* inner;  // the elements inside PRESET
  // A function instead of a member pointer, because some cases look at a single bit field, an
  // array element or several fields packed into one number.
  field_of field;
  int expected;
};

class ReadValue : public ::testing::TestWithParam<value_case> {};

TEST_P(ReadValue, Stored) {
  const auto& c = GetParam();
  const std::string body = std::string("<PRESET ") + c.root + ">\n" + c.inner + "\n</PRESET>\n";
  // The record starts zeroed, yet several cases expect a default such as 120 for a refused
  // low-pass frequency. That value can come only from the reset that mode 0 makes before the
  // elements are read.
  preset_record r{};
  // A value outside its range is no error for the file: the read still ends with 0, and only the
  // field shows that the value was passed over.
  ASSERT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(0)) << body;
  EXPECT_EQ(c.field(r), c.expected) << body;
}

constexpr const char* kRK856v4 = "DEVICE=\"RK856\" VERSION=\"4\"";
constexpr const char* kRK614v4 = "DEVICE=\"RK614\" VERSION=\"4\"";
// Version 3 is here for the meaning of LOCK: the same 64 is stored as 127 from a version 3 file
// and as 64 from a version 4 file.
constexpr const char* kRK856v3 = "DEVICE=\"RK856\" VERSION=\"3\"";
constexpr const char* kQSB61v2 = "DEVICE=\"QSB61\" VERSION=\"2\"";

// The parts are joined as adjacent string literals, so x has to be a literal itself and cannot be
// a variable.
#define CH1(x) "<CHANNEL ID=\"1\">" x "</CHANNEL>"
// The expression refers to the record as r, the parameter of the lambda; the plus sign turns the
// lambda into the plain function pointer that field_of is. Cases with two or more fields pack them
// by decimal places: 150 * 100000 + 200 gives 15000200. In the DynEq case 7, 30, -15 + 100 and 32
// give 7308532, where the release of 300 is stored as 30.
#define FIELD(expr) +[](const preset_record& r) { return static_cast<int>(expr); }

// Each "keeps" case first stores a value in range and then tries one outside
// it, so the field shows it kept its previous value rather than the default.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ReadValue,
    ::testing::Values(
        value_case{"LockUpper", kRK856v4, "<LOCK>255</LOCK>", FIELD(r.lock), 255},
        value_case{"LockKeeps", kRK856v4, "<LOCK>3</LOCK><LOCK>256</LOCK>", FIELD(r.lock), 3},
        value_case{"LockVersion3NamesMeansAll", kRK856v3, "<LOCK>64</LOCK>", FIELD(r.lock), 127},
        value_case{"LockVersion4Names", kRK856v4, "<LOCK>64</LOCK>", FIELD(r.lock), 64},
        value_case{"PotmodeUpper", kQSB61v2, "<POTMODE>15</POTMODE>", FIELD(r.potmode), 15},
        value_case{"PotmodeKeeps", kQSB61v2, "<POTMODE>9</POTMODE><POTMODE>16</POTMODE>", FIELD(r.potmode), 9},
        value_case{"Delay", kRK856v4, CH1("<DELAY>400.00</DELAY>"), FIELD(r.channel[0].delay), 40000},
        value_case{"DelayKeeps", kRK856v4, CH1("<DELAY>1.00</DELAY><DELAY>400.01</DELAY>"),
                   FIELD(r.channel[0].delay), 100},
        value_case{"DelayNegativeKeeps", kRK856v4, CH1("<DELAY>1.00</DELAY><DELAY>-0.01</DELAY>"),
                   FIELD(r.channel[0].delay), 100},
        value_case{"Sysdelay", kRK856v4, CH1("<SYSDELAY>2.55</SYSDELAY>"), FIELD(r.channel[0].sysdelay), 255},
        value_case{"SysdelayKeeps", kRK856v4, CH1("<SYSDELAY>0.10</SYSDELAY><SYSDELAY>2.56</SYSDELAY>"),
                   FIELD(r.channel[0].sysdelay), 10},
        value_case{"GainRkTenths", kRK856v4, CH1("<GAIN>-3</GAIN>"), FIELD(r.channel[0].gain), -30},
        value_case{"GainQsbWholeDb", kQSB61v2, CH1("<GAIN>-3</GAIN>"), FIELD(r.channel[0].gain), -3},
        value_case{"GainLowest", kRK856v4, CH1("<GAIN>-99.9</GAIN>"), FIELD(r.channel[0].gain), -999},
        value_case{"GainKeepsBelow", kRK856v4, CH1("<GAIN>1.0</GAIN><GAIN>-100.0</GAIN>"),
                   FIELD(r.channel[0].gain), 10},
        value_case{"GainKeepsAbove", kRK856v4, CH1("<GAIN>1.0</GAIN><GAIN>6.1</GAIN>"), FIELD(r.channel[0].gain),
                   10},
        value_case{"MuteSetsOnlyItsBit", kRK856v4,
                   "<CHANNEL ID=\"3\"><MUTE>1</MUTE></CHANNEL>", FIELD(r.mute), 0x04},
        value_case{"MuteOtherNumberClears", kRK856v4,
                   "<CHANNEL ID=\"1\"><MUTE>1</MUTE></CHANNEL><CHANNEL ID=\"2\"><MUTE>1</MUTE><MUTE>7</MUTE>"
                   "</CHANNEL>",
                   FIELD(r.mute), 0x01},
        value_case{"Phase", kRK856v4, CH1("<PHASE>1</PHASE>"), FIELD(r.channel[0].phase), 1},
        value_case{"PhaseKeeps", kRK856v4, CH1("<PHASE>1</PHASE><PHASE>2</PHASE>"), FIELD(r.channel[0].phase), 1},
        value_case{"Route", kRK856v4, CH1("<ROUTE>60</ROUTE>"), FIELD(r.channel[0].route), 60},
        value_case{"RouteKeeps", kRK856v4, CH1("<ROUTE>60</ROUTE><ROUTE>61</ROUTE>"), FIELD(r.channel[0].route),
                   60},
        value_case{"GroupsShareAByte", kRK856v4,
                   CH1("<GROUP ID=\"GAIN\">15</GROUP><GROUP ID=\"MUTE\">3</GROUP>"), FIELD(r.channel[0].groups),
                   0x3F},
        value_case{"GroupKeeps", kRK856v4, CH1("<GROUP ID=\"GAIN\">2</GROUP><GROUP ID=\"GAIN\">16</GROUP>"),
                   FIELD(r.channel[0].groups), 0x02},
        value_case{"GroupWithOtherIdSkipped", kRK856v4, CH1("<GROUP ID=\"LEVEL\">2</GROUP>"),
                   FIELD(r.channel[0].groups), 0},
        value_case{"XoFreq2", kRK856v4, CH1("<XO ID=\"LP\"><FREQ ID=\"2\">8000</FREQ></XO>"),
                   FIELD(r.channel[0].xo[1].freq[1]), 8000},
        value_case{"XoFreqKeepsAbove", kRK856v4, CH1("<XO ID=\"LP\"><FREQ ID=\"1\">8001</FREQ></XO>"),
                   FIELD(r.channel[0].xo[1].freq[0]), 120},
        value_case{"XoFreqKeepsBelow", kRK856v4, CH1("<XO ID=\"HP\"><FREQ ID=\"1\">34</FREQ></XO>"),
                   FIELD(r.channel[0].xo[0].freq[0]), 35},
        value_case{"XoFreqIdReadOnce", kRK856v4,
                   CH1("<XO ID=\"HP\"><FREQ ID=\"1\">100</FREQ><FREQ ID=\"1\">200</FREQ></XO>"),
                   FIELD(r.channel[0].xo[0].freq[0]), 100},
        value_case{"XoQ", kRK856v4, CH1("<XO ID=\"HP\"><Q ID=\"2\">1.2</Q></XO>"), FIELD(r.channel[0].xo[0].q[1]),
                   12},
        value_case{"XoQKeeps", kRK856v4, CH1("<XO ID=\"HP\"><Q ID=\"2\">1.3</Q><Q ID=\"1\">0.6</Q></XO>"),
                   FIELD(r.channel[0].xo[0].q[0] * 100 + r.channel[0].xo[0].q[1]), 1207},
        value_case{"XoType", kRK856v4, CH1("<XO ID=\"LP\"><TYPE>2</TYPE><TYPE>3</TYPE></XO>"),
                   FIELD(r.channel[0].xo[1].type), 2},
        value_case{"XoSectionReadOnce", kRK856v4,
                   CH1("<XO ID=\"LP\"><TYPE>2</TYPE></XO><XO ID=\"LP\"><TYPE>1</TYPE></XO>"),
                   FIELD(r.channel[0].xo[1].type), 2},
        value_case{"PeqFreqBelowIgnored", kRK856v4, CH1("<PEQ ID=\"1\"><FREQ>20</FREQ></PEQ>"),
                   FIELD(r.channel[0].peq[0].freq), 50},
        value_case{"PeqFreqUpper", kRK856v4, CH1("<PEQ ID=\"8\"><FREQ>16000</FREQ></PEQ>"),
                   FIELD(r.channel[0].peq[7].freq), 16000},
        value_case{"PeqQ", kRK856v4, CH1("<PEQ ID=\"2\"><Q>12.5</Q><Q>12.6</Q></PEQ>"), FIELD(r.channel[0].peq[1].q),
                   125},
        value_case{"PeqGain", kRK856v4, CH1("<PEQ ID=\"2\"><GAIN>-12.0</GAIN><GAIN>12.1</GAIN></PEQ>"),
                   FIELD(r.channel[0].peq[1].gain), -120},
        value_case{"SecondPeqSkippedWhole", kRK856v4,
                   CH1("<PEQ ID=\"3\"><FREQ>500</FREQ></PEQ><PEQ ID=\"3\"><FREQ>700</FREQ><GAIN>3.0</GAIN></PEQ>"),
                   FIELD(r.channel[0].peq[2].freq * 1000 + r.channel[0].peq[2].gain), 500000},
        value_case{"PeqIdNineSkipped", kRK856v4, CH1("<PEQ ID=\"9\"><FREQ>500</FREQ></PEQ>"),
                   FIELD(r.channel[0].peq[7].freq), 12000},
        value_case{"PeqTypeOutsideVersion1Ignored", kRK856v4,
                   CH1("<PEQ ID=\"1\"><TYPE>1</TYPE><FREQ>150</FREQ></PEQ>"),
                   FIELD(r.channel[0].peq[0].freq * 100000 + r.channel[0].shelf[0].freq), 15000200},
        value_case{"ShelfFreq", kRK856v4, CH1("<SHELF ID=\"2\"><FREQ>12000</FREQ><FREQ>12001</FREQ></SHELF>"),
                   FIELD(r.channel[0].shelf[1].freq), 12000},
        value_case{"ShelfGain", kRK856v4, CH1("<SHELF ID=\"1\"><GAIN>-0.5</GAIN></SHELF>"),
                   FIELD(r.channel[0].shelf[0].gain), -5},
        value_case{"ShelfWithoutIdSkippedInRk", kRK856v4, CH1("<SHELF><FREQ>300</FREQ></SHELF>"),
                   FIELD(r.channel[0].shelf[0].freq * 10000 + r.channel[0].shelf[1].freq), 2004000},
        value_case{"QsbShelfIsShelf2", kQSB61v2, CH1("<SHELF><FREQ>6000</FREQ></SHELF>"),
                   FIELD(r.channel[0].shelf[0].freq * 10000 + r.channel[0].shelf[1].freq), 2006000},
        value_case{"LimiterAttack", kRK856v4, CH1("<LIMITER><AT>255</AT><AT>256</AT></LIMITER>"),
                   FIELD(r.channel[0].lim_attack), 255},
        value_case{"LimiterRelease", kRK856v4, CH1("<LIMITER><RT>2550</RT><RT>2560</RT></LIMITER>"),
                   FIELD(r.channel[0].lim_release), 255},
        value_case{"LimiterThreshold", kRK856v4, CH1("<LIMITER><THRESHOLD>-99</THRESHOLD><THRESHOLD>1</THRESHOLD>"
                                                     "</LIMITER>"),
                   FIELD(r.channel[0].lim_threshold), -99},
        value_case{"LimiterGain", kRK856v4, CH1("<LIMITER><GAIN>-6</GAIN><GAIN>-100</GAIN></LIMITER>"),
                   FIELD(r.channel[0].lim_gain), -6},
        value_case{"DynEq", kQSB61v2,
                   CH1("<DYNPEQ><AT>7</AT><RT>300</RT><THRESHOLD>-15</THRESHOLD><RATIO>32</RATIO></DYNPEQ>"),
                   FIELD(r.dyn_attack * 1000000 + r.dyn_release * 10000 + (r.dyn_threshold + 100) * 100 +
                         r.dyn_ratio),
                   7308532},
        value_case{"DynEqRatioKeeps", kQSB61v2, CH1("<DYNPEQ><RATIO>6</RATIO><RATIO>33</RATIO></DYNPEQ>"),
                   FIELD(r.dyn_ratio), 6},
        value_case{"DynEqInAnyChannel", kQSB61v2,
                   "<CHANNEL ID=\"3\"><DYNPEQ><THRESHOLD>-20</THRESHOLD></DYNPEQ></CHANNEL>",
                   FIELD(r.dyn_threshold), -20},
        value_case{"ChannelAboveTheModelSkipped", kRK614v4, "<CHANNEL ID=\"3\"><ROUTE>9</ROUTE></CHANNEL>",
                   FIELD(r.channel[2].route), 2},
        value_case{"ChannelReadOnce", kRK856v4,
                   "<CHANNEL ID=\"2\"><ROUTE>9</ROUTE></CHANNEL><CHANNEL ID=\"2\"><ROUTE>8</ROUTE></CHANNEL>",
                   FIELD(r.channel[1].route), 9},
        value_case{"UnknownElementSkippedWithItsNesting", kRK856v4,
                   CH1("<FOO a=\"1\"><FOO><ROUTE>7</ROUTE></FOO><ROUTE>8</ROUTE></FOO><PHASE>1</PHASE>"),
                   FIELD(r.channel[0].route * 10 + r.channel[0].phase), 1},
        value_case{"TabAfterNameIsNoKnownElement", kRK856v4, CH1("<ROUTE\t>7</ROUTE\t><PHASE>1</PHASE>"),
                   FIELD(r.channel[0].route * 10 + r.channel[0].phase), 1},
        value_case{"EmptyElementIgnored", kRK856v4, CH1("<ROUTE/><PHASE>1</PHASE>"),
                   FIELD(r.channel[0].route * 10 + r.channel[0].phase), 1},
        value_case{"CommentsAndInstructionsIgnored", kRK856v4,
                   CH1("<!-- a - b --><?pi x?><ROUTE>7</ROUTE><!---->"), FIELD(r.channel[0].route), 7}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- texts --------------------------------------------------------------------------

struct text_case {
  const char* name;
  // A std::string and not a const char*, because one case holds a zero byte in the middle, at
  // which a C string would end.
  std::string inner;  // inside <NAME> of the preset
  std::string expected;
};

class ReadPresetName : public ::testing::TestWithParam<text_case> {};

TEST_P(ReadPresetName, Bytes) {
  const auto& c = GetParam();
  const std::string body = "<PRESET DEVICE=\"RK856\" VERSION=\"4\"><NAME>" + c.inner + "</NAME></PRESET>\n";
  preset_record r{};
  ASSERT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(0));
  // The comparison runs up to the first zero byte of the name. Bytes behind it are not looked at
  // here; the test of the long name compares the whole record.
  EXPECT_EQ(std::string(r.name), c.expected);
}

// The same character can end up differently depending on how it is written: as the reference
// &#xe4; it becomes a question mark, as UTF-8 it becomes the single byte E4. Arrows have their own
// bytes in both forms: U+2190 is 80, U+2191 is 81 and U+2195 is 85. 8592 is 2190 in decimal, so
// both number forms of the reference meet in one byte. Any other character above Latin-1, such as
// U+20AC, becomes a question mark.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadPresetName,
    ::testing::Values(text_case{"Latin1ReferenceIsQuestionMark", "K&#xe4;se", "K?se"},
                      text_case{"Amp", "A&amp;B", "A&B"},
                      text_case{"LtGt", "&lt;x&gt;", "<x>"},
                      text_case{"ArrowHex", "&#x2190;&#x2195;", "\x80\x85"},
                      text_case{"ArrowDecimal", "&#8592;", "\x80"},
                      text_case{"UnknownReferenceAddsNothing", "a&foo;b", "ab"},
                      text_case{"UnfinishedReferenceAddsNothing", "ab&lt", "ab"},
                      text_case{"Utf8Latin1", "K\xC3\xA4se", "K\xE4se"},
                      text_case{"Utf8Arrow", "\xE2\x86\x91", "\x81"},
                      text_case{"Utf8AboveLatin1", "\xE2\x82\xAC", "?"},
                      text_case{"CrLfBecomesLf", "a\r\nb", "a\nb"},
                      text_case{"CrBecomesLf", "a\rb", "a\nb"},
                      text_case{"NulIgnored", std::string("a\0b", 3), "ab"},
                      text_case{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadText, Utf8ErrorEndsTheReadingLikeTheEndOfTheFile) {
  // A stray continuation byte inside the root: the file "ends" there, with
  // the root still open.
  preset_record r{};
  const std::string body = "<PRESET DEVICE=\"RK856\" VERSION=\"4\"><NAME>ab\x80</NAME></PRESET>\n";
  // The result is kReadIncomplete and not kReadChecksumWrong, so the checksum itself is still
  // accepted with the stray byte in the text; the parser is what stops.
  EXPECT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(kReadIncomplete));
  // Mode 1 tolerates an open root, so the same early end counts as success there and the caller
  // gets no sign that the rest was not read.
  EXPECT_EQ(result(read_text(body, &r, kReadOverlay)), result(0));
}

TEST(ReadText, ChannelNamePaddedOrCut) {
  const std::string body =
      "<PRESET DEVICE=\"RK614\" VERSION=\"4\">"
      "<CHANNEL ID=\"1\"><NAME>Sub</NAME></CHANNEL>"
      "<CHANNEL ID=\"2\"><NAME>Subwoofer-Left</NAME></CHANNEL>"
      "</PRESET>\n";
  preset_record r{};
  ASSERT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(0));
  // Both strings are built with an explicit length, so the comparison includes the terminating
  // zero instead of stopping at it. "Sub" must be followed by six blanks and then the zero.
  EXPECT_EQ(std::string(r.channel[0].name, kChannelNameSize), std::string("Sub      \0", kChannelNameSize));
  EXPECT_EQ(std::string(r.channel[1].name, kChannelNameSize), std::string("Subwoofer\0", kChannelNameSize));
  // The name of 14 characters in this channel must not spill over into its other fields; the route
  // still has its default.
  EXPECT_EQ(r.channel[1].route, preset_def.channel[1].route);
}

TEST(ReadText, LongPresetNameIsCutAndTouchesNothingElse) {
  // 63 characters are far more than the record holds, yet short enough to be read as a text
  // without kReadTooLong.
  const std::string name63(63, 'N');
  const std::string body = "<PRESET DEVICE=\"RK856\" VERSION=\"4\"><NAME>" + name63 + "</NAME></PRESET>\n";
  preset_record r{};
  ASSERT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(0));
  preset_record expected = preset_def;
  // The field is cleared first, so that behind the twelve letters kept there is a zero and no
  // remainder of the default name.
  std::memset(expected.name, 0, kPresetNameSize);
  std::memset(expected.name, 'N', 12);
  EXPECT_EQ(r, expected);
}

// ---- the VERSION 1 shelves ----------------------------------------------------------

TEST(ReadVersion1, PeqBandsOfType1BecomeTheShelves) {
  preset_record r{};
  // The read has to succeed as a whole, including band 3, whose TYPE finds no shelf: such a band
  // is reset, not reported.
  ASSERT_EQ(result(read_text(with_checksum(fixture("reader/version1_shelves.xml")), &r, kReadPreset)), result(0));
  const channel_block& c = r.channel[0];
  // Band 1 read FREQ and GAIN before its TYPE: they moved to shelf 1.
  EXPECT_EQ(c.shelf[0].freq, 150);
  // Gains are in tenths of a decibel, so 30 is 3.0 dB and the -25 below is -2.5 dB.
  EXPECT_EQ(c.shelf[0].gain, 30);
  // Band 6 had its TYPE first: FREQ and GAIN went to shelf 2, Q was ignored.
  EXPECT_EQ(c.shelf[1].freq, 5000);
  EXPECT_EQ(c.shelf[1].gain, -25);
  // Both bands, and band 3 whose TYPE 1 has no shelf, are reset.
  for (int band : {0, 2, 5}) {
    EXPECT_EQ(c.peq[band].freq, 1000) << band;
    EXPECT_EQ(c.peq[band].gain, 0) << band;
    EXPECT_EQ(c.peq[band].q, 7) << band;
  }
  // An ordinary band of the same file.
  EXPECT_EQ(c.peq[1].freq, 250);
  EXPECT_EQ(c.peq[1].q, 20);
  // A band converting again keeps its shelf.
  EXPECT_EQ(r.channel[1].shelf[0].freq, 120);
  EXPECT_EQ(r.channel[1].shelf[0].gain, 15);
}

// ---- round trips with the writer ------------------------------------------------------

// What a file of the model gives back: the fields it carries, over preset_def.
preset_record carried_fields(const preset_record& src, int type) {
  // The base is preset_def for the QSB61 too, since mode 0 resets to it whatever model the file
  // names. Taking preset_defqsb61 here would expect defaults in the fields which that file does
  // not carry.
  preset_record out = preset_def;
  std::memcpy(out.name, src.name, kPresetNameSize);
  const bool qsb = type == kQSB61;
  if (qsb) {
    // The dynamic EQ and the pot mode are carried only by a QSB61 file, lock and mute only by the
    // other two models. A field of the wrong group has to come back as the default.
    out.potmode = src.potmode;
    out.dyn_attack = src.dyn_attack;
    out.dyn_release = src.dyn_release;
    out.dyn_threshold = src.dyn_threshold;
    out.dyn_ratio = src.dyn_ratio;
  } else {
    out.lock = src.lock;
    // The model number doubles as the number of channels, so the mask keeps one mute bit per
    // channel. With a type of 2 it is 3, and a mute of 15 comes back as 3.
    out.mute = static_cast<std::uint8_t>(src.mute & ((1u << type) - 1));
  }
  for (int ch = 0; ch < type; ++ch) {
    const channel_block& s = src.channel[ch];
    channel_block& o = out.channel[ch];
    std::memcpy(o.name, s.name, kChannelNameSize);
    o.route = s.route;
    o.gain = s.gain;
    o.phase = s.phase;
    // Copying the section as a whole also brings its reserved member along. The file has no
    // element for it, so it is set to 0 afterwards; the order of the two steps matters.
    o.xo[0] = s.xo[0];
    o.xo[1] = s.xo[1];
    o.xo[0].reserved = o.xo[1].reserved = 0;
    // A QSB61 file has two bands per channel, the others kPeqBands. The members are copied one by
    // one, so anything else in a band keeps its default.
    for (int b = 0; b < (qsb ? 2 : kPeqBands); ++b) {
      o.peq[b].freq = s.peq[b].freq;
      o.peq[b].q = s.peq[b].q;
      o.peq[b].gain = s.peq[b].gain;
    }
    // For the QSB61 the loop starts at 1, because its single SHELF element is stored as the second
    // shelf; the first one stays at its default.
    for (int k = qsb ? 1 : 0; k < 2; ++k) {
      o.shelf[k].freq = s.shelf[k].freq;
      o.shelf[k].gain = s.shelf[k].gain;
    }
    o.lim_attack = s.lim_attack;
    o.lim_release = s.lim_release;
    o.lim_threshold = s.lim_threshold;
    o.delay = s.delay;
    // Groups, system delay and limiter gain are missing from a QSB61 file, so there the defaults
    // from preset_def have to come back.
    if (!qsb) {
      o.groups = s.groups;
      o.sysdelay = s.sysdelay;
      o.lim_gain = s.lim_gain;
    }
  }
  return out;
}

// A record with every field set to some value of its range, different per seed.
preset_record busy_record(unsigned seed, int type) {
  // Unsigned arithmetic wraps without undefined behaviour, here and in pick. The result depends on
  // the seed alone, so a failing seed gives the same record again in the next run.
  unsigned x = seed * 2654435761u + 1;
  // x is captured by reference, so each call moves the sequence on. Adding, removing or reordering
  // calls changes the values of every field set after that point.
  auto pick = [&x](int lo, int hi) {
    x = x * 1103515245u + 12345u;
    // The low eight bits are dropped, since in a generator of this kind they repeat after short
    // periods. Both ends belong to the range: pick(35, 8000) takes the remainder of 7966 and gives
    // 35 to 8000.
    return lo + static_cast<int>((x >> 8) % static_cast<unsigned>(hi - lo + 1));
  };
  preset_record r = type == kQSB61 ? preset_defqsb61 : preset_def;
  const char printable[] = "Az09 <>&\"'_-+#!~";
  // sizeof also counts the terminator, so the last usable index is sizeof - 2, which is 15 for the
  // 16 characters. The set includes <, >, & and both quotes to make the writer and the reader deal
  // with characters that mean something in XML.
  for (int i = 0; i < 12; ++i) r.name[i] = printable[pick(0, static_cast<int>(sizeof printable) - 2)];
  r.name[0] = 'P';  // the editor never starts a name with a blank
  r.potmode = static_cast<std::uint8_t>(pick(0, 15));
  r.mute = static_cast<std::uint8_t>(pick(0, 15));
  // Fields are filled even when the model's file does not carry them. They then differ from the
  // defaults, so the comparison with carried_fields shows whether such a field slipped into the
  // file or into the record.
  r.lock = static_cast<std::uint8_t>(pick(0, 255));
  r.dyn_attack = static_cast<std::uint8_t>(pick(0, 255));
  r.dyn_release = static_cast<std::uint8_t>(pick(0, 255));
  r.dyn_threshold = static_cast<std::int8_t>(pick(-99, 0));
  r.dyn_ratio = static_cast<std::uint8_t>(pick(0, 32));
  for (auto& c : r.channel) {
    // Nine characters are replaced and the tenth byte is left alone, so the terminator of the
    // starting record stays in place.
    for (int i = 0; i < 9; ++i) c.name[i] = printable[pick(0, static_cast<int>(sizeof printable) - 2)];
    c.route = static_cast<std::uint8_t>(pick(0, 60));
    // The unit depends on the model: whole decibels for the QSB61, tenths for the others. The
    // upper ends 6 and 60 therefore mean the same +6 dB.
    c.gain = static_cast<std::int16_t>(type == kQSB61 ? pick(-99, 6) : pick(-999, 60));
    c.groups = static_cast<std::uint8_t>(pick(0, 255));
    c.phase = static_cast<std::uint8_t>(pick(0, 1));
    for (auto& s : c.xo) {
      s.type = static_cast<std::uint8_t>(pick(0, 2));
      // The ranges here and below are those the reader accepts. A value outside them would be
      // passed over on reading and come back as the default, which would look like a fault in the
      // round trip.
      s.freq[0] = static_cast<std::uint16_t>(pick(35, 8000));
      s.freq[1] = static_cast<std::uint16_t>(pick(35, 8000));
      s.q[0] = static_cast<std::uint8_t>(pick(7, 12));
      s.q[1] = static_cast<std::uint8_t>(pick(7, 12));
    }
    for (auto& b : c.peq) {
      b.freq = static_cast<std::uint16_t>(pick(35, 16000));
      b.q = static_cast<std::uint8_t>(pick(7, 125));
      b.gain = static_cast<std::int8_t>(pick(-120, 120));
    }
    for (auto& s : c.shelf) {
      s.freq = static_cast<std::uint16_t>(pick(35, 12000));
      s.gain = static_cast<std::int8_t>(pick(-120, 120));
    }
    c.lim_attack = static_cast<std::uint8_t>(pick(0, 255));
    c.lim_release = static_cast<std::uint8_t>(pick(0, 255));
    c.lim_threshold = static_cast<std::int8_t>(pick(-99, 0));
    c.lim_gain = static_cast<std::int8_t>(pick(-99, 0));
    // Hundredths of a millisecond: 40000 is the 400.00 of the file and needs the full unsigned 16
    // bits.
    c.delay = static_cast<std::uint16_t>(pick(0, 40000));
    c.sysdelay = static_cast<std::uint8_t>(pick(0, 255));
  }
  return r;
}

struct round_trip_case {
  const char* name;
  int type;
};

class RoundTrip : public ::testing::TestWithParam<round_trip_case> {};

TEST_P(RoundTrip, DefaultRecordThroughAFile) {
  const int type = GetParam().type;
  const preset_record& src = type == kQSB61 ? preset_defqsb61 : preset_def;
  // The file is created empty only to have a path of its own; xml_write then fills it. This test
  // goes through the disk, while the next one hands over the formatted text.
  temp_file file("default.nvp", "");
  ASSERT_EQ(xml_write(file.path(), src, type), kWriteOk);
  preset_record r{};
  read_outputs found;
  ASSERT_EQ(result(xml_read(file.path(), &r, kReadPreset, &found)), result(0));
  // The comparison is with carried_fields and not with src, because the record read back has
  // preset_def in the fields which the model's file leaves out.
  EXPECT_EQ(r, carried_fields(src, type));
  EXPECT_EQ(found.model, type);
}

TEST_P(RoundTrip, EveryCarriedField) {
  const int type = GetParam().type;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const preset_record src = busy_record(seed, type);
    // The text from xml_format already ends with its own checksum, so it goes to read_text without
    // with_checksum.
    const std::string file = xml_format(src, type);
    ASSERT_FALSE(file.empty());
    preset_record r{};
    ASSERT_EQ(result(read_text(file, &r, kReadPreset)), result(0)) << "seed " << seed;
    // The seed in the message is enough to build the failing record again, together with the model
    // of the case.
    EXPECT_EQ(r, carried_fields(src, type)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, RoundTrip,
                         ::testing::Values(round_trip_case{"RK614", kRK614}, round_trip_case{"RK856", kRK856},
                                           round_trip_case{"QSB61", kQSB61}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTrip, NonAsciiNameBytesComeBackAsQuestionMarksOrArrows) {
  preset_record src = preset_def;
  std::memcpy(src.name, "K\xE4se\x80\x85\0\0\0\0\0\0", kPresetNameSize);
  preset_record r{};
  // The byte E4 does not survive, although it fits in the name: it comes back as a question mark,
  // as the numeric reference for it does in ReadPresetName. The arrow bytes 80 and 85 do return
  // unchanged.
  ASSERT_EQ(result(read_text(xml_format(src, kRK856), &r, kReadPreset)), result(0));
  EXPECT_STREQ(r.name, "K?se\x80\x85");
}

// ---- damaged files ---------------------------------------------------------------------

TEST(DamagedFile, EveryFlippedByteIsRejected) {
  const std::string good = xml_format(preset_def, kRK614);
  preset_record r{};
  // The undamaged text has to pass first; otherwise the rejections in the loop would prove
  // nothing.
  ASSERT_EQ(result(read_text(good, &r, kReadPreset)), result(0));
  // 5 is the length of the opening marker, so the range from number_start up to number_end covers
  // exactly the stored checksum. rfind takes the last marker in the text.
  const std::size_t number_start = good.rfind("<!-->") + 5;
  const std::size_t number_end = good.rfind("</!-->");
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Each mask damages in its own way: 01 gives a neighbouring character, 20 switches the case of
    // a letter, and 80 leaves the ASCII range and so also upsets the UTF-8 decoding.
    for (unsigned char mask : {0x01, 0x20, 0x80}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ mask);
      // The one change that does no harm: 20 turns 'a' to 'f' into 'A' to 'F', which are the same
      // hex digits. It counts only inside the stored number; in the body the same flip changes the
      // sum.
      const bool same_number = i >= number_start && i < number_end && mask == 0x20 && good[i] >= 'a' && good[i] <= 'f';
      if (same_number) {  // an upper-case hex digit of the stored number keeps its value
        EXPECT_EQ(result(read_text(bad, &r, kReadPreset)), result(0)) << "byte " << i;
        continue;
      }
      ASSERT_NE(read_text(bad, &r, kReadPreset), 0) << "byte " << i << " ^ " << int{mask};
      read_text(bad, &r, kReadOverlay);  // without the checksum the parser sees the damage itself
    }
  }
}

TEST(DamagedFile, EveryTruncationIsRejected) {
  const std::string good = xml_format(preset_defqsb61, kQSB61);
  preset_record r{};
  // The lengths run from 0, an empty file, to one byte less than the whole, so losing only the
  // last byte has to be noticed as well.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::string cut = good.substr(0, n);
    ASSERT_NE(read_text(cut, &r, kReadPreset), 0) << "first " << n << " bytes";
    // The result is not compared, since mode 1 accepts a root left open and a cut file may well
    // read as 0. What counts is that the parser returns from every cutting point.
    read_text(cut, &r, kReadOverlay);
  }
  // The checksummed body alone, without any checksum line, too.
  const std::string body = good.substr(0, good.rfind("<!-->"));
  // With a sum added again the body reads without error, so the refusals in the loop come from the
  // cut and not from the content.
  EXPECT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(0));
}

TEST(DamagedFile, DeepNestingOfUnknownElementsIsOnlyCounted) {
  std::string inner;
  for (int i = 0; i < 5000; ++i) inner += "<A>";
  // This ROUTE lies inside the unknown elements and must have no effect; the 9 differs from the 5
  // outside, so the last check would show it.
  inner += "<ROUTE>9</ROUTE>";
  for (int i = 0; i < 5000; ++i) inner += "</A>";
  // The nesting sits inside FREQ, in front of its text. The 100 behind it still has to count as
  // the text of FREQ, and the end tags of FREQ and XO have to match their own elements again.
  const std::string body =
      "<PRESET DEVICE=\"RK856\" VERSION=\"4\"><CHANNEL ID=\"1\"><XO ID=\"HP\"><FREQ ID=\"1\">" + inner +
      "100</FREQ></XO><ROUTE>5</ROUTE></CHANNEL></PRESET>\n";
  preset_record r{};
  ASSERT_EQ(result(read_text(with_checksum(body), &r, kReadPreset)), result(0));
  EXPECT_EQ(r.channel[0].xo[0].freq[0], 100);
  // The route of 5 is read only if the depth is back to where it was after 5000 end tags. A count
  // that was one too high would still skip this element.
  EXPECT_EQ(r.channel[0].route, 5);
}

}  // namespace
}  // namespace norvia
