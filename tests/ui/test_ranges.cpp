// Values outside the range of the control that shows them: the opening
// brings them into range (and the preset counts as changed), a section that
// is off keeps its bytes until it is switched on, and a typed value snaps to
// the step the record can hold. Curve, handle, spin button and file agree.
#include <functional>
#include <string>

#include "editor_fixture.h"
#include "response_state.h"
#include "files/xml_read.h"
#include "filters/geometry.h"
#include "views/response_views.h"
#include "model/control_ranges.h"
#include "pages/crossover_page.h"
#include "pages/limiter_page.h"
#include "pages/peq_page.h"

namespace norvia {
namespace {

using test::eq_row;
using test::response_of;
using test::section_db;
using test::view;
using test::view_state;

// ---- in the editor ---------------------------------------------------------------

struct range_case {
  const char* name;
  int type;
  std::function<void(preset_record&)> prepare;       // the value outside its range
  std::function<int(const preset_record&)> stored;   // the field after opening
  int expected;                                      // ...brought into range
  std::function<double(EditorWindow&)> shown;        // what its spin button shows
  double expected_shown;
};

void PrintTo(const range_case& c, std::ostream* os) { *os << c.name; }

class Ranges : public test::EditorTest {};

class OpenOutOfRange : public test::EditorTest, public ::testing::WithParamInterface<range_case> {};

TEST_P(OpenOutOfRange, RecordSpinAndFileAgreeAndThePresetCountsAsChanged) {
  const range_case& c = GetParam();
  new_document(c.type);
  c.prepare(document().record());
  const std::string file = path("foreign.nvp");
  ASSERT_EQ(xml_write(file, document().record(), c.type), kWriteOk);
  document().file_name = file;
  document().is_new = false;
  rk_start_preset(c.type, 0);
  test::pump();

  EXPECT_EQ(c.stored(document().record()), c.expected);
  EXPECT_DOUBLE_EQ(c.shown(*editor_window()), c.expected_shown);
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the preset was changed by the opening";

  save_file(0);
  preset_record back{};
  ASSERT_EQ(xml_read(file, &back, kReadPreset), kReadOk);
  EXPECT_EQ(c.stored(back), c.expected);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OpenOutOfRange,
    ::testing::Values(
        range_case{"QSB61_sub_low_pass", kQSB61, [](preset_record& r) { r.channel[0].xo[1].freq[0] = 1000; },
                   [](const preset_record& r) { return int{r.channel[0].xo[1].freq[0]}; }, 200,
                   [](EditorWindow& e) { return e.page<CrossoverPage>().spin_button_xo[4]->get_value(); }, 200},
        range_case{"RK856_threshold", kRK856, [](preset_record& r) { r.channel[2].lim_threshold = -99; },
                   [](const preset_record& r) { return int{r.channel[2].lim_threshold}; }, -24,
                   [](EditorWindow& e) { return e.page<LimiterPage>().spin_button_thres[2]->get_value(); }, -24},
        range_case{"RK614_release", kRK614, [](preset_record& r) { r.channel[1].lim_release = 200; },
                   [](const preset_record& r) { return int{r.channel[1].lim_release}; }, 127,
                   [](EditorWindow& e) { return e.page<LimiterPage>().spin_button_rel[1]->get_value(); }, 1270},
        range_case{"RK856_band_frequency", kRK856,
                   [](preset_record& r) {
                     r.channel[1].peq[3].gain = 30;
                     r.channel[1].peq[3].freq = 20000;
                   },
                   [](const preset_record& r) { return int{r.channel[1].peq[3].freq}; }, 16000,
                   [](EditorWindow& e) { return e.page<PeqPage>().peq_spin_freq[8 + 3]->get_value(); }, 16000},
        range_case{"RK614_high_pass", kRK614, [](preset_record& r) { r.channel[0].xo[0].freq[0] = 12; },
                   [](const preset_record& r) { return int{r.channel[0].xo[0].freq[0]}; }, 35,
                   [](EditorWindow& e) { return e.page<CrossoverPage>().spin_button_xo[0]->get_value(); }, 35}),
    [](const auto& info) { return std::string(info.param.name); });

// A section that is off keeps its bytes when the preset opens; switching it
// on brings its frequency into range, and the curve bends where the spin
// button and the handle say.
TEST_F(Ranges, SubHighShelfSwitchedOnMovesFromItsDefaultIntoRange) {
  open_new(kQSB61);
  ASSERT_EQ(document().record().channel[0].shelf[1].freq, 4000);  // the default, off
  PeqPage& page = editor_window()->page<PeqPage>();
  Gtk::SpinButton* freq = page.peq_spin_freq[2];
  ASSERT_NE(freq, nullptr);
  EXPECT_DOUBLE_EQ(freq->get_value(), kEqFreqMaxSub);
  EXPECT_EQ(document().record().channel[0].shelf[1].freq, 4000) << "an off section is left as it is";

  page.eqonoff[2]->set_active(true);
  test::pump();
  EXPECT_EQ(document().record().channel[0].shelf[1].freq, 500);
  EXPECT_EQ(view_state().eq_handle_columns[2], freq_to_column(500));
  EXPECT_DOUBLE_EQ(freq->get_value(), 500);
  EXPECT_TRUE(main_window().is_enabled(main_command::save) || document().is_new);
}

TEST_F(Ranges, LowPassSwitchedOnTakesTheFrequencyItsSpinShows) {
  new_document(kRK856);
  document().record().channel[1].xo[1].type = 0;
  document().record().channel[1].xo[1].freq[0] = document().record().channel[1].xo[1].freq[1] = 9500;
  document().is_new = false;
  rk_start_preset(kRK856, 0);
  test::pump();
  CrossoverPage& page = editor_window()->page<CrossoverPage>();
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], 9500);
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "an off section does not change the preset";
  ASSERT_NE(page.combobox_crossover[5], nullptr);
  page.combobox_crossover[5]->set_active(1);
  test::pump();
  EXPECT_EQ(document().record().channel[1].xo[1].freq[0], kXoFreqMax);
  EXPECT_EQ(document().record().channel[1].xo[1].freq[1], kXoFreqMax);
  EXPECT_EQ(view_state().crossover_handle_columns[5], freq_to_column(kXoFreqMax));
}

// A release typed between two steps is shown and stored as the same step.
TEST_F(Ranges, TypedReleaseSnapsToWhatTheRecordHolds) {
  open_new(kRK856);
  Gtk::SpinButton* release = editor_window()->page<LimiterPage>().spin_button_rel[0];
  release->set_text("255");
  release->activate();
  EXPECT_DOUBLE_EQ(release->get_value(), 260);
  EXPECT_EQ(document().record().channel[0].lim_release, 26);
}

}  // namespace
}  // namespace norvia
