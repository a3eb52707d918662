// The Link Simulation page (RK614 and RK856): how linked amplifiers pass their
// inputs on.
#include "pages/link_simulation_page.h"

namespace norvia {

LinkSimulationPage::LinkSimulationPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  // The page's widgets are packed into `content`.
}

}  // namespace norvia
