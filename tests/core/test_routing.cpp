/*
 * Checks the routing tables and the functions that read them against hand-written copies for three
 * device types: RK856, RK614 and QSB61. The expected rows write sources as text, which sources()
 * turns into a bit mask, so that the raw arrays and the lookup functions are both compared with
 * one readable statement of the truth. Later tests build on those tables: the out-of-range
 * lookups, the source coordinates, the union of sources in use, and the Dante conversion with its
 * save and restore. The conversion tests reuse the same rows, so a wrong row shows up in both
 * places.
 */
#include "model/routing.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <ostream>
#include <string>

#include "source_text.h"

namespace norvia {
namespace {

using test::sources;

// ---- The tables against the product's routing tables ------------------------
// One line per route: name and sources per input mode, then the Dante route.

struct Cell {
  // The label expected for the route in this mode. It may stay the same while the sources change,
  // so a label does not identify a mask.
  const char* name;
  // Source names joined by plus signs, for example "C+D+d2L", which stands for bits 2, 3 and 6, or
  // 0x04C.
  const char* sources;
};

struct Row856 {
  int route;
  Cell mode[4];
  int dante;
};

// Route 6 shows why name and sources are separate: its name is the same in four modes, but its
// sources are A+B, d1L+d1R, A alone and d1L+d1R. Routes 13 to 20 have themselves as Dante route,
// which is what makes a second conversion change nothing.
const Row856 kTable856[] = {
    {0, {{"A", "A"}, {"d1(L)", "d1L"}, {"A", "A"}, {"d1(L)", "d1L"}}, 13},
    {1, {{"B", "B"}, {"B", "B"}, {"d2(L)", "d2L"}, {"d2(L)", "d2L"}}, 15},
    {2, {{"C", "C"}, {"d1(R)", "d1R"}, {"C", "C"}, {"d1(R)", "d1R"}}, 14},
    {3, {{"D", "D"}, {"D", "D"}, {"d2(R)", "d2R"}, {"d2(R)", "d2R"}}, 16},
    {4, {{"C always", "C"}, {"C always", "C"}, {"C always", "C"}, {"C always", "C"}}, 15},
    {5, {{"D always", "D"}, {"D always", "D"}, {"D always", "D"}, {"D always", "D"}}, 16},
    {6,
     {{"A+B/d1(L+R)", "A+B"}, {"A+B/d1(L+R)", "d1L+d1R"}, {"A+B/d1(L+R)", "A"},
      {"A+B/d1(L+R)", "d1L+d1R"}},
     17},
    {7,
     {{"C+D/d2(L+R)", "C+D"}, {"C+D/d2(L+R)", "C+D"}, {"C+D/d2(L+R)", "d2L+d2R"},
      {"C+D/d2(L+R)", "d2L+d2R"}},
     18},
    {8,
     {{"C+D always", "C+D"}, {"C+D always", "C+D"}, {"C+D always", "C+D"},
      {"C+D always", "C+D"}},
     18},
    {9,
     {{"B+C+D", "B+C+D"}, {"B+C+D", "B+C+D"}, {"d2(L)+C+D", "C+D+d2L"},
      {"d2(L)+C+D", "C+D+d2L"}},
     19},
    {10,
     {{"A+B+C+D", "A+B+C+D"}, {"A+B+C+D", "B+C+D"}, {"A+B+C+D", "A+C+D"},
      {"d1+d2", "d1L+d1R+d2L+d2R"}},
     20},
    {11,
     {{"A+C/d1(L+R)", "A+C"}, {"A+C/d1(L+R)", "d1L+d1R"}, {"A+C/d1(L+R)", "A+C"},
      {"A+C/d1(L+R)", "d1L+d1R"}},
     17},
    {12,
     {{"B+D/d2(L+R)", "B+D"}, {"B+D/d2(L+R)", "B+D"}, {"B+D/d2(L+R)", "d2L+d2R"},
      {"B+D/d2(L+R)", "d2L+d2R"}},
     18},
    {13, {{"O1", "O1"}, {"O1", "O1"}, {"O1", "O1"}, {"O1", "O1"}}, 13},
    {14, {{"O2", "O2"}, {"O2", "O2"}, {"O2", "O2"}, {"O2", "O2"}}, 14},
    {15, {{"O3", "O3"}, {"O3", "O3"}, {"O3", "O3"}, {"O3", "O3"}}, 15},
    {16, {{"O4", "O4"}, {"O4", "O4"}, {"O4", "O4"}, {"O4", "O4"}}, 16},
    {17, {{"O(1+2)", "O1+O2"}, {"O(1+2)", "O1+O2"}, {"O(1+2)", "O1+O2"}, {"O(1+2)", "O1+O2"}}, 17},
    {18, {{"O(3+4)", "O3+O4"}, {"O(3+4)", "O3+O4"}, {"O(3+4)", "O3+O4"}, {"O(3+4)", "O3+O4"}}, 18},
    {19,
     {{"O(2+3+4)", "O2+O3+O4"}, {"O(2+3+4)", "O2+O3+O4"}, {"O(2+3+4)", "O2+O3+O4"},
      {"O(2+3+4)", "O2+O3+O4"}},
     19},
    {20,
     {{"O(1+2+3+4)", "O1+O2+O3+O4"}, {"O(1+2+3+4)", "O1+O2+O3+O4"},
      {"O(1+2+3+4)", "O1+O2+O3+O4"}, {"O(1+2+3+4)", "O1+O2+O3+O4"}},
     20},
};

// Two modes here instead of four; the array size must agree with kInModes614, because the test
// loop indexes mode[] up to that constant.
struct Row614 {
  int route;
  Cell mode[2];
  int dante;
};

// Routes 5 to 12 convert to themselves, and routes 0 to 4 convert into that range: 0 to 5, 1 and 2
// to 6, 3 and 4 to 9.
const Row614 kTable614[] = {
    {0, {{"A", "A"}, {"d1(L)", "d1L"}}, 5},
    {1, {{"B", "B"}, {"d1(R)", "d1R"}}, 6},
    {2, {{"B always", "B"}, {"B always", "B"}}, 6},
    {3, {{"A+B", "A+B"}, {"d1(L+R)", "d1L+d1R"}}, 9},
    {4, {{"A+B/d1+B", "A+B"}, {"A+B/d1+B", "B+d1L+d1R"}}, 9},
    {5, {{"O1", "O1"}, {"O1", "O1"}}, 5},
    {6, {{"O2", "O2"}, {"O2", "O2"}}, 6},
    {7, {{"O3", "O3"}, {"O3", "O3"}}, 7},
    {8, {{"O4", "O4"}, {"O4", "O4"}}, 8},
    {9, {{"O(1+2)", "O1+O2"}, {"O(1+2)", "O1+O2"}}, 9},
    {10, {{"O(3+4)", "O3+O4"}, {"O(3+4)", "O3+O4"}}, 10},
    {11, {{"O(2+3+4)", "O2+O3+O4"}, {"O(2+3+4)", "O2+O3+O4"}}, 11},
    {12, {{"O(1+2+3+4)", "O1+O2+O3+O4"}, {"O(1+2+3+4)", "O1+O2+O3+O4"}}, 12},
};

// Has no Dante column, since the conversion leaves this model's routes alone. Names depend only on
// which half of the modes is in use, while the sources are spelled out per mode.
struct Row61 {
  int route;
  const char* analog_name;   // modes 0..2
  const char* digital_name;  // modes 3..5
  const char* mode[6];
};

// In modes 0, 1, 3 and 4 routes 0 to 2 share one source, so the route matters among them only in
// modes 2 and 5. Route 3 is B throughout, digital modes included.
const Row61 kTable61[] = {
    {0, "A", "L", {"A", "B", "A", "d1L", "d1R", "d1L"}},
    {1, "B", "R", {"A", "B", "B", "d1L", "d1R", "d1R"}},
    {2, "A+B", "L+R", {"A", "B", "A+B", "d1L", "d1R", "d1L+d1R"}},
    {3, "B analog", "B analog", {"B", "B", "B", "B", "B", "B"}},
};

TEST(RoutingTables, Rk856MatchesEveryRouteAndMode) {
  // Row count first: the loop visits only the rows present, so a route missing from the expected
  // table would otherwise go unchecked without a failure.
  ASSERT_EQ(std::size(kTable856), std::size_t(kRoutes856));
  for (const Row856& row : kTable856) {
    for (int m = 0; m < kInModes856; ++m) {
      SCOPED_TRACE("route " + std::to_string(row.route) + " mode " + std::to_string(m));
      // All routes of mode 0 come first, then those of mode 1, and so on. Mode 2, route 9 is entry
      // 2 * 21 + 9 = 51.
      const int i = m * kRoutes856 + row.route;
      EXPECT_STREQ(route_names856[i], row.mode[m].name);
      EXPECT_EQ(route_tab856[i], sources(row.mode[m].sources));
      // The raw arrays were read with an index worked out here; the lookup functions must reach
      // the same entry from model, mode and route, so an indexing error inside them shows
      // separately from a wrong table.
      EXPECT_EQ(route_name(kRK856, m, row.route), row.mode[m].name);
      EXPECT_EQ(route_mask(kRK856, m, row.route), sources(row.mode[m].sources));
    }
    // Stands outside the mode loop because the Dante route depends on the route alone.
    EXPECT_EQ(route_opt_conv856[row.route], row.dante) << "route " << row.route;
  }
}

TEST(RoutingTables, Rk614MatchesEveryRouteAndMode) {
  ASSERT_EQ(std::size(kTable614), std::size_t(kRoutes614));
  for (const Row614& row : kTable614) {
    for (int m = 0; m < kInModes614; ++m) {
      SCOPED_TRACE("route " + std::to_string(row.route) + " mode " + std::to_string(m));
      // Same layout as the RK856 with 13 routes to a mode: mode 1, route 4 is entry 17.
      const int i = m * kRoutes614 + row.route;
      EXPECT_STREQ(route_names614[i], row.mode[m].name);
      EXPECT_EQ(route_tab614[i], sources(row.mode[m].sources));
      EXPECT_EQ(route_name(kRK614, m, row.route), row.mode[m].name);
      EXPECT_EQ(route_mask(kRK614, m, row.route), sources(row.mode[m].sources));
    }
    EXPECT_EQ(route_opt_conv614[row.route], row.dante) << "route " << row.route;
  }
}

TEST(RoutingTables, Qsb61IsRowMajorByRoute) {
  ASSERT_EQ(std::size(kTable61), std::size_t(kRoutes61));
  for (const Row61& row : kTable61) {
    for (int m = 0; m < kInModes61; ++m) {
      SCOPED_TRACE("route " + std::to_string(row.route) + " mode " + std::to_string(m));
      const char* name = m < 3 ? row.analog_name : row.digital_name;
      // The other way round from the two RK tables: the six modes of one route lie together. Route
      // 2, mode 5 is 2 * 6 + 5 = 17. The mode-first formula would give 5 * 4 + 2 = 22, still
      // inside the 24 entries, so a mix-up reads a wrong value instead of running off the end.
      const int i = row.route * kInModes61 + m;
      EXPECT_STREQ(route_names61[i], name);
      EXPECT_EQ(route_tab61[i], sources(row.mode[m]));
      EXPECT_EQ(route_name(kQSB61, m, row.route), name);
      EXPECT_EQ(route_mask(kQSB61, m, row.route), sources(row.mode[m]));
    }
  }
}

// Catches a table whose initializer is one entry short (the compiler fills
// the rest with 0 / nullptr) and masks that stray past bit 11.
TEST(RoutingTables, EveryEntryIsFilledAndUsesOnlyTwelveBits) {
  // Reduces arrays of different lengths to pointers plus a size, so that one loop can walk the
  // three models. The size has to be carried along because a pointer no longer knows its array's
  // length.
  struct Model {
    int type;
    const std::uint16_t* masks;
    const char* const* names;
    std::size_t size;
  };
  const Model models[] = {
      {kRK856, route_tab856, route_names856, std::size(route_tab856)},
      {kRK614, route_tab614, route_names614, std::size(route_tab614)},
      {kQSB61, route_tab61, route_names61, std::size(route_tab61)},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(model_name(m.type));
    // Expected sizes are 21 * 4 = 84, 13 * 2 = 26 and 4 * 6 = 24. An initializer with too many
    // entries fails here too, if the array takes its length from it.
    EXPECT_EQ(m.size, std::size_t(route_count(m.type) * input_mode_count(m.type)));
    for (std::size_t i = 0; i < m.size; ++i) {
      EXPECT_NE(m.masks[i], 0) << "entry " << i;
      EXPECT_EQ(m.masks[i] & ~0x0FFFu, 0u) << "entry " << i;
      // An ASSERT because the next line builds a std::string from this pointer, which is undefined
      // for null.
      ASSERT_NE(m.names[i], nullptr) << "entry " << i;
      EXPECT_NE(std::string(m.names[i]), "") << "entry " << i;
    }
  }
  EXPECT_EQ(std::size(route_names856), std::size(route_tab856));
  EXPECT_EQ(std::size(route_names614), std::size(route_tab614));
  EXPECT_EQ(std::size(route_names61), std::size(route_tab61));
  // The conversion arrays hold one entry per route, with no factor for the input modes.
  EXPECT_EQ(std::size(route_opt_conv856), std::size_t(kRoutes856));
  EXPECT_EQ(std::size(route_opt_conv614), std::size_t(kRoutes614));
}

TEST(RoutingTables, DanteTargetsAreOptionCardRoutes) {
  for (int r = 0; r < kRoutes856; ++r) {
    const int t = route_opt_conv856[r];
    // Has to come before the mask check: route_mask gives 0 for a route outside the table, and 0
    // has no bits outside kSrcOption, so a target that is too large would pass unnoticed below.
    ASSERT_LT(t, kRoutes856);
    for (int m = 0; m < kInModes856; ++m)
      EXPECT_EQ(route_mask(kRK856, m, t) & ~kSrcOption, 0) << "route " << r << " -> " << t;
  }
  for (int r = 0; r < kRoutes614; ++r) {
    const int t = route_opt_conv614[r];
    ASSERT_LT(t, kRoutes614);
    for (int m = 0; m < kInModes614; ++m)
      EXPECT_EQ(route_mask(kRK614, m, t) & ~kSrcOption, 0) << "route " << r << " -> " << t;
  }
}

TEST(RoutingTables, CountsAndInputModeNames) {
  // Literal numbers on purpose: the other tests use the kRoutes and kInModes constants, and would
  // follow a wrong constant without complaint.
  EXPECT_EQ(route_count(kRK856), 21);
  EXPECT_EQ(route_count(kRK614), 13);
  EXPECT_EQ(route_count(kQSB61), 4);
  EXPECT_EQ(input_mode_count(kRK856), 4);
  EXPECT_EQ(input_mode_count(kRK614), 2);
  EXPECT_EQ(input_mode_count(kQSB61), 6);

  const std::array<const char*, 4> rk856 = {"Inputs Analog", "Input A Digital",
                                            "Input B Digital", "Inputs A & B Digital"};
  const std::array<const char*, 6> qsb = {"Analog A",     "Analog B",      "Analog Stereo",
                                          "Digital Left", "Digital Right", "Digital Stereo"};
  for (int m = 0; m < 4; ++m) EXPECT_STREQ(input_mode_name(kRK856, m), rk856[m]);
  // The RK614 is expected to use the first two RK856 names, so it reads the same array and stops
  // after two.
  for (int m = 0; m < 2; ++m) EXPECT_STREQ(input_mode_name(kRK614, m), rk856[m]);
  for (int m = 0; m < 6; ++m) EXPECT_STREQ(input_mode_name(kQSB61, m), qsb[m]);
  // One step past the last mode for two models, and one step before the first for the third; the
  // lookup has to check both bounds itself.
  EXPECT_STREQ(input_mode_name(kRK614, 2), "");
  EXPECT_STREQ(input_mode_name(kRK856, 4), "");
  EXPECT_STREQ(input_mode_name(kQSB61, -1), "");
}

TEST(RoutingTables, SourcePositions) {
  // Positions in bit order: A to D, d1 L and R, d2 L and R, then O1 to O4. The two sets differ
  // only for B, C and D, so a test that tells them apart must look at one of those.
  const double editor[12] = {0, 66, 132, 198, -15, 15, 54, 84, 0, 25, 50, 75};
  const double fc[12] = {0, 60, 120, 180, -15, 15, 54, 84, 0, 25, 50, 75};
  for (int i = 0; i < kSources; ++i) {
    EXPECT_EQ(route_coord[i], editor[i]) << "source " << i;
    EXPECT_EQ(route_coord_fc[i], fc[i]) << "source " << i;
  }
}

// ---- Telling lookups, including values from damaged files -------------------

struct LookupCase {
  const char* label;
  // Model first, then mode, then route, as route_mask and route_name take them. get_route_coord
  // takes mode, route, model, and since these are plain ints the compiler does not notice a swap.
  int type, mode, route;
  std::uint16_t mask;
  const char* name;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside LookupCase;
// without it a failure would print the struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

class RouteLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(RouteLookup, MaskAndName) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(route_mask(c.type, c.mode, c.route), c.mask);
  EXPECT_EQ(route_name(c.type, c.mode, c.route), c.name);
}

// Masks are written as hex here, so these cases do not depend on sources(). For a route or mode
// outside the model the mask is 0 and the name is the route number in decimal, so route 37 still
// shows as "37".
const LookupCase kLookups[] = {
    {"Rk856Route10Mode0", kRK856, 0, 10, 0x00F, "A+B+C+D"},
    {"Rk856Route10Mode1", kRK856, 1, 10, 0x00E, "A+B+C+D"},
    {"Rk856Route10Mode2", kRK856, 2, 10, 0x00D, "A+B+C+D"},
    {"Rk856Route10Mode3", kRK856, 3, 10, 0x0F0, "d1+d2"},
    {"Rk856Route6Mode2IsAAlone", kRK856, 2, 6, 0x001, "A+B/d1(L+R)"},
    {"Rk856Route9Mode2", kRK856, 2, 9, 0x04C, "d2(L)+C+D"},
    {"Rk614Route4Mode1", kRK614, 1, 4, 0x032, "A+B/d1+B"},
    {"Qsb61Mode1Route0", kQSB61, 1, 0, 0x002, "A"},
    {"Qsb61Mode1Route1", kQSB61, 1, 1, 0x002, "B"},
    {"Qsb61Mode1Route2", kQSB61, 1, 2, 0x002, "A+B"},
    {"Qsb61Mode5Route2", kQSB61, 5, 2, 0x030, "L+R"},
    {"Qsb61Mode4Route3", kQSB61, 4, 3, 0x002, "B analog"},
    // Routes a damaged or foreign file may carry.
    {"Rk856Route21", kRK856, 0, 21, 0, "21"},
    {"Rk856Route37", kRK856, 3, 37, 0, "37"},
    {"Rk856Route60", kRK856, 0, 60, 0, "60"},
    {"Rk856Route255", kRK856, 0, 255, 0, "255"},
    {"Rk614Route13", kRK614, 0, 13, 0, "13"},
    {"Rk614Route20", kRK614, 1, 20, 0, "20"},
    {"Qsb61Route4", kQSB61, 0, 4, 0, "4"},
    {"Qsb61Route20", kQSB61, 5, 20, 0, "20"},
    {"NegativeRoute", kRK856, 0, -1, 0, "-1"},
    // Input modes the model does not have (in_mode outlives the preset, so an
    // RK614 may meet a mode left over from an RK856).
    {"Rk614Mode2", kRK614, 2, 0, 0, "0"},
    {"Rk614Mode3", kRK614, 3, 12, 0, "12"},
    {"Rk856Mode4", kRK856, 4, 0, 0, "0"},
    {"Rk856ModeNegative", kRK856, -1, 3, 0, "3"},
    {"Qsb61Mode6", kQSB61, 6, 3, 0, "3"},
};

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Routing, RouteLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RouteLookupAll, QsbRoute3IsAnalogBInEveryMode) {
  for (int m = 0; m < kInModes61; ++m) EXPECT_EQ(route_mask(kQSB61, m, 3), kSrcB) << m;
}

// ---- get_route_coord --------------------------------------------------------

constexpr double kUntouched = -999.0;

// Starts out dirty so that both halves of the contract show: each active flag must be written,
// cleared ones included, while the coordinate of an inactive source must be left alone.
struct Coords {
  int active[kSources];
  double coord[kSources];
  Coords() {
    for (int i = 0; i < kSources; ++i) {
      active[i] = 1;  // stale values from an earlier call
      // The sentinel lies well outside both position tables, whose lowest value is -15, so an
      // accidental write cannot look like an untouched slot.
      coord[i] = kUntouched;
    }
  }
};

TEST(GetRouteCoord, Rk614Route3Mode0FastConfiguration) {
  Coords c;
  // The fourth argument picks the position table: 1 for the fast configuration, 0 for the editor.
  get_route_coord(0, 3, kRK614, 1, c.active, c.coord);
  for (int i = 0; i < kSources; ++i) {
    SCOPED_TRACE(i);
    if (i == 0 || i == 1) {
      EXPECT_EQ(c.active[i], 1);
    } else {
      EXPECT_EQ(c.active[i], 0);
      EXPECT_EQ(c.coord[i], kUntouched);
    }
  }
  EXPECT_EQ(c.coord[0], 0.0);
  // This is the telling value: B is at 60 in the fast configuration and at 66 in the editor,
  // whereas A is at 0 in both.
  EXPECT_EQ(c.coord[1], 60.0);
}

TEST(GetRouteCoord, EditorPositionsForMixedSources) {
  Coords c;
  get_route_coord(2, 9, kRK856, 0, c.active, c.coord);  // C+D+d2 L
  const int expected_active[12] = {0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < kSources; ++i) EXPECT_EQ(c.active[i], expected_active[i]) << i;
  EXPECT_EQ(c.coord[2], 132.0);
  EXPECT_EQ(c.coord[3], 198.0);
  EXPECT_EQ(c.coord[6], 54.0);
  EXPECT_EQ(c.coord[0], kUntouched);
}

TEST(GetRouteCoord, QsbUsesItsOwnTableLayout) {
  Coords c;
  // The result comes from entry 2 * 6 + 5 = 17. With the RK layout the lookup would land on entry
  // 22, which is route 3 in mode 4, and would report B instead of the two d1 channels.
  get_route_coord(5, 2, kQSB61, 0, c.active, c.coord);  // d1 L+R
  for (int i = 0; i < kSources; ++i) EXPECT_EQ(c.active[i], (i == 4 || i == 5) ? 1 : 0) << i;
  EXPECT_EQ(c.coord[4], -15.0);
  EXPECT_EQ(c.coord[5], 15.0);
}

TEST(GetRouteCoord, OutOfRangeMarksAllInactive) {
  // Mode and route must each be checked, not just the combined index. RK614 route 13 in mode 0
  // gives index 13, a valid entry that belongs to mode 1, route 0; QSB61 mode 6 with route 0 gives
  // 6, which is route 1 in mode 0.
  const struct {
    int mode, route, type;
  } cases[] = {{0, 37, kRK856}, {0, 13, kRK614}, {0, 4, kQSB61}, {3, 0, kRK614}, {6, 0, kQSB61},
               {-1, 0, kRK856}};
  for (const auto& k : cases) {
    Coords c;
    get_route_coord(k.mode, k.route, k.type, 1, c.active, c.coord);
    for (int i = 0; i < kSources; ++i) {
      EXPECT_EQ(c.active[i], 0) << "type " << k.type << " route " << k.route;
      EXPECT_EQ(c.coord[i], kUntouched);
    }
  }
}

// ---- Source activity --------------------------------------------------------

preset_record with_routes(int r0, int r1, int r2, int r3) {
  preset_record r{};
  const int routes[4] = {r0, r1, r2, r3};
  // Routes are stored in one byte, so callers should pass 0 to 255; 255 is the largest value the
  // damaged-route tests use.
  for (int ch = 0; ch < 4; ++ch) r.channel[ch].route = static_cast<std::uint8_t>(routes[ch]);
  return r;
}

TEST(SourceActivity, UnionOverTheModelsChannelsOnly) {
  // RK856: A | C+D+d2 L | O1 | nothing for the damaged route 40.
  EXPECT_EQ(source_activity(with_routes(0, 9, 13, 40), kRK856, 2), 0x14D);
  // RK614 counts two channels; channels 2 and 3 hold routes that would add O3, O4.
  EXPECT_EQ(source_activity(with_routes(0, 1, 7, 8), kRK614, 0), 0x003);
  // QSB61 counts three channels; channel 3's route would add B.
  EXPECT_EQ(source_activity(with_routes(0, 0, 0, 3), kQSB61, 3), 0x010);
  // Route 0 adds d1L (0x010), route 1 adds d1R (0x020) and route 3 adds B (0x002), even though
  // this is a digital mode.
  EXPECT_EQ(source_activity(with_routes(0, 1, 3, 0), kQSB61, 5), 0x032);
  // A mode the model lacks uses nothing.
  EXPECT_EQ(source_activity(with_routes(0, 1, 0, 0), kRK614, 3), 0);
}

// ---- Dante conversion -------------------------------------------------------

class DanteConversion : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so routes saved in one test do not reach
  // the next.
  saved_routes saved_;  // what the wizard keeps
};

TEST_F(DanteConversion, Rk856EveryRouteAndIdempotent) {
  for (const Row856& row : kTable856) {
    preset_record r = with_routes(row.route, row.route, row.route, row.route);
    dante_convert(&r, kRK856);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(r.channel[ch].route, row.dante) << row.route;
    // Snapshot after the first pass. A repeat must match it in the whole record, not just in the
    // routes: route 0 becomes 13, and 13 stays 13.
    const preset_record once = r;
    dante_convert(&r, kRK856);
    EXPECT_EQ(r, once) << "second conversion of route " << row.route;
  }
}

TEST_F(DanteConversion, Rk856TellingRoutes) {
  preset_record r = with_routes(1, 2, 4, 13);
  dante_convert(&r, kRK856);
  EXPECT_EQ(r.channel[0].route, 15);  // "B" -> "O3"
  EXPECT_EQ(r.channel[1].route, 14);  // "C" -> "O2"
  EXPECT_EQ(r.channel[2].route, 15);  // "C always" -> "O3"
  EXPECT_EQ(r.channel[3].route, 13);
}

TEST_F(DanteConversion, Rk614EveryRouteTouchesOnlyTwoChannels) {
  for (const Row614& row : kTable614) {
    // Channels 2 and 3 get routes that the RK614 table would change, both to 9, so converting one
    // channel too many cannot go unnoticed.
    preset_record r = with_routes(row.route, row.route, 3, 4);
    dante_convert(&r, kRK614);
    EXPECT_EQ(r.channel[0].route, row.dante) << row.route;
    EXPECT_EQ(r.channel[1].route, row.dante) << row.route;
    EXPECT_EQ(r.channel[2].route, 3);
    EXPECT_EQ(r.channel[3].route, 4);
    const preset_record once = r;
    dante_convert(&r, kRK614);
    EXPECT_EQ(r, once);
  }
}

TEST_F(DanteConversion, RoutesBeyondTheTableStay) {
  // 21 is the first route past the RK856 table. Below, 13 plays that part for the RK614, although
  // it is a valid route on the RK856. Such values must be skipped before the conversion array is
  // indexed.
  preset_record r = with_routes(21, 37, 60, 255);
  dante_convert(&r, kRK856);
  EXPECT_EQ(r, with_routes(21, 37, 60, 255));
  r = with_routes(13, 40, 0, 0);
  dante_convert(&r, kRK614);
  EXPECT_EQ(r, with_routes(13, 40, 0, 0));
}

TEST_F(DanteConversion, QsbHasNoOptionCard) {
  // The RK856 table would turn these into 13, 15, 16 and 14, so any conversion applied by mistake
  // would show.
  preset_record r = with_routes(0, 1, 3, 2);
  dante_convert(&r, kQSB61);
  EXPECT_EQ(r, with_routes(0, 1, 3, 2));
}

TEST_F(DanteConversion, WizardRestoresTheBasisRoutes) {
  const preset_record basis = with_routes(0, 6, 10, 4);
  preset_record r = basis;
  // The old routes have to be saved before they are overwritten, because the conversion cannot be
  // undone from its result: on the RK856, routes 1 and 4 both become 15.
  dante_convert_saved(&r, kRK856, saved_);
  EXPECT_TRUE(saved_.held);
  EXPECT_EQ(r, with_routes(13, 17, 20, 15));
  EXPECT_TRUE(dante_restore(&r, kRK856, saved_));
  EXPECT_FALSE(saved_.held);
  EXPECT_EQ(r, basis);
  // Nothing saved any more: a second restore changes nothing.
  r = with_routes(1, 1, 1, 1);
  EXPECT_FALSE(dante_restore(&r, kRK856, saved_));
  EXPECT_EQ(r, with_routes(1, 1, 1, 1));
}

TEST_F(DanteConversion, AnotherBasisUnderDanteRestoresTheNewBasis) {
  preset_record r = with_routes(0, 1, 0, 0);
  dante_convert_saved(&r, kRK614, saved_);
  const preset_record second = with_routes(3, 2, 0, 0);
  r = second;  // a freshly loaded basis setup
  // The first save is still held at this point, with routes 0 and 1. It must give way to 3 and 2,
  // or the restore below would bring back the routes of the setup that was replaced.
  dante_convert_saved(&r, kRK614, saved_);
  EXPECT_EQ(r, with_routes(9, 6, 0, 0));
  EXPECT_TRUE(dante_restore(&r, kRK614, saved_));
  EXPECT_EQ(r, second);
}

TEST_F(DanteConversion, ReversibleKeepsDamagedRoutes) {
  // Mixes table routes with two beyond the table. 0 and 2 convert to 13 and 14, 44 and 200 pass
  // through, and the restore must return the four exactly.
  const preset_record basis = with_routes(0, 44, 2, 200);
  preset_record r = basis;
  dante_convert_saved(&r, kRK856, saved_);
  EXPECT_EQ(r, with_routes(13, 44, 14, 200));
  dante_restore(&r, kRK856, saved_);
  EXPECT_EQ(r, basis);
}

// ---- Wizard input type -> input mode ----------------------------------------

TEST(WizardInputMode, PerModelAndInputType) {
  // Digital and Dante inputs lead to the same mode on each model, the one where its inputs are all
  // digital: 1, 3 or 5. Analog is mode 0 on the RK models but 2 on the QSB61, where 0 and 1 are
  // the single inputs A and B and 2 is stereo.
  const struct {
    int type, input, mode;
  } cases[] = {
      {kRK614, kInputAnalog, 0}, {kRK614, kInputDigital, 1}, {kRK614, kInputDante, 1},
      {kRK856, kInputAnalog, 0}, {kRK856, kInputDigital, 3}, {kRK856, kInputDante, 3},
      {kQSB61, kInputAnalog, 2}, {kQSB61, kInputDigital, 5}, {kQSB61, kInputDante, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wizard_input_mode(c.type, c.input), c.mode) << c.type << "/" << c.input;
}

}  // namespace
}  // namespace norvia
