// The Link Simulation page (RK614 and RK856): how linked amplifiers pass their
// inputs on.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

class LinkSimulationPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageLinkSimulation;
  explicit LinkSimulationPage(EditorHost& editor);
};

}  // namespace norvia
