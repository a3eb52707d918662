// "Export Response...": the view as PNG or SVG, the curve as CSV, through
// the real Save File chooser.
#include <cairo.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "routing_fixture.h"
#include "editor_fixture.h"
#include "real_user.h"
#include "ui_test_support.h"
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
  // Null when no label matches, so the caller has to assert on the result before clicking it.
  return nullptr;
}

// Opens as RoutingTest does: the model's default, changed, with a file of its own.
class ResponseExport : public test::RoutingTest {};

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
  EXPECT_EQ(cairo_image_surface_get_height(png), 2 * (kExportTitleHeight + 205 + 12));
  cairo_surface_destroy(png);
}

// The file type chosen in the chooser as a user chooses it: the type combo
// below the file list.
bool choose_file_type(Gtk::FileChooserDialog& chooser, const Glib::ustring& type) {
  for (Gtk::ComboBoxText* combo : test::find_all<Gtk::ComboBoxText>(&chooser)) {
    const std::vector<std::string> texts = test::combo_texts(*combo);
    const auto at = std::find(texts.begin(), texts.end(), type);
    if (at == texts.end()) continue;
    combo->set_active(static_cast<int>(at - texts.begin()));
    return true;
  }
  ADD_FAILURE() << "the chooser offers no file type " << type;
  return false;
}

// A steep high-pass high up with the low-pass off: at the low end the curve
// falls far below the view's bottom edge, where the frequency labels are.
void steep_high_pass(preset_record& r) {
  std::memcpy(r.name, "Club Stage  ", 12);
  std::memcpy(r.channel[0].name, "Woofer   ", 9);
  r.channel[0].xo[0].type = 2;
  r.channel[0].xo[0].freq[0] = r.channel[0].xo[0].freq[1] = 2000;
  r.channel[0].xo[1].type = 0;
}

bool is_yellow(const test::pixel& p) { return p.r > 180 && p.g > 180 && p.b < 100; }
bool is_ink(const test::pixel& p) { return p.a == 255 && p.r < 110 && p.g < 110 && p.b < 110; }

// The exported picture of the crossover view, rendered by the real chooser
// and read back from disk: a title band with the preset's and the
// channel's name, then the view, then the frequency labels, which the
// curve never covers.
TEST_F(ResponseExport, CrossoverPictureHasATitleAndClearLabels) {
  open(kRK614, steep_high_pass);
  CrossoverPage& page = editor_window()->page<CrossoverPage>();
  editor_window()->notebook->set_current_page(page_index(document().type, kPageCrossover));
  test::pump();
  std::string proposed;
  test::real_user user({[&] {
                          auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(test::visible_dialog("Export Response"));
                          if (chooser == nullptr) return false;
                          proposed = chooser->get_current_name();
                          return true;
                        },
                        test::save_in_chooser(folder_, "Stage", false, "Export Response")});
  find_button(page.page_box, "Export Response...")->clicked();
  test::pump();
  ASSERT_TRUE(user.finished());
  EXPECT_EQ(proposed, "Woofer Crossover.png");

  const std::string file = path("Stage.png");
  ASSERT_TRUE(test::file_exists(file));
  const test::Surface png = Cairo::ImageSurface::create_from_png(file);
  ASSERT_EQ(png->get_width(), 2 * kResponseViewWidth);
  ASSERT_EQ(png->get_height(), 2 * (kExportTitleHeight + kResponseViewHeight + kResponseScaleHeight));

  // The title band is the title "Club Stage – Out A: Woofer", pixel for pixel.
  const test::Surface title =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 2 * kResponseViewWidth, 2 * kExportTitleHeight);
  {
    auto cr = Cairo::Context::create(title);
    cr->scale(2, 2);
    paint_export_title(cr, "Club Stage \u2013 Out A: Woofer");
  }
  int title_ink = 0, differing = 0;
  for (int y = 0; y < 2 * kExportTitleHeight; ++y)
    for (int x = 0; x < 2 * kResponseViewWidth; ++x) {
      const test::pixel want = test::argb_at(title, x, y), have = test::argb_at(png, x, y);
      title_ink += is_ink(want);
      differing += want.r != have.r || want.g != have.g || want.b != have.b || want.a != have.a;
    }
  EXPECT_GT(title_ink, 200) << "the title is drawn";
  EXPECT_EQ(differing, 0) << "the band shows the preset's and the channel's name";

  // The view starts below the band: the curve is there above the high-pass...
  const int view_top = 2 * kExportTitleHeight, labels_top = 2 * (kExportTitleHeight + kResponseViewHeight);
  int curve = 0;
  const int crossing = 2 * freq_to_column(2500);
  for (int y = view_top; y < labels_top; ++y) curve += is_yellow(test::argb_at(png, crossing, y));
  EXPECT_GT(curve, 0) << "the falling curve crosses 2.5 kHz inside the view";
  // ...and stops at the view's bottom edge: nothing of it in the label strip,
  // where the labels stand dark on white.
  int yellow = 0, ink = 0, white = 0;
  for (int y = labels_top; y < png->get_height(); ++y)
    for (int x = 0; x < png->get_width(); ++x) {
      const test::pixel p = test::argb_at(png, x, y);
      yellow += is_yellow(p);
      ink += is_ink(p);
      white += p.a == 255 && p.r == 255 && p.g == 255 && p.b == 255;
    }
  EXPECT_EQ(yellow, 0) << "the curve runs over the frequency labels";
  EXPECT_GT(ink, 300) << "the frequency labels are drawn";
  EXPECT_GT(white, png->get_width() * 2 * kResponseScaleHeight / 2) << "on white";
  // "50Hz" at x 39.5: its ink lies under that label's place.
  EXPECT_GT(test::max_alpha(png, 2 * 40, labels_top, 2 * 60, png->get_height() - 1), 0);
  int label_ink = 0;
  for (int y = labels_top; y < png->get_height(); ++y)
    for (int x = 2 * 40; x < 2 * 62; ++x) label_ink += is_ink(test::argb_at(png, x, y));
  EXPECT_GT(label_ink, 20);
}

// Choosing SVG or CSV in the chooser gives the proposed name that ending,
// and the file written is of the type chosen, also for a name typed without
// an ending.
TEST_F(ResponseExport, TheChosenFileTypeSetsTheEnding) {
  open(kRK856, steep_high_pass);
  CrossoverPage& page = editor_window()->page<CrossoverPage>();
  editor_window()->notebook->set_current_page(page_index(document().type, kPageCrossover));
  test::pump();
  std::vector<std::string> names;
  auto choose = [&names](const char* type) -> test::user_step {
    return [&names, type] {
      auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(test::visible_dialog("Export Response"));
      if (chooser == nullptr) return false;
      if (!choose_file_type(*chooser, type)) return true;
      names.push_back(chooser->get_current_name());
      return true;
    };
  };
  {
    test::real_user user({choose("SVG (*.svg)"), choose("CSV (*.csv)"), choose("PNG (*.png)"),
                          choose("SVG (*.svg)"), test::save_in_chooser(folder_, nullptr, false, "Export Response")});
    find_button(page.page_box, "Export Response...")->clicked();
    test::pump();
    ASSERT_TRUE(user.finished());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Woofer Crossover.svg", "Woofer Crossover.csv",
                                             "Woofer Crossover.png", "Woofer Crossover.svg"}));
  EXPECT_NE(test::read_file(path("Woofer Crossover.svg")).find("<svg"), std::string::npos);

  {
    test::real_user user({choose("CSV (*.csv)"), test::save_in_chooser(folder_, "Plain", false, "Export Response")});
    find_button(page.page_box, "Export Response...")->clicked();
    test::pump();
    ASSERT_TRUE(user.finished());
  }
  EXPECT_EQ(test::read_file(path("Plain.csv")), xo_curve_csv(editor_window()->state().responses[0]));
  EXPECT_FALSE(test::file_exists(path("Plain.png")));
}

struct format_case {
  const char* typed;
  export_format chosen;
  export_format format;
  const char* written;
};

class ExportFormat : public ::testing::TestWithParam<format_case> {};

TEST_P(ExportFormat, FollowsTheEndingElseTheChosenType) {
  std::string path = GetParam().typed;
  EXPECT_EQ(export_format_of(&path, GetParam().chosen), GetParam().format);
  EXPECT_EQ(path, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, ExportFormat,
                         ::testing::Values(format_case{"a.PNG", export_format::png, export_format::png, "a.PNG"},
                                           format_case{"a.svg", export_format::png, export_format::svg, "a.svg"},
                                           format_case{"a.Csv", export_format::png, export_format::csv, "a.Csv"},
                                           format_case{"a.png", export_format::svg, export_format::png, "a.png"},
                                           format_case{"a", export_format::png, export_format::png, "a.png"},
                                           format_case{"a", export_format::svg, export_format::svg, "a.svg"},
                                           format_case{"a.txt", export_format::csv, export_format::csv, "a.txt.csv"}));

struct extension_case {
  const char* name;
  export_format format;
  const char* result;
};

class ExportExtension : public ::testing::TestWithParam<extension_case> {};

TEST_P(ExportExtension, ReplacesOnlyAKnownEnding) {
  EXPECT_EQ(with_export_extension(GetParam().name, GetParam().format), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Names, ExportExtension,
                         ::testing::Values(extension_case{"Out A EQ.png", export_format::svg, "Out A EQ.svg"},
                                           extension_case{"x.SVG", export_format::csv, "x.csv"},
                                           extension_case{"x.csv", export_format::csv, "x.csv"},
                                           extension_case{"x", export_format::svg, "x.svg"},
                                           extension_case{"x.txt", export_format::png, "x.txt.png"}));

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
  EXPECT_TRUE(write_response_export(path("v.svg"), export_format::svg, "Title", paint, curve));
  EXPECT_NE(test::read_file(path("v.svg")).find("<svg"), std::string::npos);
  EXPECT_FALSE(write_response_export(path("missing/v.png"), export_format::png, "Title", paint, curve));
  EXPECT_FALSE(write_response_export(path("missing/v.csv"), export_format::csv, "Title", paint, curve));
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
    EXPECT_FALSE(write_response_export(fifo, format, "Title", paint, curve)) << name;  // would block before
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    std::filesystem::remove(fifo);

    const std::string file = path(name);
    test::write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(write_response_export(file, format, "Title", paint, curve)) << name;
    EXPECT_EQ(test::read_file(file), "old");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(write_response_export(file, format, "Title", paint, curve)) << name;
    EXPECT_NE(test::read_file(file), "old");
  }
  std::vector<std::string> left = test::files_in(folder_);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"v.csv", "v.png", "v.svg"}));
  EXPECT_EQ(test::read_file(path("v.csv")), xo_curve_csv(editor_window()->state().responses[0]));
}

}  // namespace
}  // namespace norvia
