// Undo and redo give back the record and what the undone edit changed, and
// nothing else: the link modes and the input mode the user chose stay as
// the combos show them, whatever came before or after the edit.
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include <ostream>
#include <string>
#include <vector>

#include "pages/channel_setup_page.h"
#include "pages/delay_page.h"
#include "pages/link_simulation_page.h"
#include "routing_fixture.h"
#include "shell/main_window.h"

namespace norvia {
namespace {

using test::RoutingTest;

// What a drawing area paints when GTK asks it to draw, as bytes.
std::vector<unsigned char> painted(Gtk::DrawingArea& area) {
  const int w = area.get_allocated_width();
  const int h = area.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(area.gobj()), cr->cobj());
  }
  surface->flush();
  const unsigned char* data = surface->get_data();
  return std::vector<unsigned char>(data, data + surface->get_stride() * h);
}

class UndoDisplay : public RoutingTest {
 protected:
  LinkSimulationPage& link() { return editor_window()->page<LinkSimulationPage>(); }
  ChannelSetupPage& setup() { return editor_window()->page<ChannelSetupPage>(); }

  void show(int id) {
    editor_window()->show_page(id);
    test::pump();
  }

  // The matrix as the combos would have it drawn: each combo chosen afresh,
  // its own handler running.
  std::vector<unsigned char> matrix_for_combos() {
    LinkSimulationPage& p = link();
    const int a = p.combobox_lsim_lma->get_active_row_number();
    const int b = p.combobox_lsim_lmb != nullptr ? p.combobox_lsim_lmb->get_active_row_number() : -1;
    p.combobox_lsim_lma->set_active(a == 0 ? 1 : 0);
    p.combobox_lsim_lma->set_active(a);
    if (b >= 0) {
      p.combobox_lsim_lmb->set_active(b == 0 ? 1 : 0);
      p.combobox_lsim_lmb->set_active(b);
    }
    test::pump();
    return painted(*p.drawing_area_lsim);
  }
};

enum class step { undo, redo };

TEST_F(UndoDisplay, AfterUndoAndRedoTheLinkMatrixDrawsWhatItsCombosShow) {
  open(kRK856);
  show(kPageLinkSimulation);
  link().combobox_lsim_lma->set_active(7);   // "A+B+C+D"
  link().combobox_lsim_lmb->set_active(10);  // "O(1:2)"
  test::pump();
  const std::vector<unsigned char> chosen = painted(*link().drawing_area_lsim);

  show(kPageChannelSetup);
  setup().spinner_gain[0]->set_value(-6.0);
  test::pump();
  ASSERT_TRUE(edits().can_undo());

  for (step s : {step::undo, step::redo, step::undo}) {
    SCOPED_TRACE(s == step::undo ? "undo" : "redo");
    main_window().item(s == step::undo ? main_command::undo : main_command::redo).activate();
    test::pump();
    EXPECT_EQ(document().record().channel[0].gain, s == step::undo ? 0 : -60);
    show(kPageLinkSimulation);
    EXPECT_EQ(link().combobox_lsim_lma->get_active_text().raw(), "A+B+C+D");
    EXPECT_EQ(link().combobox_lsim_lmb->get_active_text().raw(), "O(1:2)");
    const std::vector<unsigned char> after = painted(*link().drawing_area_lsim);
    EXPECT_TRUE(after == chosen) << "the matrix is not drawn for the link modes the combos show";
    EXPECT_TRUE(after == matrix_for_combos()) << "the combos and the matrix disagree";
  }
}

// The input mode a user chose before or after an unrelated edit stays
// through its undo and redo, on both pages that show it and in the route
// names.
struct mode_case {
  const char* name;
  int type;
  bool mode_before_edit;  // else chosen after the edit, before the undo
  int mode;
  const char* mode_text;
};

void PrintTo(const mode_case& c, std::ostream* os) { *os << c.name; }

class UndoInputMode : public UndoDisplay, public ::testing::WithParamInterface<mode_case> {};

TEST_P(UndoInputMode, AnUndoOfAnUnrelatedEditLeavesTheInputModeAsItIs) {
  const mode_case& c = GetParam();
  open(c.type);
  const auto set_mode = [&] {
    show(kPageRouting);
    routing().combo_input->set_active(c.mode);
    test::pump();
  };
  const auto edit = [this] {
    show(kPageChannelSetup);
    setup().spinner_gain[1]->set_value(-3.0);
    test::pump();
  };
  if (c.mode_before_edit) {
    set_mode();
    edit();
  } else {
    edit();
    set_mode();
  }
  ASSERT_TRUE(edits().can_undo());
  const int edited_gain = c.type == kQSB61 ? -3 : -30;
  const std::string route = route_name(c.type, c.mode, document().record().channel[1].route);
  for (step s : {step::undo, step::redo, step::undo}) {
    SCOPED_TRACE(s == step::undo ? "undo" : "redo");
    main_window().item(s == step::undo ? main_command::undo : main_command::redo).activate();
    test::pump();
    EXPECT_EQ(document().record().channel[1].gain, s == step::undo ? 0 : edited_gain);
    EXPECT_EQ(routing().combo_input->get_active_text().raw(), c.mode_text);
    if (c.type != kQSB61) {
      EXPECT_EQ(link().combobox_lsim_im->get_active_text().raw(), c.mode_text);
    }
    EXPECT_EQ(routing().combobox_rout[1]->get_active_text().raw(), route) << "the route named in that mode";
  }
}

const mode_case kModeCases[] = {
    {"Rk856ChosenBeforeTheEdit", kRK856, true, 2, "Input B Digital"},
    {"Rk856ChosenAfterTheEdit", kRK856, false, 2, "Input B Digital"},
    {"Rk614ChosenAfterTheEdit", kRK614, false, 1, "Input A Digital"},
    {"Qsb61ChosenAfterTheEdit", kQSB61, false, 4, "Digital Right"},
};
INSTANTIATE_TEST_SUITE_P(Order, UndoInputMode, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
