// The Create Preset page: the preset name, the locks, the diagrams again and the
// save button.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

class CreatePresetPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageCreatePreset;
  explicit CreatePresetPage(EditorHost& editor);
};

}  // namespace norvia
