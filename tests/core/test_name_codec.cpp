// Names typed as UTF-8 become the plain ASCII the record keeps from an entry.
#include <gtest/gtest.h>

#include <string>

#include "model/name_codec.h"

namespace norvia {
namespace {

// One row of the table: the case's name, the UTF-8 text as typed and the ASCII bytes expected from
// it.
struct typed_name {
  const char* name;
  const char* typed;
  const char* stored;
};

// Lets a failing case print its name instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const typed_name& c) { return os << c.name; }

// Dropped characters leave no substitute, so "Café å" keeps its blank as "Caf ". After a broken
// lead byte the valid "(" must survive.
const typed_name kTyped[] = {
    {"Ascii", "Out A 12", "Out A 12"},
    {"GermanSmall", "H\u00e4llo W\u00f6rld \u00fcber Stra\u00dfe", "Haello Woerld ueber Strasse"},
    {"GermanCapitals", "\u00c4\u00d6\u00dc\u1e9e", "AeOeUeSS"},
    {"OtherLettersGo", "Caf\u00e9 \u00e5", "Caf "},
    {"ArrowsAndSymbolsGo", "L\u2190R \u20ac", "LR "},
    {"ControlCharactersGo", "A\tB\nC\x7f", "ABC"},
    {"MalformedBytesGo", "A\xc3(B\xe2\x82", "A(B"},
    {"Empty", "", ""},
};

class PlainAsciiName : public ::testing::TestWithParam<typed_name> {};

TEST_P(PlainAsciiName, KeepsAsciiAndWritesOutGermanLetters) {
  EXPECT_EQ(plain_ascii_name(GetParam().typed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Names, PlainAsciiName, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
