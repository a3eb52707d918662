// The Parametric EQ page: per channel the PEQ bands and shelves and their
// response view.
#pragma once

#include <gtkmm.h>

#include "editor/editor_window.h"
#include "pages/editor_page.h"

namespace norvia {

class PeqPage : public EditorPage {
 public:
  static constexpr int kPageId = kPagePeq;
  explicit PeqPage(EditorWindow& editor);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_peq = nullptr;
};

}  // namespace norvia
