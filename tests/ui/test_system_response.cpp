// The System Response page as a user meets it: ticking "in sum" changes the
// sum drawn on the chart (read back by pixels from the real widget drawn into
// an image surface), an edit on the Crossover page and its undo show at once,
// what it draws is what nvp system prints, and the export writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "routing_fixture.h"
#include "cli/nvp.h"
#include "editor_fixture.h"
#include "files/xml_write.h"
#include "filters/system_response.h"
#include "pages/crossover_page.h"
#include "pages/system_response_page.h"
#include "ui/text.h"
#include "ui_test_support.h"
#include "views/response_export.h"

namespace norvia {
namespace {

using test::EditorTest;

constexpr int kSub = 0, kOutA = 1, kOutB = 2;

// Opens as RoutingTest does: the model's default, changed, with a file of its own.
class SystemResponse : public test::RoutingTest {
 protected:
  SystemResponsePage& show_page() {
    editor_window()->show_page(kPageSystemResponse);
    test::pump();
    return editor_window()->page<SystemResponsePage>();
  }
  // The chart as GTK draws the widget, into a surface of our own.
  static test::Surface render(SystemResponsePage& page) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kSystemChartWidth, kSystemChartHeight);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(page.chart->gobj()), cr->cobj());
    return surface;
  }
  // Whether the thick white sum passes (x, y): white within two pixels.
  static bool sum_drawn_at(const test::Surface& s, double x, double y) {
    for (int dy = -2; dy <= 2; ++dy) {
      const test::pixel p = test::argb_at(s, static_cast<int>(x), static_cast<int>(std::round(y)) + dy);
      if (p.r > 235 && p.g > 235 && p.b > 235) return true;
    }
    return false;
  }
};

// Out A and Out B identical and flat, the Sub far below at 2 kHz.
void identical_tops(preset_record& r) {
  r.dyn_ratio = kDynEqOff;
  for (int ch = kOutA; ch <= kOutB; ++ch) {
    channel_block& c = r.channel[ch];
    for (peq_band& b : c.peq) b.gain = 0;
    for (shelf_section& s : c.shelf) s.gain = 0;
    c.gain = 0;
    c.phase = 0;
    c.delay = 0;
    c.xo[0] = {1, 0, {30, 30}, {7, 7}};
    c.xo[1].type = 0;
  }
}

TEST_F(SystemResponse, TickingInSumChangesTheDrawnSum) {
  open(kQSB61, identical_tops);
  SystemResponsePage& page = show_page();
  // Every output carries a signal at the start, so all are in the sum.
  for (int ch = 0; ch < 3; ++ch) EXPECT_TRUE(page.in_sum_check[ch]->get_active()) << ch;

  page.in_sum_check[kOutB]->clicked();  // B out: the sum is A alone at 2 kHz, 0 dB
  test::pump();
  EXPECT_FALSE(page.in_sum_check[kOutB]->get_active());
  system_chart_layout l = chart_layout(page.data());
  const double x = chart_x(l, 2000);
  test::Surface one = render(page);
  EXPECT_TRUE(sum_drawn_at(one, x, chart_y(l, 0)));
  EXPECT_FALSE(sum_drawn_at(one, x, chart_y(l, 20 * std::log10(2.0))));

  page.in_sum_check[kOutB]->clicked();  // B in again: two equal outputs, +6 dB
  test::pump();
  l = chart_layout(page.data());
  test::Surface two = render(page);
  EXPECT_TRUE(sum_drawn_at(two, x, chart_y(l, 20 * std::log10(2.0))));
  EXPECT_FALSE(sum_drawn_at(two, x, chart_y(l, 0)));
  EXPECT_EQ(editor_window()->state().system_sum_outputs, 0x7u);
}

TEST_F(SystemResponse, FollowsACrossoverEditOnItsOwnPageAndItsUndo) {
  open(kQSB61);
  SystemResponsePage& system = show_page();
  const auto sub_db_at = [&](double f) {
    const system_response& s = system.data().response;
    std::size_t best = 0;
    for (std::size_t i = 0; i < s.freq.size(); ++i)
      if (std::abs(std::log(s.freq[i] / f)) < std::abs(std::log(s.freq[best] / f))) best = i;
    return system_db(s.outputs[kSub].h[best]);
  };
  ASSERT_EQ(document().record().channel[kSub].xo[1].type, 2);  // Linkwitz-Riley
  const double before = sub_db_at(150);
  EXPECT_LT(before, -9.0);

  CrossoverPage& xo = editor_window()->page<CrossoverPage>();
  editor_window()->show_page(kPageCrossover);
  test::pump();
  xo.spin_button_xo[kSub + 4]->set_value(150);  // the Sub's low-pass
  test::pump();
  // A Linkwitz-Riley low-pass is 6 dB down at its frequency.
  EXPECT_NEAR(sub_db_at(150), -6.02, 0.3);

  edits().undo();
  test::pump();
  EXPECT_NEAR(sub_db_at(150), before, 1e-9);
}

// The page and nvp system draw from one evaluation: the same rows for the
// preset as saved.
TEST_F(SystemResponse, DrawsWhatNvpSystemPrints) {
  open(kRK856, [](preset_record& r) {
    r.channel[1].phase = 1;
    r.channel[2].delay = 120;
    r.channel[3].xo[1] = {2, 0, {900, 900}, {7, 7}};
    r.mute = 1u << 0;
  });
  SystemResponsePage& page = show_page();
  const std::string file = path("system.nvp");
  {
    test::dialog_script script({test::save_as(folder_, "system.nvp")});
    main_window().item(main_command::save_as).activate();
    test::pump();
    ASSERT_TRUE(script.finished());
  }
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"system", file}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), system_csv(page.data().response));
  EXPECT_EQ(page.data().response.sum_outputs, 0xEu) << "the muted output stays out";
  EXPECT_FALSE(page.in_sum_check[0]->get_sensitive());
}

// "Export Response..." on the page through the real Save File chooser: the
// name typed, its Save button pressed inside the chooser's own loop.
TEST_F(SystemResponse, ExportThroughTheChooserWritesWhatNvpSystemPrints) {
  open(kRK614, [](preset_record& r) { r.channel[1].delay = 50; });
  SystemResponsePage& page = show_page();
  Gtk::Button* button = nullptr;
  for (Gtk::Button* b : test::find_all<Gtk::Button>(page.page_box))
    if (b->get_label() == "Export Response...") button = b;
  ASSERT_NE(button, nullptr);
  const auto export_as = [&](const std::string& name) {
    EXPECT_EQ(test::export_through_chooser(*button, folder_, name), "Export Response");
  };

  export_as("system.csv");
  const std::string text = test::read_file(path("system.csv"));
  // The preset as the editor holds it, printed by nvp system.
  ASSERT_EQ(xml_write(path("shown.nvp"), document().record(), kRK614), kWriteOk);
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"system", path("shown.nvp")}, out, err), 0) << err.str();
  EXPECT_EQ(text, out.str());
  EXPECT_EQ(text.substr(0, text.find('\n')), "freq_hz,curve,db,phase_deg,group_delay_ms");

  export_as("system");  // no ending: a PNG at twice the chart's size
  auto png = Cairo::ImageSurface::create_from_png(path("system.png"));
  EXPECT_EQ(png->get_width(), 2 * kSystemChartWidth);
  EXPECT_EQ(png->get_height(), 2 * kSystemChartHeight);
}

TEST_F(SystemResponse, HidesTheCurvesOfAFactoryPreset) {
  open(kRK614, [](preset_record& r) { r.lock |= kLockFactory; });
  SystemResponsePage& page = show_page();
  EXPECT_TRUE(page.data().hidden);
  const test::Surface s = render(page);
  const system_chart_layout l = chart_layout(page.data());
  EXPECT_FALSE(sum_drawn_at(s, chart_x(l, 2000), chart_y(l, 20 * std::log10(2.0))));
  EXPECT_TRUE(hover_text(page.data(), chart_x(l, 1000)).empty());
}

TEST_F(SystemResponse, IsPlacedAfterLinkSimulationOrRoutingAndSpeaksGerman) {
  struct place {
    int type;
    int index;
  };
  for (const place p : {place{kRK614, 2}, place{kRK856, 2}, place{kQSB61, 1}}) {
    set_language(1);
    open(p.type);
    EXPECT_EQ(page_index(p.type, kPageSystemResponse), p.index);
    EXPECT_EQ(editor_window()->notebook->get_tab_label_text(*editor_window()->notebook->get_nth_page(p.index)),
              "Systemfrequenzgang");
    SystemResponsePage& page = show_page();
    EXPECT_EQ(page.in_sum_check[0]->get_label(), "in Summe");
    close_editor();
    set_language(0);
  }
}

}  // namespace
}  // namespace norvia
