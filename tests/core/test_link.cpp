/*
 * Checks the link routing tables against a second copy of the routing written as source names, and
 * then the lookups that read those tables. The helper sources turns a text such as "A+B" into a
 * bit mask, which is compared with the raw arrays and with link_mask_left and link_mask_right. The
 * arrays are flat, one block of link modes for each input mode. Further tests use hand-written
 * masks, arguments out of range, the flags and positions from get_link_coord and the union from
 * link_activity.
 */
#include "link/routs.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

#include "source_text.h"

namespace norvia {
namespace {

using test::sources;

// ---- The tables against the product's link tables ---------------------------

struct Side {
  const char* left;
  const char* right;
};

// Two Sides are enough for four input modes: the RK614 tables repeat rows 0 and 1 as rows 2 and 3,
// which the test follows with im % 2.
struct Row614 {
  int mode;
  const char* name;
  Side in[2];
};

// Mode 3 as an example: input modes 0 and 2 give A+B on both sides, 0x003; input modes 1 and 3
// give B+d1L+d1R, 0x002 + 0x010 + 0x020 = 0x032.
const Row614 kTable614[] = {
    {0, "source", {{"", ""}, {"", ""}}},
    {1, "A:B/d1", {{"A", "B"}, {"d1L", "d1R"}}},
    {2, "A+B/d1 mono", {{"A+B", "A+B"}, {"d1L+d1R", "d1L+d1R"}}},
    {3, "A+B/d1+B", {{"A+B", "A+B"}, {"B+d1L+d1R", "B+d1L+d1R"}}},
    {4, "O(1:2)", {{"O1", "O2"}, {"O1", "O2"}}},
    {5, "O(3:4)", {{"O3", "O4"}, {"O3", "O4"}}},
    {6, "O(1+2)", {{"O1+O2", "O1+O2"}, {"O1+O2", "O1+O2"}}},
    {7, "O(3+4)", {{"O3+O4", "O3+O4"}, {"O3+O4", "O3+O4"}}},
};

struct Row856 {
  int mode;
  const char* name;
  Side in[4];
};

// One Side for each input mode. Input modes 1 and 3 leave A out, 2 and 3 leave B out, and d1 or d2
// may take their place. Mode 7 shows it without a replacement: A+B+C+D, B+C+D, A+C+D, C+D.
const Row856 kTable856[] = {
    {0, "source", {{"", ""}, {"", ""}, {"", ""}, {"", ""}}},
    {1, "A:C/d1", {{"A", "C"}, {"d1L", "d1R"}, {"A", "C"}, {"d1L", "d1R"}}},
    {2, "B:D/d2", {{"B", "D"}, {"B", "D"}, {"d2L", "d2R"}, {"d2L", "d2R"}}},
    {3,
     "A+B/d1 mono",
     {{"A+B", "A+B"}, {"d1L+d1R", "d1L+d1R"}, {"A", "A"}, {"d1L+d1R", "d1L+d1R"}}},
    {4,
     "C+D/d2 mono",
     {{"C+D", "C+D"}, {"C+D", "C+D"}, {"d2L+d2R", "d2L+d2R"}, {"d2L+d2R", "d2L+d2R"}}},
    {5, "C+D always", {{"C+D", "C+D"}, {"C+D", "C+D"}, {"C+D", "C+D"}, {"C+D", "C+D"}}},
    {6,
     "B+C+D/d2+C+D",
     {{"B+C+D", "B+C+D"}, {"B+C+D", "B+C+D"}, {"C+D+d2L", "C+D+d2R"}, {"C+D+d2L", "C+D+d2R"}}},
    {7,
     "A+B+C+D",
     {{"A+B+C+D", "A+B+C+D"}, {"B+C+D", "B+C+D"}, {"A+C+D", "A+C+D"}, {"C+D", "C+D"}}},
    {8,
     "A+C/d1 mono",
     {{"A+C", "A+C"}, {"d1L+d1R", "d1L+d1R"}, {"A+C", "A+C"}, {"d1L+d1R", "d1L+d1R"}}},
    {9,
     "B+D/d2 mono",
     {{"B+D", "B+D"}, {"B+D", "B+D"}, {"d2L+d2R", "d2L+d2R"}, {"d2L+d2R", "d2L+d2R"}}},
    {10, "O(1:2)", {{"O1", "O2"}, {"O1", "O2"}, {"O1", "O2"}, {"O1", "O2"}}},
    {11, "O(3:4)", {{"O3", "O4"}, {"O3", "O4"}, {"O3", "O4"}, {"O3", "O4"}}},
    {12,
     "O(1+2)",
     {{"O1+O2", "O1+O2"}, {"O1+O2", "O1+O2"}, {"O1+O2", "O1+O2"}, {"O1+O2", "O1+O2"}}},
    {13,
     "O(3+4)",
     {{"O3+O4", "O3+O4"}, {"O3+O4", "O3+O4"}, {"O3+O4", "O3+O4"}, {"O3+O4", "O3+O4"}}},
};

// The size check catches a mode without a row. The flat index is im * kLinkModes614 + mode: input
// mode 3 with link mode 3 gives 3 * 8 + 3 = 27, where both sides hold 0x032.
TEST(LinkTables, Rk614MatchesEveryModeAndRepeatsRowsTwoAndThree) {
  ASSERT_EQ(std::size(kTable614), std::size_t(kLinkModes614));
  for (const Row614& row : kTable614) {
    EXPECT_STREQ(link_names614[row.mode], row.name);
    EXPECT_STREQ(link_mode_name(kRK614, row.mode), row.name);
    for (int im = 0; im < kLinkInModes; ++im) {
      SCOPED_TRACE("link mode " + std::to_string(row.mode) + " in mode " + std::to_string(im));
      const Side& s = row.in[im % 2];
      EXPECT_EQ(link_tab_l614[im * kLinkModes614 + row.mode], sources(s.left));
      EXPECT_EQ(link_tab_r614[im * kLinkModes614 + row.mode], sources(s.right));
      EXPECT_EQ(link_mask_left(kRK614, im, row.mode), sources(s.left));
      EXPECT_EQ(link_mask_right(kRK614, im, row.mode), sources(s.right));
    }
  }
}

// No folding of input modes here. Input mode 2 with link mode 6 is entry 2 * 14 + 6 = 34, left
// 0x04C and right 0x08C.
TEST(LinkTables, Rk856MatchesEveryModeAndInputMode) {
  ASSERT_EQ(std::size(kTable856), std::size_t(kLinkModes856));
  for (const Row856& row : kTable856) {
    EXPECT_STREQ(link_names856[row.mode], row.name);
    EXPECT_STREQ(link_mode_name(kRK856, row.mode), row.name);
    for (int im = 0; im < kLinkInModes; ++im) {
      SCOPED_TRACE("link mode " + std::to_string(row.mode) + " in mode " + std::to_string(im));
      const Side& s = row.in[im];
      EXPECT_EQ(link_tab_l856[im * kLinkModes856 + row.mode], sources(s.left));
      EXPECT_EQ(link_tab_r856[im * kLinkModes856 + row.mode], sources(s.right));
      EXPECT_EQ(link_mask_left(kRK856, im, row.mode), sources(s.left));
      EXPECT_EQ(link_mask_right(kRK856, im, row.mode), sources(s.right));
    }
  }
}

// Only "source" may be empty; a short initializer would leave zeros behind.
TEST(LinkTables, DimensionsAndTwelveBitMasks) {
  // Plain numbers, because a changed constant would move both sides of a comparison and go
  // unnoticed.
  EXPECT_EQ(std::size(link_tab_l614), std::size_t(4 * 8));
  EXPECT_EQ(std::size(link_tab_r614), std::size_t(4 * 8));
  EXPECT_EQ(std::size(link_tab_l856), std::size_t(4 * 14));
  EXPECT_EQ(std::size(link_tab_r856), std::size_t(4 * 14));
  EXPECT_EQ(std::size(link_names614), std::size_t(8));
  EXPECT_EQ(std::size(link_names856), std::size_t(14));
  EXPECT_EQ(link_mode_count(kRK614), 8);
  EXPECT_EQ(link_mode_count(kRK856), 14);
  const struct {
    const std::uint16_t* tab;
    int modes;
  } tabs[] = {{link_tab_l614, 8}, {link_tab_r614, 8}, {link_tab_l856, 14}, {link_tab_r856, 14}};
  for (const auto& t : tabs) {
    for (int i = 0; i < kLinkInModes * t.modes; ++i) {
      EXPECT_EQ(t.tab[i] & ~0x0FFFu, 0u) << i;
      // A remainder of 0 is link mode 0, "source", at the start of each block: for 14 modes at 0,
      // 14, 28 and 42.
      if (i % t.modes != 0) {
        EXPECT_NE(t.tab[i], 0) << i;
      }
    }
  }
  for (const char* n : link_names614) ASSERT_NE(n, nullptr);
  for (const char* n : link_names856) ASSERT_NE(n, nullptr);
}

TEST(LinkTables, SourcePositions) {
  // In bit order: A to D, the two digital pairs, then O1 to O4, which start again at 0, so A and
  // O1 share a position. The values are exact in binary and can be compared without a tolerance.
  const double expected[12] = {0, 70, 140, 210, -12.5, 11.5, 57.5, 81.5, 0, 25, 50, 75};
  for (int i = 0; i < kSources; ++i) EXPECT_EQ(link_coord[i], expected[i]) << i;
}

// ---- Lookups ----------------------------------------------------------------

struct LinkCase {
  const char* label;
  int type, in_mode, mode;
  std::uint16_t left, right;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }

class LinkLookup : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkLookup, LeftAndRight) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(link_mask_left(c.type, c.in_mode, c.mode), c.left);
  EXPECT_EQ(link_mask_right(c.type, c.in_mode, c.mode), c.right);
}

// The masks are written by hand and do not depend on sources: 0x04C is C 0x004 + D 0x008 + d2L
// 0x040. Each argument needs its own limit: RK614 mode 8 in input mode 0 would give index 8,
// inside the array but in the block of input mode 1. Mode 13 exists on the RK856 but not on the
// RK614.
const LinkCase kLinkCases[] = {
    {"Rk856Mode3AllInputsIsCAndD", kRK856, 3, 7, 0x00C, 0x00C},
    {"Rk856Mode2MonoAIsAAlone", kRK856, 2, 3, 0x001, 0x001},
    {"Rk856Mode2SplitsD2", kRK856, 2, 6, 0x04C, 0x08C},
    {"Rk614Mode1D1PlusB", kRK614, 1, 3, 0x032, 0x032},
    {"Rk856Option12", kRK856, 0, 10, 0x100, 0x200},
    // Out of range: nothing, never a read beyond the table.
    {"Rk856InMode4", kRK856, 4, 1, 0, 0},
    {"Rk856InModeNegative", kRK856, -1, 1, 0, 0},
    {"Rk856Mode14", kRK856, 0, 14, 0, 0},
    {"Rk614Mode8", kRK614, 0, 8, 0, 0},
    {"Rk614Mode13", kRK614, 3, 13, 0, 0},
    {"Rk614ModeNegative", kRK614, 0, -1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Link, LinkLookup, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LinkLookupNames, OutOfRangeIsEmpty) {
  EXPECT_STREQ(link_mode_name(kRK614, 8), "");
  EXPECT_STREQ(link_mode_name(kRK856, 14), "");
  EXPECT_STREQ(link_mode_name(kRK856, -1), "");
}

// ---- get_link_coord ---------------------------------------------------------

constexpr double kUntouched = -999.0;

// Starts with the flags set and the positions at -999, because get_link_coord must clear the flag
// of an unused source but leave its position alone.
struct LinkCoords {
  int activeL[kSources], activeR[kSources];
  double coordL[kSources], coordR[kSources];
  LinkCoords() {
    for (int i = 0; i < kSources; ++i) {
      activeL[i] = activeR[i] = 1;  // stale from an earlier call
      coordL[i] = coordR[i] = kUntouched;
    }
  }
  void get(int in_mode, int mode, int type) {
    get_link_coord(in_mode, mode, type, activeL, activeR, coordL, coordR);
  }
};

// Left is 0x04C, bits 2, 3 and 6; right is 0x08C, bits 2, 3 and 7. The bit number is also the
// index into flags and positions.
TEST(GetLinkCoord, SplitDigitalSides) {
  LinkCoords c;
  c.get(2, 6, kRK856);  // "B+C+D/d2+C+D": left C+D+d2 L, right C+D+d2 R
  for (int i = 0; i < kSources; ++i) {
    EXPECT_EQ(c.activeL[i], (i == 2 || i == 3 || i == 6) ? 1 : 0) << i;
    EXPECT_EQ(c.activeR[i], (i == 2 || i == 3 || i == 7) ? 1 : 0) << i;
  }
  EXPECT_EQ(c.coordL[2], 140.0);
  EXPECT_EQ(c.coordL[3], 210.0);
  EXPECT_EQ(c.coordL[6], 57.5);
  EXPECT_EQ(c.coordL[7], kUntouched);
  EXPECT_EQ(c.coordR[7], 81.5);
  EXPECT_EQ(c.coordR[6], kUntouched);
}

TEST(GetLinkCoord, OptionChannelsOnTheRk614) {
  LinkCoords c;
  c.get(0, 4, kRK614);  // "O(1:2)"
  for (int i = 0; i < kSources; ++i) {
    EXPECT_EQ(c.activeL[i], i == 8 ? 1 : 0) << i;
    EXPECT_EQ(c.activeR[i], i == 9 ? 1 : 0) << i;
  }
  EXPECT_EQ(c.coordL[8], 0.0);
  EXPECT_EQ(c.coordR[9], 25.0);
}

// The first two cases are valid "source" modes, the others lie outside the tables. Both kinds must
// still clear the stale flags, or a caller would go on showing the previous links.
TEST(GetLinkCoord, SourceAndOutOfRangeMarkNothing) {
  const struct {
    int in_mode, mode, type;
  } cases[] = {{0, 0, kRK856}, {3, 0, kRK614}, {0, 14, kRK856}, {1, 8, kRK614}, {5, 1, kRK856}};
  for (const auto& k : cases) {
    LinkCoords c;
    c.get(k.in_mode, k.mode, k.type);
    for (int i = 0; i < kSources; ++i) {
      EXPECT_EQ(c.activeL[i], 0) << k.type << "/" << k.in_mode << "/" << k.mode;
      EXPECT_EQ(c.activeR[i], 0);
      EXPECT_EQ(c.coordL[i], kUntouched);
      EXPECT_EQ(c.coordR[i], kUntouched);
    }
  }
}

// ---- link_activity -------------------------------------------------------------

// The sources the link outputs pass on, as a table: input mode, link modes,
// expected union.
struct activity_case {
  const char* name;
  int type;
  int in_mode;
  // One link mode for each link channel. The RK614 uses the first two, so entries 2 and 3 must not
  // count there.
  int modes[kLinkChannels];
  std::uint16_t expected;
};

void PrintTo(const activity_case& c, std::ostream* os) { *os << c.name; }

class LinkActivity : public ::testing::TestWithParam<activity_case> {};

TEST_P(LinkActivity, UnionOfTheLinkChannelsLeftAndRightSources) {
  const activity_case& c = GetParam();
  EXPECT_EQ(link_activity(c.type, c.in_mode, c.modes), c.expected);
}

// 0x0CC in input mode 3: mode 7 gives C+D, 0x00C, on both sides, and mode 2 adds d2L 0x040 and d2R
// 0x080. In the RK614 case mode 5 in the last entry would add O3 and O4, 0xC00, if it were read.
const activity_case kActivityCases[] = {
    {"BothSourceUsesNothing", kRK856, 0, {0, 0, 0, 0}, 0},
    // "A+B+C+D" in mode 3 -> C+D; "B:D/d2" -> d2 L / d2 R.
    {"Rk856UnionOfBothChannelsAndSides", kRK856, 3, {7, 2, 0, 0}, 0x0CC},
    {"OptionCardUse", kRK856, 0, {10, 0, 0, 0}, 0x300},
    // "A:B/d1" -> d1 L / d1 R; modes beyond channels 0..1 must not count.
    {"Rk614UsesItsTablesAndTwoChannels", kRK614, 1, {1, 0, 10, 5}, 0x030},
    {"ModesBeyondTheTableAddNothing", kRK856, 0, {99, -3, 0, 0}, 0},
    {"InputModeBeyondTheTableAddsNothing", kRK856, 7, {1, 0, 0, 0}, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, LinkActivity, ::testing::ValuesIn(kActivityCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
