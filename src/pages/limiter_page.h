// The Limiter page: per channel the limiter and, on the QSB61, the dynamic bass
// EQ.
#pragma once

#include <gtkmm.h>

#include "editor/editor_window.h"
#include "pages/editor_page.h"

namespace norvia {

class LimiterPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageLimiter;
  explicit LimiterPage(EditorWindow& editor);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_dyn = nullptr;
  Gtk::CheckButton* check_gen_thres = nullptr;  // "Generate Threshold"
  // QSB61 header: potentiometer mode, the same pair as on Channel Setup.
  Gtk::RadioButton* radio_potmode1a = nullptr;  // "Gain"
  Gtk::RadioButton* radio_potmode2a = nullptr;  // "Limiter"
};

}  // namespace norvia
