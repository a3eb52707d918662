// Shared pieces of the Channel Tools and Link Simulation tests: opening the
// editor on a prepared record, a real pointer click through the X server,
// and the window's place on the screen.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/nvp.h"
#include "editor/editor_window.h"
#include "editor_fixture.h"
#include "model/preset.h"
#include "pages/channel_tools_page.h"
#include "ui_test_support.h"

namespace norvia::test {

// The pointer entering `button`, its first button pressed and released at
// the centre, as a user's click reaches GTK; returns once the button has
// reported the click (and its handler has run).
inline void click(Gtk::Button& button) {
  ASSERT_TRUE(button.get_mapped()) << "the button is not on screen";
  GdkWindow* target = gtk_button_get_event_window(button.gobj());
  ASSERT_NE(target, nullptr);
  bool clicked = false;
  // The handler may destroy the button's window; the flag outlives it.
  sigc::connection seen = button.signal_clicked().connect([&clicked] { clicked = true; }, false);
  const double x = button.get_allocated_width() / 2.0;
  const double y = button.get_allocated_height() / 2.0;
  put_pointer_event(GDK_ENTER_NOTIFY, target, x, y);
  put_pointer_event(GDK_BUTTON_PRESS, target, x, y);
  put_pointer_event(GDK_BUTTON_RELEASE, target, x, y);
  EXPECT_TRUE(wait_for([&clicked] { return clicked; })) << "the click never arrived";
  seen.disconnect();
  pump();
}

struct window_place {
  int x, y, width, height;
};

inline window_place place_of(Gtk::Window& window) {
  window_place p{};
  window.get_position(p.x, p.y);
  window.get_size(p.width, p.height);
  return p;
}

// `nvp show` of a file, parsed; null when the file does not read.
inline nlohmann::json nvp_show(const std::string& file) {
  std::ostringstream out, err;
  if (nvp_main({"show", file}, out, err) != 0) {
    ADD_FAILURE() << err.str();
    return nullptr;
  }
  return nlohmann::json::parse(out.str());
}

class ToolsTest : public EditorTest {
 protected:
  // The editor for the record now in `preset`, as if opened from a file of
  // its own (so the Save rule shows changes), on the Channel Tools page.
  static ChannelToolsPage& open_on_tools(int type) {
    document().is_new = false;
    rk_start_preset(type, 0);
    pump();
    EditorWindow& editor = *editor_window();
    editor.notebook->set_current_page(page_index(type, kPageChannelTools));
    pump();
    return editor.page<ChannelToolsPage>();
  }

  static int current_page_id() {
    return page_at(editor_window()->type(), editor_window()->notebook->get_current_page());
  }
};

}  // namespace norvia::test
