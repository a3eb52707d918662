// Undo and redo: one step per user action, the unsaved state following the
// revision, the history's limits, and the restored record on screen.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dynamics_fixture.h"
#include "files/xml_read.h"
#include "pages/channel_setup_page.h"
#include "pages/delay_page.h"
#include "pages/limiter_page.h"
#include "pages/peq_page.h"
#include "ui/edits.h"
#include "ui_test_support.h"

namespace norvia {
namespace {

using test::PageTest;

using test::send_pointer;

// A key press on the window as the X server delivers it: the hardware key
// code of the key, so that the window's shortcuts match it.
void press_key(Gtk::Window& window, guint keyval, GdkModifierType state) {
  // GDK allocates the array of matching keys and hands it over. It is released with g_free only
  // after the first entry's key code and group have been copied into the event.
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  // A failed ASSERT here leaves only this helper, not the test that called it. The test then goes
  // on without its key press and fails at its next check.
  ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                                keyval, &keys, &n) &&
              n > 0);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // The event owns a reference to its window, and gdk_event_free drops it. Without the extra
  // g_object_ref the window would lose a reference it still needs. The window must be realized by
  // now, or there is no GdkWindow to take.
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.send_event = TRUE;
  event->key.keyval = keyval;
  event->key.state = state;
  event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  event->key.group = static_cast<guint8>(keys[0].group);
  g_free(keys);
  // A synthesized event carries no device until one is set, and GTK looks up the active grab by
  // the event's device.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Dispatched at once instead of through the event queue, so the event can be freed right after.
  // The pump that follows lets pending work finish, so callers need none of their own.
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pump();
}

class Undo : public PageTest {
 protected:
  // A notebook position alone does not identify a page. page_at also takes the editor's type and
  // gives the value that compares with the kPage constants.
  static int current_page() { return page_at(editor_window()->type(), editor_window()->notebook->get_current_page()); }
};

// ---- one step per user action -----------------------------------------------------------

TEST_F(Undo, ADragOnTheEqViewIsOneStep) {
  // Gains are held in tenths of a dB, so the 30 here is the +3 dB of the handle.
  open_file(kRK856, [](preset_record& r) { r.channel[0].peq[0] = {500, 14, 30, {0, 0}}; });
  // A copy of the whole record, so the comparison after the undo also catches a change the drag
  // made anywhere outside this band.
  const preset_record before = document().record();
  show_page(kPagePeq);
  PeqPage& p = editor_window()->page<PeqPage>();
  Gtk::DrawingArea& view = *p.drawing_area_peq[0];
  // Pointer events need the view's GdkWindow, which exists only once the view is realized.
  ASSERT_TRUE(test::wait_for([&] { return view.get_realized(); }));
  // Band 1's handle sits at 500 Hz (column 352) on the 0 dB line moved by +3 dB.
  send_pointer(view, GDK_BUTTON_PRESS, 352.5, 0.0);
  test::pump();
  // Seven motions, from 360 to 420 in steps of 10, each handled before the next is sent. A history
  // that recorded every motion would end up deeper than one step.
  for (int x = 360; x <= 420; x += 10) {
    send_pointer(view, GDK_MOTION_NOTIFY, x + 0.5, 60.5);
    test::pump();
  }
  // Released where the last motion ended, so the release itself adds no movement.
  send_pointer(view, GDK_BUTTON_RELEASE, 420.5, 60.5);
  test::pump();
  ASSERT_NE(document().record().channel[0].peq[0].freq, before.channel[0].peq[0].freq) << "the drag moved nothing";
  EXPECT_EQ(edits().undo_depth(), 1u) << "the whole drag is one step";
  EXPECT_TRUE(main_window().is_enabled(main_command::save));

  main_window().item(main_command::undo).activate();
  test::pump();
  EXPECT_EQ(document().record(), before);
  EXPECT_FALSE(edits().can_undo());
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "back at the saved revision";
  // The record was compared above. This checks that the restored value also reached the page's
  // control.
  EXPECT_EQ(editor_window()->page<PeqPage>().peq_spin_freq[0]->get_value(), 500.0);
}

TEST_F(Undo, ALinkedGainChangeOnALevelGroupIsOneStep) {
  open_file(kRK856, [](preset_record& r) {
    for (int i = 0; i < 3; ++i) r.channel[i].groups = 0x21;  // level group 1
  });
  const preset_record before = document().record();
  show_page(kPageChannelSetup);
  // Only channel 0's control is touched, so any change on channels 1 and 2 comes from the group.
  // The record holds tenths of a dB: -6.0 becomes -60.
  setup().spinner_gain[0]->set_value(-6.0);
  test::pump();
  ASSERT_EQ(document().record().channel[1].gain, -60) << "the group moved together";
  ASSERT_EQ(document().record().channel[2].gain, -60);
  EXPECT_EQ(edits().undo_depth(), 1u);

  press_key(editor_window()->window(), GDK_KEY_z, GDK_CONTROL_MASK);
  EXPECT_EQ(document().record(), before);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(setup().spinner_gain[i]->get_value(), 0.0) << "channel " << i;

  press_key(editor_window()->window(), GDK_KEY_y, GDK_CONTROL_MASK);
  EXPECT_EQ(document().record().channel[2].gain, -60) << "Ctrl+Y redoes the whole step";
  // Undone once more so that the second redo shortcut has a step to bring back.
  press_key(editor_window()->window(), GDK_KEY_z, GDK_CONTROL_MASK);
  // With Shift held the key's value is the capital Z. Combining two enum values gives an int in
  // C++, hence the cast back.
  press_key(editor_window()->window(), GDK_KEY_Z, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  EXPECT_EQ(document().record().channel[1].gain, -60) << "so does Ctrl+Shift+Z";
  EXPECT_EQ(setup().spinner_gain[1]->get_value(), -6.0);
}

// ---- the saved revision --------------------------------------------------------------------

TEST_F(Undo, UndoAfterSaveMarksUnsavedAndRedoBackToItClearsThat) {
  open_file(kRK856);
  show_page(kPageDelay);
  delay().spin_button_delay[0]->set_value(1.5);
  test::pump();
  {
    test::dialog_script none({});
    main_window().item(main_command::save).activate();
    test::pump();
  }
  // The saved revision now lies after the edit, so the undo below moves away from it. In the drag
  // test it lay before the edit and undo led back to it.
  ASSERT_FALSE(main_window().is_enabled(main_command::save));
  const preset_record saved = document().record();

  main_window().item(main_command::undo).activate();
  test::pump();
  // The record is again as it was when opened, but the file has since been written with the 1.5
  // delay, so it still counts as unsaved.
  EXPECT_TRUE(main_window().is_enabled(main_command::save)) << "the record differs from the file again";
  EXPECT_EQ(document().record().channel[0].delay, 0);
  main_window().item(main_command::redo).activate();
  test::pump();
  EXPECT_FALSE(main_window().is_enabled(main_command::save)) << "back at what the file holds";
  EXPECT_EQ(document().record(), saved);

  // What Save writes after an undo is the restored record.
  main_window().item(main_command::undo).activate();
  test::pump();
  {
    test::dialog_script none({});
    main_window().item(main_command::save).activate();
    test::pump();
  }
  preset_record on_disk{};
  // Read from the file itself, not from the document in memory. The result must be checked first:
  // on_disk starts zeroed, and a delay of 0 is just what the next line expects.
  ASSERT_EQ(xml_read(file_, &on_disk, kReadPreset), kReadOk);
  EXPECT_EQ(on_disk.channel[0].delay, 0);
  EXPECT_EQ(delay().spin_button_delay[0]->get_value(), 0.0);
}

// ---- the place of the edit -------------------------------------------------------------------

TEST_F(Undo, UndoAfterAPageSwitchReturnsToTheEditedPageWithTheWindowInPlace) {
  open_file(kRK856);
  show_page(kPageDelay);
  delay().combo_delay->set_active(kUnitMillisecond);
  test::pump();
  delay().spin_button_delay[1]->set_value(3.0);
  test::pump();
  // Taken from the record instead of worked out from the 3.0 entered, because the record keeps
  // delays in a unit of its own.
  const std::uint16_t after = document().record().channel[1].delay;
  show_page(kPageLimiter);
  // Set relative to the present value, so the edit does not depend on what the default attack is.
  limiter().spin_button_attack[2]->set_value(limiter().spin_button_attack[2]->get_value() + 2);
  test::pump();
  // A third page on which nothing was edited, so even the first undo has to switch pages. The
  // steps come back newest first: limiter, then delay.
  show_page(kPageCrossover);
  int x = 0, y = 0, w = 0, h = 0;
  editor_window()->window().get_position(x, y);
  editor_window()->window().get_size(w, h);

  press_key(editor_window()->window(), GDK_KEY_z, GDK_CONTROL_MASK);
  EXPECT_EQ(current_page(), kPageLimiter);

  press_key(editor_window()->window(), GDK_KEY_z, GDK_CONTROL_MASK);
  EXPECT_EQ(current_page(), kPageDelay);
  EXPECT_EQ(document().record().channel[1].delay, 0);
  EXPECT_EQ(delay().unit, kUnitMillisecond) << "the unit chosen before the edit";
  EXPECT_EQ(delay().combo_delay->get_active_row_number(), kUnitMillisecond);

  // One redo brings back one step: the delay edit returns while the limiter edit stays undone.
  press_key(editor_window()->window(), GDK_KEY_y, GDK_CONTROL_MASK);
  EXPECT_EQ(document().record().channel[1].delay, after);
  int x2 = 0, y2 = 0, w2 = 0, h2 = 0;
  editor_window()->window().get_position(x2, y2);
  editor_window()->window().get_size(w2, h2);
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);
  EXPECT_EQ(w2, w);
  EXPECT_EQ(h2, h);
}

TEST_F(Undo, UndoShowsTheChannelTabOfTheEdit) {
  open_file(kRK856);
  show_page(kPagePeq);
  PeqPage& p = editor_window()->page<PeqPage>();
  p.notebook_peq->set_current_page(2);
  test::pump();
  // The controls of all channels sit in one array, channel times kPeqBands plus band. This is band
  // index 1 of channel 2, the peq[1] checked at the end.
  p.peq_spin_gain[2 * kPeqBands + 1]->set_value(4.0);
  test::pump();
  // Both the tab and the page are moved away from the edit, so the undo has to restore each of
  // them.
  p.notebook_peq->set_current_page(0);
  show_page(kPageRouting);
  main_window().item(main_command::undo).activate();
  test::pump();
  EXPECT_EQ(current_page(), kPagePeq);
  EXPECT_EQ(editor_window()->page<PeqPage>().notebook_peq->get_current_page(), 2);
  EXPECT_EQ(document().record().channel[2].peq[1].gain, 0);
}

// ---- the history ------------------------------------------------------------------------------

TEST_F(Undo, RedoAfterANewEditIsGoneAndTheMenusFollow) {
  open_file(kRK614);
  EXPECT_FALSE(main_window().is_enabled(main_command::undo));
  EXPECT_FALSE(main_window().is_enabled(main_command::redo));
  show_page(kPageDelay);
  delay().spin_button_delay[0]->set_value(1.0);
  test::pump();
  EXPECT_TRUE(main_window().is_enabled(main_command::undo));
  main_window().item(main_command::undo).activate();
  test::pump();
  EXPECT_TRUE(main_window().is_enabled(main_command::redo));
  // A new edit made while a redo is waiting: it must drop that redo and leave channel 0 at its
  // undone value.
  delay().spin_button_delay[1]->set_value(2.0);
  test::pump();
  EXPECT_FALSE(edits().can_redo());
  EXPECT_FALSE(main_window().is_enabled(main_command::redo));
  EXPECT_EQ(document().record().channel[0].delay, 0);
  // The record counts hundredths of the unit shown here: 2.0 is stored as 200.
  EXPECT_EQ(document().record().channel[1].delay, 200);
}

TEST_F(Undo, ClosingAndOpeningClearTheHistory) {
  open_file(kRK856);
  change_preset();
  test::pump();
  ASSERT_TRUE(edits().can_undo());
  close_editor();
  // Checked before the next file is opened, to show that closing alone empties the history.
  EXPECT_FALSE(edits().can_undo());
  EXPECT_FALSE(main_window().is_enabled(main_command::undo));
  open_file(kRK856);
  EXPECT_FALSE(edits().can_undo());
}

TEST_F(Undo, TheHistoryHoldsTwoHundredEditsAndWalksThemBack) {
  open_file(kQSB61);
  const preset_record first = document().record();
  for (int i = 1; i <= 220; ++i) {
    // Written straight into the record, past the pages, so the change has to be announced by hand.
    // Each value differs from the one before, and the pump in each round lets it become a step of
    // its own.
    document().record().channel[0].delay = static_cast<std::uint16_t>(i);
    mark_preset_changed();
    test::pump();
  }
  EXPECT_GE(edits().undo_depth(), 200u);
  // undo() returns false once nothing is left, which ends the loop, so steps counts the edits that
  // could really be walked back.
  std::size_t steps = 0;
  while (edits().undo()) ++steps;
  EXPECT_EQ(steps, 220u) << "every edit of this run is kept";
  EXPECT_EQ(document().record(), first);
}

TEST_F(Undo, AFactoryPresetHasNoUndo) {
  open_file(kRK856, [](preset_record& r) { r.lock = kLockFactory; });
  change_preset();
  test::pump();
  EXPECT_FALSE(edits().can_undo());
  EXPECT_FALSE(main_window().is_enabled(main_command::undo));
}

TEST_F(Undo, GermanMenuTexts) {
  test::rebuild_main_window(1);
  EXPECT_EQ(main_window().edit_menu().get_label(), "_Bearbeiten");
  EXPECT_EQ(main_window().item(main_command::undo).get_label(), "_R\u00fcckg\u00e4ngig");
  EXPECT_EQ(main_window().item(main_command::redo).get_label(), "_Wiederholen");
  // Besides checking the English texts, this puts the language back for the tests that follow. The
  // checks above are EXPECTs, so a failure there does not skip it.
  test::rebuild_main_window(0);
  EXPECT_EQ(main_window().item(main_command::undo).get_label(), "_Undo");
  EXPECT_EQ(main_window().item(main_command::redo).get_label(), "_Redo");
}

// A change the opening brought (the wizard's import) as the first edit.
TEST(EditModel, APriorChangeIsTheFirstUndoUnlessThereIsNoHistory) {
  // A model of its own, apart from the one edits() returns, but attached to the shared document's
  // record, so its undo and redo write there.
  edit_model model;
  model.attach(document().record());
  document().record() = preset_def;
  document().record().channel[1].gain = -60;
  const preset_record opened = document().record();
  // The record is filled before the reset, which starts an empty history from it. push_prior then
  // places preset_def before that state, so undo has somewhere to go although no edit was made.
  model.reset();
  model.push_prior(preset_def);
  ASSERT_TRUE(model.can_undo());
  EXPECT_TRUE(model.undo());
  EXPECT_EQ(document().record(), preset_def);
  EXPECT_FALSE(model.can_undo());
  EXPECT_TRUE(model.redo());
  EXPECT_EQ(document().record(), opened);

  model.reset();
  // The redo above left the record equal to opened, so this pushes the very state the model is
  // already in.
  model.push_prior(opened);
  EXPECT_FALSE(model.can_undo()) << "the same record is no change";
  model.set_history_enabled(false);
  // preset_def does differ from the current record, so only the disabled history can keep this
  // from becoming an undo step.
  model.push_prior(preset_def);
  EXPECT_FALSE(model.can_undo()) << "a factory preset has no history";
  model.set_history_enabled(true);
}

}  // namespace
}  // namespace norvia
