// The Channel Tools page: copy parameter groups between channels and reset
// them to the model's defaults.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

class ChannelToolsPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageChannelTools;
  explicit ChannelToolsPage(EditorHost& editor);
};

// Resets the Channel Tools choices in tools_save (every open except the
// rebuild after a copy or reset): all groups but Router and Name, copy A to
// B, reset A.
void channel_tools_init();

}  // namespace norvia
