// Shared pieces of the Routing & Overview, Create Preset and lock tests: an
// editor opened on a changed default record, real pointer presses on a
// widget, and the saved file as `nvp show` reads it.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "model/routing.h"
#include "pages/create_preset_page.h"
#include "pages/routing_page.h"
#include "ui_test_support.h"

namespace norvia::test {

struct model_case {
  const char* name;
  int type;
};

inline void PrintTo(const model_case& c, std::ostream* os) { *os << c.name; }

inline const model_case kModels[] = {{"RK856", kRK856}, {"RK614", kRK614}, {"QSB61", kQSB61}};

// A button press as GTK delivers it to the widget's window.
inline bool press_on(Gtk::Widget& widget, double x, double y) {
  const bool handled = send_pointer(widget, GDK_BUTTON_PRESS, x, y);
  pump();
  return handled;
}

// The record of a saved file as `nvp show` prints it.
inline nlohmann::json nvp_show(const std::string& file) {
  std::string out, err;
  int status = 0;
  const std::vector<std::string> argv = {NVP_BINARY, "show", file};
  Glib::spawn_sync(".", argv, Glib::SPAWN_DEFAULT, Glib::SlotSpawnChildSetup(), &out, &err, &status);
  EXPECT_EQ(status, 0) << err;
  return nlohmann::json::parse(out, nullptr, false);
}

class RoutingTest : public EditorTest {
 protected:
  // Opens the editor on the model's default record changed by `edit`, as a
  // preset with a file of its own. Without `run_loop` the main loop has not
  // run yet, so only the page shown first exists (the others are built in
  // idle time once the window is drawn, or when asked for).
  void open(int type, const std::function<void(preset_record&)>& edit = {}, bool run_loop = true) {
    new_document(type);
    if (edit) edit(document().record());
    document().is_new = false;
    document().file_name = path("routing.nvp");
    rk_start_preset(type, 0);
    if (run_loop) pump();
    ASSERT_NE(editor_window(), nullptr);
  }

  // Opens a file as File > Open does.
  void open_file(const std::string& file) {
    dialog_script script({open_path(file)});
    main_window().item(main_command::open).activate();
    pump();
    EXPECT_TRUE(script.finished());
    ASSERT_NE(editor_window(), nullptr) << "no editor for " << file;
  }

  RoutingPage& routing() { return editor_window()->page<RoutingPage>(); }
  CreatePresetPage& create() { return editor_window()->page<CreatePresetPage>(); }
};

}  // namespace norvia::test
