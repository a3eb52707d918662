// One undo step on an RK856 whose pages are all built: from the Ctrl+Z key
// press to the editor's next completed draw, under a real X server.
#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtkmm.h>

#include <chrono>

#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "model/preset.h"
#include "pages/delay_page.h"
#include "shell/main_window.h"
#include "ui/edits.h"

#include "ui_app_main.h"

namespace {

// Ctrl+Z as the X server delivers it to the editor window.
void press_ctrl_z() {
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  // GTK matches accelerators by hardware keycode and group, so both are looked up in the current
  // keymap. GDK allocates the array and the caller frees it.
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), GDK_KEY_z,
                                    &keys, &n);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // The event owns a reference to its window, which gdk_event_free drops, hence the extra
  // g_object_ref.
  event->key.window = GDK_WINDOW(g_object_ref(norvia::editor_window()->window().get_window()->gobj()));
  event->key.send_event = TRUE;
  event->key.keyval = GDK_KEY_z;
  event->key.state = GDK_CONTROL_MASK;
  if (n > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Dispatches synchronously, bypassing the event queue: the key handlers have run when this
  // returns.
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// One editor serves all iterations; each makes a single delay edit and takes it back.
void BM_UndoStep(benchmark::State& state) {
  const int type = norvia::kRK856;
  norvia::new_document(type);
  norvia::document().is_new = false;
  norvia::rk_start_preset(type, 0);
  wait_for_draw();
  double value = 1.0;
  for (auto _ : state) {
    for (int id = 0; id < norvia::kPageCount; ++id) norvia::editor_window()->page(id);
    norvia::editor_window()->show_page(norvia::kPageDelay);
    pump();
    // Differs from the last pass's value, since a spin button signals only real changes: 2, 3 and
    // so on up to 51, then 1.
    value = value > 50 ? 1.0 : value + 1.0;
    norvia::editor_window()->page<norvia::DelayPage>().spin_button_delay[0]->set_value(value);
    // Handles the edit's pending events before the clock starts.
    pump();
    const auto start = std::chrono::steady_clock::now();
    press_ctrl_z();
    wait_for_draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A successful undo leaves a step to redo, so this catches an ignored key press.
    if (!norvia::edits().can_redo()) state.SkipWithError("Ctrl+Z did not undo");
    pump();
  }
  norvia::edits().mark_saved();
  norvia::destroy_editor_window();
  pump();
}

// Manual time counts only key press to draw; 20 iterations set 2 to 21.
BENCHMARK(BM_UndoStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return run_application_benchmarks(argc, argv); }
