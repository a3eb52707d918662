// The Crossover page and its response view: the type table and the Q that
// goes with each type, the QSB61 Sub channel, the normalisation on open, the
// handle columns, the press and drag rules, the picture the view paints, the
// Save rule, the locks and the factory state, and a save and reopen.
#include <cairomm/surface.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"
#include "pages/crossover_page.h"
#include "ui/channel_names.h"
#include "ui_test_support.h"
#include "views/response_views.h"
#include "views/xo_view.h"
#include "response_state.h"

namespace norvia {
namespace {

using test::dialog_script;
using test::combo_texts;
using test::EditorTest;
using test::pixel;
using test::send_pointer;
using test::response_of;
using test::section_db;
using test::view;
using test::view_state;

// ---- the painted view --------------------------------------------------------------------------

bool is_orange(pixel p) { return p.r >= 230 && p.g >= 150 && p.g <= 205 && p.b <= 40; }
// Orange and yellow overlap only for green 200 to 205 with strong red and little blue; a disc
// colour with less green than that counts as orange alone. White needs blue of 235 or more, so a
// white pixel is not taken for the curve.
bool is_yellow(pixel p) { return p.r >= 200 && p.g >= 200 && p.b <= 130; }
bool is_white(pixel p) { return p.r >= 235 && p.g >= 235 && p.b >= 235; }

// What on_expose_event_xo paints for channel `ch` into an image of the view's size.
class view_image {
 public:
  // Painting happens at construction, straight into memory, so a channel can be checked without
  // its tab being on screen. It also has a lasting effect: the handler gets the shared view() and
  // writes the clamped handle columns back into view_state(). Read the raw columns before making
  // an image and the clamped ones after.
  explicit view_image(int ch) : surface_(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight)) {
    auto cr = Cairo::Context::create(surface_);
    EXPECT_FALSE(on_expose_event_xo(cr, ch, view()));
    // Cairo may still hold pending drawing, and the pixels are read directly afterwards, so they
    // have to be flushed to memory first.
    surface_->flush();
  }

  // Outside the image: a transparent black pixel.
  pixel at(int col, int row) const {
    // Lets callers scan past an edge: the handle at column 6 is searched from column -6. Such a
    // pixel is neither orange, yellow nor white, and its zero alpha keeps it out of an alpha count
    // too.
    if (col < 0 || col >= kWidth || row < 0 || row >= kHeight) return {0, 0, 0, 0};
    return test::argb_at(surface_, col, row);
  }

  // Counts over the half-open rectangle from (col0, row0) up to but not including col1 and row1,
  // by default the whole image. An empty or reversed range gives 0.
  int count(const std::function<bool(pixel)>& test, int col0 = 0, int row0 = 0, int col1 = kWidth,
            int row1 = kHeight) const {
    int n = 0;
    for (int r = row0; r < row1; ++r)
      for (int c = col0; c < col1; ++c) n += test(at(c, r)) ? 1 : 0;
    return n;
  }

  // The centre of the orange disc near (col, row): the middle of its orange
  // run along the row 5 above the centre (clear of the label) and along the
  // column. -1 when there is no orange there.
  int handle_column(int col, int row) const {
    // Only the first and last orange pixel within 12 columns count, so gaps between them do no
    // harm, but a second disc inside that window would shift the result. A run from 136 to 145
    // gives (136 + 145 + 1) / 2 = 141; the added 1 rounds the middle of an even-length run
    // upwards.
    int first = -1, last = -1;
    for (int c = col - 12; c <= col + 12; ++c)
      if (is_orange(at(c, row - 5))) {
        if (first < 0) first = c;
        last = c;
      }
    return first < 0 ? -1 : (first + last + 1) / 2;
  }
  int handle_row(int col, int row) const {
    // This scan goes straight through the centre, where the label may interrupt the orange. Since
    // just the outermost orange rows are used, such a gap does not move the result.
    int first = -1, last = -1;
    for (int r = row - 12; r <= row + 12; ++r)
      if (is_orange(at(col, r))) {
        if (first < 0) first = r;
        last = r;
      }
    return first < 0 ? -1 : (first + last + 1) / 2;
  }

  // The size has to cover what the checks look at: the frame at column 812 and the dB labels from
  // column 814 on would fall outside a narrower image.
  static constexpr int kWidth = 846;
  static constexpr int kHeight = 205;

 private:
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

// The curve is where 102 - 8 G says, at a column of its polyline: the pixel
// of that row is yellow, and five rows above and below are not.
void expect_curve_row(const view_image& image, int ch, int col) {
  double db = 0;
  // An ASSERT in a helper returns from the helper alone, so a loop over several columns still
  // tries the rest and reports each bad one with its number.
  ASSERT_TRUE(xo_curve_db(response_of(ch), col, &db)) << "column " << col;
  const double row = db_to_row(db);
  // At 8 rows per dB around row 102, rows 8 and 196 stand for +11.75 and -11.75 dB. Staying
  // between them also keeps the two probes five rows off the curve inside the 205-row image.
  ASSERT_GT(row, 8) << "pick a column where the curve is inside the view";
  ASSERT_LT(row, 196) << "pick a column where the curve is inside the view";
  const int r = static_cast<int>(std::floor(row));
  EXPECT_TRUE(is_yellow(image.at(col, r))) << "column " << col << " row " << r;
  EXPECT_FALSE(is_yellow(image.at(col, r - 5))) << "column " << col << " row " << r - 5;
  EXPECT_FALSE(is_yellow(image.at(col, r + 5))) << "column " << col << " row " << r + 5;
}

// ---- fixture --------------------------------------------------------------------------------------

class Crossover : public EditorTest {
 protected:
  // The editor on the model's default record as changed by `setup`, as if
  // opened from a file of its own or made new.
  void open(int type, const std::function<void(preset_record&)>& setup = {}, int is_new = 0) {
    // The record has to be changed between new_document and rk_start_preset, because the editor
    // takes its widget values from it, and normalises it, on opening. The ASSERT at the end leaves
    // only this helper, so the calling test goes on even when no window came up.
    new_document(type);
    if (setup) setup(document().record());
    document().is_new = is_new != 0;
    rk_start_preset(type, 0);
    test::pump();
    ASSERT_NE(editor_window(), nullptr);
  }

  // Looked up anew on every call, since a test that closes the editor and opens a file gets
  // another window and with it other widgets.
  CrossoverPage& page() { return editor_window()->page<CrossoverPage>(); }

  // Brings the channel's tab on screen, so its view is realized.
  void show_channel(int n) {
    // Both notebooks have to be switched: the outer one to the Crossover page, whose index depends
    // on the model, and the inner one to the channel.
    editor_window()->notebook->set_current_page(page_index(document().type, kPageCrossover));
    page().notebook_xo->set_current_page(n);
    test::pump();
  }

  // Entries 0 to 3 of the widget arrays are the high-passes by channel, 4 to 7 the low-passes.
  // Channel 1's low-pass is entry 1 + 4 = 5, and crossover_handle_columns is laid out the same
  // way.
  Gtk::SpinButton& hp_spin(int n) { return *page().spin_button_xo[n]; }
  Gtk::SpinButton& lp_spin(int n) { return *page().spin_button_xo[n + 4]; }
  Gtk::ComboBoxText& hp_combo(int n) { return *page().combobox_crossover[n]; }
  Gtk::ComboBoxText& lp_combo(int n) { return *page().combobox_crossover[n + 4]; }

  // The event goes through the widget, so the channel's tab must have been shown with show_channel
  // first. Adding 0.5 puts the pointer in the middle of a pixel and not on the border between two
  // columns.
  void press(int n, int column, int row = 120) {
    send_pointer(*page().drawing_area_xo[n], GDK_BUTTON_PRESS, column + 0.5, row + 0.5);
    test::pump();
  }
  void drag(int n, int column, int row = 120) {
    // A motion does not choose a handle. It moves the one the last press selected, so a drag is
    // meaningful only after a press on the same channel.
    send_pointer(*page().drawing_area_xo[n], GDK_MOTION_NOTIFY, column + 0.5, row + 0.5);
    test::pump();
  }
};

// The record value a press at `column` gives: the column's grid frequency as
// the spin button shows it.
std::uint16_t pressed_freq(int column) { return static_cast<std::uint16_t>(std::lround(column_to_freq(column))); }

// ---- the type table ---------------------------------------------------------------------------------

struct hp_case {
  const char* name;
  // The position in the list is not the TYPE: items 0, 1 and 2 write types 1, 2 and 0.
  int index;         // combo item
  const char* item;  // its text
  int type;          // TYPE written
  int q_slot;        // which Q byte the type owns (0 = Q[1], 1 = Q[2])
  int q;             // the value written there
  double db0;        // response at grid point 0 and 200 for 100 Hz (the filter's own values)
  double db200;
};

class HighPassType : public Crossover, public ::testing::WithParamInterface<hp_case> {};

TEST_P(HighPassType, WritesTypeAndItsQAndComputesTheMatchingSection) {
  const hp_case& c = GetParam();
  // Start from a type other than the one chosen, with a Q the table must replace.
  open(kRK856, [&](preset_record& r) {
    // Type 1 starts from 2 and the others from 1, so the chosen item is a different row in each
    // case. GTK emits no change signal for setting the row that is already active, and the handler
    // would then not run.
    r.channel[2].xo[0] = xo_section{static_cast<std::uint8_t>(c.type == 1 ? 2 : 1), 0, {100, 100}, {9, 9}};
  });
  // Opening has already replaced the starting type's own Q, so both bytes are put back to 9. The
  // table writes 7 or 12, which makes a written byte easy to tell from an untouched one.
  document().record().channel[2].xo[0].q[0] = document().record().channel[2].xo[0].q[1] = 9;
  hp_combo(2).set_active(c.index);

  EXPECT_EQ(hp_combo(2).get_active_text(), c.item);
  const xo_section& hp = document().record().channel[2].xo[0];
  EXPECT_EQ(hp.type, c.type);
  EXPECT_EQ(hp.q[c.q_slot], c.q);
  EXPECT_EQ(hp.q[1 - c.q_slot], 9) << "the other pair's Q stays";
  EXPECT_EQ(hp.freq[0], 100);
  // These read the computed response, so they show that the change handler recalculated the
  // section and did not just write the record.
  EXPECT_NEAR(section_db(2, kResponseHighPass, 0), c.db0, 0.001);
  EXPECT_NEAR(section_db(2, kResponseHighPass, 200), c.db200, 0.001);
  double shown = 0;
  // Column and grid point are two apart: column 202 shows point 200. The comparison can be exact
  // because the view takes the stored value over without computing it again.
  ASSERT_TRUE(xo_curve_db(response_of(2), 202, &shown));
  EXPECT_EQ(shown, response_of(2).crossover.db[200]) << "the view fills column 202 from point 200";
  // Selection 0 is the high-pass and 1 the low-pass. Working a combo or a spin button moves the
  // selection just as a press in the view does.
  EXPECT_EQ(view_state().crossover_selection, 0);
  // One bit per channel. All four are set because none of the three high-pass types, not even TYPE
  // 0, means off on this model.
  EXPECT_EQ(editor_window()->state().display.activity.crossover, 0xFu);
  EXPECT_TRUE(hp_spin(2).get_sensitive());
}

// The Linkwitz-Riley figures are twice the Butterworth ones, 2 x -18.881 = -37.762, as it is the
// same section applied twice. Q 1.2 peaks above its corner, hence +2.007 dB at point 200 where the
// other two are still below 0.
INSTANTIATE_TEST_SUITE_P(
    Items, HighPassType,
    ::testing::Values(hp_case{"Butterworth", 0, "Butterworth 2.", 1, 0, 7, -18.881, -0.714},
                      hp_case{"LinkwitzRiley", 1, "Linkwitz-Riley 4.", 2, 1, 7, -37.762, -1.427},
                      hp_case{"Q12", 2, "Q 1.2", 0, 0, 12, -18.164, 2.007}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Crossover, LowPassOffKeepsItsFrequencyAndComesBackWithItsQ) {
  open(kRK856, [](preset_record& r) { r.channel[1].xo[1] = xo_section{1, 0, {2000, 2000}, {7, 7}}; });
  // In this list the row number equals the TYPE, unlike in the high-pass list, since OFF takes row
  // 0.
  EXPECT_EQ(combo_texts(lp_combo(1)), (std::vector<std::string>{"OFF", "Butterworth 2.", "Linkwitz-Riley 4."}));
  EXPECT_EQ(lp_combo(1).get_active_row_number(), 1);
  EXPECT_TRUE(lp_spin(1).get_sensitive());
  EXPECT_EQ(page().evbox_xo2lp[1]->get_name(), "tover");
  EXPECT_NEAR(section_db(1, kResponseLowPass, 600), -8.936, 0.001);

  lp_combo(1).set_active(0);
  // This is a reference into the live record, not a copy, so the later checks see each new edit.
  const xo_section& lp = document().record().channel[1].xo[1];
  EXPECT_EQ(lp.type, 0);
  EXPECT_EQ(lp.freq[0], 2000);
  EXPECT_EQ(lp.freq[1], 2000);
  EXPECT_FALSE(lp_spin(1).get_sensitive());
  EXPECT_EQ(page().evbox_xo2lp[1]->get_name(), "bg_small");
  EXPECT_EQ(view_state().crossover_selection, 1);
  {
    // The view shows the high-pass alone: flat at 0 dB where the low-pass cut.
    view_image image(1);
    // Cut by 8.936 dB, the curve stood near row 102 + 8 x 8.936 = 173; without the low-pass it is
    // back on row 102, which is 0 dB.
    EXPECT_TRUE(is_yellow(image.at(600, 102)));
    EXPECT_FALSE(is_yellow(image.at(600, 173)));
    EXPECT_EQ(image.handle_column(533, 127), -1) << "no LP handle while the low-pass is off";
  }

  // A spin change while off writes nothing.
  lp_spin(1).set_value(3000);
  // A spin button that is insensitive to the user still emits its signal when code sets it, so the
  // handler itself has to look at the type before it writes.
  EXPECT_EQ(lp.freq[0], 2000);

  // A wrong Q is planted in the byte the type owns. Switching the type back on has to replace it
  // with 7 and not keep what it finds.
  document().record().channel[1].xo[1].q[0] = 10;
  lp_combo(1).set_active(1);
  EXPECT_EQ(lp.type, 1);
  EXPECT_EQ(lp.q[0], 7);
  EXPECT_TRUE(lp_spin(1).get_sensitive());
  EXPECT_EQ(page().evbox_xo2lp[1]->get_name(), "tover");

  document().record().channel[1].xo[1].q[1] = 12;
  lp_combo(1).set_active(2);
  EXPECT_EQ(lp.type, 2);
  EXPECT_EQ(lp.q[1], 7);
  // Squaring the magnitude doubles the decibels, and with them the rounding of the reference
  // figure, hence the wider tolerance of 0.002.
  EXPECT_NEAR(section_db(1, kResponseLowPass, 600), 2 * -8.936, 0.002) << "Linkwitz-Riley is the squared section";
}

TEST_F(Crossover, BassSystemSubChannelHasNoHighPassAndNoLowPassOff) {
  open(kQSB61, [](preset_record& r) { r.channel[0].xo[1] = xo_section{1, 0, {90, 90}, {9, 9}}; });
  ASSERT_EQ(page().notebook_xo->get_n_pages(), 3);
  // OFF stands in rows 0 and 2, so the next check goes by the text; a row number would not say by
  // itself that the filter is off.
  EXPECT_EQ(combo_texts(hp_combo(0)), (std::vector<std::string>{"OFF", "Linkwitz-Riley 4.", "OFF"}));
  EXPECT_EQ(hp_combo(0).get_active_text(), "OFF");
  EXPECT_FALSE(hp_combo(0).get_sensitive());
  EXPECT_FALSE(hp_spin(0).get_sensitive());
  EXPECT_EQ(page().evbox_xo2hp[0]->get_name(), "bg_small");

  // Without an OFF item the rows move up by one, so row = TYPE - 1 here. Choosing row 1 further
  // down must therefore write type 2.
  EXPECT_EQ(combo_texts(lp_combo(0)), (std::vector<std::string>{"Butterworth 2.", "Linkwitz-Riley 4."}));
  EXPECT_EQ(lp_combo(0).get_active_row_number(), 0) << "TYPE 1 is the first item";
  EXPECT_EQ(document().record().channel[0].xo[1].q[0], 7) << "normalised on open";
  EXPECT_EQ(page().evbox_xo2lp[0]->get_name(), "tover");
  double min = 0, max = 0;
  // The same range bounds the mouse: a drag far to the right on the Sub view also ends at 200 Hz.
  lp_spin(0).get_range(min, max);
  EXPECT_EQ(min, 35);
  EXPECT_EQ(max, 200);
  hp_spin(1).get_range(min, max);
  EXPECT_EQ(max, 8000) << "only the Sub channel stops at 200 Hz";

  lp_combo(0).set_active(1);
  EXPECT_EQ(document().record().channel[0].xo[1].type, 2);
  EXPECT_EQ(document().record().channel[0].xo[1].q[1], 7);
  EXPECT_EQ(page().evbox_xo2lp[0]->get_name(), "tover");
  EXPECT_TRUE(lp_spin(0).get_sensitive());

  // The other channels have an ordinary high-pass.
  EXPECT_EQ(hp_combo(1).get_active_text(), "Linkwitz-Riley 4.");
  EXPECT_TRUE(hp_combo(1).get_sensitive());
  EXPECT_EQ(page().evbox_xo2hp[1]->get_name(), "tover");
}

TEST_F(Crossover, OpeningAFileNormalisesEachSectionsQ) {
  preset_record record = preset_def;
  // The Q values differ from those the types call for, so a byte that was replaced can be told
  // from one that was kept.
  record.channel[0].xo[0] = xo_section{0, 0, {80, 80}, {7, 9}};        // "Q 1.2": Q[1] becomes 12
  // The two frequencies differ, which shows the pair that is read: the spin button and the handle
  // must follow 2500, not 3000.
  record.channel[0].xo[1] = xo_section{2, 0, {3000, 2500}, {11, 10}};  // LR: Q[2] becomes 7
  record.channel[1].xo[0] = xo_section{1, 0, {60, 60}, {10, 10}};      // BW: Q[1] becomes 7
  record.channel[1].xo[1] = xo_section{0, 0, {900, 900}, {11, 12}};    // off: kept
  const std::string file = path("Normalise.nvp");
  ASSERT_EQ(xml_write(file, record, kRK614), kWriteOk);

  // The script has to exist before Open is activated, because the command puts up a file dialog
  // that waits for its answer.
  dialog_script script({test::open_path(file)});
  main_window().item(main_command::open).activate();
  test::pump();
  ASSERT_TRUE(script.finished());
  ASSERT_NE(editor_window(), nullptr);

  const channel_block& a = document().record().channel[0];
  EXPECT_EQ(a.xo[0].q[0], 12);
  EXPECT_EQ(a.xo[0].q[1], 9);
  EXPECT_EQ(a.xo[1].q[0], 11);
  EXPECT_EQ(a.xo[1].q[1], 7);
  EXPECT_EQ(document().record().channel[1].xo[0].q[0], 7);
  EXPECT_EQ(document().record().channel[1].xo[1].q[0], 11);
  EXPECT_EQ(document().record().channel[1].xo[1].q[1], 12);
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "the normalisation is not a change of the user's";

  // Linkwitz-Riley reads the second pair.
  EXPECT_EQ(lp_spin(0).get_value_as_int(), 2500);
  EXPECT_EQ(view_state().crossover_handle_columns[4], freq_to_column(2500));
  EXPECT_EQ(hp_combo(0).get_active_text(), "Q 1.2");
  EXPECT_EQ(lp_combo(0).get_active_text(), "Linkwitz-Riley 4.");
  EXPECT_EQ(lp_combo(1).get_active_text(), "OFF");
  EXPECT_FALSE(lp_spin(1).get_sensitive());
  EXPECT_EQ(page().evbox_xo2lp[1]->get_name(), "bg_small");
}

// ---- frequencies and handle columns --------------------------------------------------------------

struct column_case {
  const char* name;
  double hz;
  int column;
};

class HandleColumn : public Crossover, public ::testing::WithParamInterface<column_case> {};

TEST_P(HandleColumn, FollowsTheSpinButton) {
  open(kRK856, [](preset_record& r) {
    // Both sections start at 500 Hz, a value none of the cases uses, so each set_value is a real
    // change. Setting a spin button to the value it already has emits nothing, and the handle
    // column would not be updated.
    r.channel[3].xo[0] = xo_section{1, 0, {500, 500}, {7, 7}};
    r.channel[3].xo[1] = xo_section{1, 0, {500, 500}, {7, 7}};
  });
  hp_spin(3).set_value(GetParam().hz);
  EXPECT_EQ(view_state().crossover_handle_columns[3], GetParam().column);
  EXPECT_EQ(document().record().channel[3].xo[0].freq[0], GetParam().hz);
  EXPECT_EQ(document().record().channel[3].xo[0].freq[1], GetParam().hz) << "both pairs hold the frequency";
  EXPECT_EQ(view_state().crossover_selection, 0);

  lp_spin(3).set_value(GetParam().hz);
  EXPECT_EQ(view_state().crossover_handle_columns[7], GetParam().column);
  EXPECT_EQ(document().record().channel[3].xo[1].freq[1], GetParam().hz);
  EXPECT_EQ(view_state().crossover_selection, 1);
}

// The scale is logarithmic: 50 to 1000 Hz takes 392 columns, about 91 per octave, so 8000 Hz,
// three octaves above 1000, lies 272 further on at 714. At 35 Hz the raw column 4 is expected; the
// clamp to 6 comes with painting, which this test does not do itself.
INSTANTIATE_TEST_SUITE_P(Frequencies, HandleColumn,
                         ::testing::Values(column_case{"Hz50", 50, 50}, column_case{"Hz1000", 1000, 442},
                                           column_case{"Hz35", 35, 4}, column_case{"Hz8000", 8000, 714}),
                         [](const auto& info) { return std::string(info.param.name); });

// The right and bottom edges are outside: with x 0 and width 442, column 442 is not covered.
bool covers(const Cairo::Rectangle& clip, double x, double y) {
  return x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
}

TEST_F(Crossover, ViewRepaintsTheCurveAfterAChange) {
  open(kRK856);
  show_channel(0);
  std::vector<Cairo::Rectangle> clips;
  // Connected ahead of the view's own draw handler (the last argument is false) and returning
  // false, so it notes the clip and the normal painting still follows. The clip extents show which
  // area was invalidated, and that is what the test is after.
  sigc::connection watch = page().drawing_area_xo[0]->signal_draw().connect(
      [&clips](const Cairo::RefPtr<Cairo::Context>& cr) {
        double x0, y0, x1, y1;
        cr->get_clip_extents(x0, y0, x1, y1);
        clips.push_back({x0, y0, x1 - x0, y1 - y0});
        return false;
      },
      false);
  // Let the first full paint of the page go by.
  page().drawing_area_xo[0]->queue_draw();
  ASSERT_TRUE(test::wait_for([&] { return !clips.empty(); }));
  clips.clear();

  // The handler alone: a spin button whose text changes also asks for a new
  // layout, which repaints the whole window.
  page().change_xo_freq(hp_spin(0), 0);
  ASSERT_TRUE(test::wait_for([&] { return !clips.empty(); })) << "no redraw after the change";
  EXPECT_TRUE(covers(clips.front(), 442, 102)) << "the curve at 1 kHz, 0 dB is not repainted";

  // At other scale factors the curve is drawn elsewhere, and repainted there.
  clips.clear();
  // At half scale the same point of the curve moves from (442, 102) to (221, 51). An area worked
  // out without the scale factors could leave it out.
  view_state().view_scale.scale_x = 0.5;
  view_state().view_scale.scale_y = 0.5;
  page().change_xo_type(hp_combo(0), 0);
  ASSERT_TRUE(test::wait_for([&] { return !clips.empty(); }));
  // The handler holds a reference to the local clips, while the widget outlives this function, so
  // the connection has to go before the test ends.
  watch.disconnect();
  EXPECT_TRUE(covers(clips.front(), 221, 51)) << "the curve at 1 kHz, 0 dB is not repainted";
}

// ---- the mouse -----------------------------------------------------------------------------------

// RK856 channel 1 with HP 100 Hz (column 141) and LP 1002 Hz (column 443),
// so that column 292 lies exactly halfway.
void two_handles(preset_record& r) {
  r.channel[1].xo[0] = xo_section{1, 0, {100, 100}, {7, 7}};
  // 1000 Hz would stand at 442, with no whole column halfway between the handles. 1002 Hz gives
  // 443, and 292 is then 151 columns from both.
  r.channel[1].xo[1] = xo_section{1, 0, {1002, 1002}, {7, 7}};
}

TEST_F(Crossover, APressHalfwayMovesTheLowPassAndACloserOneTheHighPass) {
  open(kRK856, two_handles);
  show_channel(1);
  ASSERT_EQ(view_state().crossover_handle_columns[1], 141);
  ASSERT_EQ(view_state().crossover_handle_columns[5], 443);

  // A press both chooses a handle and moves it to the pointer, without any motion. The next
  // distances are therefore counted from 292 and no longer from 443.
  press(1, 292);
  EXPECT_EQ(view_state().crossover_selection, 1);
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], pressed_freq(292));
  EXPECT_EQ(lp_spin(1).get_value(), pressed_freq(292)) << "the spin shows what the record holds";
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], 100) << "the high-pass stays";
  EXPECT_EQ(view_state().crossover_handle_columns[5], freq_to_column(pressed_freq(292)));

  // Now the LP stands at 292: a press at 216 is 75 from HP, 76 from LP.
  press(1, 216);
  EXPECT_EQ(view_state().crossover_selection, 0);
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], pressed_freq(216));
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], pressed_freq(292));

  // A drag keeps moving the handle its press chose, even past the other one.
  drag(1, 350);
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], pressed_freq(350));
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], pressed_freq(292));
  EXPECT_EQ(view_state().crossover_handle_columns[1], freq_to_column(pressed_freq(350)));
}

TEST_F(Crossover, WithTheLowPassOffEveryPressMovesTheHighPass) {
  open(kRK856, two_handles);
  lp_combo(1).set_active(0);
  show_channel(1);
  // The switched-off low-pass at 443 is only 3 columns away and the high-pass 299, so the off
  // state has to be looked at before the distance.
  press(1, 440);  // on the old low-pass handle
  EXPECT_EQ(view_state().crossover_selection, 0);
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], pressed_freq(440));
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], 1002);
  drag(1, 600);
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], pressed_freq(600));
}

TEST_F(Crossover, PressAndDragClampToTheSpinRange) {
  open(kRK856, two_handles);
  show_channel(1);
  // Column 100 is 41 from the high-pass and 343 from the low-pass, so it is the high-pass that the
  // following drag takes off the left edge.
  press(1, 100);
  drag(1, -40);  // the pointer left the view
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], 35);
  // The pointer's column is kept until the next draw (a real frame may come
  // first under load), which clamps it.
  view_image image(1);
  // 35 Hz itself is column 4; 6 is the lower limit the view puts on a handle, so the column no
  // longer matches the frequency exactly.
  EXPECT_EQ(view_state().crossover_handle_columns[1], 6) << "the view writes the clamped column back";

  press(1, 700);
  EXPECT_EQ(view_state().crossover_selection, 1);
  // Column 812 is 98 to the right of 714, the column of 8000 Hz, so the frequency stops at the end
  // of the spin button's range.
  drag(1, 812);
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], 8000);
  // The spin stays at 8000, so only the pointer column is kept; whichever
  // draw comes next (a real frame or this one) clamps it.
  drag(1, 790);
  view_image again(1);
  EXPECT_EQ(view_state().crossover_handle_columns[5], 714);
}

struct stop_case {
  const char* name;
  std::uint8_t lock;
};

class MouseStopped : public Crossover, public ::testing::WithParamInterface<stop_case> {};

TEST_P(MouseStopped, NeitherPressNorDragMovesAHandle) {
  open(kRK856, two_handles);
  show_channel(1);
  // The lock is set after opening, straight in the record, so the widgets stay as they were and
  // the events still arrive. It is then the handlers' own look at the lock byte that has to stop
  // the change.
  document().record().lock = GetParam().lock;
  const preset_record before = document().record();
  // Column 300 is 143 from the low-pass and 159 from the high-pass, so an ordinary press would
  // select 1. Starting from 1 shows that a locked press puts the selection to 0 whatever the
  // distances are.
  view_state().crossover_selection = 1;

  GdkEventButton button = test::press_event(300.5, 120);
  GdkEventMotion motion = test::motion_event(500.5, 120);
  change_curve_first_press_xo(&button, 1, page().spin_button_xo, view());
  EXPECT_EQ(view_state().crossover_selection, 0);
  change_curve_xo(&motion, 1, page().spin_button_xo, view());
  // The direct calls above exercise the handlers alone; these repeat the gesture through the
  // view's own event path.
  press(1, 300);
  drag(1, 500);
  EXPECT_EQ(document().record(), before);
  EXPECT_EQ(view_state().crossover_handle_columns[1], 141);
  EXPECT_EQ(view_state().crossover_handle_columns[5], 443);
  EXPECT_EQ(hp_spin(1).get_value(), 100);
  EXPECT_EQ(lp_spin(1).get_value(), 1002);
}

INSTANTIATE_TEST_SUITE_P(Flags, MouseStopped,
                         ::testing::Values(stop_case{"CrossoverLock", kLockXover},
                                           stop_case{"FactoryPreset", kLockFactory}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Crossover, OtherLocksLeaveTheMouseAlone) {
  open(kRK856, [](preset_record& r) {
    two_handles(r);
    r.lock = kLockPeq | kLockDelay | kLockNames;
  });
  show_channel(1);
  press(1, 200);
  EXPECT_EQ(document().record().channel[1].xo[0].freq[0], pressed_freq(200));
}

TEST_F(Crossover, BassSystemSubViewMovesOnlyTheLowPass) {
  open(kQSB61, [](preset_record& r) { r.channel[0].xo[1] = xo_section{1, 0, {120, 120}, {7, 7}}; });
  show_channel(0);
  // The hidden high-pass stands at 50 Hz, column 50, much closer than the low-pass at 120 Hz. The
  // low-pass still has to be taken and jumps to column 30.
  press(0, 30);  // right on the hidden high-pass handle
  EXPECT_EQ(view_state().crossover_selection, 1);
  EXPECT_EQ(document().record().channel[0].xo[1].freq[0], pressed_freq(30));
  EXPECT_EQ(document().record().channel[0].xo[0].freq[0], 50) << "the Sub's high-pass never moves";
  drag(0, 400);  // far beyond 200 Hz
  EXPECT_EQ(document().record().channel[0].xo[1].freq[0], 200);
  view_image image(0);
  // 200 Hz is column 232. The drag went to column 400, and painting has to bring the handle back
  // to the Sub's own upper limit, not to the 714 of the other channels.
  EXPECT_LE(view_state().crossover_handle_columns[4], 232);
  EXPECT_EQ(view_state().crossover_handle_columns[0], 50) << "the hidden high-pass is clamped, and 50 is in range";
}

TEST_F(Crossover, BassSystemSubWithItsLowPassOffIgnoresTheMouse) {
  // Only a file can switch the Sub's low-pass off.
  open(kQSB61, [](preset_record& r) { r.channel[0].xo[1].type = 0; });
  show_channel(0);
  const preset_record before = document().record();
  press(0, 100);
  // The press still selects the low-pass, the one handle this view may move, but nothing is
  // written while its type is 0.
  EXPECT_EQ(view_state().crossover_selection, 1);
  drag(0, 150);
  EXPECT_EQ(document().record(), before);
  EXPECT_FALSE(lp_spin(0).get_sensitive());
  view_image image(0);
  EXPECT_EQ(image.count(is_yellow), 0) << "no curve";
  EXPECT_EQ(image.count(is_orange), 0) << "no handles";
}

// ---- the picture ------------------------------------------------------------------------------------

TEST_F(Crossover, HandlesAndCurveStandWhereTheRecordPutsThem) {
  open(kRK856, [](preset_record& r) {
    r.channel[1].xo[0] = xo_section{1, 0, {100, 100}, {7, 7}};    // BW: row 127
    r.channel[1].xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};  // LR: row 151
    r.channel[2].xo[0] = xo_section{0, 0, {200, 200}, {12, 12}};  // Q 1.2: row 90
  });
  // No tab is shown here. Opening has already computed the responses and handle columns, and the
  // image is painted from them.
  view_image one(1);
  EXPECT_EQ(one.handle_column(141, 127), 141);
  EXPECT_EQ(one.handle_row(141, 127), 127);
  EXPECT_EQ(one.handle_column(533, 151), 533);
  EXPECT_EQ(one.handle_row(533, 151), 151);
  for (int col : {100, 200, 300, 500, 520}) expect_curve_row(one, 1, col);
  // The translucent fill lies under the curve, not above it.
  const pixel below = one.at(301, 190);
  // Between the two corners the curve runs close to row 102, so row 190 lies in the fill and row
  // 60 is clear of it.
  const pixel above = one.at(301, 60);
  EXPECT_GT(below.r, 50);
  EXPECT_LT(above.r, 20);
  EXPECT_TRUE(is_white(one.at(812, 50))) << "the white frame";
  // Nothing joins the two handles: between them lies only the blue
  // background and the fill.
  EXPECT_EQ(one.count([](pixel p) { return p.b < 100; }, 200, 125, 480, 155), 0);

  view_image two(2);
  EXPECT_EQ(two.handle_column(232, 90), 232);
  EXPECT_EQ(two.handle_row(232, 90), 90);
  for (int col : {200, 260, 400}) expect_curve_row(two, 2, col);
}

TEST_F(Crossover, LowestFrequencyHandleIsDrawnAtColumnSix) {
  open(kRK856);  // every channel's high-pass at 35 Hz
  // Read before the image is made, because painting replaces the 4.
  ASSERT_EQ(view_state().crossover_handle_columns[0], 4);
  view_image image(0);
  EXPECT_EQ(view_state().crossover_handle_columns[0], 6);
  EXPECT_EQ(image.handle_column(6, 127), 6);
  EXPECT_EQ(image.handle_row(6, 127), 127);
}

TEST_F(Crossover, FactoryPresetShowsOnlyTheNotice) {
  open(kRK614, [](preset_record& r) {
    two_handles(r);
    r.lock = kLockFactory;
  });
  view_image image(1);
  EXPECT_EQ(image.count(is_yellow), 0);
  EXPECT_EQ(image.count(is_orange), 0);
  EXPECT_FALSE(is_white(image.at(812, 50))) << "no frame";
  EXPECT_GT(image.count(is_white, 329, 76, 520, 93), 100) << "\"Filter settings hidden\"";
  // Counted by alpha: the surface starts fully transparent, so an opaque pixel to the right of the
  // frame's column 812 has been painted.
  int label_pixels = 0;
  for (int r = 0; r < view_image::kHeight; ++r)
    for (int c = 814; c < view_image::kWidth; ++c) label_pixels += image.at(c, r).a > 128 ? 1 : 0;
  EXPECT_GT(label_pixels, 20) << "the dB labels stay";

  // The view takes no pointer events; its editing widgets are greyed out.
  EXPECT_FALSE(page().drawing_area_xo[1]->get_events() & Gdk::BUTTON_PRESS_MASK);
  for (Gtk::Widget* w : std::vector<Gtk::Widget*>{&hp_spin(1), &lp_spin(1), &hp_combo(1), &lp_combo(1)}) {
    EXPECT_FALSE(w->get_sensitive());
    EXPECT_EQ(w->get_name(), "tfact");
  }
}

// ---- locks ---------------------------------------------------------------------------------------

TEST_F(Crossover, EditingWidgetsAreRegisteredUnderTheCrossoverLock) {
  open(kRK614, [](preset_record& r) { r.channel[1].xo[1].type = 1; });
  // entry_of returns a pointer into this list, or nullptr for a widget that is not registered. lp0
  // is used again after a combo change, so such a change must not rebuild the list.
  const auto& widgets = editor_window()->locks().widgets();
  auto entry_of = [&](Gtk::Widget& w) -> const locked_widget* {
    for (const locked_widget& e : widgets)
      if (e.widget == &w) return &e;
    return nullptr;
  };
  for (int n = 0; n < 2; ++n) {
    for (Gtk::Widget* w : std::vector<Gtk::Widget*>{&hp_spin(n), &lp_spin(n), &hp_combo(n), &lp_combo(n)}) {
      const locked_widget* e = entry_of(*w);
      ASSERT_NE(e, nullptr) << "channel " << n;
      EXPECT_EQ(e->lock, kLockXover);
      EXPECT_TRUE(e->factory_style);
    }
  }
  // Unlocking must not wake a spin button that is off for the page's own reasons.
  const locked_widget* lp0 = entry_of(lp_spin(0));
  // The function may be unset, hence this check before the call. It is asked afresh each time:
  // once the low-pass goes from OFF to row 2, the answer turns to true without a new registration.
  ASSERT_TRUE(lp0->sensitive_when_unlocked);
  EXPECT_FALSE(lp0->sensitive_when_unlocked()) << "channel A's low-pass is off";
  EXPECT_TRUE(entry_of(lp_spin(1))->sensitive_when_unlocked());
  lp_combo(0).set_active(2);
  EXPECT_TRUE(lp0->sensitive_when_unlocked());
}

TEST_F(Crossover, BassSystemSubHighPassStaysInsensitiveWhenUnlocked) {
  open(kQSB61);
  // Counting the hits keeps the test from passing when neither widget is registered and the loop
  // has nothing to check.
  int found = 0;
  for (const locked_widget& e : editor_window()->locks().widgets())
    if (e.widget == &hp_spin(0) || e.widget == &hp_combo(0)) {
      ++found;
      ASSERT_TRUE(e.sensitive_when_unlocked);
      EXPECT_FALSE(e.sensitive_when_unlocked());
    }
  EXPECT_EQ(found, 2);
}

TEST_F(Crossover, LockedTypeChangeInCodeKeepsTheLowPassSpinGrey) {
  open(kRK856, [](preset_record& r) { r.lock = kLockXover; });
  // set_active works on an insensitive combo as well. Type 1 would wake the spin button in an
  // unlocked preset; here the lock has to outweigh that.
  lp_combo(2).set_active(1);
  EXPECT_EQ(document().record().channel[2].xo[1].type, 1);
  EXPECT_FALSE(lp_spin(2).get_sensitive());
}

// ---- channel names --------------------------------------------------------------------------------

TEST_F(Crossover, TabLabelsFollowTheChannelNames) {
  // A name is nine characters and a terminating zero, so 10 bytes are copied. The byte 0x81 has to
  // come out as an up arrow in the label.
  open(kRK856, [](preset_record& r) { std::memcpy(r.channel[2].name, "Mid \x81 L  ", 10); });
  EXPECT_EQ(page().labels_xo[0]->get_text(), "Out A    ");
  EXPECT_EQ(page().labels_xo[2]->get_text(), "Mid \u2191 L  ");
  EXPECT_EQ(page().notebook_xo->get_tab_label(*page().notebook_xo->get_nth_page(2)), page().labels_xo[2]);

  std::memcpy(document().record().channel[3].name, "Sub Left ", 10);
  // Writing to the record tells nobody. The label is refreshed by this signal, which carries the
  // channel number, so the neighbour's label stays as it was.
  channel_name_changed().emit(3);
  EXPECT_EQ(page().labels_xo[3]->get_text(), "Sub Left ");
  EXPECT_EQ(page().labels_xo[2]->get_text(), "Mid \u2191 L  ");
}

// ---- the Save rule ----------------------------------------------------------------------------------

struct change_case {
  const char* name;
  // The page is passed in as an argument, since the cases are built before any editor exists.
  std::function<void(CrossoverPage&)> change;
};

class SaveRule : public Crossover, public ::testing::WithParamInterface<change_case> {};

TEST_P(SaveRule, AChangeToAFilePresetMakesSaveSensitive) {
  open(kRK856, {}, 0);
  ASSERT_FALSE(main_window().is_enabled(main_command::save));
  GetParam().change(page());
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
}

TEST_P(SaveRule, AChangeToANewPresetDoesNot) {
  // The one difference from the test above is is_new, so the same edits must now leave Save
  // insensitive.
  open(kRK856, {}, 1);
  GetParam().change(page());
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SaveRule,
    ::testing::Values(
        change_case{"HighPassFrequency", [](CrossoverPage& p) { p.spin_button_xo[1]->set_value(80); }},
        change_case{"HighPassType", [](CrossoverPage& p) { p.combobox_crossover[2]->set_active(2); }},
        change_case{"LowPassType", [](CrossoverPage& p) { p.combobox_crossover[4]->set_active(1); }},
        change_case{"LowPassFrequency",
                    [](CrossoverPage& p) {
                      // The low-pass must be switched on first, as its spin button writes nothing
                      // while the type is 0. mark_saved then clears the change this made, so that
                      // it is the frequency that turns Save on.
                      p.combobox_crossover[7]->set_active(1);
                      edits().mark_saved();
                      p.spin_button_xo[7]->set_value(5000);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- save and reopen --------------------------------------------------------------------------------

TEST_F(Crossover, EverySettingOfThePageSurvivesSaveAndReopen) {
  open_new(kRK856);
  name_preset("Crossover 12");
  struct setting {
    int hp_index, hp_freq, lp_index, lp_freq;
  };
  // Each item of both lists occurs at least once. Channel 2 has its low-pass off, so its lp_freq
  // of 0 is a filler that is not used.
  const setting settings[4] = {{0, 45, 1, 3500}, {1, 120, 2, 7999}, {2, 800, 0, 0}, {1, 35, 1, 60}};
  for (int n = 0; n < 4; ++n) {
    hp_combo(n).set_active(settings[n].hp_index);
    hp_spin(n).set_value(settings[n].hp_freq);
    // The type comes before the frequency, because a low-pass that is still off would ignore the
    // value.
    lp_combo(n).set_active(settings[n].lp_index);
    if (settings[n].lp_index != 0) lp_spin(n).set_value(settings[n].lp_freq);
  }
  const preset_record saved = document().record();

  // Channel 4's band-pass is narrower than an octave: saving asks first.
  dialog_script save({test::press("Preset Has Errors", GTK_RESPONSE_ACCEPT), test::save_as(folder_, "Crossover.nvp")});
  // The last channel passes 35 to 60 Hz, and 60 / 35 = 1.7 is below the factor 2 of an octave. The
  // question therefore comes before the file dialog, and the script lists its answers in that
  // order.
  main_window().item(main_command::save_as).activate();
  test::pump();
  ASSERT_TRUE(save.finished());
  close_editor();
  // Wipes the record, so that what is compared below must have come from the file and not from
  // memory left over by the closed editor.
  std::memset(&document().record(), 0, sizeof document().record());

  dialog_script reopen({test::open_path(path("Crossover.nvp"))});
  main_window().item(main_command::open).activate();
  test::pump();
  ASSERT_TRUE(reopen.finished());
  ASSERT_NE(editor_window(), nullptr);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n));
    for (int s = 0; s < 2; ++s) {
      const xo_section& a = document().record().channel[n].xo[s];
      const xo_section& b = saved.channel[n].xo[s];
      EXPECT_EQ(a.type, b.type);
      EXPECT_EQ(a.freq[0], b.freq[0]);
      EXPECT_EQ(a.freq[1], b.freq[1]);
      EXPECT_EQ(a.q[0], b.q[0]);
      EXPECT_EQ(a.q[1], b.q[1]);
    }
    EXPECT_EQ(hp_combo(n).get_active_row_number(), settings[n].hp_index);
    EXPECT_EQ(lp_combo(n).get_active_row_number(), settings[n].lp_index);
    EXPECT_EQ(hp_spin(n).get_value_as_int(), settings[n].hp_freq);
    if (settings[n].lp_index != 0) {
      EXPECT_EQ(lp_spin(n).get_value_as_int(), settings[n].lp_freq);
    }
    EXPECT_EQ(lp_spin(n).get_sensitive(), settings[n].lp_index != 0);
  }
  EXPECT_EQ(document().record(), saved);
}

TEST_F(Crossover, BassSystemSubLowPassSurvivesSaveAndReopen) {
  open_new(kQSB61);
  name_preset("Sub Test 123");
  // Row 0 is Butterworth on the Sub, not OFF, so the spin button is live and takes the 95 Hz,
  // which fits under the limit of 200.
  lp_combo(0).set_active(0);
  lp_spin(0).set_value(95);
  hp_combo(1).set_active(2);
  hp_spin(1).set_value(70);
  const preset_record saved = document().record();

  // Slot 0 is saved as QSB61UP1.nvp, with the number counted from 1; that is the file opened
  // below.
  test::save_as_slot(folder_, 0);
  close_editor();

  dialog_script reopen({test::open_path(path("QSB61UP1.nvp"))});
  main_window().item(main_command::open).activate();
  test::pump();
  ASSERT_TRUE(reopen.finished());
  ASSERT_NE(editor_window(), nullptr);
  for (int n = 0; n < 3; ++n)
    for (int s = 0; s < 2; ++s) {
      // Compares all bytes of the section, including the Q and frequency pair its type does not
      // read.
      EXPECT_EQ(std::memcmp(&document().record().channel[n].xo[s], &saved.channel[n].xo[s], sizeof(xo_section)), 0)
          << "channel " << n << " section " << s;
    }
  EXPECT_EQ(lp_combo(0).get_active_text(), "Butterworth 2.");
  EXPECT_EQ(lp_spin(0).get_value_as_int(), 95);
  EXPECT_EQ(hp_combo(1).get_active_text(), "Q 1.2");
  EXPECT_EQ(hp_spin(1).get_value_as_int(), 70);
}

}  // namespace
}  // namespace norvia
