// The preset file writer: number formats, escaping, the exact bytes of the
// default files, and the atomic save.
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/crc.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

// Splits at line feeds and drops them. A final line feed adds no empty entry, so "a\n\nb\n" gives
// {"a", "", "b"}. The tests can therefore take lines.size() as the line count of the file and
// lines.back() as its checksum line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Steps over the line feed. When the last line has none, start ends up at size() + 1 and the
    // loop condition still stops it.
    start = end + 1;
  }
  return lines;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after the start of the last hit, so overlapping matches would
  // count too. The tags searched for here cannot overlap themselves.
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Binary mode keeps the bytes as they are on disk, which the exact comparisons with xml_format
// need. A file that cannot be opened reads as an empty string, so a missing file shows up as a
// failed comparison, not as an error of its own.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& content) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // content is on disk before the caller goes on. An existing file is truncated first.
  std::ofstream(path, std::ios::binary) << content;
}

// What the writing primitives produce, through the in-memory sink.
template <typename F>
std::string captured(F&& write) {
  // Declared before the state that points to it, since the primitives append to it through
  // state.mem. Each call starts with a fresh xml_out, so indentation depth and checksum do not
  // carry over from one capture to the next.
  std::string out;
  xml_out state;
  state.mem = &out;
  write(&state);
  return out;
}

// ---- Number formats ----------------------------------------------------------

struct number_case {
  const char* name;
  int value;
  // Digits after the point: with 2, the value 255 prints as 2.55. A value of -1 means the stored
  // number is in tens, so 25 prints as 250.
  int decimals;
  const char* expected;
};

class XmlNumber : public ::testing::TestWithParam<number_case> {};

TEST_P(XmlNumber, Format) {
  const auto& c = GetParam();
  EXPECT_EQ(captured([&](xml_out* s) { xml_put_int(s, c.value, c.decimals); }), c.expected);
}

// The cases below one unit matter most: -5 with one decimal must give "-0.5", although its whole
// part is 0 and carries no sign, and 5 with two decimals needs the padding zero of "0.05". The
// largest input is 65535, so the writer must not pass values through a signed 16-bit type.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlNumber,
    ::testing::Values(number_case{"Int0", 0, 0, "0"}, number_case{"Int35", 35, 0, "35"},
                      number_case{"IntNeg15", -15, 0, "-15"}, number_case{"Int65535", 65535, 0, "65535"},
                      number_case{"D1_12", 12, 1, "1.2"}, number_case{"D1_7", 7, 1, "0.7"},
                      number_case{"D1_0", 0, 1, "0.0"}, number_case{"D1_Neg5", -5, 1, "-0.5"},
                      number_case{"D1_Neg120", -120, 1, "-12.0"}, number_case{"D1_125", 125, 1, "12.5"},
                      number_case{"D1_Neg999", -999, 1, "-99.9"}, number_case{"D2_0", 0, 2, "0.00"},
                      number_case{"D2_5", 5, 2, "0.05"}, number_case{"D2_15", 15, 2, "0.15"},
                      number_case{"D2_255", 255, 2, "2.55"}, number_case{"D2_40000", 40000, 2, "400.00"},
                      number_case{"D2_Neg5", -5, 2, "-0.05"}, number_case{"Times10_10", 10, -1, "100"},
                      number_case{"Times10_0", 0, -1, "0"}, number_case{"Times10_25", 25, -1, "250"},
                      number_case{"Times10_255", 255, -1, "2550"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Escaping ----------------------------------------------------------------

struct escape_case {
  const char* name;
  std::string text;  // may hold no NUL at all
  // Size of the field the text sits in. The writer stops at the first NUL or after this many
  // bytes, whichever comes first.
  std::size_t max_len;
  const char* expected;
};

class XmlEscape : public ::testing::TestWithParam<escape_case> {};

TEST_P(XmlEscape, Text) {
  const auto& c = GetParam();
  // Copied into a buffer of exactly max_len bytes, so reading past it is caught
  // by the address sanitizer.
  std::vector<char> buffer(c.text.begin(), c.text.end());
  // Pads short texts with NULs, as a fixed-size field holds them. A text of exactly max_len bytes
  // gets no NUL at all, which is the unterminated case.
  buffer.resize(c.max_len, '\0');
  EXPECT_EQ(captured([&](xml_out* s) { xml_put_string(s, buffer.data(), c.max_len); }), c.expected);
}

// Bytes 0x80 to 0x85 map to the six code points from U+2190, so 0x85 gives 0x2190 + 5 = 0x2195.
// The byte after them, 0x86, is written as its own value again, and 0x7F still goes out unescaped.
// The limit counts input bytes, not output characters: in EscapedAtTheLimit the 13th byte is a
// markup character and still comes out as a whole entity.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlEscape,
    ::testing::Values(
        escape_case{"Plain", "Out A    ", 10, "Out A    "},
        escape_case{"Markup", "a<b>&c", 13, "a&lt;b&gt;&amp;c"},
        escape_case{"QuotesStay", "\"it's\"", 13, "\"it's\""},
        escape_case{"ArrowFirst", "\x80", 13, "&#x2190;"},
        escape_case{"ArrowLast", "\x85", 13, "&#x2195;"},
        escape_case{"AfterArrows", "\x86", 13, "&#x86;"},
        escape_case{"Latin1", "K\xE4se", 13, "K&#xe4;se"},
        escape_case{"ByteFF", "\xFF", 13, "&#xff;"},
        escape_case{"Ascii127", "\x7F", 13, "\x7F"},
        escape_case{"StopsAtNul", std::string("ab\0cd", 5), 13, "ab"},
        escape_case{"UnterminatedStopsAtMax", "ABCDEFGHIJKLM", 13, "ABCDEFGHIJKLM"},
        escape_case{"EscapedAtTheLimit", "123456789012&", 13, "123456789012&amp;"},
        escape_case{"Empty", "", 13, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One state runs through the whole sequence, because the nesting depth behind the tabs is kept in
// it. An attribute string opens a tag, an empty one opens it without attributes, and a null
// pointer closes it. The last argument tells whether the element holds child elements: with true a
// line feed follows the opening tag and the closing tag is indented, with false the text stays on
// the same line.
TEST(XmlWriterPrimitives, TagsAndIndentation) {
  const std::string out = captured([](xml_out* s) {
    xml_write_tag(s, "CHANNEL", "ID=\"1\"", true);
    xml_write_tag(s, "NAME", "", false);
    Fwrite_crc(s, "x");
    xml_write_tag(s, "NAME", nullptr, false);
    // The same shelf writer gives index 0 of an RK856 an ID of "1", while index 1 of a QSB61 below
    // gets no ID attribute at all.
    xml_write_shelf(s, shelf_section{200, -5, 0}, 0, kRK856);
    xml_write_shelf(s, shelf_section{4000, 12, 0}, 1, kQSB61);
    xml_write_tag(s, "CHANNEL", nullptr, true);
    xml_write_numref(s, 0x2190);
  });
  EXPECT_EQ(out,
            "<CHANNEL ID=\"1\">\n"
            "\t<NAME>x</NAME>\n"
            "\t<SHELF ID=\"1\">\n"
            "\t\t<FREQ>200</FREQ>\n"
            "\t\t<GAIN>-0.5</GAIN>\n"
            "\t</SHELF>\n"
            "\t<SHELF>\n"
            "\t\t<FREQ>4000</FREQ>\n"
            "\t\t<GAIN>1.2</GAIN>\n"
            "\t</SHELF>\n"
            "</CHANNEL>\n"
            "&#x2190;");
}

// The checksum has to advance by the bytes handed in, not by those that reached the file. If it
// followed the short write, a truncated body would carry a matching checksum line and the later
// read-back check could not notice the loss.
TEST(XmlWriterPrimitives, ChecksumCoversWhatWasMeantEvenWhenShort) {
  xml_out state;  // no stream at all: every write is short
  Fwrite_crc(&state, "123456789");
  EXPECT_EQ(state.error, kWriteShort);
  EXPECT_EQ(state.crc, 0x4B37);
}

// ---- The default files ----------------------------------------------------

struct default_case {
  const char* name;
  const preset_record* record;
  int type;
  // Total line count, checksum line included. For the RK856 it is 6 lines of header, 4 channels of
  // 79 lines, the closing PRESET tag and the checksum line: 6 + 316 + 2 = 324. Two channels give
  // 166 for the RK614.
  std::size_t lines;
  const char* stylesheet_line;
  const char* root_line;
};

class XmlDefaultFile : public ::testing::TestWithParam<default_case> {};

TEST_P(XmlDefaultFile, ShapeAndChecksum) {
  const auto& c = GetParam();
  const std::string file = xml_format(*c.record, c.type);
  const auto lines = lines_of(file);
  // Fatal on purpose: the fixed indexes below would read past the vector if the file came out
  // shorter.
  ASSERT_EQ(lines.size(), c.lines);
  ASSERT_EQ(file.back(), '\n');
  EXPECT_EQ(file.find('\r'), std::string::npos);
  EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char ch) { return static_cast<unsigned char>(ch) < 128; }));
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  EXPECT_EQ(lines[1], c.stylesheet_line);
  EXPECT_EQ(lines[2], c.root_line);
  EXPECT_EQ(lines[c.lines - 2], "</PRESET>");

  // The last line holds the checksum of every byte before it, lowercase hex
  // without leading zeros.
  const std::string& last = lines.back();
  const std::string open = "<!-->", close = "</!-->";
  // Strictly greater, so at least one digit lies between the markers. That keeps the length
  // computed for number from wrapping around and makes number[0] valid further down.
  ASSERT_GT(last.size(), open.size() + close.size()) << last;
  ASSERT_EQ(last.substr(0, open.size()), open) << last;
  ASSERT_EQ(last.substr(last.size() - close.size()), close) << last;
  const std::string number = last.substr(open.size(), last.size() - open.size() - close.size());
  EXPECT_LE(number.size(), 4u) << last;
  EXPECT_EQ(number.find_first_not_of("0123456789abcdef"), std::string::npos) << last;
  // A checksum of zero is written as a single "0"; otherwise the first digit must not be zero.
  EXPECT_TRUE(number == "0" || number[0] != '0') << last;
  // The extra 1 is the line feed that ends the checksum line. What remains is the body, up to and
  // including the line feed after </PRESET>.
  const std::size_t body = file.size() - last.size() - 1;
  EXPECT_EQ(std::stoul(number, nullptr, 16), crc16_bytes(kCrcInit, file.data(), body));
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  // The two checksum routines must agree over the complete file, checksum line included.
  EXPECT_EQ(crc16_bytes(kCrcInit, p, file.size()), crc_seek_bytes(p, file.size()));
}

// The RK614 row uses the same record as the RK856 and also its stylesheet; the two files differ in
// the DEVICE attribute and in the number of channels.
INSTANTIATE_TEST_SUITE_P(
    Models, XmlDefaultFile,
    ::testing::Values(
        default_case{"RK856", &preset_def, kRK856, 324,
                     "<?xml-stylesheet type=\"text/xsl\" href=\"RK856.xsl\"?>",
                     "<PRESET DEVICE=\"RK856\" VERSION=\"4\">"},
        default_case{"RK614", &preset_def, kRK614, 166,
                     "<?xml-stylesheet type=\"text/xsl\" href=\"RK856.xsl\"?>",
                     "<PRESET DEVICE=\"RK614\" VERSION=\"4\">"},
        default_case{"QSB61", &preset_defqsb61, kQSB61, 134,
                     "<?xml-stylesheet type=\"text/xsl\" href=\"QSB61.xsl\"?>",
                     "<PRESET DEVICE=\"QSB61\" VERSION=\"2\">"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlDefaultFile, RK856ExampleLines) {
  const auto lines = lines_of(xml_format(preset_def, kRK856));
  ASSERT_EQ(lines.size(), 324u);
  // Covers the file header and the first channel down to its high-pass block. The two FREQ and Q
  // pairs are interleaved by ID, and the two Q values differ, so a swap between them would show.
  const std::vector<std::string> head = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      "<?xml-stylesheet type=\"text/xsl\" href=\"RK856.xsl\"?>",
      "<PRESET DEVICE=\"RK856\" VERSION=\"4\">",
      "\t<AUTHOR>RK856</AUTHOR>",
      "\t<NAME>Preset</NAME>",
      "\t<LOCK>0</LOCK>",
      "\t<CHANNEL ID=\"1\">",
      "\t\t<NAME>Out A    </NAME>",
      "\t\t<DELAY>0.00</DELAY>",
      "\t\t<SYSDELAY>0.00</SYSDELAY>",
      "\t\t<GAIN>0.0</GAIN>",
      "\t\t<MUTE>0</MUTE>",
      "\t\t<PHASE>0</PHASE>",
      "\t\t<ROUTE>0</ROUTE>",
      "\t\t<GROUP ID=\"GAIN\">0</GROUP>",
      "\t\t<GROUP ID=\"MUTE\">0</GROUP>",
      "\t\t<XO ID=\"HP\">",
      "\t\t\t<FREQ ID=\"1\">35</FREQ>",
      "\t\t\t<Q ID=\"1\">1.2</Q>",
      "\t\t\t<FREQ ID=\"2\">35</FREQ>",
      "\t\t\t<Q ID=\"2\">0.7</Q>",
      "\t\t\t<TYPE>1</TYPE>",
      "\t\t</XO>",
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
  const std::vector<std::string> tail = {
      "\t\t<LIMITER>",  "\t\t\t<AT>1</AT>", "\t\t\t<RT>100</RT>", "\t\t\t<THRESHOLD>0</THRESHOLD>",
      "\t\t\t<GAIN>0</GAIN>", "\t\t</LIMITER>", "\t</CHANNEL>", "</PRESET>",
  };
  // The tail has 8 lines and sits at indexes 315 to 322. Index 323 is the checksum line, which is
  // left out here.
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[315 + i], tail[i]) << "line " << 316 + i;
  // The blank after the name keeps closing tags out of the count.
  EXPECT_EQ(count_of(xml_format(preset_def, kRK856), "<CHANNEL "), 4u);
}

// Pins the layout that is special to the QSB61: POTMODE in place of LOCK, a gain without decimals,
// one shelf per channel without an ID, and a DYNPEQ block that exists in the first channel alone.
// That gives 6 + 3 * 40 + 6 + 2 = 134 lines.
TEST(XmlDefaultFile, QSB61DynamicEqAndShelves) {
  const std::string file = xml_format(preset_defqsb61, kQSB61);
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 134u);
  const std::vector<std::string> head = {
      "\t<AUTHOR>QSB61</AUTHOR>", "\t<NAME>Preset</NAME>", "\t<POTMODE>7</POTMODE>",
      "\t<CHANNEL ID=\"1\">",     "\t\t<NAME>Bass     </NAME>", "\t\t<DELAY>0.00</DELAY>",
      "\t\t<GAIN>0</GAIN>",       "\t\t<PHASE>0</PHASE>",      "\t\t<ROUTE>2</ROUTE>",
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[3 + i], head[i]) << "line " << 4 + i;
  const std::vector<std::string> dyn = {
      "\t\t<DYNPEQ>",
      "<!--  nur in Channel 1; bezieht sich immer auf PEQ2  -->\t\t\t<AT>7</AT>",
      "\t\t\t<RT>300</RT>",
      "\t\t\t<THRESHOLD>-15</THRESHOLD>",
      "\t\t\t<RATIO>31</RATIO>",
      "\t\t</DYNPEQ>",
  };
  for (std::size_t i = 0; i < dyn.size(); ++i) EXPECT_EQ(lines[40 + i], dyn[i]) << "line " << 41 + i;
  EXPECT_EQ(lines[36], "\t\t<SHELF>");
  EXPECT_EQ(lines[37], "\t\t\t<FREQ>4000</FREQ>");  // the high shelf, not the low one

  EXPECT_EQ(count_of(file, "<CHANNEL "), 3u);
  EXPECT_EQ(count_of(file, "<SHELF>"), 3u);
  EXPECT_EQ(count_of(file, "<SHELF "), 0u);
  EXPECT_EQ(count_of(file, "<PEQ "), 6u);
  EXPECT_EQ(count_of(file, "<DYNPEQ>"), 1u);
  // The count above proves there is one block; this proves it belongs to channel 1, as it comes
  // before channel 2 opens.
  EXPECT_LT(file.find("<DYNPEQ>"), file.find("<CHANNEL ID=\"2\">"));
  for (const char* absent : {"<SYSDELAY>", "<MUTE>", "<GROUP ", "<LOCK>", "Not Avail"}) {
    EXPECT_EQ(file.find(absent), std::string::npos) << absent;
  }
  // The limiter of the QSB61 has no gain: the element after THRESHOLD closes it.
  EXPECT_NE(file.find("<THRESHOLD>0</THRESHOLD>\n\t\t</LIMITER>"), std::string::npos);
}

TEST(XmlDefaultFile, RK614HasTwoChannels) {
  const std::string file = xml_format(preset_def, kRK614);
  EXPECT_EQ(count_of(file, "<CHANNEL "), 2u);
  // The record still holds a third channel, but the file for this type must stop after two.
  EXPECT_EQ(file.find("Out C"), std::string::npos);
  EXPECT_EQ(count_of(file, "<SHELF ID=\"1\">"), 2u);
  EXPECT_EQ(count_of(file, "<SHELF ID=\"2\">"), 2u);
  EXPECT_EQ(file.find("DYNPEQ"), std::string::npos);
}

// Every field of a channel lands in its own element: distinct values make a
// swapped field or pair visible.
TEST(XmlFields, RK856ChannelTwoWithDistinctValues) {
  preset_record r = preset_def;
  // Seven bytes: the six characters and the NUL of the literal, which ends the name inside the
  // field.
  std::memcpy(r.name, "A<&>\xE4\x80", 7);
  r.lock = 0x42;
  // One bit per channel, lowest bit first: bit 1 mutes channel[1], which the file calls channel 2.
  r.mute = 0x02;
  channel_block& ch = r.channel[1];
  std::memcpy(ch.name, "Bass     ", kChannelNameSize);
  ch.delay = 1234;
  ch.sysdelay = 7;
  ch.gain = -125;
  ch.phase = 1;
  ch.route = 17;
  ch.groups = 0x53;  // mute group 5, level group 3
  // The members are the type, a zero, the two frequencies and the two Q values in tenths. The file
  // puts TYPE last and pairs each frequency with its Q.
  ch.xo[0] = xo_section{2, 0, {80, 90}, {8, 11}};
  ch.xo[1] = xo_section{1, 0, {5000, 6000}, {9, 10}};
  // In the record the Q (45, printed 4.5) comes before the gain (-5, printed -0.5), while the file
  // writes GAIN before Q. The distinct values catch an exchange of the two.
  ch.peq[0] = peq_band{63, 45, -5, {0, 0}};
  ch.shelf[0] = shelf_section{250, -120, 0};
  ch.shelf[1] = shelf_section{8000, 35, 0};
  ch.lim_attack = 20;
  // Stored in tens, so the file must show 250.
  ch.lim_release = 25;
  ch.lim_threshold = -6;
  ch.lim_gain = -3;

  const std::string file = xml_format(r, kRK856);
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 324u);
  EXPECT_EQ(lines[4], "\t<NAME>A&lt;&amp;&gt;&#xe4;&#x2190;</NAME>");
  EXPECT_EQ(lines[5], "\t<LOCK>66</LOCK>");

  // Finds the channel by its opening tag, so that the offsets below count from the start of the
  // channel and do not depend on the header length.
  auto at = std::find(lines.begin(), lines.end(), "\t<CHANNEL ID=\"2\">");
  ASSERT_NE(at, lines.end());
  const std::vector<std::string> expected = {
      "\t<CHANNEL ID=\"2\">",
      "\t\t<NAME>Bass     </NAME>",
      "\t\t<DELAY>12.34</DELAY>",
      "\t\t<SYSDELAY>0.07</SYSDELAY>",
      "\t\t<GAIN>-12.5</GAIN>",
      "\t\t<MUTE>1</MUTE>",
      "\t\t<PHASE>1</PHASE>",
      "\t\t<ROUTE>17</ROUTE>",
      "\t\t<GROUP ID=\"GAIN\">3</GROUP>",
      "\t\t<GROUP ID=\"MUTE\">5</GROUP>",
      "\t\t<XO ID=\"HP\">",
      "\t\t\t<FREQ ID=\"1\">80</FREQ>",
      "\t\t\t<Q ID=\"1\">0.8</Q>",
      "\t\t\t<FREQ ID=\"2\">90</FREQ>",
      "\t\t\t<Q ID=\"2\">1.1</Q>",
      "\t\t\t<TYPE>2</TYPE>",
      "\t\t</XO>",
      "\t\t<XO ID=\"LP\">",
      "\t\t\t<FREQ ID=\"1\">5000</FREQ>",
      "\t\t\t<Q ID=\"1\">0.9</Q>",
      "\t\t\t<FREQ ID=\"2\">6000</FREQ>",
      "\t\t\t<Q ID=\"2\">1.0</Q>",
      "\t\t\t<TYPE>1</TYPE>",
      "\t\t</XO>",
      "\t\t<PEQ ID=\"1\">",
      "\t\t\t<FREQ>63</FREQ>",
      "\t\t\t<GAIN>-0.5</GAIN>",
      "\t\t\t<Q>4.5</Q>",
      "\t\t</PEQ>",
  };
  // A channel of this type has 79 lines. The check protects the highest index used below, 64 + 14
  // = 78.
  ASSERT_GE(std::distance(at, lines.end()), 79);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(at[i], expected[i]) << "channel line " << i;
  const std::vector<std::string> end = {
      "\t\t<SHELF ID=\"1\">",       "\t\t\t<FREQ>250</FREQ>",  "\t\t\t<GAIN>-12.0</GAIN>",
      "\t\t</SHELF>",               "\t\t<SHELF ID=\"2\">",    "\t\t\t<FREQ>8000</FREQ>",
      "\t\t\t<GAIN>3.5</GAIN>",     "\t\t</SHELF>",            "\t\t<LIMITER>",
      "\t\t\t<AT>20</AT>",          "\t\t\t<RT>250</RT>",      "\t\t\t<THRESHOLD>-6</THRESHOLD>",
      "\t\t\t<GAIN>-3</GAIN>",      "\t\t</LIMITER>",          "\t</CHANNEL>",
  };
  // Offset 64 is where the shelves begin: 10 lines of general fields, two XO blocks of 7, and PEQ
  // blocks of 5 lines filling the remaining 40.
  for (std::size_t i = 0; i < end.size(); ++i) EXPECT_EQ(at[64 + i], end[i]) << "channel line " << 64 + i;
  // The other channels keep their own mute bit.
  EXPECT_EQ(count_of(file, "<MUTE>1</MUTE>"), 1u);
}

TEST(XmlFields, QSB61GainIsWholeDbAndDynamicEqValues) {
  preset_record r = preset_defqsb61;
  // For the QSB61 the stored gain is in whole units and prints as -12. The other models store
  // tenths, where the same number would print as -1.2.
  r.channel[0].gain = -12;
  r.potmode = 13;
  r.dyn_release = 0;
  r.dyn_ratio = 6;
  const auto lines = lines_of(xml_format(r, kQSB61));
  ASSERT_EQ(lines.size(), 134u);
  EXPECT_EQ(lines[5], "\t<POTMODE>13</POTMODE>");
  EXPECT_EQ(lines[9], "\t\t<GAIN>-12</GAIN>");
  EXPECT_EQ(lines[42], "\t\t\t<RT>0</RT>");
  EXPECT_EQ(lines[44], "\t\t\t<RATIO>6</RATIO>");
}

TEST(XmlFields, UnterminatedPresetNameIsCutAtItsField) {
  preset_record r = preset_def;
  std::memset(r.name, 'N', kPresetNameSize);  // no NUL; text2 follows directly
  const auto lines = lines_of(xml_format(r, kRK856));
  // Thirteen letters, the size of the field. A writer that searched for a NUL without this limit
  // would run on into the member behind it.
  EXPECT_EQ(lines[4], "\t<NAME>NNNNNNNNNNNNN</NAME>");
}

TEST(XmlFormat, InvalidTypeGivesNothing) {
  for (int type : {0, 1, 5, -1}) EXPECT_TRUE(xml_format(preset_def, type).empty()) << type;
}

TEST(XmlWriteResult, TextsNameTheCode) {
  EXPECT_STREQ(write_result_text(kWriteChecksumDiffers), "code 7: checksum of the written file differs");
  for (int code : {0, 7, 32, 33}) {
    // With a start position of 0, rfind can match only at the very beginning, so this checks that
    // the text starts with "code N:".
    EXPECT_EQ(std::string(write_result_text(code)).rfind("code " + std::to_string(code) + ":", 0), 0u) << code;
  }
}

// ---- Saving ---------------------------------------------------------------

// Counts the bytes that reach the file and fails every write after `budget`
// as a full disk would.
std::size_t g_budget = 0;
// Takes the place of fwrite in the writer. It passes on what the budget still allows and reports
// the rest as missing: with 4 bytes left, a request for 10 single bytes writes 4, returns 4 and
// sets errno. Once the budget is 0, later calls write nothing.
std::size_t limited_write(const void* data, std::size_t size, std::size_t count, std::FILE* fp) {
  const std::size_t want = size * count;
  const std::size_t n = std::min(want, g_budget);
  g_budget -= n;
  const std::size_t done = n > 0 ? std::fwrite(data, 1, n, fp) : 0;
  // Set after the real fwrite, so that call cannot overwrite it. The save tests expect this error
  // to appear as the reason text.
  if (done < want) errno = ENOSPC;
  // Returns whole items, as fwrite does. The test for zero avoids a division by zero.
  return size != 0 ? done / size : 0;
}

class hook_guard {
 public:
  explicit hook_guard(std::size_t budget) {
    g_budget = budget;
    write_hook = &limited_write;
  }
  ~hook_guard() { write_hook = saved_; }
  hook_guard(const hook_guard&) = delete;
  hook_guard& operator=(const hook_guard&) = delete;

 private:
  // The member initializer runs before the constructor body, so it captures the previous hook
  // before limited_write is installed. Copying is disabled because a second object would restore
  // the hook twice.
  write_fn saved_ = write_hook;
};

// Gives each test its own empty folder, so that a directory listing after a save shows at once
// whether a temporary file was left behind.
class XmlSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a string literal, because mkdtemp replaces the X characters in
    // place.
    char templ[] = "/tmp/norvia-save-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    target_ = dir_ + "/preset.nvp";
  }
  void TearDown() override {
    // The order matters: a mounted folder cannot be removed, so the unmount comes first. Then the
    // folder gets its write permission back, since a test may have left it at 0555, which would
    // stop an ordinary user from deleting its contents.
    if (!mount_.empty()) ::umount(mount_.c_str());
    ::chmod(dir_.c_str(), 0700);
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup does not turn into a
    // test failure.
    fs::remove_all(dir_, ec);
  }

  // Returns a set, since the order in which a directory is listed is not defined. Entries are bare
  // names and include sub-folders.
  std::set<std::string> names_in(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  // Mounts a small tmpfs on a new sub-folder; false when mounting is not possible.
  bool mount_tmpfs(const char* options) {
    const std::string point = dir_ + "/mnt";
    fs::create_directory(point);
    if (::mount("tmpfs", point.c_str(), "tmpfs", 0, options) != 0) return false;
    // Recorded only after the mount has succeeded, so TearDown unmounts nothing that was never
    // mounted.
    mount_ = point;
    return true;
  }

  std::string dir_;
  std::string target_;
  std::string mount_;
  const std::string old_ = "old preset contents\n";
};

TEST_F(XmlSave, WritesTheFormattedBytesAndPassesTheCheck) {
  // The three saves go to the same path, so the second and third also replace a file of another
  // type. The listing at the end shows that none of them left a temporary file.
  for (int type : {kRK614, kQSB61, kRK856}) {
    const preset_record& r = (type == kQSB61) ? preset_defqsb61 : preset_def;
    ASSERT_EQ(xml_write(target_, r, type), kWriteOk) << type;
    EXPECT_EQ(read_file(target_), xml_format(r, type)) << type;
    EXPECT_TRUE(crc_file_valid(target_)) << type;
  }
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"preset.nvp"});
}

TEST_F(XmlSave, ReplacesAnExistingFileAndKeepsItsPermissions) {
  write_file(target_, old_);
  // A mode that differs from what the usual umask of 022 would give a new file (0644), so a pass
  // means the mode was taken over from the old file.
  ASSERT_EQ(::chmod(target_.c_str(), 0640), 0);
  ASSERT_EQ(xml_write(target_, preset_def, kRK856), kWriteOk);
  EXPECT_EQ(read_file(target_), xml_format(preset_def, kRK856));
  struct stat st{};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"preset.nvp"});
}

TEST_F(XmlSave, NewFileGetsTheUsualPermissions) {
  const mode_t saved = ::umask(027);
  // The result is kept and checked after the umask is restored. A fatal assertion in between would
  // leave the changed umask to the tests that follow.
  const int result = xml_write(target_, preset_def, kRK856);
  ::umask(saved);
  ASSERT_EQ(result, kWriteOk);
  struct stat st{};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // 0666 & ~027, not mkstemp's 0600
}

TEST_F(XmlSave, SavingThroughALinkUpdatesTheLinkedFile) {
  const std::string real = dir_ + "/real.nvp";
  write_file(real, old_);
  fs::create_symlink(real, target_);
  ASSERT_EQ(xml_write(target_, preset_def, kRK614), kWriteOk);
  // Renaming a new file onto the link's own path would replace the link with a regular file and
  // leave the real one old. Both checks together rule that out.
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(read_file(real), xml_format(preset_def, kRK614));
}

TEST_F(XmlSave, InvalidTypeWritesNothing) {
  for (int type : {0, 1, 5}) EXPECT_EQ(xml_write(target_, preset_def, type), kWriteCannotCreate) << type;
  EXPECT_TRUE(names_in(dir_).empty());
}

TEST_F(XmlSave, MissingFolderCannotBeCreated) {
  std::string reason;
  // The path lacks several folder levels, and the save must not create them. The reason is the
  // system's text for ENOENT.
  EXPECT_EQ(xml_write(dir_ + "/no/such/folder/preset.nvp", preset_def, kRK856, &reason), kWriteCannotCreate);
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_TRUE(names_in(dir_).empty());
}

// A folder where no new file can be made: read-only for an ordinary user;
// root ignores folder permissions, so there a tmpfs with no free inode.
TEST_F(XmlSave, FolderWithoutRoomForANewFileLeavesTheOldOne) {
  std::string folder = dir_;
  if (::geteuid() == 0) {
    // Two inodes are just enough for the root folder of the mount and the old preset, so creating
    // one more file fails even for root.
    if (!mount_tmpfs("size=64k,nr_inodes=2")) GTEST_SKIP() << "cannot mount a tmpfs here";
    folder = mount_;
  }
  const std::string target = folder + "/preset.nvp";
  write_file(target, old_);
  // Confirms the setup before the real test: if the old file had not fitted, the checks below
  // would say nothing.
  ASSERT_EQ(read_file(target), old_);
  if (::geteuid() != 0) {
    // Done after the old file is written, because from here on an ordinary user can create nothing
    // in the folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }

  EXPECT_EQ(xml_write(target, preset_def, kRK856), kWriteCannotCreate);
  EXPECT_EQ(read_file(target), old_);
  EXPECT_EQ(names_in(folder), std::set<std::string>{"preset.nvp"});
}

// Here the new content is complete and only the last step fails. The writer must then delete its
// temporary file and leave the folder at the target path as it was.
TEST_F(XmlSave, RenameFailureRemovesTheTemporaryFile) {
  // A non-empty folder in the target's place cannot be replaced by a file.
  fs::create_directory(target_);
  write_file(target_ + "/keep", old_);
  EXPECT_EQ(xml_write(target_, preset_def, kRK856), kWriteCannotCreate);
  EXPECT_TRUE(fs::is_directory(target_));
  EXPECT_EQ(read_file(target_ + "/keep"), old_);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"preset.nvp"});
}

TEST_F(XmlSave, FullFileSystemLeavesTheOldFile) {
  // Unlike the test without a free inode, the temporary file can be created here, but its bytes
  // find no room. The failure therefore surfaces as a checksum mismatch on reading back, not as a
  // file that cannot be created.
  if (::geteuid() != 0 || !mount_tmpfs("size=16k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string target = mount_ + "/preset.nvp";
  write_file(target, old_);
  {
    // Fill every free block.
    std::FILE* filler = std::fopen((mount_ + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'x');
    // Flushing after each block pushes it out of the stdio buffer, so that the full file system is
    // noticed here and the loop ends.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  std::string reason;
  EXPECT_EQ(xml_write(target, preset_def, kRK856, &reason), kWriteChecksumDiffers);
  EXPECT_EQ(reason, "No space left on device");
  EXPECT_EQ(read_file(target), old_);
  EXPECT_EQ(names_in(mount_), (std::set<std::string>{"filler", "preset.nvp"}));
}

// Short writes injected through the write seam: in the body the read-back
// check fails (7), in the checksum line the write itself reports it (33).
enum anchor { kFileStart, kLineStart, kFileEnd };

struct short_write_case {
  const char* name;
  anchor from;  // bytes that still reach the file, counted from here
  // Added to the anchor to get the budget; may be negative. From kLineStart, -1 lets through the
  // body without its final line feed.
  long offset;
  int expected;
};

class XmlShortWrite : public XmlSave, public ::testing::WithParamInterface<short_write_case> {};

TEST_P(XmlShortWrite, LeavesTheOldFileAndNoTemporary) {
  const auto& c = GetParam();
  const std::string full = xml_format(preset_def, kRK856);
  // Start of the checksum line. The search begins at size() - 2 to skip the line feed that ends
  // the file, so it finds the one before that line.
  const long line_start = static_cast<long>(full.rfind('\n', full.size() - 2) + 1);
  // Indexed by the anchor enumerators, so the entries must stay in the same order as the enum.
  const long anchors[] = {0, line_start, static_cast<long>(full.size())};
  const long budget = anchors[c.from] + c.offset;
  write_file(target_, old_);
  int result;
  std::string reason;
  {
    // The limit holds for this block only. The guard puts the former hook back before the results
    // are checked.
    hook_guard guard(static_cast<std::size_t>(budget));
    result = xml_write(target_, preset_def, kRK856, &reason);
  }
  EXPECT_EQ(result, c.expected) << write_result_text(result);
  EXPECT_EQ(reason, "No space left on device");
  EXPECT_EQ(read_file(target_), old_);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"preset.nvp"});
}

// The boundary lies between BodyAllButLastByte and LineNothing: one missing body byte is a
// checksum mismatch, while a complete body with no checksum line is a short write. Offset 6 cuts
// inside the line, after "<!-->" and one digit. A missing last line feed alone is already an
// error.
INSTANTIATE_TEST_SUITE_P(
    Offsets, XmlShortWrite,
    ::testing::Values(short_write_case{"BodyNothing", kFileStart, 0, kWriteChecksumDiffers},
                      short_write_case{"BodyFirstByte", kFileStart, 1, kWriteChecksumDiffers},
                      short_write_case{"BodyMiddle", kFileStart, 3000, kWriteChecksumDiffers},
                      short_write_case{"BodyAllButLastByte", kLineStart, -1, kWriteChecksumDiffers},
                      short_write_case{"LineNothing", kLineStart, 0, kWriteShort},
                      short_write_case{"LineMiddle", kLineStart, 6, kWriteShort},
                      short_write_case{"LineAllButLineFeed", kFileEnd, -1, kWriteShort}),
    [](const auto& info) { return std::string(info.param.name); });

// Names the reader takes but that grow when escaped: an arrow (bytes
// 0x80..0x85) becomes "&#x2190;", 8 characters, "ä" (0xE4) "&#xe4;", 6.
// One text of a file holds at most 63 characters; a save that would go over
// is refused before anything is made, one that fits reads back as the
// reader gives it.
struct name_case {
  const char* name;
  int type;
  int channel;  // -1: the preset name
  std::string bytes;
  bool fits;
  std::string read_back;  // what the reader gives for a name that fits (unpadded)
};

std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Kept as separate strings and joined with +, because a hex escape in a literal takes in all hex
// digits that follow: "\x80" written directly before "abcd" would be read as one number.
const std::string kArrow = "\x80";
const std::string kUmlaut = "\xe4";

class NameOverflow : public XmlSave, public ::testing::WithParamInterface<name_case> {};

TEST_P(NameOverflow, IsRefusedOrReadsBack) {
  const name_case& c = GetParam();
  preset_record r = c.type == kQSB61 ? preset_defqsb61 : preset_def;
  char* field = c.channel < 0 ? r.name : r.channel[c.channel].name;
  const std::size_t size = c.channel < 0 ? kPresetNameSize : kChannelNameSize;
  // Strictly smaller, so the zeroed field keeps at least one NUL behind the name and the length
  // limit is tested apart from the unterminated case.
  ASSERT_LT(c.bytes.size(), size);
  // Clears the default name first; otherwise its tail would follow a shorter test name.
  std::memset(field, 0, size);
  std::memcpy(field, c.bytes.data(), c.bytes.size());
  write_file(target_, old_);

  std::string reason;
  const int result = xml_write(target_, r, c.type, &reason);
  if (!c.fits) {
    EXPECT_EQ(result, kWriteNotReadable);
    // The message must say which name is too long, since a file holds the preset name and several
    // channel names.
    EXPECT_NE(reason.find(c.channel < 0 ? "the preset name takes " : "the name of channel "), std::string::npos)
        << reason;
    EXPECT_NE(reason.find("at most 63"), std::string::npos) << reason;
    EXPECT_EQ(read_file(target_), old_);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"preset.nvp"});
    return;
  }
  ASSERT_EQ(result, kWriteOk) << reason;
  preset_record back{};
  ASSERT_EQ(xml_read(target_, &back, kReadPreset), kReadOk);
  const char* got = c.channel < 0 ? back.name : back.channel[c.channel].name;
  // Compares the beginning only, as the reader may hand back a padded name. With an empty
  // read_back this compares nothing, and the case rests on the save and the read having succeeded.
  EXPECT_EQ(std::string(got).substr(0, c.read_back.size()), c.read_back);
}

// The sums behind the limit of 63: seven arrows and four letters take 7 * 8 + 4 = 60, eight arrows
// 64; ten umlauts 60, eleven 66. Six arrows and three ampersands take 48 + 3 * 5 = 63 and just
// fit, and one more letter makes 64. The umlauts are written as numeric references but come back
// as question marks, so that case fits without being restored.
INSTANTIATE_TEST_SUITE_P(
    Names, NameOverflow,
    ::testing::Values(
        name_case{"SevenArrowsFit", kRK856, -1, times(7, kArrow) + "abcd", true, times(7, kArrow) + "abcd"},
        name_case{"EightArrows", kRK856, -1, times(8, kArrow), false, ""},
        name_case{"TenUmlautsFitAndReadAsQuestionMarks", kRK614, -1, times(10, kUmlaut), true, times(10, "?")},
        name_case{"ElevenUmlauts", kRK614, -1, times(11, kUmlaut), false, ""},
        name_case{"ExactlySixtyThree", kQSB61, -1, times(6, kArrow) + "&&&", true, times(6, kArrow) + "&&&"},
        name_case{"SixtyFour", kQSB61, -1, times(6, kArrow) + "&&&x", false, ""},
        name_case{"ChannelNameOfEightArrows", kRK856, 2, times(8, kArrow), false, ""},
        name_case{"ChannelNameSevenArrowsAndTwoBlanks", kRK856, 3, times(7, kArrow) + "  ", true,
                  times(7, kArrow) + "  "},
        // The RK614 file has no third channel, so its name is not written.
        name_case{"ChannelThreeOfAnRK614IsNotInTheFile", kRK614, 2, times(8, kArrow), true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacing a file by renaming needs write permission on the folder, not on the file, so a plain
// replace would succeed here. The writer has to respect the file's own mode, and the refusal must
// leave content, mode and folder unchanged.
TEST_F(XmlSave, WriteProtectedFileIsRefusedAndKept) {
  write_file(target_, old_);
  ASSERT_EQ(::chmod(target_.c_str(), 0444), 0);
  std::string reason;
  EXPECT_EQ(xml_write(target_, preset_def, kRK856, &reason), kWriteCannotCreate);
  EXPECT_EQ(reason, "Permission denied");
  EXPECT_EQ(read_file(target_), old_);
  struct stat st{};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"preset.nvp"});
  // Writable again, the same save goes through.
  ASSERT_EQ(::chmod(target_.c_str(), 0644), 0);
  EXPECT_EQ(xml_write(target_, preset_def, kRK856), kWriteOk);
}

}  // namespace
}  // namespace norvia
