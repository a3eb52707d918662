// Jumping to a field: EditorHost::show_field shows the field's page (built
// on demand), the channel's inner tab, and gives the widget that shows the
// field the focus, on every kind of page and every model. What the user
// then types goes into that field.
#include <gdk/gdkkeysyms.h>

#include <functional>
#include <string>

#include "files/xml_read.h"
#include "model/eq_sections.h"
#include "model/field_ref.h"
#include "pages/channel_setup_page.h"
#include "pages/create_preset_page.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/peq_page.h"
#include "routing_fixture.h"

namespace norvia {
namespace {

using test::RoutingTest;

struct jump_case {
  const char* name;
  int type;
  std::function<void(preset_record&)> edit;  // so that the field's widget is in use
  field_ref ref;
  int tab;  // the inner channel tab shown, -1: the page has none
  std::function<Gtk::Widget*(EditorWindow&)> widget;
};

void PrintTo(const jump_case& c, std::ostream* os) { *os << c.name << " (" << c.ref << ')'; }

// The window's focus is the widget or inside it (a combo box focuses its
// button).
bool focus_in(Gtk::Window& window, Gtk::Widget* widget) {
  Gtk::Widget* focus = window.get_focus();
  return widget != nullptr && focus != nullptr && (focus == widget || focus->is_ancestor(*widget));
}

class ShowField : public RoutingTest, public ::testing::WithParamInterface<jump_case> {};

TEST_P(ShowField, ShowsThePageAndTabAndFocusesTheWidget) {
  const jump_case& c = GetParam();
  // The main loop has not run: only the Routing & Overview page exists.
  open(c.type, c.edit, false);
  const int id = page_id_of(page_of(c.ref));
  if (id != kPageRouting) {
    ASSERT_FALSE(editor_window()->page_built(id));
  }

  editor_window()->show_field(c.ref);
  test::pump();

  EXPECT_EQ(editor_window()->notebook->get_current_page(), page_index(c.type, id));
  EditorPage* page = editor_window()->built_page(id);
  ASSERT_NE(page, nullptr);
  if (c.tab >= 0) {
    ASSERT_NE(page->channel_tabs(), nullptr);
    EXPECT_EQ(page->channel_tabs()->notebook()->get_current_page(), c.tab);
  }
  Gtk::Widget* widget = c.widget(*editor_window());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(page->widget_for(c.ref), widget);
  EXPECT_TRUE(focus_in(editor_window()->window(), widget))
      << "focus on " << (editor_window()->window().get_focus() != nullptr
                             ? G_OBJECT_TYPE_NAME(editor_window()->window().get_focus()->gobj())
                             : "nothing");
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "a jump changes nothing";
}

using R = preset_record;
using E = EditorWindow;

INSTANTIATE_TEST_SUITE_P(
    Pages, ShowField,
    ::testing::Values(
        jump_case{"routing_route", kRK856, {}, ref_to(field_id::route, 3), -1,
                  [](E& e) { return e.page<RoutingPage>().combobox_rout[3]; }},
        jump_case{"routing_lock", kRK614, {}, [] {
                    field_ref r = ref_to(field_id::lock, -1, kLockRouting);
                    r.page = field_page::routing;
                    return r;
                  }(), -1, [](E& e) { return e.page<RoutingPage>().check_lock_rout; }},
        jump_case{"channel_setup_gain", kRK856, {}, ref_to(field_id::gain, 2), -1,
                  [](E& e) { return e.page<ChannelSetupPage>().spinner_gain[2]; }},
        jump_case{"channel_setup_name_qsb61", kQSB61, {}, ref_to(field_id::channel_name, 1), -1,
                  [](E& e) { return e.page<ChannelSetupPage>().ch_name[1]; }},
        jump_case{"channel_setup_mute_group", kRK614, {}, ref_to(field_id::mute_group, 1), -1,
                  [](E& e) { return e.page<ChannelSetupPage>().combo_mute[1]; }},
        jump_case{"channel_setup_poti_active", kQSB61, {}, ref_to(field_id::potmode, 2), -1,
                  [](E& e) { return e.page<ChannelSetupPage>().combo_poti[2]; }},
        jump_case{"channel_setup_potmode_in_limiter_mode", kQSB61, [](R& r) { r.potmode |= 0x08; },
                  ref_to(field_id::potmode), -1, [](E& e) { return e.page<ChannelSetupPage>().radio_potmode2; }},
        jump_case{"limiter_potmode_in_gain_mode", kQSB61, [](R& r) { r.potmode &= 0x07; },
                  [] {
                    field_ref r = ref_to(field_id::potmode);
                    r.page = field_page::limiter;
                    return r;
                  }(), -1, [](E& e) { return e.page<LimiterPage>().radio_potmode1a; }},
        jump_case{"crossover_low_pass_frequency", kRK856, [](R& r) { r.channel[3].xo[1].type = 1; },
                  ref_to(field_id::lp_freq, 3), 3,
                  [](E& e) { return e.page<CrossoverPage>().spin_button_xo[crossover_slot(3, kLowPass)]; }},
        jump_case{"crossover_high_pass_type", kRK614, {}, ref_to(field_id::hp_type, 1), 1,
                  [](E& e) { return e.page<CrossoverPage>().combobox_crossover[crossover_slot(1, kHighPass)]; }},
        jump_case{"crossover_qsb61_sub_low_pass", kQSB61, {}, ref_to(field_id::lp_type, 0), 0,
                  [](E& e) { return e.page<CrossoverPage>().combobox_crossover[crossover_slot(0, kLowPass)]; }},
        jump_case{"peq_band_gain", kRK856, [](R& r) { r.channel[2].peq[5].gain = 30; },
                  ref_to(field_id::band_gain, 2, 5), 2,
                  [](E& e) { return e.page<PeqPage>().peq_spin_gain[eq_column_slot(2, 5)]; }},
        jump_case{"peq_low_shelf_frequency", kRK614, [](R& r) { r.channel[1].shelf[0].gain = 30; },
                  ref_to(field_id::shelf_freq, 1, 0), 1, [](E& e) { return e.page<PeqPage>().ls_spin_freq[1]; }},
        jump_case{"peq_qsb61_high_shelf", kQSB61, [](R& r) { r.channel[2].shelf[1].gain = 30; },
                  ref_to(field_id::shelf_gain, 2, 1), 2,
                  [](E& e) { return e.page<PeqPage>().peq_spin_gain[eq_column_slot(2, kQsbSectionHighShelf)]; }},
        jump_case{"peq_qsb61_band_2_as_peq_2", kQSB61,
                  [](R& r) {
                    r.dyn_ratio = kDynEqOff;
                    r.channel[0].peq[1].gain = -30;
                  },
                  ref_to(field_id::band_freq, 0, 1), 0,
                  [](E& e) { return e.page<PeqPage>().peq_spin_freq[eq_column_slot(0, kQsbSectionPeq2)]; }},
        jump_case{"peq_qsb61_band_2_under_bass_dyn", kQSB61,
                  [](R& r) {
                    r.dyn_ratio = kDynEqOn;
                    r.channel[0].peq[1].gain = 30;
                  },
                  ref_to(field_id::band_freq, 0, 1), 0,
                  [](E& e) { return e.page<PeqPage>().peq_spin_freq[eq_column_slot(0, kQsbSectionBassDyn)]; }},
        jump_case{"peq_qsb61_bass_dyn_switch", kQSB61, {}, ref_to(field_id::dyn_ratio), 0,
                  [](E& e) { return e.page<PeqPage>().eqonoff[eq_column_slot(0, kQsbSectionBassDyn)]; }},
        jump_case{"limiter_threshold", kRK856, {}, ref_to(field_id::limiter_threshold, 0), -1,
                  [](E& e) { return e.page<LimiterPage>().spin_button_thres[0]; }},
        jump_case{"limiter_release_qsb61", kQSB61, {}, ref_to(field_id::limiter_release, 2), -1,
                  [](E& e) { return e.page<LimiterPage>().spin_button_rel[2]; }},
        jump_case{"delay_system_delay", kRK614, {}, ref_to(field_id::system_delay, 1), -1,
                  [](E& e) { return e.page<DelayPage>().spin_button_sysdelay[1]; }},
        jump_case{"delay_qsb61", kQSB61, {}, ref_to(field_id::delay, 0), -1,
                  [](E& e) { return e.page<DelayPage>().spin_button_delay[0]; }},
        jump_case{"create_preset_name", kRK856, {}, ref_to(field_id::preset_name), -1,
                  [](E& e) { return e.page<CreatePresetPage>().preset_name; }},
        jump_case{"create_preset_lock", kRK614, {}, ref_to(field_id::lock, -1, kLockPeq), -1,
                  [](E& e) { return e.page<CreatePresetPage>().check_system_peq; }}),
    [](const auto& info) { return std::string(info.param.name); });

class ShowFieldTest : public RoutingTest {};

// A field the model lacks, or one on a page the model lacks, leaves the
// editor where it is.
TEST_F(ShowFieldTest, FieldTheModelLacksChangesNothing) {
  open(kQSB61);
  editor_window()->show_page(kPageDelay);
  for (const field_ref& ref : {ref_to(field_id::hp_freq, 0), ref_to(field_id::band_gain, 1, 2),
                               ref_to(field_id::system_delay, 1), page_ref(field_page::link_simulation),
                               ref_to(field_id::gain, 3)}) {
    editor_window()->show_field(ref);
    test::pump();
    EXPECT_EQ(editor_window()->current_page(), kPageDelay) << ref;
  }
}

// A field that has no control of its own (the crossover Q follows the type)
// still shows its page and tab.
TEST_F(ShowFieldTest, FieldWithoutAControlShowsItsPageAndTab) {
  open(kRK856);
  editor_window()->show_field(ref_to(field_id::hp_q, 2));
  test::pump();
  EXPECT_EQ(editor_window()->current_page(), kPageCrossover);
  EXPECT_EQ(editor_window()->page<CrossoverPage>().notebook_xo->get_current_page(), 2);
  EXPECT_EQ(editor_window()->page<CrossoverPage>().widget_for(ref_to(field_id::hp_q, 2)), nullptr);
}

// The tab a jump builds honours the locks as a tab the user opens does.
TEST_F(ShowFieldTest, TabBuiltByAJumpHonoursTheLocks) {
  open(kRK856, [](R& r) {
    r.lock |= kLockPeq;
    r.channel[3].peq[0].gain = 30;
  }, false);
  editor_window()->show_field(ref_to(field_id::band_gain, 3, 0));
  test::pump();
  PeqPage& eq = editor_window()->page<PeqPage>();
  ASSERT_EQ(eq.notebook_peq->get_current_page(), 3);
  EXPECT_FALSE(eq.peq_spin_gain[eq_column_slot(3, 0)]->get_sensitive());
  EXPECT_FALSE(eq.eqonoff[eq_column_slot(3, 0)]->get_sensitive());
}

// The window gets the keyboard focus, as a window manager gives it to the
// window clicked (the test display has none).
void give_keyboard_focus(Gtk::Window& window) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = TRUE;
  GdkDisplay* display = gdk_window_get_display(window.get_window()->gobj());
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pump();
}

// A key press as the window receives it: it goes to the focus widget.
void press_key(Gtk::Window& window, guint keyval) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.send_event = TRUE;
  event->key.keyval = keyval;
  event->key.time = GDK_CURRENT_TIME;
  const gunichar c = gdk_keyval_to_unicode(keyval);
  gchar text[8] = {};
  if (c != 0) g_unichar_to_utf8(c, text);
  event->key.string = g_strdup(text);
  event->key.length = static_cast<gint>(std::char_traits<char>::length(text));
  GdkDisplay* display = gdk_window_get_display(window.get_window()->gobj());
  // Key bindings (Enter activates) match the hardware key code.
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(event);
  event->type = GDK_KEY_RELEASE;
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pump();
}

// After the jump the user types the new delay and presses Enter: the value
// lands in the field the reference named, and the saved file holds it.
TEST_F(ShowFieldTest, TypingAfterAJumpEditsTheNamedField) {
  open(kRK856);
  editor_window()->show_field(ref_to(field_id::delay, 2));
  test::pump();
  ASSERT_TRUE(editor_window()->window().get_mapped());
  give_keyboard_focus(editor_window()->window());
  Gtk::SpinButton* spin = editor_window()->page<DelayPage>().spin_button_delay[2];
  ASSERT_TRUE(focus_in(editor_window()->window(), spin));
  // The focus selects the shown text, so typing replaces it.
  for (const guint key : {GDK_KEY_1, GDK_KEY_period, GDK_KEY_2, GDK_KEY_5}) press_key(editor_window()->window(), key);
  EXPECT_EQ(spin->get_text(), "1.25");
  press_key(editor_window()->window(), GDK_KEY_Return);
  EXPECT_EQ(document().record().channel[2].delay, 125);
  EXPECT_TRUE(main_window().is_enabled(main_command::save));
  save_file(0);
  preset_record back{};
  ASSERT_EQ(xml_read(document().file_name, &back, kReadPreset), kReadOk);
  EXPECT_EQ(back.channel[2].delay, 125);
  EXPECT_EQ(back.channel[1].delay, preset_def.channel[1].delay);
}

}  // namespace
}  // namespace norvia
