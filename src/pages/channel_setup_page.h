// The Channel Setup page: per channel name, routing, level, polarity, mute and
// the mute/level groups.
#pragma once

#include <gtkmm.h>

#include "editor/editor_window.h"
#include "pages/editor_page.h"

namespace norvia {

class ChannelSetupPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageChannelSetup;
  explicit ChannelSetupPage(EditorWindow& editor);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_mutelvl = nullptr;
  Gtk::CheckButton* check_lock_names = nullptr;
  // QSB61 header: potentiometer mode.
  Gtk::RadioButton* radio_potmode1 = nullptr;  // "Gain"
  Gtk::RadioButton* radio_potmode2 = nullptr;  // "Limiter"
};

}  // namespace norvia
