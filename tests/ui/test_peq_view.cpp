// The EQ response view: the mouse rules (through synthesized press and
// motion events) and what its "draw" handler paints.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "filters/calc_filters.h"
#include "response_state.h"
#include "peq_fixture.h"
#include "views/response_views.h"

namespace norvia {
namespace {

using test::eq_row;
using test::response_of;
using test::section_db;
using test::view;
using test::view_state;

using namespace peq_test;

// ---- the mouse -----------------------------------------------------------------------------

struct pick_case {
  const char* name;
  // The whole column that should be picked. The test adds 0.7 to it, so the cases also show that
  // the fraction of the pointer position is dropped.
  int column;
  // Index of the band expected to move. It must be 0 or 1, because the test finds the untouched
  // band as 1 - selected.
  int selected;
};

class PeqPress : public PeqTest, public ::testing::WithParamInterface<pick_case> {};

// Two bands are on, and the press goes to whichever handle is closer by column. The picked band
// then takes both its frequency and its gain from the press point.
TEST_P(PeqPress, NearestHandleMovesATieKeepsTheLowerIndex) {
  const pick_case& c = GetParam();
  open(kRK856, two_bands);
  // Handle arrays hold ten slots per channel, so 10 and 11 are the first two bands of channel 1.
  // The case columns below depend on 352 and 442, hence the hard stop if they differ.
  ASSERT_EQ(view_state().eq_handle_columns[10], 352);
  ASSERT_EQ(view_state().eq_handle_columns[11], 442);
  // A copy, not a reference, so that the press cannot change what the band is compared with at the
  // end.
  const peq_band other = document().record().channel[1].peq[1 - c.selected];
  press(1, c.column + 0.7, 80.4);
  EXPECT_EQ(view_state().eq_selection, c.selected);
  EXPECT_EQ(view_state().eq_bass_dyn_offset, 0);
  const peq_band& moved = document().record().channel[1].peq[c.selected];
  EXPECT_EQ(moved.freq, freq_at_column(c.column));
  EXPECT_EQ(moved.gain, 28) << "row 80 is +2.75 dB, shown as 2.8";
  // The handle is placed from the rounded gain, not from the pointer: 2.8 dB at 8 rows per dB is
  // 22.4 rows above row 102, which gives 79 and not the pressed 80.
  EXPECT_EQ(view_state().eq_handle_rows[10 + c.selected], 79) << "the row of the stored gain";
  EXPECT_EQ(std::memcmp(&document().record().channel[1].peq[1 - c.selected], &other, sizeof other), 0) << "the other band stays";
}

// Column 397 lies 45 from both 352 and 442. At 396 the distances are 44 and 46, at 398 they are 46
// and 44. Column 700 shows that a press far from every handle still picks one.
INSTANTIATE_TEST_SUITE_P(Columns, PeqPress,
                         ::testing::Values(pick_case{"tie", 397, 0}, pick_case{"nearer_band_1", 396, 0},
                                           pick_case{"nearer_band_2", 398, 1}, pick_case{"beyond_band_2", 700, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The press lands exactly on band 1's column, but a gain of 0 takes that band out of the search,
// so the distant band 2 jumps there instead.
TEST_F(PeqTest, PressBesideASwitchedOffBand1MovesBand2) {
  open(kRK856, [](preset_record& r) {
    two_bands(r);
    r.channel[1].peq[0].gain = 0;
  });
  press(1, 352, 90);
  EXPECT_EQ(view_state().eq_selection, 1);
  EXPECT_EQ(document().record().channel[1].peq[0].freq, 500);
  EXPECT_EQ(document().record().channel[1].peq[0].gain, 0);
  EXPECT_EQ(document().record().channel[1].peq[1].freq, freq_at_column(352));
  EXPECT_EQ(document().record().channel[1].peq[1].gain, 15);
}

TEST_F(PeqTest, PressPicksAShelfWhenOnlyItIsOn) {
  // With one shelf as the only active filter, a press anywhere in the view has a single candidate,
  // however far away it is.
  open(kRK856, [](preset_record& r) { r.channel[3].shelf[1] = {8000, -40, 0}; });
  press(3, 100, 60);
  // Shelves follow the PEQ bands in the slot numbering, so shelf[1] is slot 9. The selection is
  // counted within the channel, not across channels.
  EXPECT_EQ(view_state().eq_selection, 9);
  EXPECT_EQ(document().record().channel[3].shelf[1].freq, freq_at_column(100));
  // Row 60 is 42 rows above the zero line, which is 5.25 dB and is stored as 53 tenths.
  EXPECT_EQ(document().record().channel[3].shelf[1].gain, 53);
  // The drag carries no choice of its own: it moves the handle that the preceding press selected.
  drag(3, 900, 120);
  EXPECT_EQ(document().record().channel[3].shelf[1].freq, 12000) << "the spin button clamps to its range";
  EXPECT_EQ(document().record().channel[3].shelf[1].gain, -22) << "row 120 is -2.25 dB, shown as -2.2";
}

class PeqAllOff : public PeqTest, public ::testing::WithParamInterface<model_case> {};

// Freshly opened presets have every filter off, so a press finds no handle and the drag after it
// has nothing to move.
TEST_P(PeqAllOff, NothingMoves) {
  open(GetParam().type);
  const preset_record before = document().record();
  // The model's type value doubles as its channel count here, so each channel's view gets a press
  // and a drag.
  for (int ch = 0; ch < GetParam().type; ++ch) {
    press(ch, 300, 50);
    EXPECT_EQ(view_state().eq_handles_off, view_state().eq_handle_count);
    EXPECT_EQ(view_state().eq_handle_count, GetParam().type == kQSB61 ? 3 : 10);
    drag(ch, 500, 20);
  }
  EXPECT_EQ(document().record(), before);
  // Comparing records would miss an edit that wrote back equal values; the Save command staying
  // disabled shows that the document was not marked as changed either.
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

INSTANTIATE_TEST_SUITE_P(Models, PeqAllOff, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

struct stop_case {
  const char* name;
  std::uint8_t lock;
  bool moves;
};

class PeqMouseLocks : public PeqTest, public ::testing::WithParamInterface<stop_case> {};

TEST_P(PeqMouseLocks, PeqLockAndFactoryFlagStopTheMouse) {
  // The lambda needs no capture because GetParam is a static member.
  open(kRK856, [](preset_record& r) {
    two_bands(r);
    r.lock = GetParam().lock;
  });
  const preset_record before = document().record();
  press(1, 352, 60);
  drag(1, 500, 30);
  // One check serves both outcomes: the record must equal its earlier copy exactly when the case
  // says nothing moves.
  EXPECT_EQ(document().record() == before, !GetParam().moves) << document().record();
  if (!GetParam().moves) {
    // A lock works by counting every handle as off, even though two bands have a gain.
    EXPECT_EQ(view_state().eq_handles_off, view_state().eq_handle_count);
  }
}

// The crossover lock case makes sure that the view tests for its own lock bit and not for any
// nonzero lock value.
INSTANTIATE_TEST_SUITE_P(Locks, PeqMouseLocks,
                         ::testing::Values(stop_case{"peq_lock", kLockPeq, false},
                                           stop_case{"factory", kLockFactory, false},
                                           stop_case{"crossover_lock_only", kLockXover, true},
                                           stop_case{"unlocked", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct drag_case {
  const char* name;
  double row;
  // Expected gain in tenths of a dB.
  int gain;
};

class PeqDragRow : public PeqTest, public ::testing::WithParamInterface<drag_case> {};

TEST_P(PeqDragRow, RowBecomesGain) {
  open(kRK614, two_bands);
  // The press only selects band 2, whose handle is nearest; the gain it sets is overwritten by the
  // drag.
  press(1, 440, 100);
  ASSERT_EQ(view_state().eq_selection, 1);
  drag(1, 445, GetParam().row);
  EXPECT_EQ(document().record().channel[1].peq[1].gain, GetParam().gain);
  // The spin arrays hold eight entries per channel, unlike the ten handle slots, so index 9 is
  // band 2 of channel 1.
  EXPECT_DOUBLE_EQ(page().peq_spin_gain[9]->get_value(), GetParam().gain / 10.0);
  EXPECT_EQ(document().record().channel[1].peq[1].freq, freq_at_column(445));
}

// Gain is (102 - row) / 8 dB: row 130 gives -28 / 8 = -3.5. Rows -40 and 260 would give 17.75 and
// -19.75, so they are held at 12 and -12.
INSTANTIATE_TEST_SUITE_P(Rows, PeqDragRow,
                         ::testing::Values(drag_case{"row_6_plus_12", 6, 120}, drag_case{"row_198_minus_12", 198, -120},
                                           drag_case{"above_the_view", -40, 120},
                                           drag_case{"below_the_view", 260, -120}, drag_case{"zero_db", 102, 0},
                                           drag_case{"row_130", 130, -35}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the QSB61 Sub channel with "Bass Dyn." on: the "B" handle is clamped to
// its own box and drives the fourth column's spin buttons.
TEST_F(PeqTest, BassDynHandleIsClampedAndDrivesTheFourthColumn) {
  open(kQSB61, [](preset_record& r) {
    r.dyn_ratio = 6;
    r.channel[0].peq[1] = {200, 20, 30, {0, 0}};
  });
  PeqPage& p = page();
  // Remembered so that the end of the test can show that the edits went to the fourth column
  // alone.
  const double peq2_freq = p.peq_spin_freq[1]->get_value();
  const double peq2_gain = p.peq_spin_gain[1]->get_value();

  // Handle positions are overwritten directly, without touching the record, so the clamping seen
  // here comes from drawing alone. The box spans columns 6 to 443 and rows 52 to 102.
  view_state().eq_handle_columns[1] = 600;
  view_state().eq_handle_rows[1] = 20;
  draw_view(0);
  EXPECT_EQ(view_state().eq_handle_columns[1], 443);
  EXPECT_EQ(view_state().eq_handle_rows[1], 52);
  view_state().eq_handle_columns[1] = 2;
  view_state().eq_handle_rows[1] = 150;
  draw_view(0);
  EXPECT_EQ(view_state().eq_handle_columns[1], 6);
  EXPECT_EQ(view_state().eq_handle_rows[1], 102);
  view_state().eq_handle_columns[0] = 600;
  draw_view(0);
  EXPECT_EQ(view_state().eq_handle_columns[0], 600) << "a handle that is off is neither drawn nor clamped";

  // Puts the handle back on the column of its stored 200 Hz, since the clamping checks left it at
  // 6.
  view_state().eq_handle_columns[1] = freq_to_column(200);
  press(0, 240, 70);
  EXPECT_EQ(view_state().eq_selection, 1);
  // The offset is added to the selection to find the spin buttons: 1 + 2 = 3, the fourth column.
  // The record still keeps the values in peq[1].
  EXPECT_EQ(view_state().eq_bass_dyn_offset, 2);
  EXPECT_EQ(document().record().channel[0].peq[1].freq, freq_at_column(240));
  EXPECT_EQ(document().record().channel[0].peq[1].gain, 40);
  EXPECT_EQ(p.peq_spin_freq[3]->get_value(), freq_at_column(240));
  EXPECT_DOUBLE_EQ(p.peq_spin_gain[3]->get_value(), 4.0);

  // Column 700 and row 6 (+12 dB) are both outside the limits of this handle, so frequency and
  // gain are clamped together.
  drag(0, 700, 6);
  EXPECT_EQ(document().record().channel[0].peq[1].freq, 1000) << "the Bass Dyn. frequency ends at 1000 Hz";
  EXPECT_EQ(document().record().channel[0].peq[1].gain, 60) << "and its gain at 6 dB";
  draw_view(0);
  EXPECT_EQ(view_state().eq_handle_columns[1], 442);
  EXPECT_EQ(view_state().eq_handle_rows[1], 54);
  EXPECT_EQ(p.peq_spin_freq[1]->get_value(), peq2_freq) << "PEQ 2's spins are not touched";
  EXPECT_EQ(p.peq_spin_gain[1]->get_value(), peq2_gain);
  EXPECT_EQ(document().record().dyn_ratio, 6);
}

// A press that reaches the view through its widget, as a click does.
TEST_F(PeqTest, ViewWidgetRoutesPressesToTheHandler) {
  open(kRK856, two_bands);
  // The page and then the channel tab must be current, and the events pumped, before the drawing
  // area is realized and can take a pointer event.
  editor_window()->notebook->set_current_page(page_index(kRK856, kPagePeq));
  page().notebook_peq->set_current_page(1);
  test::pump();
  Gtk::DrawingArea* area = page().drawing_area_peq[1];
  ASSERT_TRUE(area->get_realized());
  test::send_pointer(*area, GDK_BUTTON_PRESS, 450, 150);
  EXPECT_EQ(document().record().channel[1].peq[1].freq, freq_at_column(450));
  EXPECT_EQ(document().record().channel[1].peq[1].gain, -60);
}

// ---- what the view paints --------------------------------------------------------------------

TEST_F(PeqTest, ViewPaintsTheCurveAndAnOrangeHandle) {
  open(kRK856, [](preset_record& r) { r.channel[0].peq[0] = {1000, 14, 60, {0, 0}}; });
  // The band peaks at 6 dB, 48 rows above the zero line at 102, so the curve should reach row 54
  // near 1000 Hz.
  EXPECT_NEAR(eq_row(0, 443), 53.995, 0.01);
  const Surface s = draw_view(0);
  ASSERT_EQ(view_state().eq_handle_columns[0], 442);
  ASSERT_EQ(view_state().eq_handle_rows[0], 54);
  // Inside the circle around (442.5, 54), clear of the label "1".
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{438, 54}, {442, 49}, {446, 54}})
    EXPECT_TRUE(is_orange(pixel_at(s, x, y))) << x << "," << y << " " << describe(pixel_at(s, x, y));
  // The label is black.
  bool black = false;
  // The exact shape of the digit depends on the font, so one dark pixel within the box is enough.
  for (int x = 439; x < 445; ++x)
    for (int y = 51; y < 58; ++y) {
      const pixel p = pixel_at(s, x, y);
      black = black || (p.r < 0.2 * 255 && p.g < 0.2 * 255 && p.b < 0.2 * 255);
    }
  EXPECT_TRUE(black) << "label \"1\"";
  // The curve passes where the sum says, and nowhere near above it.
  for (int col : {100, 300, 423, 463, 700}) {
    // The expected row comes from the computed response, not from fixed numbers. Columns 423 and
    // 463 sit on either flank of the peak, clear of the handle that covers its top.
    const int row = static_cast<int>(eq_row(0, col));
    EXPECT_TRUE(is_yellow(pixel_at(s, col, row))) << col << "," << row << " " << describe(pixel_at(s, col, row));
    EXPECT_FALSE(is_yellow(pixel_at(s, col, row - 6))) << col;
    EXPECT_FALSE(is_yellow(pixel_at(s, col, row + 6))) << col;
  }
  EXPECT_TRUE(is_white(pixel_at(s, 812, 150))) << "the frame";
  EXPECT_FALSE(is_orange(pixel_at(s, 142, 102))) << "no handle for the bands that are off";
}

TEST_F(PeqTest, BassDynCurveAndDashedHatch) {
  open(kQSB61, [](preset_record& r) {
    r.dyn_ratio = 6;
    r.channel[0].peq[1] = {300, 7, 60, {0, 0}};
  });
  const Surface s = draw_view(0);
  const int col = 200;  // a hatch column; rows between the curves
  const double top = db_to_row(response_of(0).bass_dyn.db[static_cast<std::size_t>(col)]);
  const double bottom = eq_row(0, col);
  // Leaves at least six rows once three are trimmed at each end to stay off the two curves, enough
  // for the three dashes and three gaps required below.
  ASSERT_LT(top + 12, bottom);
  int yellow = 0, gaps = 0;
  for (int y = static_cast<int>(top) + 3; y < static_cast<int>(bottom) - 3; ++y)
    (is_yellow(pixel_at(s, col, y)) ? yellow : gaps)++;
  EXPECT_GT(yellow, 2) << "dashes";
  EXPECT_GT(gaps, 2) << "with gaps between them";
  EXPECT_TRUE(is_yellow(pixel_at(s, col, static_cast<int>(top)))) << "the Bass Dyn. curve";
  // No hatch in a column that is not a multiple of 4.
  for (int y = static_cast<int>(top) + 3; y < static_cast<int>(bottom) - 3; ++y)
    EXPECT_FALSE(is_yellow(pixel_at(s, col + 2, y))) << y;
}

TEST_F(PeqTest, FactoryPresetShowsTheNoticeWithoutFrameCurveOrHandles) {
  // The same band as in the painting test, so the curve and handle would show at known places if
  // the factory flag did not hide them.
  open(kRK856, [](preset_record& r) {
    r.lock = kLockFactory;
    r.channel[0].peq[0] = {1000, 14, 60, {0, 0}};
  });
  const Surface s = draw_view(0);
  int white = 0;
  // Counts white pixels in the area of the text instead of matching glyphs, which keeps the check
  // independent of the font.
  for (int x = 329; x < 530; ++x)
    for (int y = 76; y < 92; ++y) white += is_white(pixel_at(s, x, y)) ? 1 : 0;
  EXPECT_GT(white, 100) << "\"Filter settings hidden\"";
  EXPECT_FALSE(is_white(pixel_at(s, 812, 150))) << "no frame";
  EXPECT_FALSE(is_orange(pixel_at(s, 438, 54))) << "no handle";
  for (int col : {300, 423}) {
    // The response is still computed for a factory preset, which gives the rows where a curve
    // would have been painted.
    const int row = static_cast<int>(eq_row(0, col));
    EXPECT_FALSE(is_yellow(pixel_at(s, col, row))) << "no curve at " << col;
  }
}

}  // namespace
}  // namespace norvia
