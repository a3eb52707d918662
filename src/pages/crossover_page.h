// The Crossover page: per channel the high-pass and low-pass sections and their
// response view.
#pragma once

#include <gtkmm.h>

#include "editor/editor_window.h"
#include "pages/editor_page.h"

namespace norvia {

class CrossoverPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageCrossover;
  explicit CrossoverPage(EditorWindow& editor);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_xo = nullptr;
};

}  // namespace norvia
