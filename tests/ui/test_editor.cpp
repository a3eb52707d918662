// The editor window frame: the window per model, its notebook and page
// frames, the header controls, the display state derived from the record,
// the Channel Tools jump and the factory read-only state.
#include <map>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "link/routs.h"
#include "model/round.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "pages/channel_tools_page.h"
#include "pages/create_preset_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/link_simulation_page.h"
#include "pages/peq_page.h"
#include "pages/routing_page.h"
#include "ui/edits.h"

namespace norvia {
namespace {

using test::EditorTest;

// Gives the page by numeric id as the common base type. The result is null for a page the model
// lacks, which NotebookHasTheModelsTabsInOrder expects, so loops over all ids must test it before
// use.
EditorPage* page_of(EditorWindow& editor, int id) { return editor.page(id); }

// Reads the labels by walking the notebook's positions, so the result is in tab order and not in
// page id order. It dereferences the editor window unchecked; callers assert that the window
// exists first.
std::vector<std::string> tab_labels() {
  std::vector<std::string> labels;
  Gtk::Notebook& notebook = *editor_window()->notebook;
  for (int i = 0; i < notebook.get_n_pages(); ++i)
    labels.push_back(notebook.get_tab_label_text(*notebook.get_nth_page(i)));
  return labels;
}

// The QSB61 gets an empty list because its headers hold no lock boxes, so a loop over the result
// does nothing there. For the amplifiers the eight boxes cover seven locks: the crossover lock
// appears twice, on the Crossover page and again on the Delay page. Asking for a page through its
// typed accessor also builds it when it has not been shown yet.
std::vector<Gtk::CheckButton*> header_lock_boxes(EditorWindow& editor) {
  if (editor.type() == kQSB61) return {};
  return {editor.page<RoutingPage>().check_lock_rout,     editor.page<ChannelSetupPage>().check_lock_mutelvl,
          editor.page<ChannelSetupPage>().check_lock_names, editor.page<CrossoverPage>().check_lock_xo,
          editor.page<PeqPage>().check_lock_peq,          editor.page<LimiterPage>().check_lock_dyn,
          editor.page<DelayPage>().check_lock_dly,        editor.page<DelayPage>().check_lock_xo2};
}

// One header control as "check Lock Names pad 10", "radio Gain [radiopot]",
// "label Poti Mode:" or "|" (vertical separator); anything packed at the
// start instead of the end is marked "(start)".
std::string describe(Gtk::Box& box, Gtk::Widget& widget) {
  // The order of the casts matters: Gtk::RadioButton derives from Gtk::CheckButton, so testing for
  // the check button first would describe every radio button as "check" and lose its widget name.
  std::string text;
  if (auto* radio = dynamic_cast<Gtk::RadioButton*>(&widget)) {
    text = "radio " + radio->get_label() + " [" + radio->get_name() + "]";
  } else if (auto* check = dynamic_cast<Gtk::CheckButton*>(&widget)) {
    text = "check " + check->get_label();
  } else if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
    text = "label " + label->get_text();
  } else if (auto* separator = dynamic_cast<Gtk::Separator*>(&widget)) {
    text = separator->get_orientation() == Gtk::ORIENTATION_VERTICAL ? "|" : "-";
  } else {
    text = "?";
  }
  // Padding and pack type belong to the box's packing of the child, not to the child itself, which
  // is why the container is passed in. A padding of 10 adds " pad 10"; zero adds nothing, so the
  // expected lists name padding just where it is set.
  const int padding = static_cast<int>(box.child_property_padding(widget).get_value());
  if (padding != 0) text += " pad " + std::to_string(padding);
  if (box.child_property_pack_type(widget).get_value() != Gtk::PACK_END) text += " (start)";
  return text;
}

// Keeps the order in which the box lists its children. The tests compare the whole vector, so a
// control that is added, dropped or moved in a header shows up as a difference.
std::vector<std::string> header_extras(EditorPage& page) {
  std::vector<std::string> found;
  for (Gtk::Widget* child : page.header_controls->get_children())
    found.push_back(describe(*page.header_controls, *child));
  return found;
}

// Gtk::Statusbar has no getter for its message, so the text is collected from the labels inside
// the bar. A bar with no message gives an empty string, which is what pages other than Routing are
// expected to show.
std::string statusbar_text(Gtk::Statusbar& bar) {
  std::string text;
  for (Gtk::Label* label : test::find_all<Gtk::Label>(&bar)) text += label->get_text();
  return text;
}

// ---- per model ----------------------------------------------------------------------

struct model_case {
  // Becomes part of the test's name through the generator at the instantiation, so it has to be
  // unique and made of characters GoogleTest accepts there.
  const char* name;
  int type;
  const char* title;
  // Indexed by notebook position. Tests that start from a page id must go through page_index()
  // first, since the same page can sit at different positions on different models.
  std::vector<std::string> tabs;
  // Header controls per page id, left to right on screen.
  std::map<int, std::vector<std::string>> extras;
};

// Shared by RK856 and RK614. Link Simulation at position 1 is the tab the QSB61 does not have, so
// there all later tabs move down by one: Channel Tools is at 8 here and at 7 on the QSB61.
const std::vector<std::string> kAmplifierTabs = {
    "Routing & Overview", "Link Simulation", "System Response", "Channel Setup", "Crossover",
    "Parametric EQ",      "Limiter",         "Delay",           "Channel Tools", "Create Preset"};

// A page id without an entry is expected to have no header controls at all, so a new control on
// such a page needs an entry here or HeadersCarryTheModelsControls fails.
const std::map<int, std::vector<std::string>> kAmplifierExtras = {
    {kPageRouting, {"|", "check Lock Routing & Polarity"}},
    {kPageChannelSetup, {"|", "check Lock Names pad 10", "check Lock Mute- / Level-Link"}},
    {kPageCrossover, {"|", "check Lock Crossover / System Delay"}},
    {kPagePeq, {"|", "check Lock PEQ"}},
    {kPageLimiter, {"|", "check Generate Threshold pad 10", "check Lock Limiter"}},
    {kPageDelay, {"|", "check Lock Crossover / System Delay pad 10", "check Lock Delay"}},
};

// Used for both the Channel Setup and the Limiter header of the QSB61. Unlike the amplifiers'
// lists it has no leading separator.
const std::vector<std::string> kPotmode = {"label Poti Mode:", "radio Gain [radiopot]",
                                           "radio Limiter [radiopot]"};

// Copies the tab and control lists above while the program starts up. Objects in one source file
// are initialised in the order they are defined, so this table has to stay below the lists it
// copies.
const model_case kModels[] = {
    {"RK856", kRK856, "RK856 Preset-Editor", kAmplifierTabs, kAmplifierExtras},
    {"RK614", kRK614, "RK614 Preset-Editor", kAmplifierTabs, kAmplifierExtras},
    {"QSB61", kQSB61, "QSB61 Preset-Editor",
     {"Routing & Overview", "System Response", "Channel Setup", "Crossover", "Parametric EQ", "Limiter",
      "Delay", "Channel Tools", "Create Preset"},
     {{kPageChannelSetup, kPotmode}, {kPageLimiter, kPotmode}}},
};

class EditorPerModel : public EditorTest, public ::testing::WithParamInterface<model_case> {};

TEST_P(EditorPerModel, OpensOneTitledWindowBesideTheMainWindow) {
  const model_case& model = GetParam();
  open_new(model.type);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().type, model.type);
  EXPECT_EQ(test::find_toplevels(model.title).size(), 1u);
  Gtk::Window& window = editor_window()->window();
  EXPECT_EQ(window.get_title(), model.title);
  EXPECT_TRUE(window.get_visible());
  EXPECT_EQ(window.get_transient_for(), &main_window());
  // Compares the underlying GTK objects, so the result does not depend on which C++ wrapper each
  // call hands back.
  EXPECT_EQ(window.get_group()->gobj(), main_window().window_group()->gobj());
  EXPECT_TRUE(static_cast<bool>(window.get_icon()));
  EXPECT_EQ(window.get_child(), editor_window()->vbox_one);
  const editor_state& state = editor_window()->state();
  EXPECT_EQ(state.view_scale.selection[0], -1);
  EXPECT_EQ(state.view_scale.selection[1], -1);
  EXPECT_EQ(state.view_scale.scale_x, 1.0);
  EXPECT_EQ(state.view_scale.scale_y, 1.0);
  EXPECT_EQ(state.response_view_width, 846);
  EXPECT_EQ(state.response_view_height, 205);
}

TEST_P(EditorPerModel, NotebookHasTheModelsTabsInOrder) {
  const model_case& model = GetParam();
  open_new(model.type);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(tab_labels(), model.tabs);
  // Goes through the page ids and not the tabs, so pages the model lacks are checked as well: a
  // negative page_index() must go with a null box and a null page.
  for (int id = 0; id < kPageCount; ++id) {
    const int index = page_index(model.type, id);
    if (index < 0) {
      EXPECT_EQ(editor_window()->vbox_notebook[id], nullptr) << "page " << id;
      EXPECT_EQ(page_of(*editor_window(), id), nullptr) << "page " << id;
      continue;
    }
    ASSERT_NE(editor_window()->vbox_notebook[id], nullptr) << "page " << id;
    EXPECT_EQ(editor_window()->notebook->page_num(*editor_window()->vbox_notebook[id]), index);
    EXPECT_EQ(editor_window()->label_notebook[id]->get_text(), model.tabs[index]);
  }
}

TEST_P(EditorPerModel, EveryPageHasHeaderBackgroundAndStatusBar) {
  const model_case& model = GetParam();
  open_new(model.type);
  ASSERT_NE(editor_window(), nullptr);
  for (int id = 0; id < kPageCount; ++id) {
    EditorPage* page = page_of(*editor_window(), id);
    if (page == nullptr) continue;
    SCOPED_TRACE("page " + std::to_string(id));
    Gtk::Box& box = *editor_window()->vbox_notebook[id];
    EXPECT_EQ(page->page_box, &box);
    const std::vector<Gtk::Widget*> children = box.get_children();
    // An assertion that ends the test, because the lines below index the children up to 4.
    ASSERT_EQ(children.size(), 5u) << "header (3 parts), background, status bar";
    EXPECT_EQ(children[1]->get_name(), "tblue1");
    EXPECT_NE(test::find_label(children[1], model.tabs[page_index(model.type, id)]), nullptr)
        << test::all_label_text(children[1]);

    EXPECT_EQ(children[3], page->evbox_background);
    EXPECT_EQ(page->evbox_background->get_name(), "tbackoff");
    // An event box without its own visible window does not paint a background, so the "tbackoff"
    // style would have no effect.
    EXPECT_TRUE(page->evbox_background->get_visible_window());
    // Expand and fill together give the background whatever height the header and the status bar
    // leave over.
    EXPECT_TRUE(box.child_property_expand(*children[3]).get_value());
    EXPECT_TRUE(box.child_property_fill(*children[3]).get_value());
    EXPECT_EQ(page->evbox_background->get_child(), page->content);
    EXPECT_EQ(page->content->get_orientation(), Gtk::ORIENTATION_VERTICAL);

    EXPECT_EQ(children[4], page->statusbar);
    EXPECT_EQ(box.child_property_pack_type(*children[4]).get_value(), Gtk::PACK_END);
    if (id == kPageRouting) {
      EXPECT_EQ(page->statusbar->get_name(), "sbar");
      EXPECT_EQ(statusbar_text(*page->statusbar),
                "Note: Don`t forget to set input mode on your device!");
    } else {
      EXPECT_EQ(statusbar_text(*page->statusbar), "");
    }
  }
}

TEST_P(EditorPerModel, HeadersCarryTheModelsControls) {
  const model_case& model = GetParam();
  open_new(model.type);
  ASSERT_NE(editor_window(), nullptr);
  for (int id = 0; id < kPageCount; ++id) {
    EditorPage* page = page_of(*editor_window(), id);
    if (page == nullptr) continue;
    // A lookup that finds nothing stands for an empty list, so pages without an entry are still
    // checked for stray controls.
    const auto expected = model.extras.find(id);
    EXPECT_EQ(header_extras(*page),
              expected == model.extras.end() ? std::vector<std::string>{} : expected->second)
        << "page " << id;
  }
  // The two kinds of model exclude each other here: the QSB61 has Poti Mode radios and no
  // registered locks, the amplifiers have locks and null radio pointers.
  if (model.type == kQSB61) {
    ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
    LimiterPage& limiter = editor_window()->page<LimiterPage>();
    EXPECT_TRUE(editor_window()->locks().boxes().empty());
    EXPECT_EQ(limiter.check_gen_thres, nullptr);
    for (Gtk::RadioButton* gain : {setup.radio_potmode1, limiter.radio_potmode1a})
      EXPECT_TRUE(gain->get_active()) << "\"Gain\" is the initial choice";
    // Two separate pairs, one per page.
    EXPECT_EQ(g_slist_length(gtk_radio_button_get_group(setup.radio_potmode1->gobj())), 2u);
    // The group list counts every radio button joined together. If the two pages shared one group
    // it would hold 4, and choosing a mode on one page would clear the buttons on the other.
    EXPECT_EQ(g_slist_length(gtk_radio_button_get_group(limiter.radio_potmode2a->gobj())), 2u);
  } else {
    EXPECT_EQ(editor_window()->page<ChannelSetupPage>().radio_potmode1, nullptr);
    EXPECT_EQ(editor_window()->page<LimiterPage>().radio_potmode1a, nullptr);
    // Eight in the headers and seven on the Create Preset page.
    EXPECT_EQ(editor_window()->locks().boxes().size(), 15u);
    // Two of the three are the header boxes on the Crossover and Delay pages; the third is among
    // the seven on the Create Preset page.
    EXPECT_EQ(editor_window()->locks().boxes_of(kLockXover).size(), 3u);
  }
}

TEST_P(EditorPerModel, OpeningHidesTheToolbarAndOffersSaveAsAndClose) {
  open_new(GetParam().type);
  EXPECT_FALSE(main_window().toolbar().get_visible());
  EXPECT_FALSE(main_window().is_enabled(main_command::new_preset));
  EXPECT_FALSE(main_window().is_enabled(main_command::open));
  // A newly created preset offers Save As but not Save. RebuildAfterChannelToolsOpensOnThatPage
  // shows the other side: there is_new is cleared and a change is marked before Save is expected
  // to be on.
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(main_window().is_enabled(main_command::save_as));
  EXPECT_TRUE(main_window().is_enabled(main_command::close_preset));
}

TEST_P(EditorPerModel, JumpSelectsChannelToolsOnlyWithOne) {
  const model_case& model = GetParam();
  open_new(model.type);
  ASSERT_NE(editor_window(), nullptr);
  Gtk::Notebook& notebook = *editor_window()->notebook;
  EXPECT_EQ(notebook.get_current_page(), 0) << "an ordinary open starts on the first page";
  // Page 2 is neither the starting page nor Channel Tools on any model. Staying there after
  // notebook_mapped(0) therefore shows that 0 does not move the notebook, and leaving it after
  // notebook_mapped(1) shows that 1 does.
  notebook.set_current_page(2);
  notebook_mapped(0);
  EXPECT_EQ(notebook.get_current_page(), 2);
  notebook_mapped(1);
  EXPECT_EQ(notebook.get_current_page(), model.type == kQSB61 ? 7 : 8);
  EXPECT_EQ(model.tabs[notebook.get_current_page()], "Channel Tools");
}

TEST_P(EditorPerModel, RebuildAfterChannelToolsOpensOnThatPage) {
  const model_case& model = GetParam();
  open_new(model.type);
  ASSERT_NE(editor_window(), nullptr);
  // What the Channel Tools page hands the rebuilt window.
  display_state& kept = display_handover();
  // The display state lives in the window, so it has to be copied to the handover before
  // destroy_editor_window(). The fields set below differ from what an ordinary open leaves, for
  // example a mask of 0x001 against the reset value 446.
  kept = editor_window()->state().display;
  kept.tools.param_mask = 0x001;
  kept.tools.copy_src = 1;
  kept.input_mode = 1;
  kept.place = {40, 30, 1500, 900};
  // A copy is an unsaved change of a preset that has a file.
  document().is_new = false;
  // The sum is computed as int, hence the cast back to the field's 16 bits. The record has to
  // differ really, not just be marked, for the change to count as unsaved.
  document().record().channel[0].gain = static_cast<std::int16_t>(document().record().channel[0].gain + 10);
  mark_preset_changed();
  edits().flush();
  destroy_editor_window();
  // Open mode 1 is the rebuild: it keeps the handed-over choices and lands on Channel Tools, where
  // mode 0 would reset them.
  rk_start_preset(model.type, 1);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(test::find_toplevels(model.title).size(), 1u) << "the old window is gone";
  EXPECT_EQ(model.tabs[editor_window()->notebook->get_current_page()], "Channel Tools");
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the rebuild keeps the Save item";
  EXPECT_EQ(editor_window()->state().display.tools.param_mask, 0x001) << "the Channel Tools choices survive";
  EXPECT_EQ(editor_window()->state().display.tools.copy_src, 1);
  EXPECT_EQ(editor_window()->state().display.input_mode, 1);
  // The third and fourth numbers of the handed-over place, 1500 and 900, must come back as the
  // window's width and height.
  int width = 0, height = 0;
  editor_window()->window().get_size(width, height);
  EXPECT_EQ(width, 1500);
  EXPECT_EQ(height, 900);
}

INSTANTIATE_TEST_SUITE_P(Models, EditorPerModel, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- open modes ------------------------------------------------------------------------

struct open_mode_case {
  const char* name;
  int type;
  // The cases show three behaviours. Mode 0 (file) resets the tools choices and the input mode, to
  // 0 on the RK856 and 2 on the QSB61. Mode 2 (wizard) resets the tools choices but keeps the
  // input mode. Mode 1 (Channel Tools) keeps both.
  int open_mode;
  int input_mode_index;  // expected after the open, from 1 before
  bool tools_reset;
};

class OpenModes : public EditorTest, public ::testing::WithParamInterface<open_mode_case> {};

TEST_P(OpenModes, ResetWhatTheCallerDidNotChoose) {
  const open_mode_case& c = GetParam();
  new_document(c.type);
  display_state& kept = display_handover();
  // All four values differ from the reset state 446, 0, 1, 0, so keeping and resetting cannot be
  // confused. The handover must be filled before rk_start_preset(), which reads it while opening.
  kept.tools = {0x003, 2, 2, 3};
  kept.input_mode = 1;
  kept.place = {10, 10, 800, 600};
  rk_start_preset(c.type, c.open_mode);
  test::pump();
  const display_state& d = editor_window()->state().display;
  EXPECT_EQ(d.input_mode, c.input_mode_index);
  // The state and the combo box on the Routing page are checked separately, because the index
  // could be right in one and stale in the other.
  EXPECT_EQ(editor_window()->page<RoutingPage>().combo_input->get_active_row_number(), c.input_mode_index);
  if (c.tools_reset) {
    EXPECT_EQ(d.tools.param_mask, 446);
    EXPECT_EQ(d.tools.copy_src, 0);
    EXPECT_EQ(d.tools.copy_dest, 1);
    EXPECT_EQ(d.tools.reset_index, 0);
  } else {
    EXPECT_EQ(d.tools.param_mask, 0x003);
    EXPECT_EQ(d.tools.copy_dest, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OpenModes,
    ::testing::Values(open_mode_case{"file_RK856", kRK856, 0, 0, true},
                      open_mode_case{"file_QSB61", kQSB61, 0, 2, true},
                      open_mode_case{"wizard_RK614", kRK614, 2, 1, true},
                      open_mode_case{"wizard_QSB61", kQSB61, 2, 1, true},
                      open_mode_case{"tools_RK856", kRK856, 1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, GermanTabsForOverviewAndCreatePreset) {
  // The language is chosen before the window is opened, so that the labels are created in German.
  set_language(1);
  open_new(kRK856);
  ASSERT_NE(editor_window(), nullptr);
  const std::vector<std::string> tabs = tab_labels();
  ASSERT_EQ(tabs.size(), 10u);
  // The literal is split after \x9c because a hex escape takes in every hex digit that follows:
  // the "be" of "berblick" would otherwise become part of the escape. The status bar text further
  // down needs no split, since "t" is not a hex digit.
  EXPECT_EQ(tabs[0], "Routing & \xc3\x9c" "berblick");
  EXPECT_EQ(tabs[2], "Systemfrequenzgang");
  EXPECT_EQ(tabs[3], "Channel Setup");
  EXPECT_EQ(tabs[9], "Preset erstellen");
  EXPECT_EQ(editor_window()->page<LimiterPage>().check_gen_thres->get_label(), "Generiere Threshold");
  EXPECT_EQ(statusbar_text(*editor_window()->page<RoutingPage>().statusbar),
            "Hinweis: Vergessen Sie nicht den Eingangsmodus am Ger\xc3\xa4t einzustellen!");
}

TEST_F(EditorTest, GermanPotiModeLabel) {
  set_language(1);
  open_new(kQSB61);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_NE(test::find_label(editor_window()->page<ChannelSetupPage>().header_controls, "Poti Modus:"), nullptr);
  EXPECT_NE(test::find_label(editor_window()->page<LimiterPage>().header_controls, "Poti Modus:"), nullptr);
}

// ---- locks and the factory state -----------------------------------------------------------

TEST_F(EditorTest, HeaderLockBoxesShowTheRecordsLocks) {
  new_document(kRK856);
  document().record().lock = kLockDelay | kLockLink | kLockXover;  // 0x25
  rk_start_preset(kRK856, 0);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EditorWindow& e = *editor_window();
  EXPECT_TRUE(e.page<DelayPage>().check_lock_dly->get_active());
  EXPECT_TRUE(e.page<ChannelSetupPage>().check_lock_mutelvl->get_active());
  // One bit, kLockXover, drives both this box and the one on the Delay page, so the three bits set
  // above tick four boxes.
  EXPECT_TRUE(e.page<CrossoverPage>().check_lock_xo->get_active());
  EXPECT_TRUE(e.page<DelayPage>().check_lock_xo2->get_active());
  EXPECT_FALSE(e.page<RoutingPage>().check_lock_rout->get_active());
  EXPECT_FALSE(e.page<ChannelSetupPage>().check_lock_names->get_active());
  EXPECT_FALSE(e.page<PeqPage>().check_lock_peq->get_active());
  EXPECT_FALSE(e.page<LimiterPage>().check_lock_dyn->get_active());
  for (Gtk::CheckButton* box : header_lock_boxes(e))
    EXPECT_TRUE(box->get_sensitive()) << "an ordinary preset's locks can be changed";
}

class FactoryPreset : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(FactoryPreset, AmplifiersBecomeReadOnlyTheBassSystemStaysEditable) {
  const int type = GetParam();
  new_document(type);
  document().record().lock = kLockFactory;
  rk_start_preset(type, 0);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  EditorWindow& e = *editor_window();
  // The header note belongs to every model's header band.
  for (int id = 0; id < kPageCount; ++id) {
    if (page_of(e, id) == nullptr) continue;
    EXPECT_NE(test::find_label(e.vbox_notebook[id], "Factory Preset (not editable)"), nullptr)
        << "page " << id;
  }

  // A widget a page registers later, the way the page contents will.
  auto* spin = Gtk::manage(new Gtk::SpinButton());
  auto* button = Gtk::manage(new Gtk::Button("Mute"));
  e.page<PeqPage>().content->pack_start(*spin);
  e.page<ChannelSetupPage>().content->pack_start(*button);
  // The two registrations differ on purpose. On an amplifier both widgets end up insensitive, but
  // just the spin button, registered with true, also takes the name "tfact"; the button keeps its
  // own look.
  e.locks().add_widget(*spin, kLockPeq, true);
  e.locks().add_widget(*button, 0);
  // Runs the read-only step again, now that the two widgets are registered, so the checks below
  // cover widgets added after the opening as well as those of the headers.
  editor_close_factory_preset(type);

  // The QSB61 shows the factory note like the others, yet the same call must leave its widgets
  // sensitive and their names alone.
  if (type == kQSB61) {
    EXPECT_TRUE(e.page<ChannelSetupPage>().radio_potmode1->get_sensitive());
    EXPECT_TRUE(e.page<LimiterPage>().radio_potmode2a->get_sensitive());
    EXPECT_TRUE(spin->get_sensitive());
    EXPECT_TRUE(button->get_sensitive());
    EXPECT_NE(spin->get_name(), "tfact");
  } else {
    for (Gtk::CheckButton* box : header_lock_boxes(e))
      EXPECT_FALSE(box->get_sensitive()) << box->get_label();
    EXPECT_FALSE(e.page<LimiterPage>().check_gen_thres->get_sensitive());
    EXPECT_FALSE(spin->get_sensitive());
    EXPECT_EQ(spin->get_name(), "tfact");
    EXPECT_FALSE(button->get_sensitive());
    EXPECT_NE(button->get_name(), "tfact");
  }
}

INSTANTIATE_TEST_SUITE_P(Models, FactoryPreset, ::testing::Values(kRK856, kRK614, kQSB61),
                         [](const auto& info) { return std::string(model_name(info.param)); });

TEST_F(EditorTest, WithoutTheFactoryBitNothingIsGreyedOut) {
  new_document(kRK614);
  document().record().lock = 0x7F;  // every lock, but no factory preset
  rk_start_preset(kRK614, 0);
  test::pump();
  ASSERT_NE(editor_window(), nullptr);
  auto* spin = Gtk::manage(new Gtk::SpinButton());
  editor_window()->page<PeqPage>().content->pack_start(*spin);
  // The spin button is registered under a lock that is set in the record, and still has to stay
  // sensitive: editor_close_factory_preset() acts on the factory bit, not on the section locks.
  editor_window()->locks().add_widget(*spin, kLockPeq, true);
  editor_close_factory_preset(kRK614);
  EXPECT_TRUE(spin->get_sensitive());
  for (Gtk::CheckButton* box : header_lock_boxes(*editor_window())) EXPECT_TRUE(box->get_sensitive());
  EXPECT_EQ(test::find_label(editor_window()->vbox_notebook[kPagePeq], "Factory Preset (not editable)"),
            nullptr);
}

// ---- pages built on demand -------------------------------------------------------------------

TEST_F(EditorTest, OnlyTheFirstPageIsBuiltAtOnceAndAPageIsBuiltWhenShown) {
  new_document(kRK856);
  // No test::pump() follows, because a running main loop would go on to build the remaining pages
  // and the checks below would find them built.
  rk_start_preset(kRK856, 0);
  ASSERT_NE(editor_window(), nullptr);
  EditorWindow& e = *editor_window();
  EXPECT_TRUE(e.page_built(kPageRouting));
  for (int id : {kPageChannelSetup, kPageCrossover, kPagePeq, kPageLimiter, kPageDelay})
    EXPECT_FALSE(e.page_built(id)) << "page " << id;

  // GTK emits the page switch from inside this call, so the page is already built when it returns,
  // without a turn of the main loop. The Crossover page next to it must stay unbuilt.
  e.notebook->set_current_page(page_index(kRK856, kPagePeq));
  ASSERT_TRUE(e.page_built(kPagePeq));
  EXPECT_FALSE(e.page_built(kPageCrossover));
  EXPECT_EQ(e.vbox_notebook[kPagePeq]->get_children().size(), 5u);
  EXPECT_TRUE(e.page<PeqPage>().peq_spin_freq[0]->get_visible()) << "a page built late is shown";
  Gtk::SpinButton& freq = *e.page<PeqPage>().peq_spin_freq[0];
  // Being visible is a flag set at once; being mapped needs the main loop to run, hence the wait.
  EXPECT_TRUE(test::wait_for([&] { return freq.get_mapped(); })) << "and drawn";
}

// Opens the model's default record as a factory preset, without running the
// main loop, so that only the first page is built.
void open_factory_preset(int type) {
  new_document(type);
  document().record().lock = kLockFactory;
  rk_start_preset(type, 0);
}

TEST_P(FactoryPreset, APageBuiltAfterTheOpeningIsReadOnlyToo) {
  const int type = GetParam();
  open_factory_preset(type);
  ASSERT_NE(editor_window(), nullptr);
  // Guards the point of the test: a page that was already built at the opening would say nothing
  // about pages built afterwards.
  ASSERT_FALSE(editor_window()->page_built(kPagePeq));
  editor_window()->notebook->set_current_page(page_index(type, kPagePeq));
  Gtk::SpinButton& freq = *editor_window()->page<PeqPage>().peq_spin_freq[0];
  // The bass system is never read-only; its spins follow their band.
  if (type != kQSB61) {
    EXPECT_FALSE(freq.get_sensitive());
  }
  // Compares two truth values, so it checks both directions: the amplifiers must have the name
  // "tfact" and the QSB61 must not.
  EXPECT_EQ(freq.get_name() == "tfact", type != kQSB61);
}

TEST_P(FactoryPreset, AChannelTabBuiltOnItsFirstShowIsReadOnlyToo) {
  const int type = GetParam();
  open_factory_preset(type);
  ASSERT_NE(editor_window(), nullptr);
  EditorWindow& e = *editor_window();
  e.notebook->set_current_page(page_index(type, kPageCrossover));
  ASSERT_TRUE(e.page_built(kPageCrossover));
  // Found by walking the page, since the page accessor builds every tab.
  auto spins = [&] { return test::find_all<Gtk::SpinButton>(e.vbox_notebook[kPageCrossover]).size(); };
  // Each channel's tab holds two spin buttons, so the count goes from 2 to 4 when the second tab
  // is shown for the first time.
  EXPECT_EQ(spins(), 2u) << "only the first channel's tab is built";
  const std::vector<Gtk::Notebook*> tabs = test::find_all<Gtk::Notebook>(e.vbox_notebook[kPageCrossover]);
  ASSERT_EQ(tabs.size(), 1u);
  tabs[0]->set_current_page(1);
  EXPECT_EQ(spins(), 4u);

  // The array holds four entries per filter side, so 4 + 1 is the low pass of channel 1, the tab
  // just shown. It is fetched after the counts, because the accessor would have built the other
  // tabs and spoilt them.
  Gtk::SpinButton& low_pass = *e.page<CrossoverPage>().spin_button_xo[4 + 1];
  EXPECT_EQ(low_pass.get_name() == "tfact", type != kQSB61);
  if (type != kQSB61) {
    EXPECT_FALSE(low_pass.get_sensitive());
  }
  EXPECT_TRUE(test::wait_for([&] { return low_pass.get_mapped(); }));
}

TEST_F(EditorTest, OpeningNormalisesTheCrossoverBeforeItsPageIsBuilt) {
  // Saved bytes must not depend on which pages the user has looked at.
  new_document(kRK856);
  document().record().channel[2].xo[0].type = 1;  // Butterworth: Q 0.7
  document().record().channel[2].xo[0].q[0] = 12;
  rk_start_preset(kRK856, 0);
  ASSERT_NE(editor_window(), nullptr);
  ASSERT_FALSE(editor_window()->page_built(kPageCrossover));
  // Q is stored in tenths: the 12 written above stands for 1.2 and has to come back as 7, the 0.7
  // of a Butterworth filter. With the Crossover page still unbuilt, the correction can come just
  // from the opening itself.
  EXPECT_EQ(document().record().channel[2].xo[0].q[0], 7);
}

TEST_F(EditorTest, APageBuiltLaterShowsWhatAnotherPageChanged) {
  new_document(kRK856);
  rk_start_preset(kRK856, 0);
  ASSERT_NE(editor_window(), nullptr);
  editor_window()->page<ChannelSetupPage>().ch_name[1]->set_text("Mid Right");
  ASSERT_FALSE(editor_window()->page_built(kPageCrossover));
  // Asking for the page builds it here, after the name was typed, so the label has to be filled
  // from the current name and not from the one at the opening.
  EXPECT_EQ(editor_window()->page<CrossoverPage>().labels_xo[1]->get_text(), "Mid Right");
  EXPECT_EQ(editor_window()->page<PeqPage>().labels_peq[1]->get_text(), "Mid Right");
}

TEST_F(EditorTest, TheBassSystemsPotentiometerIsWiredWhicheverPageComesFirst) {
  new_document(kQSB61);
  document().record().potmode = 0;
  rk_start_preset(kQSB61, 0);
  ASSERT_NE(editor_window(), nullptr);
  editor_window()->notebook->set_current_page(page_index(kQSB61, kPageChannelSetup));
  // Showing Channel Setup must build the Limiter page too, since the potentiometer controls on the
  // two pages mirror each other and a change needs both ends in place.
  ASSERT_TRUE(editor_window()->page_built(kPageLimiter)) << "the other half of the controls";
  editor_window()->page<ChannelSetupPage>().combo_poti[1]->set_active(1);
  // The mode is kept as one bit per channel: choosing entry 1 for channel 1 sets 1 << 1, which is
  // 0x02. The combo box on the Limiter page has to follow.
  EXPECT_EQ(document().record().potmode, 0x02);
  EXPECT_EQ(editor_window()->page<LimiterPage>().combo_potia[1]->get_active_row_number(), 1);
}

TEST_P(EditorPerModel, TheRestIsBuiltOnceTheWindowIsDrawnAndItKeepsItsSize) {
  const int type = GetParam().type;
  new_document(type);
  rk_start_preset(type, 0);
  ASSERT_NE(editor_window(), nullptr);
  Gtk::Window& window = editor_window()->window();
  ASSERT_TRUE(test::wait_for([&] { return window.get_mapped(); }));
  int width = 0, height = 0;
  // The size is taken once the window is mapped but before the wait for the other pages, so it can
  // be compared with the size after they are built.
  window.get_size(width, height);
  // The wait keeps the main loop turning, which is what lets the remaining pages be built. It ends
  // when each notebook position, translated back to a page id by page_at(), reports a built page.
  ASSERT_TRUE(test::wait_for([&] {
    for (int index = 0; index < editor_window()->notebook->get_n_pages(); ++index)
      if (!editor_window()->page_built(page_at(type, index))) return false;
    return true;
  }));
  test::pump();
  int after_width = 0, after_height = 0;
  window.get_size(after_width, after_height);
  EXPECT_EQ(after_width, width);
  EXPECT_EQ(after_height, height);
  int minimum_width = 0, minimum_height = 0, natural = 0;
  editor_window()->vbox_one->get_preferred_width(minimum_width, natural);
  // The minimum height can depend on the width, for instance where labels wrap, so it is asked for
  // at the width the window really has.
  editor_window()->vbox_one->get_preferred_height_for_width(after_width, minimum_height, natural);
  EXPECT_GE(after_width, minimum_width) << "the complete editor fits its window";
  EXPECT_GE(after_height, minimum_height);
}

// ---- display state ----------------------------------------------------------------------------

struct text_case {
  const char* name;
  int type;
  std::int16_t gain;
  std::int8_t threshold;
  // Added to the system delay on the amplifiers, in hundredths of a metre. The sum needs more than
  // 16 bits: 65535 + 255 is 65790, shown as 657.90 m, where a wrapped sum would be 254 and show
  // 2.54 m.
  std::uint16_t delay;
  std::uint8_t sysdelay;
  const char* level;
  const char* dyn;
  const char* delay_text;
};

class DisplayTexts : public ::testing::TestWithParam<text_case> {};

TEST_P(DisplayTexts, FollowTheRecord) {
  const text_case& c = GetParam();
  new_document(c.type);
  // Channel 1 is used so that a text written to the wrong index would be noticed.
  channel_block& block = document().record().channel[1];
  block.gain = c.gain;
  block.lim_threshold = c.threshold;
  block.delay = c.delay;
  block.sysdelay = c.sysdelay;
  display_state d;
  derive_overview(d, document().record(), c.type);
  EXPECT_STREQ(d.level_values[1], c.level);
  EXPECT_STREQ(d.dyn_values[1], c.dyn);
  EXPECT_STREQ(d.delay_values[1], c.delay_text);
}

// Amplifier gain is in tenths of a dB, so -35 gives -3.5 dB, and the delays add up: 150 + 25 gives
// 1.75 m. On the QSB61 a gain of -7 is already whole dB, the system delay of 99 is ignored, and
// 155 becomes 1.55, is rounded to 1.6 and printed as 1.60 m. The threshold is in whole dB on both.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTexts,
    ::testing::Values(
        text_case{"amp_zero", kRK856, 0, 0, 0, 0, "  0.0 dB", "  0 dB", "  0.00 m"},
        text_case{"amp_values", kRK856, -35, -12, 150, 25, " -3.5 dB", "-12 dB", "  1.75 m"},
        text_case{"amp_large", kRK614, 125, 6, 12345, 255, " 12.5 dB", "  6 dB", "126.00 m"},
        text_case{"amp_extremes", kRK856, -32768, -128, 65535, 255, "-3276.8 dB", "-128 dB",
                  "657.90 m"},
        // The bass system: whole dB, no system delay, delay to one decimal.
        text_case{"bass_values", kQSB61, -7, -15, 155, 99, " -7 dB", "-15 dB", "  1.60 m"},
        text_case{"bass_zero", kQSB61, 0, 0, 0, 0, "  0 dB", "  0 dB", "  0.00 m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayMasks, AmplifierBitsPerChannel) {
  new_document(kRK856);
  // Each setting below goes to a channel of its own, so every mask shows which channel caused its
  // bit: threshold on 0, a PEQ band on 1, a shelf on 2, system delay on 3. The PEQ band and the
  // shelf both count as EQ, giving 0x2 | 0x4.
  document().record().channel[0].lim_threshold = -3;
  document().record().channel[1].peq[5].gain = 10;
  document().record().channel[2].shelf[1].gain = -20;
  document().record().channel[3].sysdelay = 4;
  document().record().mute = 0x05;
  display_state d;
  d.activity = {0x2, 0x1, 0, 0x1, 0};  // what an earlier record left: all rederived
  d.link_modes[0] = 3;
  derive_overview(d, document().record(), kRK856);
  EXPECT_EQ(d.activity.limiter, 0x1u);
  EXPECT_EQ(d.activity.eq, 0x2u | 0x4u);
  EXPECT_EQ(d.activity.crossover, 0xFu);
  EXPECT_EQ(d.activity.delay, 0x8u);
  // Mute 0x05 silences channels 0 and 2, so the inverted mask has bits 1 and 3 set, 0xA. Just the
  // four channel bits are compared.
  EXPECT_EQ(d.activity.unmuted & 0xF, 0xAu) << "set = not muted";
  EXPECT_EQ(d.link_modes[0], 3) << "the link modes are no part of the record";
}

TEST(DisplayMasks, BassSystemCountsThreeBandsAndTheSubsFourth) {
  new_document(kQSB61);
  document().record().channel[0].peq[3].gain = 5;  // "Bass Dyn." band of the Sub
  document().record().channel[1].peq[3].gain = 5;  // not used on the other channels
  document().record().channel[2].peq[2].gain = -5;
  document().record().channel[1].delay = 30;
  document().record().mute = 0x07;  // no mute on the bass system, whatever the byte holds
  display_state d;
  derive_overview(d, document().record(), kQSB61);
  // Channel 0 counts through its fourth band and channel 2 through its third; channel 1 stays out
  // although its fourth band has a gain.
  EXPECT_EQ(d.activity.eq, 0x1u | 0x4u);
  EXPECT_EQ(d.activity.delay, 0x2u);
  EXPECT_EQ(d.activity.unmuted, 0xFu) << "the bass system's channels are never muted";
}

TEST(DisplayMasks, OnlyTheGivenChannelsChange) {
  new_document(kRK614);
  display_state d;
  std::snprintf(d.level_values[2], kValueText, "keep");
  // The third argument decides which channels are derived. For the RK614 the text at index 2 is
  // left as it was, and a type of 0 leaves even index 0 untouched.
  derive_overview(d, document().record(), kRK614);
  EXPECT_STREQ(d.level_values[2], "keep");
  std::snprintf(d.level_values[0], kValueText, "keep");
  derive_overview(d, document().record(), 0);
  EXPECT_STREQ(d.level_values[0], "keep");
}

TEST(RoundTest, HalvesGoUpAtTheGivenDecimals) {
  EXPECT_DOUBLE_EQ(Round(1.55, 1), 1.6);
  EXPECT_DOUBLE_EQ(Round(1.549, 1), 1.5);
  // Halves go towards positive infinity, not away from zero: -3.45 becomes -3.4 and -2.5 becomes
  // -2, where std::round would turn -2.5 into -3. Replacing Round() with the standard function
  // would change negative values that lie on a half.
  EXPECT_DOUBLE_EQ(Round(-3.45, 1), -3.4);
  EXPECT_DOUBLE_EQ(Round(2.5, 0), 3.0);
  EXPECT_DOUBLE_EQ(Round(-2.5, 0), -2.0);
  EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.13);
}

}  // namespace
}  // namespace norvia
