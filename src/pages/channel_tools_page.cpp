// The Channel Tools page: copy parameter groups between channels and reset
// them to the model's defaults.
#include "pages/channel_tools_page.h"
#include "views/display_state.h"

namespace norvia {

ChannelToolsPage::ChannelToolsPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  // The page's widgets are packed into `content`.
}

void channel_tools_init() {
  tools_save.param_mask = 0x1BE;
  tools_save.copy_src = 0;
  tools_save.copy_dest = 1;
  tools_save.reset_index = 0;
  tools_save.keep_maximised = 0;
}

}  // namespace norvia
