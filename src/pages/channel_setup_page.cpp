// The Channel Setup page: per channel name, routing, level, polarity, mute and
// the mute/level groups.
#include "pages/channel_setup_page.h"

#include "model/preset.h"

namespace norvia {

ChannelSetupPage::ChannelSetupPage(EditorWindow& editor) : EditorPage(editor, kPageId) {
  if (editor.type() == kQSB61) {
    add_potmode_radios(radio_potmode1, radio_potmode2);
  } else {
    check_lock_mutelvl = add_header_lock("Lock Mute- / Level-Link", kLockLink, 0);
    check_lock_names = add_header_lock("Lock Names", kLockNames, 10);
    add_header_separator();
  }
}

}  // namespace norvia
