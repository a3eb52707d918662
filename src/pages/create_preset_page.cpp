// The Create Preset page: the preset name, the locks, the diagrams again and the
// save button.
#include "pages/create_preset_page.h"

namespace norvia {

CreatePresetPage::CreatePresetPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  // The page's widgets are packed into `content`.
}

}  // namespace norvia
