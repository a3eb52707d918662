// Keyboard and screen-reader access: the accessibility tree of every page
// of all three models names every control, the views describe what they
// show, Ctrl+Page Down reaches every page and Tab every control.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "libraries/fast_config_window.h"
#include "libraries/preset_library.h"
#include "libraries/wizard.h"
#include "pages/channel_setup_page.h"
#include "pages/crossover_page.h"
#include "pages/peq_page.h"
#include "real_user.h"
#include "routing_fixture.h"
#include "shell/help_window.h"
#include "ui/accessible_names.h"

namespace norvia {
namespace {

using test::RoutingTest;

// ---- the accessibility tree -------------------------------------------------------

std::string text_of(const char* text) { return text != nullptr ? text : ""; }

bool has_state(AtkObject* object, AtkStateType state) {
  AtkStateSet* states = atk_object_ref_state_set(object);
  const bool has = atk_state_set_contains_state(states, state);
  g_object_unref(states);
  return has;
}

Gtk::Widget* widget_of(AtkObject* object) {
  if (!GTK_IS_ACCESSIBLE(object)) return nullptr;
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
  return widget != nullptr ? Glib::wrap(widget) : nullptr;
}

// A control a keyboard user reaches: what takes the focus (a combo box
// takes it through its own button, which the tree does not show).
bool is_control(AtkObject* object) {
  return has_state(object, ATK_STATE_FOCUSABLE) || atk_object_get_role(object) == ATK_ROLE_COMBO_BOX;
}

// A name a screen reader can speak for the control: not empty, and not
// merely its value (GTK names a combo box by its chosen entry).
bool well_named(AtkObject* object) {
  const std::string name = text_of(atk_object_get_name(object));
  if (name.empty()) return false;
  if (auto* combo = dynamic_cast<Gtk::ComboBoxText*>(widget_of(object))) return name != combo->get_active_text();
  return true;
}

// The controls shown under `object`, in the tree's order.
void shown_controls(AtkObject* object, std::vector<AtkObject*>& out) {
  if (!has_state(object, ATK_STATE_SHOWING)) return;
  if (is_control(object)) out.push_back(object);
  // A combo box's children are its popup's items.
  if (atk_object_get_role(object) == ATK_ROLE_COMBO_BOX) return;
  const int count = atk_object_get_n_accessible_children(object);
  for (int i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(object, i);
    if (child == nullptr) continue;
    shown_controls(child, out);
    g_object_unref(child);  // the widget's accessible lives as long as the widget
  }
}

std::vector<AtkObject*> shown_controls(Gtk::Window& window) {
  std::vector<AtkObject*> controls;
  shown_controls(gtk_widget_get_accessible(GTK_WIDGET(window.gobj())), controls);
  return controls;
}

// The views (drawing areas) shown under `object`.
void shown_views(AtkObject* object, std::vector<AtkObject*>& out) {
  if (!has_state(object, ATK_STATE_SHOWING)) return;
  if (atk_object_get_role(object) == ATK_ROLE_DRAWING_AREA) out.push_back(object);
  const int count = atk_object_get_n_accessible_children(object);
  for (int i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(object, i);
    if (child == nullptr) continue;
    shown_views(child, out);
    g_object_unref(child);
  }
}

std::string describe(AtkObject* object) {
  std::string text = atk_role_get_name(atk_object_get_role(object));
  text += " \"" + text_of(atk_object_get_name(object)) + "\"";
  // Where it is: the texts around it.
  if (Gtk::Widget* widget = widget_of(object); widget != nullptr && widget->get_parent() != nullptr)
    text += " (" + test::all_label_text(widget->get_parent()).substr(0, 80) + ")";
  return text;
}

// ---- the keyboard ---------------------------------------------------------------------

// A key press as the X server delivers it to the window, and what it sets off.
void press_key(Gtk::Window& window, guint keyval, GdkModifierType mods) {
  test::press_key(window, keyval, mods);
  test::pump();
}

// Tab as the user presses it in the window they work in. GTK moves the
// focus on from a button only while its window has the keyboard, which other
// tests' windows on the same X server may take for a moment: the window
// is made active again first.
void press_tab(Gtk::Window& window) {
  if (!window.is_active()) {
    window.present();
    EXPECT_TRUE(test::wait_for([&] { return window.is_active(); })) << "the window never got the keyboard";
  }
  press_key(window, GDK_KEY_Tab, GdkModifierType(0));
}

// The control that has the keyboard focus (a combo box for its button).
Gtk::Widget* focused_control(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  if (focus == nullptr) return nullptr;
  if (GtkWidget* combo = gtk_widget_get_ancestor(focus->gobj(), GTK_TYPE_COMBO_BOX)) return Glib::wrap(combo);
  return focus;
}

// Whether Tab can land on the control: sensitive, and of a radio group only
// the chosen button (the arrow keys move within a group).
bool takes_tab(Gtk::Widget& widget) {
  if (!widget.is_sensitive()) return false;
  // A scrolled pane hands the focus to what it holds (the help text).
  if (dynamic_cast<Gtk::ScrolledWindow*>(&widget) != nullptr) return false;
  if (auto* radio = dynamic_cast<Gtk::RadioButton*>(&widget)) return radio->get_active();
  return true;
}

std::string accessible_name(Gtk::Widget& widget) {
  return text_of(atk_object_get_name(gtk_widget_get_accessible(widget.gobj())));
}

// ---- the walk -----------------------------------------------------------------------

struct walk_counts {
  int controls = 0;
  int named = 0;
  std::vector<std::string> unnamed;
  std::vector<std::string> missed_by_tab;
};

// The window's shown controls now: counted once each over the whole walk,
// and every one that takes the focus reached by Tab from where it is.
void check_shown(Gtk::Window& window, const std::string& where, std::set<AtkObject*>& seen, walk_counts& counts) {
  const std::vector<AtkObject*> controls = shown_controls(window);
  std::set<Gtk::Widget*> reached;
  for (std::size_t i = 0; i < 2 * controls.size() + 8; ++i) {
    press_tab(window);
    if (Gtk::Widget* focus = focused_control(window)) reached.insert(focus);
  }
  for (AtkObject* control : controls) {
    Gtk::Widget* widget = widget_of(control);
    if (widget != nullptr && takes_tab(*widget) && reached.count(widget) == 0)
      counts.missed_by_tab.push_back(where + ": " + describe(control));
    if (!seen.insert(control).second) continue;
    ++counts.controls;
    if (well_named(control))
      ++counts.named;
    else
      counts.unnamed.push_back(where + ": " + describe(control));
  }
}

// The keyboard walk presses Tab in the window that has the keyboard; other
// tests' windows on a shared screen take it from time to time, so the walks
// run in a ctest entry of their own with a screen of their own.
bool own_screen() {
  const char* own = std::getenv("NORVIA_OWN_SCREEN");
  return own != nullptr && std::string(own) == "1";
}

class Accessibility : public RoutingTest {};

TEST_F(Accessibility, EveryControlOfEveryPageIsNamedAndReachedByKeys) {
  if (!own_screen()) GTEST_SKIP() << "runs in the ctest entry ui_keyboard_walks";
  walk_counts all;
  for (const test::model_case& model : test::kModels) {
    SCOPED_TRACE(model.name);
    open(model.type);
    Gtk::Window& window = editor_window()->window();
    Gtk::Notebook& pages = *editor_window()->notebook;
    std::set<AtkObject*> seen;
    walk_counts counts;
    // Ctrl+Page Down from the first page through all of them and round.
    pages.set_current_page(0);
    test::pump();
    for (int index = 0; index < pages.get_n_pages(); ++index) {
      ASSERT_EQ(pages.get_current_page(), index) << "Ctrl+Page Down did not reach page " << index;
      const int id = page_at(model.type, index);
      EditorPage* page = editor_window()->page(id);
      test::pump();
      const std::string where = std::string(model.name) + " " + page_title(id);
      ChannelTabs* tabs = page->channel_tabs();
      const int tab_count = tabs != nullptr ? tabs->notebook()->get_n_pages() : 1;
      if (tabs != nullptr) {
        tabs->notebook()->set_current_page(0);
        test::pump();
      }
      for (int tab = 0; tab < tab_count; ++tab) {
        if (tabs != nullptr) {
          ASSERT_EQ(tabs->notebook()->get_current_page(), tab) << where << ": Ctrl+Alt+Page Down";
        }
        check_shown(window, where + " tab " + std::to_string(tab), seen, counts);
        if (tabs != nullptr) {
          // GTK's own key for the channel tabs, with the focus among them.
          tabs->notebook()->grab_focus();
          press_key(window, GDK_KEY_Page_Down, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK));
        }
      }
      // Ctrl+Page Down switches pages wherever the focus is, also in a
      // channel tab.
      if (tabs != nullptr) {
        ASSERT_EQ(window.get_focus(), tabs->notebook());
      }
      press_key(window, GDK_KEY_Page_Down, GDK_CONTROL_MASK);
    }
    EXPECT_EQ(pages.get_current_page(), 0) << "Ctrl+Page Down wraps round to the first page";
    press_key(window, GDK_KEY_Page_Up, GDK_CONTROL_MASK);
    EXPECT_EQ(pages.get_current_page(), pages.get_n_pages() - 1) << "Ctrl+Page Up goes back";

    std::printf("accessibility walk %s: %d controls, %d named, %zu unnamed\n", model.name, counts.controls,
                counts.named, counts.unnamed.size());
    all.controls += counts.controls;
    all.named += counts.named;
    all.unnamed.insert(all.unnamed.end(), counts.unnamed.begin(), counts.unnamed.end());
    all.missed_by_tab.insert(all.missed_by_tab.end(), counts.missed_by_tab.begin(), counts.missed_by_tab.end());
  }
  std::printf("accessibility walk, all models: %d controls, %d named, %zu unnamed\n", all.controls, all.named,
              all.unnamed.size());
  EXPECT_GT(all.controls, 0);
  for (const std::string& control : all.unnamed) ADD_FAILURE() << "no name: " << control;
  for (const std::string& control : all.missed_by_tab) ADD_FAILURE() << "Tab never reaches: " << control;
}

// The other windows: the wizard and the library, in which a preset is
// made, and the help.
TEST_F(Accessibility, TheWizardTheLibraryAndTheHelpNameTheirControls) {
  if (!own_screen()) GTEST_SKIP() << "runs in the ctest entry ui_keyboard_walks";
  walk_counts counts;
  std::set<AtkObject*> seen;
  new_preset_command(kRK856);
  test::pump();
  ASSERT_NE(wizard_window(), nullptr);
  check_shown(*wizard_window()->window, "wizard", seen, counts);
  EXPECT_EQ(accessible_name(*wizard_window()->diagram_area), "Fast Configuration diagram");
  EXPECT_NE(text_of(atk_object_get_description(gtk_widget_get_accessible(GTK_WIDGET(wizard_window()->diagram_area->gobj())))), "");
  close_wizard();
  test::pump();
  preset_library(kRK856);
  test::pump();
  ASSERT_NE(library_window(), nullptr);
  check_shown(*library_window()->window, "library", seen, counts);
  library_window_close();
  test::pump();
  main_window().item(main_command::help).activate();
  test::pump();
  HelpWindow* help = main_window().help_window();
  ASSERT_NE(help, nullptr);
  Gtk::Notebook* help_pages = &help->notebook();
  for (int page = 0; page < help_pages->get_n_pages(); ++page) {
    help_pages->set_current_page(page);
    test::pump();
    check_shown(*help, "help page " + std::to_string(page), seen, counts);
  }
  test::send_delete(*help);
  test::pump();
  std::printf("accessibility walk, wizard, library and help: %d controls, %d named, %zu unnamed\n", counts.controls,
              counts.named, counts.unnamed.size());
  EXPECT_GT(counts.controls, 0);
  for (const std::string& control : counts.unnamed) ADD_FAILURE() << "no name: " << control;
  for (const std::string& control : counts.missed_by_tab) ADD_FAILURE() << "Tab never reaches: " << control;
}

// ---- names ------------------------------------------------------------------------------

struct name_case {
  const char* name;
  int type;
  int page;
  int tab;  // channel tab to show, -1 for none
  Gtk::Widget* (*control)();
  const char* expected;
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

class ControlNames : public RoutingTest, public ::testing::WithParamInterface<name_case> {};

// Where one label serves every channel, the name says the channel; the
// group heading says which of a channel's like controls it is.
TEST_P(ControlNames, SayChannelGroupAndLabel) {
  const name_case& c = GetParam();
  open(c.type);
  editor_window()->show_page(c.page);
  EditorPage* page = editor_window()->page(c.page);
  if (c.tab >= 0) page->channel_tabs()->notebook()->set_current_page(c.tab);
  test::pump();
  EXPECT_EQ(accessible_name(*c.control()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlNames,
    ::testing::Values(
        name_case{"ChannelSetupGain", kRK856, kPageChannelSetup, -1,
                  [] { return static_cast<Gtk::Widget*>(editor_window()->page<ChannelSetupPage>().spinner_gain[1]); },
                  "Output B Gain"},
        name_case{"ChannelSetupFader", kRK856, kPageChannelSetup, -1,
                  [] { return static_cast<Gtk::Widget*>(editor_window()->page<ChannelSetupPage>().vscale[2]); },
                  "Output C Gain fader"},
        name_case{"ChannelSetupMuteGroup", kRK614, kPageChannelSetup, -1,
                  [] { return static_cast<Gtk::Widget*>(editor_window()->page<ChannelSetupPage>().combo_mute[1]); },
                  "Output B Mute-Group"},
        name_case{"CrossoverLowPass", kRK856, kPageCrossover, 2,
                  [] {
                    return static_cast<Gtk::Widget*>(
                        editor_window()->page<CrossoverPage>().spin_button_xo[crossover_slot(2, kLowPass)]);
                  },
                  "Out C Low Pass Frequency"},
        name_case{"PeqBandGain", kRK614, kPagePeq, 0,
                  [] { return static_cast<Gtk::Widget*>(editor_window()->page<PeqPage>().peq_spin_gain[2]); },
                  "Out A PEQ 3 Gain"},
        name_case{"PeqBandSwitch", kRK856, kPagePeq, 3,
                  [] {
                    return static_cast<Gtk::Widget*>(
                        editor_window()->page<PeqPage>().eqonoff[eq_column_slot(3, 4)]);
                  },
                  "Out D PEQ 5 ON"}),
    [](const auto& info) { return std::string(info.param.name); });

// A renamed channel's tab renames its controls when they are shown again.
TEST_F(RoutingTest, ARenamedChannelRenamesItsControls) {
  open(kRK856);
  ChannelSetupPage& setup = editor_window()->page<ChannelSetupPage>();
  editor_window()->show_page(kPageChannelSetup);
  test::pump();
  setup.ch_name[0]->set_text("Woofer");  // stored as typed, as Channel Setup's tests show
  test::pump();
  editor_window()->show_page(kPageCrossover);
  CrossoverPage& crossover = editor_window()->page<CrossoverPage>();
  crossover.channel_tabs()->notebook()->set_current_page(0);
  test::pump();
  EXPECT_EQ(accessible_name(*crossover.spin_button_xo[0]), "Woofer High Pass Frequency");
}

// ---- views ------------------------------------------------------------------------------

std::string description_of(Gtk::Widget& widget) {
  return text_of(atk_object_get_description(gtk_widget_get_accessible(widget.gobj())));
}

// Whether the view describes itself so once it has been redrawn (the
// window system's next frame, after the main loop has run).
::testing::AssertionResult described_as(Gtk::Widget& view, const std::string& expected) {
  if (test::wait_for([&] { return description_of(view) == expected; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "described as \"" << description_of(view) << "\", not \"" << expected << "\"";
}

// The EQ view says which sections are on, and follows their switches.
TEST_F(RoutingTest, TheEqViewDescribesTheSectionsThatAreOn) {
  open(kRK856);
  editor_window()->show_page(kPagePeq);
  PeqPage& peq = editor_window()->page<PeqPage>();
  peq.channel_tabs()->notebook()->set_current_page(1);
  test::pump();
  Gtk::DrawingArea& view = *peq.drawing_area_peq[1];
  EXPECT_EQ(accessible_name(view), "EQ response, Out B (Out B)");
  EXPECT_EQ(description_of(view), "No EQ section is on");
  peq.eqonoff[eq_column_slot(1, 2)]->set_active(true);
  peq.hs_onoff[1]->set_active(true);
  EXPECT_TRUE(described_as(view, "On: PEQ 3, High Shelf"));
  peq.eqonoff[eq_column_slot(1, 2)]->set_active(false);
  EXPECT_TRUE(described_as(view, "On: High Shelf"));
}

// The crossover view names both sections with their filter types.
TEST_F(RoutingTest, TheCrossoverViewDescribesItsSections) {
  open(kRK614);
  editor_window()->show_page(kPageCrossover);
  CrossoverPage& crossover = editor_window()->page<CrossoverPage>();
  crossover.channel_tabs()->notebook()->set_current_page(0);
  test::pump();
  Gtk::DrawingArea& view = *crossover.drawing_area_xo[0];
  EXPECT_EQ(description_of(view), "High Pass: Butterworth 2.; Low Pass: off");
  crossover.combobox_crossover[crossover_slot(0, kLowPass)]->set_active(2);
  test::pump();
  EXPECT_TRUE(described_as(view, "High Pass: Butterworth 2.; Low Pass: Linkwitz-Riley 4."));
}

// Every view a page shows says what it is.
TEST_F(RoutingTest, EveryResponseViewAndDiagramIsNamedAndDescribed) {
  for (const test::model_case& model : test::kModels) {
    open(model.type);
    Gtk::Notebook& pages = *editor_window()->notebook;
    int described = 0;
    for (int index = 0; index < pages.get_n_pages(); ++index) {
      pages.set_current_page(index);
      editor_window()->page(page_at(model.type, index));
      test::pump();
      std::vector<AtkObject*> views;
      shown_views(gtk_widget_get_accessible(GTK_WIDGET(editor_window()->window().gobj())), views);
      for (AtkObject* view : views) {
        Gtk::Widget* widget = widget_of(view);
        // The frequency scale under a response view and the legend swatches
        // are drawn labels, not views.
        if (widget == nullptr || widget->get_allocated_height() < 40) continue;
        EXPECT_NE(text_of(atk_object_get_name(view)), "") << model.name << " page " << index;
        EXPECT_NE(text_of(atk_object_get_description(view)), "") << model.name << " page " << index;
        ++described;
      }
    }
    EXPECT_GT(described, 3) << model.name;
  }
}

}  // namespace
}  // namespace norvia
