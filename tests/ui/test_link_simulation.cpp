// The Link Simulation page: its combos per model, the link modes they set,
// and the input mode it shares with the rest of the editor both ways.
#include <string>

#include "ui/input_mode.h"
#include "pages/routing_page.h"
#include "link/routs.h"
#include "model/routing.h"
#include "pages/link_simulation_page.h"
#include "tools_fixture.h"

namespace norvia {
namespace {

using test::ToolsTest;

using LinkSimulation = ToolsTest;

// Opens a new document at its first preset and returns its page. The reference is valid only until
// close_editor, so tests that reopen the editor call this again. Use it only for models that have
// the page, as the pointer is dereferenced.
LinkSimulationPage& open_link_page(int type) {
  new_document(type);
  rk_start_preset(type, 0);
  test::pump();
  LinkSimulationPage* page = static_cast<LinkSimulationPage*>(editor_window()->page(kPageLinkSimulation));
  EXPECT_NE(page, nullptr);
  return *page;
}

TEST_F(LinkSimulation, CombosPerModel) {
  LinkSimulationPage& rk856 = open_link_page(kRK856);
  EXPECT_EQ(rk856.combobox_lsim_im->get_model()->children().size(), 4u);
  EXPECT_EQ(rk856.combobox_lsim_lma->get_model()->children().size(), 14u);
  ASSERT_NE(rk856.combobox_lsim_lmb, nullptr);
  EXPECT_EQ(rk856.combobox_lsim_lmb->get_active_text(), "source");
  EXPECT_NE(test::find_label(editor_window()->vbox_notebook[kPageLinkSimulation], "Channel B Link:"), nullptr);
  close_editor();

  LinkSimulationPage& rk614 = open_link_page(kRK614);
  EXPECT_EQ(rk614.combobox_lsim_im->get_model()->children().size(), 2u);
  EXPECT_EQ(rk614.combobox_lsim_lma->get_model()->children().size(), 8u);
  EXPECT_EQ(rk614.combobox_lsim_lmb, nullptr);
  close_editor();

  // Opened by hand, because open_link_page expects a page and this model has none.
  new_document(kQSB61);
  rk_start_preset(kQSB61, 0);
  EXPECT_EQ(static_cast<LinkSimulationPage*>(editor_window()->page(kPageLinkSimulation)), nullptr);
}

TEST_F(LinkSimulation, LinkCombosSetTheLinkModesUntilTheNextOpen) {
  LinkSimulationPage& page = open_link_page(kRK856);
  // Rows 7 and 10 differ from each other and from the initial 0, so swapped channels or a value
  // kept across the reopening would show.
  page.combobox_lsim_lma->set_active(7);
  page.combobox_lsim_lmb->set_active(10);
  EXPECT_EQ(editor_window()->state().display.link_modes[0], 7);
  EXPECT_EQ(editor_window()->state().display.link_modes[1], 10);
  close_editor();
  open_link_page(kRK856);
  EXPECT_EQ(editor_window()->state().display.link_modes[0], 0);
  EXPECT_EQ(editor_window()->state().display.link_modes[1], 0);
}

TEST_F(LinkSimulation, InputModeIsSharedBothWays) {
  LinkSimulationPage& page = open_link_page(kRK856);
  // -1 is no row of the combo, so it shows that no signal has arrived yet.
  int heard = -1;
  sigc::connection listener = input_mode_changed().connect([&heard](int mode) { heard = mode; });

  // Chosen here: the editor's input mode, and every other page is told.
  page.combobox_lsim_lma->set_active(3);
  page.combobox_lsim_im->set_active(3);
  EXPECT_EQ(editor_window()->state().display.input_mode, 3);
  EXPECT_EQ(heard, 3);

  // Chosen elsewhere: shown here, the link modes untouched.
  editor_window()->page<RoutingPage>().combo_input->set_active(1);
  EXPECT_EQ(page.combobox_lsim_im->get_active_row_number(), 1);
  EXPECT_EQ(editor_window()->state().display.input_mode, 1);
  EXPECT_EQ(editor_window()->state().display.link_modes[0], 3);
  // The lambda refers to the local variable heard, so it must be disconnected before the test
  // returns.
  listener.disconnect();
}

TEST_F(LinkSimulation, EveryPlainOpenStartsInTheFirstInputMode) {
  LinkSimulationPage& first = open_link_page(kRK856);
  // A row other than 0, so that the 0 found after reopening proves a reset. Once the editor is
  // closed, first must not be used again.
  first.combobox_lsim_im->set_active(2);
  close_editor();
  LinkSimulationPage& again = open_link_page(kRK856);
  EXPECT_EQ(editor_window()->state().display.input_mode, 0);
  EXPECT_EQ(again.combobox_lsim_im->get_active_row_number(), 0);
}

}  // namespace
}  // namespace norvia
