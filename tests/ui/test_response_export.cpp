// "Export Response...": the view as PNG or SVG, the curve as CSV, through
// the real Save File chooser.
#include <cairo.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "editor_fixture.h"
#include "filters/calc_filters.h"
#include "pages/crossover_page.h"
#include "pages/peq_page.h"
#include "views/response_export.h"
#include "views/xo_view.h"

namespace norvia {
namespace {

using test::EditorTest;

// The first button below `root` with this label.
Gtk::Button* find_button(Gtk::Widget* root, const Glib::ustring& label) {
  for (Gtk::Button* b : test::find_all<Gtk::Button>(root))
    if (b->get_label() == label) return b;
  return nullptr;
}

class ResponseExport : public EditorTest {
 protected:
  void open(int type, const std::function<void(preset_record&)>& setup = {}) {
    new_document(type);
    if (setup) setup(document().record());
    document().is_new = false;
    rk_start_preset(type, 0);
    test::pump();
    ASSERT_NE(editor_window(), nullptr);
  }
};

// The chooser runs its own modal loop; the name is typed into it and its
// Save button clicked from inside that loop, as a user would.
TEST_F(ResponseExport, RealChooserWritesTheViewAsAPngAtTwiceItsSize) {
  open(kRK614);
  CrossoverPage& page = editor_window()->page<CrossoverPage>();
  editor_window()->notebook->set_current_page(page_index(document().type, kPageCrossover));
  test::pump();
  Gtk::Button* button = find_button(page.page_box, "Export Response...");
  ASSERT_NE(button, nullptr);

  const std::string file = path("Out A Crossover.png");
  // Typed without ending.
  ASSERT_EQ(test::export_through_chooser(*button, folder_, "Out A Crossover"), "Export Response");
  ASSERT_TRUE(test::file_exists(file)) << "the name is completed to .png";
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 2 * 846);
  EXPECT_EQ(cairo_image_surface_get_height(png), 2 * (205 + 12));
  cairo_surface_destroy(png);
}

struct format_case {
  const char* typed;
  export_format format;
  const char* written;
};

class ExportFormat : public ::testing::TestWithParam<format_case> {};

TEST_P(ExportFormat, FollowsTheEndingAndDefaultsToPng) {
  std::string path = GetParam().typed;
  EXPECT_EQ(export_format_of(&path), GetParam().format);
  EXPECT_EQ(path, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, ExportFormat,
                         ::testing::Values(format_case{"a.PNG", export_format::png, "a.PNG"},
                                           format_case{"a.svg", export_format::svg, "a.svg"},
                                           format_case{"a.Csv", export_format::csv, "a.Csv"},
                                           format_case{"a", export_format::png, "a.png"},
                                           format_case{"a.txt", export_format::png, "a.txt.png"}));

TEST_F(ResponseExport, CsvHoldsTheCurveThePageShows) {
  open(kRK856, [](preset_record& r) { r.channel[2].peq[0] = {1000, 14, 60, {0, 0}}; });
  editor_window()->page<PeqPage>();  // every channel's curve computed
  std::istringstream csv(eq_curve_csv(editor_window()->state().responses[2]));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "freq_hz,eq_db");
  double peak_freq = 0, peak_db = -100;
  int rows = 0;
  while (std::getline(csv, line)) {
    ++rows;
    const double f = std::stod(line.substr(0, line.find(',')));
    const double db = std::stod(line.substr(line.find(',') + 1));
    if (db > peak_db) peak_db = db, peak_freq = f;
  }
  EXPECT_EQ(rows, kEqPoints);
  EXPECT_NEAR(peak_db, 6.0, 0.2);
  EXPECT_NEAR(peak_freq, 1000, 30);

  // The QSB61 Sub channel's view draws nothing while its low-pass is off.
  close_editor();
  open(kQSB61, [](preset_record& r) { r.channel[0].xo[1].type = 0; });
  editor_window()->page<CrossoverPage>();
  EXPECT_EQ(xo_curve_csv(editor_window()->state().responses[0]), "freq_hz,xo_db\n");
  EXPECT_GT(xo_curve_csv(editor_window()->state().responses[1]).size(), 1000u);
}

TEST_F(ResponseExport, SvgAndAnUnwritablePlace) {
  open(kRK614);
  const view_painter paint = [](const Cairo::RefPtr<Cairo::Context>& cr) { on_expose_event_xo(cr, 0, view_context(*editor_window())); };
  const curve_writer curve = [] { return xo_curve_csv(editor_window()->state().responses[0]); };
  EXPECT_TRUE(write_response_export(path("v.svg"), export_format::svg, paint, curve));
  EXPECT_NE(test::read_file(path("v.svg")).find("<svg"), std::string::npos);
  EXPECT_FALSE(write_response_export(path("missing/v.png"), export_format::png, paint, curve));
  EXPECT_FALSE(write_response_export(path("missing/v.csv"), export_format::csv, paint, curve));
}

// An export goes where a save goes: a FIFO or a folder in the way is left
// as it is and never blocks, a write-protected file is kept, an old export
// is replaced whole, and nothing is left beside it.
TEST_F(ResponseExport, WritesOnlyRegularFilesAndWhole) {
  open(kRK614);
  const view_painter paint = [](const Cairo::RefPtr<Cairo::Context>& cr) {
    on_expose_event_xo(cr, 0, view_context(*editor_window()));
  };
  const curve_writer curve = [] { return xo_curve_csv(editor_window()->state().responses[0]); };
  for (const auto& [name, format] : {std::pair<std::string, export_format>{"v.png", export_format::png},
                                     {"v.svg", export_format::svg},
                                     {"v.csv", export_format::csv}}) {
    const std::string fifo = path("fifo-" + name);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(write_response_export(fifo, format, paint, curve)) << name;  // would block before
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    std::filesystem::remove(fifo);

    const std::string file = path(name);
    test::write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(write_response_export(file, format, paint, curve)) << name;
    EXPECT_EQ(test::read_file(file), "old");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(write_response_export(file, format, paint, curve)) << name;
    EXPECT_NE(test::read_file(file), "old");
  }
  std::vector<std::string> left = test::files_in(folder_);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"v.csv", "v.png", "v.svg"}));
  EXPECT_EQ(test::read_file(path("v.csv")), xo_curve_csv(editor_window()->state().responses[0]));
}

}  // namespace
}  // namespace norvia
