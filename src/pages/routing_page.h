// The Routing & Overview page: the input mode, per channel routing and
// polarity, and the routing overview diagrams.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

class RoutingPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageRouting;
  explicit RoutingPage(EditorHost& editor);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_rout = nullptr;
};

}  // namespace norvia
