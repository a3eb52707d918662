// The Delay page: per channel the delay and the system delay.
#pragma once

#include <gtkmm.h>

#include "editor/editor_window.h"
#include "pages/editor_page.h"

namespace norvia {

class DelayPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageDelay;
  explicit DelayPage(EditorWindow& editor);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_dly = nullptr;
  Gtk::CheckButton* check_lock_xo2 = nullptr;  // the crossover lock again
};

}  // namespace norvia
