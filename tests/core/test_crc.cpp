// CRC-16 check values and the checksum-line scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "files/crc.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace norvia {
namespace {

std::uint16_t crc_of(const std::string& s) { return crc16_bytes(kCrcInit, s.data(), s.size()); }

std::string hex(std::uint16_t v, const char* format = "%x") {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(v));
  return buf;
}

// The algorithm as written: xor the byte in, then eight shift steps.
std::uint16_t reference_step(std::uint16_t crc, std::uint8_t byte) {
  crc ^= byte;
  for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  return crc;
}

TEST(Crc16, ByteStepMatchesBitByBitForEveryByteAndManyStates) {
  for (unsigned c = 0; c < 0x10000; c += 97) {
    for (unsigned b = 0; b < 256; ++b) {
      auto crc = static_cast<std::uint16_t>(c);
      auto byte = static_cast<std::uint8_t>(b);
      ASSERT_EQ(crc16_update(crc, byte), reference_step(crc, byte)) << c << " " << b;
    }
  }
}

// The check in two passes, as the algorithm reads: the checksum of every
// byte against the value the scan returns, and a stored number within 16 bits.
bool valid_two_pass(const std::string& file) {
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  bool fits = false;
  const std::uint16_t expected = crc_seek_bytes(p, file.size(), &fits);
  return fits && crc16_bytes(kCrcInit, p, file.size()) == expected;
}

bool valid_bytes(const std::string& file) {
  const bool one_pass = crc_bytes_valid(reinterpret_cast<const unsigned char*>(file.data()), file.size());
  EXPECT_EQ(one_pass, valid_two_pass(file)) << file;
  return one_pass;
}

// A small body with the ordinary dynamic EQ comment in it, as preset files have.
const std::string kBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<PRESET DEVICE=\"QSB61\" VERSION=\"2\">\n"
    "\t<DYNPEQ>\n"
    "<!--  nur in Channel 1; bezieht sich immer auf PEQ2  -->\t\t<AT>7</AT>\n"
    "\t</DYNPEQ>\n"
    "</PRESET>\n";

std::string with_line(const std::string& body, const std::string& number) {
  return body + "<!-->" + number + "</!-->\n";
}

TEST(Crc16, CheckValues) {
  EXPECT_EQ(crc_of("123456789"), 0x4B37);
  EXPECT_EQ(crc_of("abc"), 0x5749);
  EXPECT_EQ(crc_of(""), 0xFFFF);
  EXPECT_EQ(crc16_string(kCrcInit, "123456789"), 0x4B37);
  EXPECT_EQ(crc16_string(0x1234, ""), 0x1234);
  // Continuing over a split text gives the same as one pass.
  EXPECT_EQ(crc16_string(crc16_string(kCrcInit, "1234"), "56789"), 0x4B37);
}

struct seek_case {
  const char* name;
  std::string file;
  bool valid;
};

std::ostream& operator<<(std::ostream& os, const seek_case& c) { return os << c.name; }

class CrcSeek : public ::testing::TestWithParam<seek_case> {};

TEST_P(CrcSeek, Validity) { EXPECT_EQ(valid_bytes(GetParam().file), GetParam().valid); }

// A body whose own checksum is 0: CRC-16/MODBUS of data followed by its own
// checksum (low byte first) is zero.
std::string body_with_zero_crc() {
  std::string b = "<A>x</A>\n";
  const std::uint16_t c = crc_of(b);
  b += static_cast<char>(c & 0xFF);
  b += static_cast<char>(c >> 8);
  return b;
}

std::string crlf(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrcSeek,
    ::testing::Values(
        seek_case{"Plain", with_line(kBody, hex(crc_of(kBody))), true},
        seek_case{"LeadingZero", with_line(kBody, "0" + hex(crc_of(kBody))), true},
        seek_case{"UpperCase", with_line(kBody, hex(crc_of(kBody), "%X")), true},
        seek_case{"ManyLeadingZeros", with_line(kBody, "00000000" + hex(crc_of(kBody))), true},
        seek_case{"AboveSixteenBits", with_line(kBody, "1" + hex(crc_of(kBody), "%04x")), false},
        seek_case{"FarAboveSixteenBits", with_line(kBody, "fffffffff" + hex(crc_of(kBody), "%04x")), false},
        seek_case{"WrongNumber", with_line(kBody, hex(static_cast<std::uint16_t>(crc_of(kBody) ^ 1))), false},
        seek_case{"ChangedContent", with_line(kBody + " ", hex(crc_of(kBody))), false},
        seek_case{"TrailingBlankLine", with_line(kBody, hex(crc_of(kBody))) + "\n", false},
        seek_case{"TrailingSpace", with_line(kBody, hex(crc_of(kBody))) + " ", false},
        seek_case{"NoLineEnd", kBody + "<!-->" + hex(crc_of(kBody)) + "</!-->", false},
        seek_case{"ConvertedToCrLf", crlf(with_line(kBody, hex(crc_of(kBody)))), false},
        seek_case{"NoChecksumLine", kBody, false},
        seek_case{"ZeroForZeroContent", with_line(body_with_zero_crc(), "0"), true},
        seek_case{"ZeroForOtherContent", with_line(kBody, "0"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrcSeek, WithoutChecksumLineComparesAgainstEmptyLine) {
  const std::string empty_line = "<!--></!-->\n";
  const auto expected = crc16_bytes(0, empty_line.data(), empty_line.size());
  const auto* p = reinterpret_cast<const unsigned char*>(kBody.data());
  // kBody holds an ordinary comment; it must not be taken for the checksum.
  EXPECT_EQ(crc_seek_bytes(p, kBody.size()), expected);
  // Not even when that comment holds the right number.
  const std::string fake = kBody + "<!-- " + hex(crc_of(kBody)) + " -->\n";
  EXPECT_EQ(crc_seek_bytes(reinterpret_cast<const unsigned char*>(fake.data()), fake.size()), expected);
  EXPECT_FALSE(valid_bytes(fake));
}

// The scan as the algorithm reads, one byte at a time with plain strings:
// the reference for the scan that takes runs of bytes whole.
bool reference_valid(const std::string& file) {
  std::string tag, text, captured;
  bool in_tag = false, capturing = false, after_close = false, prev_cr = false;
  for (unsigned char c : file) {
    const bool after_cr = prev_cr;
    prev_cr = c == '\r';
    if (c == '\n' && after_cr) continue;
    if (c == '\r') c = '\n';
    if (in_tag) {
      if (c == '<') break;
      if (c == '>') {
        in_tag = false;
        const bool close = !tag.empty() && tag[0] == '/';
        if ((close ? tag.substr(1) : tag) == "!--") capturing = !close;
        after_close = close;
        text.clear();
        if (capturing) captured.clear();
        continue;
      }
      if (tag.size() >= 63) break;
      tag += static_cast<char>(c);
      continue;
    }
    if (c == '>') break;
    if (c == '<') {
      in_tag = true;
      tag.clear();
      continue;
    }
    if (text.size() >= (after_close ? 62u : 63u)) break;
    text += static_cast<char>(c);
    if (capturing) captured += static_cast<char>(c);
  }
  unsigned long value = 0;
  for (char h : captured) {
    const int d = std::isxdigit(static_cast<unsigned char>(h)) ? std::stoi(std::string(1, h), nullptr, 16) : -1;
    if (d < 0) break;
    value = std::min(value * 16 + static_cast<unsigned long>(d), 0x10000ul);
  }
  const std::string line = "<!-->" + captured + "</!-->\n";
  return value <= 0xFFFF &&
         crc16_bytes(static_cast<std::uint16_t>(value), line.data(), line.size()) == crc_of(file);
}

// The one-pass check takes runs of bytes whole, stops scanning where the
// scan ends and goes on with the checksum alone; it must agree with the
// reference wherever that happens: every truncation and damaged byte of a
// real file, with LF and with CR LF line ends, and long runs.
TEST(CrcSeek, OnePassAgreesWithTheReferenceOnDamagedFiles) {
  const std::string lf = xml_format(preset_defqsb61, kQSB61);
  ASSERT_TRUE(valid_bytes(lf));
  ASSERT_TRUE(reference_valid(lf));
  for (const std::string& file : {lf, crlf(lf), with_line(std::string(62, 'x') + "<a>" + std::string(70, 'y'), "0")}) {
    for (std::size_t n = 0; n <= file.size(); n += (n + 40 < file.size() ? 3 : 1)) {
      const std::string cut = file.substr(0, n);
      ASSERT_EQ(valid_bytes(cut), reference_valid(cut)) << n;
    }
    for (std::size_t i = 0; i < file.size(); i += 7) {
      for (char c : {'<', '>', '\r', '\n', '-', '!', 'x'}) {
        std::string damaged = file;
        damaged[i] = c;
        ASSERT_EQ(valid_bytes(damaged), reference_valid(damaged)) << i << " " << c;
      }
    }
  }
  // Runs at their limits, each sealed with its right checksum, so that only
  // where the scan stops decides: text after a closing tag may hold 62
  // characters, other text 63, a tag 63.
  for (const std::string& body :
       {"</a>" + std::string(62, 'z') + "\n", "</a>" + std::string(63, 'z'), "<a>" + std::string(63, 'z') + "\n",
        "<a>" + std::string(64, 'z'), "<" + std::string(63, 't') + ">\n", "<" + std::string(64, 't') + ">\n",
        "</a>" + std::string(61, 'z') + "\r\n", "</a>" + std::string(62, 'z') + "\r",
        // A CR after the point where the scan has stopped, close by and
        // further on: it no longer counts.
        std::string("<a>b>c\r\n"), "<a>b>" + std::string(80, 'c') + "\r\n", "<" + std::string(64, 't') + "\r>\n"}) {
    const std::string file = with_line(body, hex(crc_of(body)));
    EXPECT_EQ(valid_bytes(file), reference_valid(file)) << body;
  }
  EXPECT_TRUE(reference_valid(with_line("</a>" + std::string(62, 'z'), hex(crc_of("</a>" + std::string(62, 'z'))))));
  EXPECT_FALSE(reference_valid(with_line("</a>" + std::string(63, 'z'), hex(crc_of("</a>" + std::string(63, 'z'))))));

  // A file whose checksum line the reference accepts: the stored number
  // sealed to the content, after CR LF conversion of the body.
  const std::string body = crlf(lf.substr(0, lf.rfind("<!-->")));
  const std::string sealed = with_line(body, hex(crc_of(body)));
  EXPECT_TRUE(reference_valid(sealed));
  EXPECT_TRUE(valid_bytes(sealed));
}

// Where the one-pass check takes the markup in blocks of 64 bytes, what is
// captured depends only on the tags that start with "!" or "/!", and some
// files leave that path for the byte-wise one: many of those tags, more
// than 8 KiB, a long text at the end, a capture still open at the end of
// the data (in text or in a tag). Each body as it is and sealed.
TEST(CrcSeek, OnePassAgreesWhereTheMarkupDecides) {
  std::string comments;
  for (int i = 0; i < 12; ++i) comments += "<!-- c -->\n<a>b</a>\n";
  std::string large;
  while (large.size() < 9000) large += "<a>b</a>\n";
  const std::string lf = xml_format(preset_def2, kRK614);
  for (const std::string& body :
       {comments, large, std::string("<!-->12</!-->\n<a>b</a>\n"), std::string("<a>b</a>\n<!-->abc"),
        std::string("<a>b</a>\n<!-->abc<x"),
        "<a>b</a>\n<!-->abc</!-->" + std::string(40, ' '), "<a>b</a>\n<!-->abc</!-->" + std::string(70, ' '),
        std::string("</!-->ab<!-->cd<e>fg</!--><!-->"), lf + std::string(30, ' '), lf.substr(0, lf.size() - 1),
        std::string(70, 'a') + "<!-->1</!-->"}) {
    EXPECT_EQ(valid_bytes(body), reference_valid(body)) << body;
    const std::string sealed = with_line(body, hex(crc_of(body)));
    EXPECT_EQ(valid_bytes(sealed), reference_valid(sealed)) << body;
  }
}

TEST(CrcSeek, FileVariantsAgreeWithBytes) {
  char dir_template[] = "/tmp/norvia-crc-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string good = dir + "/good.nvp";
  const std::string bad = dir + "/bad.nvp";
  std::ofstream(good, std::ios::binary) << with_line(kBody, hex(crc_of(kBody)));
  std::ofstream(bad, std::ios::binary) << with_line(kBody, hex(crc_of(kBody))) << "\n";

  bool opened = false;
  EXPECT_TRUE(crc_file_valid(good, &opened));
  EXPECT_TRUE(opened);
  EXPECT_EQ(crc16_file(good), crc_seek(good));
  EXPECT_FALSE(crc_file_valid(bad));

  EXPECT_FALSE(crc_file_valid(dir + "/missing.nvp", &opened));
  EXPECT_FALSE(opened);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace norvia
