// The Channel Tools page: its lists and group boxes, copy and reset through
// its buttons, the pages showing the result in the same window (place, size,
// input mode, selection and channel tabs kept), the curves of every channel
// after it, and the factory state.
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <string>
#include <thread>

#include "pages/routing_page.h"
#include "filters/calc_filters.h"
#include "response_state.h"
#include "shell/main_window.h"
#include "ui/edits.h"
#include "link/routs.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "pages/create_preset_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/link_simulation_page.h"
#include "pages/peq_page.h"
#include "ui_test_support.h"
#include "tools_fixture.h"
#include "views/display_state.h"

namespace norvia {
namespace {

using test::eq_row;
using test::response_of;
using test::section_db;
using test::view;
using test::view_state;

using test::click;
using test::place_of;
using test::ToolsTest;
using test::wait_for;

// Channel names are fixed fields of nine characters padded with blanks, so the length is given
// here and the expected texts below carry their trailing blanks.
std::string name_of(const channel_block& c) { return std::string(c.name, 9); }

using test::combo_texts;

TEST_F(ToolsTest, CopyToAllByItsButtonKeepsTheWindowWhereItWas) {
  new_document(kRK856);
  channel_block& a = document().record().channel[0];
  a.gain = -35;
  a.delay = 250;
  a.sysdelay = 12;
  a.peq[2].gain = 60;
  a.lim_threshold = -12;
  a.groups = 0x21;
  a.phase = 1;
  document().record().mute = 0x01;
  std::memcpy(document().record().channel[3].name, "Kick Drum", 9);
  ChannelToolsPage* tools = &open_on_tools(kRK856);

  static_cast<LinkSimulationPage*>(editor_window()->page(kPageLinkSimulation))->combobox_lsim_im->set_active(2);
  // Built before the copy, so that it must show the copy by reloading.
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  Gtk::Window& window = editor_window()->window();
  window.move(60, 40);
  window.resize(1250, 850);  // above the complete editor's height
  ASSERT_TRUE(wait_for([&] {
    const test::window_place p = place_of(window);
    return p.x == 60 && p.y == 40 && p.width == 1250 && p.height == 850;
  }));
  tools->combo_dest->set_active(4);  // "ALL"
  tools->check_param[8]->set_active(false);  // "Phase" stays where it is
  ASSERT_FALSE(main_window().is_enabled(main_command::save));

  EditorWindow* before = editor_window();
  click(*tools->butt_copy);
  ASSERT_EQ(editor_window(), before) << "the copy replaced the window";
  EXPECT_TRUE(window.get_mapped());

  EXPECT_EQ(current_page_id(), kPageChannelTools);
  ASSERT_TRUE(wait_for([] {
    const test::window_place p = place_of(editor_window()->window());
    return p.x == 60 && p.y == 40 && p.width == 1250 && p.height == 850;
  })) << "the window moved or changed its size";
  EXPECT_EQ(editor_window()->state().display.input_mode, 2);
  EXPECT_EQ(static_cast<LinkSimulationPage*>(editor_window()->page(kPageLinkSimulation))->combobox_lsim_im->get_active_row_number(), 2);

  EXPECT_EQ(&editor_window()->page<ChannelToolsPage>(), tools);
  EXPECT_EQ(tools->combo_src->get_active_row_number(), 0);
  EXPECT_EQ(tools->combo_dest->get_active_row_number(), 4);
  EXPECT_EQ(editor_window()->state().display.tools.param_mask, kDefaultToolsSelection & ~kGroupPhase);
  for (int bit = 0; bit < kParamGroups; ++bit)
    EXPECT_EQ(tools->check_param[bit]->get_active(), ((editor_window()->state().display.tools.param_mask >> bit) & 1) != 0) << "group " << bit;

  for (int t = 1; t < 4; ++t) {
    SCOPED_TRACE("channel " + std::to_string(t));
    const channel_block& c = document().record().channel[t];
    EXPECT_EQ(c.gain, -35);
    EXPECT_EQ(c.delay, 250);
    EXPECT_EQ(c.sysdelay, 12);
    EXPECT_EQ(c.peq[2].gain, 60);
    EXPECT_EQ(c.lim_threshold, -12);
    EXPECT_EQ(c.groups, 0x21);
    EXPECT_EQ(c.phase, 0);
    EXPECT_EQ(c.route, t);
  }
  EXPECT_EQ(name_of(document().record().channel[3]), "Kick Drum");
  EXPECT_EQ(document().record().mute, 0x0F);
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  // The other pages show the copied values.
  EXPECT_DOUBLE_EQ(setup.spinner_gain[3]->get_value(), -3.5);
  EXPECT_EQ(setup.ch_name[3]->get_text(), "Kick Drum") << "names were not in the selection";
}

// Freeing the complete old editor takes longer than showing a new one; it
// waits for the new window's first draw, also while the window system is
// still to show that window, and then goes without a trace. (The window is
// built again on the Channel Tools page where a page cannot reload itself.)
TEST_F(ToolsTest, OldEditorIsFreedOnlyAfterTheNewWindowIsDrawn) {
  new_document(kRK856);
  ChannelToolsPage& tools = open_on_tools(kRK856);
  for (int id = 0; id < kPageCount; ++id) editor_window()->page(id);
  // Weak references fire when GTK disposes of the widget; a failed check
  // below must not leave one pointing into this frame.
  static bool freed;
  freed = false;
  g_object_weak_ref(G_OBJECT(tools.combo_src->gobj()), [](gpointer, GObject*) { freed = true; }, nullptr);
  Gtk::Window& old_window = editor_window()->window();

  display_handover() = editor_window()->state().display;
  destroy_editor_window();
  rk_start_preset(kRK856, 1);
  ASSERT_NE(&editor_window()->window(), &old_window);
  EXPECT_FALSE(old_window.get_visible()) << "the old window stays on the screen";
  // The new window has not appeared yet.
  editor_window()->window().hide();
  test::pump();
  EXPECT_FALSE(freed) << "the old editor was freed before the new window was drawn";

  editor_window()->window().show();
  ASSERT_TRUE(wait_for([] { return freed; }));
  EXPECT_TRUE(editor_window()->drawn());
  ASSERT_TRUE(wait_for([] { return test::find_toplevels("RK856 Preset-Editor").size() == 1; }));
}

TEST_F(ToolsTest, CopyFromAChannelToItselfDoesNothing) {
  new_document(kRK614);
  ChannelToolsPage& tools = open_on_tools(kRK614);
  tools.combo_dest->set_active(0);
  const preset_record before = document().record();
  EditorWindow* editor = editor_window();
  click(*tools.butt_copy);
  EXPECT_EQ(editor_window(), editor);
  EXPECT_EQ(document().record(), before);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
}

TEST_F(ToolsTest, ResetByItsButtonRestoresTheDefaultNamesOfAll) {
  new_document(kRK856);
  for (int c = 0; c < 4; ++c) std::memcpy(document().record().channel[c].name, "Renamed  ", 9);
  document().record().channel[2].gain = -90;
  ChannelToolsPage& tools = open_on_tools(kRK856);
  tools.check_param[6]->set_active(true);  // "Name"
  tools.check_param[2]->set_active(false);  // not "Level"
  tools.combo_res->set_active(4);  // "ALL"
  click(*tools.butt_res);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(current_page_id(), kPageChannelTools);
  const char* names[] = {"Out A    ", "Out B    ", "Out C    ", "Out D    "};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(name_of(document().record().channel[c]), names[c]);
  EXPECT_EQ(document().record().channel[2].gain, -90);
  EXPECT_EQ(editor_window()->page<ChannelToolsPage>().combo_res->get_active_text(), "ALL");
}

TEST_F(ToolsTest, EveryChannelsCurvesAreCurrentBeforeItsTabIsBuilt) {
  new_document(kRK856);
  channel_block& a = document().record().channel[0];
  a.xo[0].freq[0] = a.xo[0].freq[1] = 90;
  a.xo[1] = xo_section{2, 0, {2500, 2500}, {7, 7}};
  a.peq[1].gain = 90;
  a.shelf[1].gain = -40;
  // No main loop: the editor has built only the pages it shows first.
  rk_start_preset(kRK856, 0);
  ChannelToolsPage& tools = editor_window()->page<ChannelToolsPage>();
  tools.combo_dest->set_active(4);
  tools.copy_start();
  ASSERT_NE(editor_window(), nullptr);
  ASSERT_FALSE(editor_window()->page_built(kPageCrossover));
  ASSERT_FALSE(editor_window()->page_built(kPagePeq));
  // Channel A's curve is not flat, so equal arrays mean recomputed arrays.
  ASSERT_NE(eq_row(0, 300), eq_row(0, 20));
  for (int ch = 1; ch < 4; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    for (int i = 0; i < kEqPoints; ++i) ASSERT_DOUBLE_EQ(eq_row(ch, i), eq_row(0, i)) << i;
    for (int i = 0; i <= kXoLastPoint; ++i) {
      ASSERT_DOUBLE_EQ(section_db(ch, kResponseHighPass, i), section_db(0, kResponseHighPass, i)) << i;
      ASSERT_DOUBLE_EQ(section_db(ch, kResponseLowPass, i), section_db(0, kResponseLowPass, i)) << i;
    }
  }
}

TEST_F(ToolsTest, ListsFollowTheChannelNames) {
  new_document(kRK856);
  ChannelToolsPage& tools = open_on_tools(kRK856);
  EXPECT_EQ(combo_texts(*tools.combo_src), (std::vector<std::string>{"A: Out A    ", "B: Out B    ", "C: Out C    ",
                                                                "D: Out D    "}));
  EXPECT_EQ(combo_texts(*tools.combo_dest).back(), "ALL");
  EXPECT_EQ(combo_texts(*tools.combo_res).size(), 5u);
  tools.combo_src->set_active(1);

  editor_window()->page<ChannelSetupPage>().ch_name[1]->set_text("Kick");
  test::pump();
  for (Gtk::ComboBoxText* combo : {tools.combo_src, tools.combo_dest, tools.combo_res})
    EXPECT_EQ(combo_texts(*combo)[1], "B: Kick     ");
  EXPECT_EQ(tools.combo_src->get_active_row_number(), 1);
  EXPECT_EQ(editor_window()->state().display.tools.copy_src, 1);
}

TEST_F(ToolsTest, ModelListsAndTheirAllEntries) {
  new_document(kRK614);
  ChannelToolsPage& rk614 = open_on_tools(kRK614);
  EXPECT_EQ(combo_texts(*rk614.combo_dest), (std::vector<std::string>{"A: Out A    ", "B: Out B    "}));
  EXPECT_EQ(combo_texts(*rk614.combo_res).back(), "ALL");
  close_editor();

  set_language(1);
  new_document(kQSB61);
  ChannelToolsPage& qsb = open_on_tools(kQSB61);
  EXPECT_EQ(combo_texts(*qsb.combo_src), (std::vector<std::string>{"OUT A: Out A    ", "OUT B: Out B    "}));
  EXPECT_EQ(combo_texts(*qsb.combo_dest), combo_texts(*qsb.combo_src));
  EXPECT_EQ(combo_texts(*qsb.combo_res),
            (std::vector<std::string>{"SUB: Bass     ", "OUT A: Out A    ", "OUT B: Out B    ", "ALLE"}));
  EXPECT_EQ(qsb.butt_copy->get_label(), "Kopieren");
}

TEST_F(ToolsTest, Qsb61CopyBetweenOutputsAndSubResetReachTheSavedFile) {
  new_document(kQSB61);
  channel_block& out_a = document().record().channel[1];
  out_a.gain = -6;
  out_a.delay = 300;
  out_a.peq[0].gain = 50;
  std::memcpy(out_a.name, "Left Top ", 9);
  document().record().dyn_ratio = 6;
  document().record().dyn_attack = 20;
  ChannelToolsPage* tools = &open_on_tools(kQSB61);
  editor_window()->page<RoutingPage>().combo_input->set_active(4);  // "Digital Right"

  tools->check_param[6]->set_active(true);  // with "Name"
  tools->combo_src->set_active(0);          // "OUT A: "
  tools->combo_dest->set_active(1);         // "OUT B: "
  tools->butt_copy->clicked();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(editor_window()->notebook->get_current_page(), 7);  // after System Response, no Link Simulation
  EXPECT_EQ(editor_window()->state().display.input_mode, 4);
  EXPECT_EQ(document().record().channel[2].gain, -6);
  EXPECT_EQ(document().record().channel[2].delay, 300);
  EXPECT_EQ(document().record().channel[2].peq[0].gain, 50);
  EXPECT_EQ(name_of(document().record().channel[2]), "Left Top ");
  EXPECT_EQ(name_of(document().record().channel[0]), "Bass     ");

  // The Sub with only "Phase": the dynamic bass EQ comes back too.
  tools = &editor_window()->page<ChannelToolsPage>();
  for (Gtk::CheckButton* box : tools->check_param) box->set_active(false);
  tools->check_param[8]->set_active(true);
  tools->combo_res->set_active(0);
  tools->butt_res->clicked();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().record().dyn_ratio, kDynEqOff);
  EXPECT_EQ(document().record().dyn_attack, 7);

  test::save_as_slot(folder_, 0);
  const nlohmann::json shown = test::nvp_show(path("QSB61UP1.nvp"));
  ASSERT_FALSE(shown.is_null());
  EXPECT_EQ(shown["channels"][2]["name"], "Left Top ");
  EXPECT_EQ(shown["channels"][2]["gain"], -6);
  EXPECT_EQ(shown["channels"][2]["delay"], 300);
  EXPECT_EQ(shown["channels"][2]["peq"][0]["gain"], 50);
  EXPECT_EQ(shown["channels"][1]["name"], "Left Top ");
  EXPECT_EQ(shown["dynpeq"]["ratio"], kDynEqOff);
  EXPECT_EQ(shown["dynpeq"]["attack"], 7);
}

// The chain diagram of the page as GTK paints it, on an image surface.
test::Surface paint(Gtk::DrawingArea& area) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, area.get_allocated_width(),
                                             area.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  // The surface starts out transparent. The white ground gives a block that is left unfilled a
  // definite colour, which white() can recognise.
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  // Draws the widget straight into the given context, so the test need not wait for a real frame.
  gtk_widget_draw(GTK_WIDGET(area.gobj()), cr->cobj());
  return surface;
}

bool copy_source_blue(const test::pixel& p) { return p.r < 110 && p.b > 220; }
bool copy_target_orange(const test::pixel& p) { return p.r > 240 && p.b < 110; }
bool white(const test::pixel& p) { return p.r > 240 && p.g > 240 && p.b > 240; }

TEST_F(ToolsTest, DiagramsColourTheSelection) {
  new_document(kRK856);
  ChannelToolsPage& tools = open_on_tools(kRK856);
  tools.combo_dest->set_active(4);  // A to all
  test::pump();
  Gtk::DrawingArea& chain = *tools.draw_area_routing2_tools;
  ASSERT_EQ(chain.get_allocated_width(), 630);
  // Inside the LEVEL blocks of channels A and B, clear of their texts.
  auto level_a = [&](const test::Surface& s) { return test::argb_at(s, 147, 44); };
  auto level_b = [&](const test::Surface& s) { return test::argb_at(s, 147, 110); };
  test::Surface shown = paint(chain);
  EXPECT_TRUE(copy_source_blue(level_a(shown)));
  EXPECT_TRUE(copy_target_orange(level_b(shown)));

  tools.check_param[2]->set_active(false);  // no "Level"
  shown = paint(chain);
  EXPECT_TRUE(white(level_a(shown)));
  EXPECT_TRUE(white(level_b(shown)));

  tools.check_param[2]->set_active(true);
  tools.combo_src->set_active(1);
  tools.combo_dest->set_active(0);  // B to A
  shown = paint(chain);
  EXPECT_TRUE(copy_target_orange(level_a(shown)));
  EXPECT_TRUE(copy_source_blue(level_b(shown)));
}

TEST_F(ToolsTest, UndoOfACopyGivesTheChannelsBackInOneStep) {
  new_document(kRK856);
  channel_block& a = document().record().channel[0];
  a.gain = -35;
  a.peq[2].gain = 60;
  std::memcpy(a.name, "Lead Vox ", 9);
  ChannelToolsPage& tools = open_on_tools(kRK856);
  tools.check_param[6]->set_active(true);  // with "Name"
  tools.combo_dest->set_active(4);
  test::pump();
  const preset_record before = document().record();
  ASSERT_FALSE(edits().can_undo()) << "choosing what to copy is no edit";

  click(*tools.butt_copy);
  test::pump();
  const preset_record copied = document().record();
  ASSERT_EQ(copied.channel[3].gain, -35);
  ASSERT_TRUE(main_window().is_enabled(main_command::save));
  ASSERT_EQ(edits().undo_depth(), 1u);
  ASSERT_NE(editor_window()->state().display.activity.eq & (1u << 3), 0u) << "D's EQ is on in the overview after the copy";

  main_window().item(main_command::undo).activate();  // Edit > Undo
  test::pump();
  EXPECT_EQ(document().record(), before);
  // The Parametric EQ page was never built, so only the editor can put the
  // overview's EQ mark of D back off.
  EXPECT_EQ(editor_window()->state().display.activity.eq & (1u << 3), 0u) << "D's EQ is off again in the overview";
  EXPECT_NE(editor_window()->state().display.activity.eq & 1u, 0u) << "A's EQ stays on";
  EXPECT_FALSE(edits().can_undo());
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "back at the saved state";
  // The pages show it, and every channel's curves are the flat ones again.
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  EXPECT_DOUBLE_EQ(setup.spinner_gain[3]->get_value(), 0);
  EXPECT_EQ(setup.ch_name[3]->get_text(), "Out D");
  EXPECT_EQ(editor_window()->page<ChannelToolsPage>().combo_src->get_active_text(), "A: Lead Vox ");
  EXPECT_EQ(combo_texts(*editor_window()->page<ChannelToolsPage>().combo_dest)[3], "D: Out D    ");
  for (int i = 0; i < kEqPoints; ++i) ASSERT_DOUBLE_EQ(eq_row(3, i), eq_row(1, i)) << i;

  ASSERT_TRUE(edits().redo());
  test::pump();
  EXPECT_EQ(document().record(), copied);
}

// ---- what a copy touches ------------------------------------------------------------

// The widgets, of those watched, that report a changed property (a spin
// button's through its adjustment too): a widget set to the value it shows
// already reports nothing, so what a reload set without need shows up here.
class notified_widgets {
 public:
  ~notified_widgets() {
    for (const auto& [object, id] : handlers_) g_signal_handler_disconnect(object, id);
  }
  void watch(Gtk::Widget* widget) {
    connect(G_OBJECT(widget->gobj()), widget);
    if (auto* spin = dynamic_cast<Gtk::SpinButton*>(widget)) connect(G_OBJECT(spin->get_adjustment()->gobj()), widget);
  }
  bool touched(Gtk::Widget* widget) const { return touched_.count(widget) != 0; }

 private:
  struct handler_data {
    notified_widgets* self;
    Gtk::Widget* widget;
  };
  void connect(GObject* object, Gtk::Widget* widget) {
    data_.push_back(std::make_unique<handler_data>(handler_data{this, widget}));
    const gulong id = g_signal_connect(object, "notify", G_CALLBACK(&notified_widgets::seen), data_.back().get());
    handlers_.emplace_back(object, id);
  }
  static void seen(GObject*, GParamSpec*, gpointer data) {
    auto* d = static_cast<handler_data*>(data);
    d->self->touched_.insert(d->widget);
  }
  std::vector<std::unique_ptr<handler_data>> data_;
  std::vector<std::pair<GObject*, gulong>> handlers_;
  std::set<Gtk::Widget*> touched_;
};

// A copy from A to B with every page and channel tab built: the pages show
// B's new values and leave the other channels' widgets alone.
TEST_F(ToolsTest, ACopyTouchesOnlyTheWidgetsOfTheChannelItChanged) {
  new_document(kRK856);
  channel_block& a = document().record().channel[0];
  a.gain = -35;
  a.delay = 250;
  a.peq[2] = {1200, 20, 60, {0, 0}};
  a.lim_threshold = -12;
  a.xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
  ChannelToolsPage& tools = open_on_tools(kRK856);
  for (int id = 0; id < kPageCount; ++id) editor_window()->page(id);
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  CrossoverPage& xo = editor_window()->page<CrossoverPage>();
  PeqPage& peq = editor_window()->page<PeqPage>();
  DelayPage& delay = editor_window()->page<DelayPage>();
  LimiterPage& limiter = editor_window()->page<LimiterPage>();
  tools.combo_dest->set_active(1);  // A to B
  test::pump();
  auto widgets_of = [&](int ch) {
    return std::vector<std::pair<const char*, Gtk::Widget*>>{
        {"gain", setup.spinner_gain[ch]},
        {"name", setup.ch_name[ch]},
        {"phase", setup.combobox[ch]},
        {"high-pass", xo.spin_button_xo[crossover_slot(ch, 0)]},
        {"low-pass", xo.spin_button_xo[crossover_slot(ch, 1)]},
        {"low-pass type", xo.combobox_crossover[crossover_slot(ch, 1)]},
        {"PEQ 3 switch", peq.eqonoff[eq_column_slot(ch, 2)]},
        {"PEQ 3 frequency", peq.peq_spin_freq[eq_column_slot(ch, 2)]},
        {"PEQ 3 gain", peq.peq_spin_gain[eq_column_slot(ch, 2)]},
        {"delay", delay.spin_button_delay[ch]},
        {"system delay", delay.spin_button_sysdelay[ch]},
        {"threshold", limiter.spin_button_thres[ch]},
        {"attack", limiter.spin_button_attack[ch]},
    };
  };
  // B's values change (all but the name, the phase and the high-pass,
  // which the copy leaves or which are equal), C's and D's do not.
  auto expect_only_b_touched = [&](const notified_widgets& changed, const char* after) {
    for (const auto& [what, widget] : widgets_of(1)) {
      const std::string name = what;
      if (name == "name" || name == "phase" || name == "high-pass" || name == "system delay" || name == "attack") continue;
      EXPECT_TRUE(changed.touched(widget)) << "channel B's " << what << " does not show the " << after;
    }
    for (int ch = 2; ch < 4; ++ch)
      for (const auto& [what, widget] : widgets_of(ch))
        EXPECT_FALSE(changed.touched(widget)) << "channel " << ch << "'s " << what << " was set again by the " << after;
  };
  auto watch_channels = [&](notified_widgets& changed) {
    for (int ch = 1; ch < 4; ++ch)
      for (const auto& [what, widget] : widgets_of(ch)) {
        ASSERT_NE(widget, nullptr) << what << " of channel " << ch;
        changed.watch(widget);
      }
  };
  {
    notified_widgets changed;
    watch_channels(changed);
    click(*tools.butt_copy);
    ASSERT_EQ(document().record().channel[1].peq[2].gain, 60);
    ASSERT_EQ(document().record().channel[2].peq[2].gain, 0);
    expect_only_b_touched(changed, "copy");
  }
  EXPECT_DOUBLE_EQ(setup.spinner_gain[1]->get_value(), -3.5);
  EXPECT_DOUBLE_EQ(peq.peq_spin_gain[eq_column_slot(1, 2)]->get_value(), 6.0);
  {
    notified_widgets changed;
    watch_channels(changed);
    main_window().item(main_command::undo).activate();  // Edit > Undo
    test::pump();
    ASSERT_EQ(document().record().channel[1].peq[2].gain, 0);
    expect_only_b_touched(changed, "undo");
  }
  EXPECT_DOUBLE_EQ(setup.spinner_gain[1]->get_value(), 0.0);
}

// What a copy changes on pages not shown must not keep the window busy: the
// window is laid out and painted for the copy, and then stays still. (The
// theme's fades of entries that change state run on hidden pages too; each
// of their frames laid out and painted the whole window.) Layouts are
// counted rather than paints: other windows on the shared screen may
// uncover this one.
TEST_F(ToolsTest, AfterACopyTheHiddenPagesDoNotLayOutTheWindowAgain) {
  new_document(kRK856);
  channel_block& a = document().record().channel[0];
  a.peq[2] = {1200, 20, 60, {0, 0}};
  a.shelf[0].gain = 30;
  a.xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
  ChannelToolsPage& tools = open_on_tools(kRK856);
  EditorWindow& editor = *editor_window();
  // Every page shown once, as a user who has been everywhere.
  for (int index = 0; index < editor.notebook->get_n_pages(); ++index) {
    editor.notebook->set_current_page(index);
    test::pump();
  }
  editor.show_page(kPageChannelTools);
  tools.combo_dest->set_active(4);  // A to all
  ASSERT_TRUE(wait_for([&] { return editor.window().get_mapped(); }));
  test::pump();
  bool painted = false;
  sigc::connection paint = editor.window().signal_draw().connect(
      [&painted](const Cairo::RefPtr<Cairo::Context>&) {
        painted = true;
        return false;
      },
      false);
  click(*tools.butt_copy);
  ASSERT_EQ(document().record().channel[3].peq[2].gain, 60);
  ASSERT_TRUE(wait_for([&] { return painted; })) << "the copy was not painted";
  paint.disconnect();
  int layouts = 0;
  sigc::connection laid = editor.notebook->signal_size_allocate().connect([&layouts](Gtk::Allocation&) { ++layouts; });
  // Longer than the theme's fades.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < end) {
    test::pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  laid.disconnect();
  EXPECT_EQ(layouts, 0) << "the window was laid out again " << layouts << " times";
}

// ---- what the locks keep ----------------------------------------------------------

// The locks ticked as a user ticks them, the page's own buttons pressed: a
// copy and a reset leave the locked names and delay, say so under the
// buttons, and the saved file holds what the page reports.
TEST_F(ToolsTest, LockedNamesAndDelayStayAndThePageSaysSoUnderItsButtons) {
  new_document(kRK856);
  channel_block& b = document().record().channel[1];
  std::memcpy(b.name, "Kick Drum", 9);
  b.delay = 250;
  b.gain = -40;
  document().record().channel[0].delay = 12;
  document().file_name = path("Locked.nvp");
  ChannelToolsPage* tools = &open_on_tools(kRK856);
  EXPECT_EQ(tools->held_line->get_text(), "") << "nothing to say before a copy";
  CreatePresetPage& create = editor_window()->page<CreatePresetPage>();
  create.check_system_names->clicked();
  create.check_system_del->clicked();
  ASSERT_EQ(document().record().lock, kLockNames | kLockDelay);

  tools->check_param[6]->set_active(true);  // "Name" too
  tools->combo_src->set_active(1);           // B
  tools->combo_dest->set_active(0);          // to A
  click(*tools->butt_copy);
  tools = &editor_window()->page<ChannelToolsPage>();
  EXPECT_EQ(tools->held_line->get_text(), "Delay and names are locked and were not copied");
  EXPECT_TRUE(tools->held_line->get_mapped()) << "the line is on screen";
  EXPECT_EQ(name_of(document().record().channel[0]), "Out A    ");
  EXPECT_EQ(document().record().channel[0].delay, 12);
  EXPECT_EQ(document().record().channel[0].gain, -40) << "the level has no lock";

  tools->combo_res->set_active(1);  // reset B
  click(*tools->butt_res);
  tools = &editor_window()->page<ChannelToolsPage>();
  EXPECT_EQ(tools->held_line->get_text(), "Delay and names are locked and were not reset");
  EXPECT_EQ(name_of(document().record().channel[1]), "Kick Drum");
  EXPECT_EQ(document().record().channel[1].delay, 250);
  EXPECT_EQ(document().record().channel[1].gain, preset_def.channel[1].gain);

  main_window().item(main_command::save).activate();
  test::pump();
  const nlohmann::json shown = test::nvp_show(path("Locked.nvp"));
  ASSERT_FALSE(shown.is_null());
  EXPECT_EQ(shown["lock"], kLockNames | kLockDelay);
  EXPECT_EQ(shown["channels"][0]["name"], "Out A    ");
  EXPECT_EQ(shown["channels"][0]["delay"], 12);
  EXPECT_EQ(shown["channels"][0]["gain"], -40);
  EXPECT_EQ(shown["channels"][1]["name"], "Kick Drum");
  EXPECT_EQ(shown["channels"][1]["delay"], 250);
  EXPECT_EQ(shown["channels"][1]["gain"], preset_def.channel[1].gain);

  // Unlocked, a copy takes everything and the line says nothing.
  editor_window()->page<CreatePresetPage>().check_system_names->clicked();
  editor_window()->page<CreatePresetPage>().check_system_del->clicked();
  ASSERT_EQ(document().record().lock, 0);
  tools = &editor_window()->page<ChannelToolsPage>();
  click(*tools->butt_copy);
  tools = &editor_window()->page<ChannelToolsPage>();
  EXPECT_EQ(tools->held_line->get_text(), "");
  EXPECT_EQ(name_of(document().record().channel[0]), "Kick Drum");
  EXPECT_EQ(document().record().channel[0].delay, 250);
}

// An undo takes the copy back, and with it the line about it.
TEST_F(ToolsTest, UndoOfALockedCopyClearsTheLine) {
  new_document(kRK614);
  document().record().lock = kLockPeq;
  document().record().channel[0].peq[1].gain = 30;
  document().record().channel[0].gain = -20;
  ChannelToolsPage& tools = open_on_tools(kRK614);
  click(*tools.butt_copy);
  ASSERT_EQ(editor_window()->page<ChannelToolsPage>().held_line->get_text(), "EQ is locked and was not copied");
  ASSERT_EQ(document().record().channel[1].gain, -20);
  main_window().item(main_command::undo).activate();
  test::pump();
  EXPECT_EQ(document().record().channel[1].gain, 0);
  EXPECT_EQ(editor_window()->page<ChannelToolsPage>().held_line->get_text(), "");
}

// The line's words: each held group in plain words, singular or plural.
struct line_case {
  const char* name;
  channel_tools_outcome outcome;
  int language;
  const char* line;
};

void PrintTo(const line_case& c, std::ostream* os) { *os << c.name; }

const line_case kLineCases[] = {
    {"nothing_held", {0, kLockNames, false}, 0, ""},
    {"delay_and_names", {kGroupDelay | kGroupName, kLockDelay | kLockNames, false}, 0,
     "Delay and names are locked and were not copied"},
    {"one_singular", {kGroupEq, kLockPeq, true}, 0, "EQ is locked and was not reset"},
    {"one_plural", {kGroupMuteGroups, kLockLink, false}, 0, "Mute and level groups are locked and were not copied"},
    // The crossover lock holds the system delay; the delay beside it moved.
    {"system_delay_only", {kGroupDelay | kHeldSystemDelay, kLockXover, false}, 0,
     "System delay is locked and was not copied"},
    {"delay_and_system_delay", {kGroupDelay | kHeldSystemDelay | kGroupCrossover, kLockXover | kLockDelay, true}, 0,
     "Delay, system delay and crossover are locked and were not reset"},
    {"routing_and_phase", {kGroupRouter | kGroupPhase, kLockRouting, false}, 0,
     "Routing and phase are locked and were not copied"},
    {"german_copy", {kGroupDelay | kGroupName, kLockDelay | kLockNames, false}, 1,
     "Delay und Namen sind gesperrt und wurden nicht kopiert"},
    {"german_reset_one", {kGroupDynamics, kLockDynamics, true}, 1,
     "Dynamik ist gesperrt und wurde nicht zur\xc3\xbc" "ckgesetzt"},
};

class HeldLine : public ToolsTest, public ::testing::WithParamInterface<line_case> {};

TEST_P(HeldLine, NamesEachHeldGroup) {
  set_language(GetParam().language);
  EXPECT_EQ(held_by_locks_line(GetParam().outcome), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In German, through the page, as a German user sees it.
TEST_F(ToolsTest, GermanLineAfterALockedReset) {
  set_language(1);
  new_document(kRK856);
  document().record().lock = kLockNames;
  std::memcpy(document().record().channel[2].name, "Fill Left", 9);
  ChannelToolsPage& tools = open_on_tools(kRK856);
  tools.check_param[6]->set_active(true);
  tools.combo_res->set_active(2);
  click(*tools.butt_res);
  EXPECT_EQ(editor_window()->page<ChannelToolsPage>().held_line->get_text(),
            "Namen sind gesperrt und wurden nicht zur\xc3\xbc" "ckgesetzt");
  EXPECT_EQ(name_of(document().record().channel[2]), "Fill Left");
}

// ---- what a copy or reset keeps of the window ----------------------------------------

// Maximises the editor window as the user's click on the title bar does.
// Under a window manager maximize() does it; on a bare X server (the tests'
// Xvfb) nobody acts on the request, and the window is told it is maximised
// by the window-state event a window manager would have sent. Returns which
// of the two happened.
std::string maximise(Gtk::Window& window) {
  window.maximize();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!window.is_maximized() && std::chrono::steady_clock::now() < deadline) test::pump();
  if (window.is_maximized()) return "by the window manager";
  GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
  event->window_state.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->window_state.send_event = TRUE;
  event->window_state.changed_mask = GDK_WINDOW_STATE_MAXIMIZED;
  event->window_state.new_window_state =
      static_cast<GdkWindowState>(gdk_window_get_state(window.get_window()->gobj()) | GDK_WINDOW_STATE_MAXIMIZED);
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pump();
  return "by a window-state event (no window manager)";
}

struct button_case {
  const char* name;
  Gtk::Button* ChannelToolsPage::*button;
};

void PrintTo(const button_case& c, std::ostream* out) { *out << c.name; }

class ToolsButtons : public ToolsTest, public ::testing::WithParamInterface<button_case> {};

TEST_P(ToolsButtons, KeepsTheChannelTabsAndTheMaximisedWindow) {
  new_document(kRK856);
  std::memcpy(document().record().channel[2].name, "Mid Left ", 9);
  open_on_tools(kRK856);
  EditorWindow* before = editor_window();
  // The third channel on both pages, as the user's click on its tab chooses it.
  before->show_page(kPageCrossover);
  test::pump();
  before->page<CrossoverPage>().notebook_xo->set_current_page(2);
  before->show_page(kPagePeq);
  test::pump();
  before->page<PeqPage>().notebook_peq->set_current_page(2);
  before->show_page(kPageChannelTools);
  test::pump();

  Gtk::Window& window = before->window();
  ASSERT_TRUE(wait_for([&] { return window.get_mapped(); }));
  const std::string how = maximise(window);
  RecordProperty("maximised", how);
  SCOPED_TRACE("maximised " + how);
  ASSERT_TRUE(window.is_maximized());

  click(*(before->page<ChannelToolsPage>().*GetParam().button));
  ASSERT_EQ(editor_window(), before) << "the window was replaced";
  EditorWindow& after = *editor_window();
  EXPECT_TRUE(after.window().get_mapped());
  EXPECT_EQ(current_page_id(), kPageChannelTools);
  test::pump();
  EXPECT_TRUE(after.window().is_maximized()) << "the window was un-maximised";

  after.show_page(kPageCrossover);
  test::pump();
  CrossoverPage& xo = after.page<CrossoverPage>();
  EXPECT_EQ(xo.notebook_xo->get_current_page(), 2);
  EXPECT_TRUE(xo.channel_tabs()->built(2));
  after.show_page(kPagePeq);
  test::pump();
  PeqPage& eq = after.page<PeqPage>();
  EXPECT_EQ(eq.notebook_peq->get_current_page(), 2);
  EXPECT_TRUE(eq.channel_tabs()->built(2));
  EXPECT_EQ(after.place().tab, 2) << "an edit here is placed on the tab shown";
}

const button_case kButtonCases[] = {
    {"Copy", &ChannelToolsPage::butt_copy},
    {"Reset", &ChannelToolsPage::butt_res},
};
INSTANTIATE_TEST_SUITE_P(Buttons, ToolsButtons, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<button_case>& info) { return std::string(info.param.name); });

// A fresh opening starts on the first tab again and un-maximised.
TEST_F(ToolsTest, AnotherOpeningStartsOnTheFirstTabUnmaximised) {
  new_document(kRK856);
  open_on_tools(kRK856);
  editor_window()->show_page(kPagePeq);
  test::pump();
  editor_window()->page<PeqPage>().notebook_peq->set_current_page(3);
  editor_window()->show_page(kPageChannelTools);
  ASSERT_TRUE(wait_for([] { return editor_window()->window().get_mapped(); }));
  maximise(editor_window()->window());
  click(*editor_window()->page<ChannelToolsPage>().butt_copy);
  ASSERT_TRUE(editor_window()->window().is_maximized());
  close_editor();
  new_document(kRK856);
  open_on_tools(kRK856);
  ASSERT_TRUE(wait_for([] { return editor_window()->window().get_mapped(); }));
  EXPECT_FALSE(editor_window()->window().is_maximized());
  editor_window()->show_page(kPagePeq);
  test::pump();
  EXPECT_EQ(editor_window()->page<PeqPage>().notebook_peq->get_current_page(), 0);
}

TEST_F(ToolsTest, FactoryPresetControlsAreGreyedOut) {
  new_document(kRK856);
  document().record().lock = kLockFactory;
  ChannelToolsPage& tools = open_on_tools(kRK856);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{tools.combo_src, tools.combo_dest, tools.combo_res,
                                                           tools.butt_copy, tools.butt_res})
    EXPECT_FALSE(w->get_sensitive());
}

}  // namespace
}  // namespace norvia
