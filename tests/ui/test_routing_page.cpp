// The Routing & Overview page through its real widgets: the input mode and
// route combos of every model, the refill on a mode change, the input mode
// at every open, routes beyond the table, and clicks on the chain diagram.
#include <string>
#include <vector>

#include "pages/channel_setup_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/link_simulation_page.h"
#include "pages/peq_page.h"
#include "routing_fixture.h"
#include "views/display_state.h"

namespace norvia {
namespace {

using test::model_case;
using test::RoutingTest;

using test::combo_texts;

class RoutingPerModel : public RoutingTest, public ::testing::WithParamInterface<model_case> {};

TEST_P(RoutingPerModel, CombosShowTheModelsModesAndTheRecordsRoutes) {
  const int type = GetParam().type;
  // A mode left over from an earlier preset of another model.
  display_handover().input_mode = 5;
  open(type, [&](preset_record& r) {
    for (int ch = 0; ch < type; ++ch) r.channel[ch].route = static_cast<std::uint8_t>(route_count(type) - 1 - ch);
  });
  RoutingPage& p = routing();
  const int start = type == kQSB61 ? 2 : 0;
  EXPECT_EQ(static_cast<int>(combo_texts(*p.combo_input).size()), input_mode_count(type));
  EXPECT_EQ(p.combo_input->get_active_row_number(), start);
  EXPECT_EQ(editor_window()->state().display.input_mode, start) << "the input mode starts over at every open";
  for (int ch = 0; ch < kChannels; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    if (ch >= type) {
      EXPECT_EQ(p.combobox_rout[ch], nullptr);
      continue;
    }
    const std::vector<std::string> names = combo_texts(*p.combobox_rout[ch]);
    ASSERT_EQ(static_cast<int>(names.size()), route_count(type));
    EXPECT_EQ(names[1], route_name(type, start, 1));
    EXPECT_EQ(p.combobox_rout[ch]->get_active_row_number(), route_count(type) - 1 - ch);
  }
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "building the page is no change";
  EXPECT_EQ(p.statusbar->get_name(), "sbar");
}

INSTANTIATE_TEST_SUITE_P(Models, RoutingPerModel, ::testing::ValuesIn(test::kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the route boxes' titles ---------------------------------------------------------

// The title in the blue band of the box that holds a route combo.
std::string box_title(Gtk::Widget& combo) {
  Gtk::Widget* column = combo.get_parent()->get_parent()->get_parent();
  std::vector<Gtk::Widget*> parts = static_cast<Gtk::Container*>(column)->get_children();
  auto* band = dynamic_cast<Gtk::EventBox*>(parts.front());
  auto* label = band != nullptr ? dynamic_cast<Gtk::Label*>(band->get_child()) : nullptr;
  return label != nullptr ? std::string(label->get_text()) : std::string("(no title)");
}

struct title_case {
  const char* name;
  int type;
  int language;
  std::vector<std::string> titles;  // by channel
};

void PrintTo(const title_case& c, std::ostream* os) { *os << c.name; }

const title_case kTitleCases[] = {
    {"qsb61", kQSB61, 0, {"Output Sub:", "Output A:", "Output B:"}},
    {"qsb61_german", kQSB61, 1, {"Subwoofer:", "Ausgang A:", "Ausgang B:"}},
    {"rk856", kRK856, 0, {"Output A:", "Output B:", "Output C:", "Output D:"}},
    {"rk614_german", kRK614, 1, {"Ausgang A:", "Ausgang B:"}},
};

class RouteBoxTitles : public RoutingTest, public ::testing::WithParamInterface<title_case> {};

// Each box is titled with the name its output has on Channel Setup (there
// without the colon), so the box a user picks routes the output it names.
TEST_P(RouteBoxTitles, NameTheOutputsAsChannelSetupDoes) {
  const title_case& c = GetParam();
  set_language(c.language);
  open(c.type);
  Gtk::Widget* setup = editor_window()->page<ChannelSetupPage>().content;
  for (int n = 0; n < c.type; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n));
    const std::string title = box_title(*routing().combobox_rout[n]);
    EXPECT_EQ(title, c.titles[n]);
    const std::string caption = title.substr(0, title.size() - 1) + " ";
    EXPECT_NE(test::find_label(setup, caption), nullptr) << "Channel Setup has no column \"" << caption << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Models, RouteBoxTitles, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The QSB61's box titled "Output A:" routes output A (channel 1), not the
// Sub; the saved slot file says so.
TEST_F(RoutingTest, Qsb61OutputABoxRoutesOutputAInTheFile) {
  open(kQSB61);
  RoutingPage& p = routing();
  Gtk::ComboBoxText* box_a = nullptr;
  for (int n = 0; n < kQSB61; ++n)
    if (box_title(*p.combobox_rout[n]) == "Output A:") box_a = p.combobox_rout[n];
  ASSERT_NE(box_a, nullptr);
  const int sub_route = document().record().channel[0].route;
  const int route = (document().record().channel[1].route + 1) % route_count(kQSB61);
  box_a->set_active(route);
  test::save_as_slot(folder_, 0);
  const nlohmann::json shown = test::nvp_show(path("QSB61UP1.nvp"));
  ASSERT_FALSE(shown.is_discarded());
  EXPECT_EQ(shown["channels"][1]["route"], route);
  EXPECT_EQ(shown["channels"][0]["route"], sub_route) << "the Sub keeps its route";
}

TEST_F(RoutingTest, RouteChoiceIsStoredWithTheSaveRule) {
  open(kRK856);
  routing().combobox_rout[2]->set_active(9);
  EXPECT_EQ(document().record().channel[2].route, 9);
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
}

TEST_F(RoutingTest, ModeChangeRefillsTheNamesAndKeepsTheRoute) {
  open(kRK856, [](preset_record& r) { r.channel[0].route = 6; });
  RoutingPage& p = routing();
  p.combo_input->set_active(1);
  EXPECT_EQ(editor_window()->state().display.input_mode, 1);
  EXPECT_EQ(document().record().channel[0].route, 6);
  EXPECT_EQ(p.combobox_rout[0]->get_active_row_number(), 6);
  EXPECT_EQ(combo_texts(*p.combobox_rout[0])[0], "d1(L)") << "the names of mode 1";
  EXPECT_EQ(p.combobox_rout[0]->get_active_text(), "A+B/d1(L+R)");
  p.combo_input->set_active(3);
  EXPECT_EQ(combo_texts(*p.combobox_rout[3])[10], "d1+d2");
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "the input mode is no part of the preset";
}

TEST_F(RoutingTest, AnotherModelsModeNeverOutlivesTheOpen) {
  open(kRK856);
  routing().combo_input->set_active(3);
  close_editor();
  // The wizard keeps its own choice (open mode 2); one made for the RK856
  // is no mode of the RK614.
  new_document(kRK614);
  rk_start_preset(kRK614, 2);
  test::pump();
  EXPECT_EQ(routing().combo_input->get_active_row_number(), 0);
  EXPECT_EQ(editor_window()->state().display.input_mode, 0);
  EXPECT_EQ(route_mask(kRK614, editor_window()->state().display.input_mode, document().record().channel[1].route), kSrcB) << "routes have sources";
}

TEST_F(RoutingTest, RouteBeyondTheTableStaysAsItIs) {
  open(kRK614, [](preset_record& r) { r.channel[1].route = 37; });
  RoutingPage& p = routing();
  EXPECT_EQ(p.combobox_rout[1]->get_active_row_number(), -1) << "no entry names it";
  p.combo_input->set_active(1);
  EXPECT_EQ(document().record().channel[1].route, 37) << "a refill does not overwrite it";
  p.combobox_rout[1]->set_active(3);
  EXPECT_EQ(document().record().channel[1].route, 3) << "until the user chooses a route";
}

TEST_F(RoutingTest, LinkSimulationAndRoutingShareTheInputMode) {
  open(kRK856, [](preset_record& r) { r.channel[1].route = 9; });
  RoutingPage& p = routing();
  LinkSimulationPage& link = *editor_window()->built_page<LinkSimulationPage>();
  link.combobox_lsim_im->set_active(2);
  EXPECT_EQ(p.combo_input->get_active_row_number(), 2);
  EXPECT_EQ(p.combobox_rout[1]->get_active_text(), "d2(L)+C+D") << "refilled with mode 2's names";
  p.combo_input->set_active(1);
  EXPECT_EQ(link.combobox_lsim_im->get_active_row_number(), 1);
  EXPECT_EQ(editor_window()->state().display.input_mode, 1);
  EXPECT_EQ(document().record().channel[1].route, 9);
}

// What the other pages edit reaches the chain diagram without a rebuild.
TEST_F(RoutingTest, ChainDiagramFollowsEditsOnOtherPages) {
  open(kRK856);
  auto alpha_at = [](int x, int y) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 630, 335);
    expose_event_routing2(Cairo::Context::create(surface), editor_overview(*editor_window()));
    surface->flush();
    return test::argb_at(surface, x, y).a;
  };
  // Channel C's row: DELAY block at x 0.5, LEVEL at 90.5, top at 172.5.
  EXPECT_EQ(alpha_at(50, 175), 92) << "no delay yet: faded";
  editor_window()->page<DelayPage>().spin_button_delay[2]->set_value(1.5);
  EXPECT_EQ(alpha_at(50, 175), 255);
  EXPECT_EQ(alpha_at(140, 175), 255);
  editor_window()->page<ChannelSetupPage>().button_mute[2]->set_active(true);
  EXPECT_EQ(alpha_at(140, 175), 92) << "muted: LEVEL faded";
}

struct click_case {
  const char* name;
  int type;
  double x, y;
  int page;  // page id, -1: stays on Routing & Overview
  int tab;   // inner channel tab, -1: none
};

void PrintTo(const click_case& c, std::ostream* os) { *os << c.name; }

class ChainClicks : public RoutingTest, public ::testing::WithParamInterface<click_case> {};

TEST_P(ChainClicks, OpenTheBlocksPageAndChannelTab) {
  const click_case& c = GetParam();
  open(c.type, {}, false);
  // Only the page shown first exists until the click asks for another.
  ASSERT_FALSE(editor_window()->page_built(kPagePeq));
  Gtk::DrawingArea& area = *routing().draw_area_routing2;
  test::press_on(area, c.x, c.y);
  const int expected = c.page < 0 ? kPageRouting : c.page;
  EXPECT_EQ(editor_window()->notebook->get_current_page(), page_index(c.type, expected));
  if (c.page == kPageCrossover) {
    EXPECT_EQ(editor_window()->page<CrossoverPage>().notebook_xo->get_current_page(), c.tab);
  }
  if (c.page == kPagePeq) {
    EXPECT_EQ(editor_window()->page<PeqPage>().notebook_peq->get_current_page(), c.tab);
  }
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "a click changes nothing";
}

// The points are in the diagram's own coordinates. In the gap case x 70 falls between the DELAY
// and LEVEL blocks, which start at 0.5 and 90.5.
INSTANTIATE_TEST_SUITE_P(
    Points, ChainClicks,
    ::testing::Values(click_case{"rk856_eq_c", kRK856, 300, 180, kPagePeq, 2},
                      click_case{"rk856_xo_d", kRK856, 200, 250, kPageCrossover, 3},
                      click_case{"rk856_gap", kRK856, 70, 50, -1, -1},
                      click_case{"rk614_delay_b", kRK614, 30, 170, kPageDelay, -1},
                      click_case{"rk614_level_a", kRK614, 120, 100, kPageChannelSetup, -1},
                      click_case{"qsb61_xo_opens_crossover", kQSB61, 200, 230, kPageCrossover, 2},
                      click_case{"qsb61_dyn", kQSB61, 375, 100, kPageLimiter, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The diagrams draw what the pages edit, without a rebuild: a route choice
// moves the line, and an input-mode change on the page is drawn at once.
TEST_F(RoutingTest, DiagramFollowsTheRouteCombo) {
  open(kRK856);
  RoutingPage& p = routing();
  const auto draw = [&] {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 320, 335);
    auto cr = Cairo::Context::create(surface);
    const overview_state s = editor_overview(*editor_window());
    expose_event_routing(cr, s);
    return s;
  };
  p.combobox_rout[0]->set_active(16);  // O4
  const overview_state before = draw();
  EXPECT_EQ(source_activity(*before.record, before.type, before.mode) & kSrcOption, kSrcO4);
  p.combo_input->set_active(2);
  const overview_state s = draw();
  EXPECT_EQ(s.mode, 2);
  EXPECT_NE(source_activity(*s.record, s.type, s.mode) & kSrcD2L, 0) << "channel B's route 1 is d2(L) in mode 2";
}

}  // namespace
}  // namespace norvia
