// The Delay page: per channel the delay and the system delay.
#include "pages/delay_page.h"

#include "model/preset.h"

namespace norvia {

DelayPage::DelayPage(EditorWindow& editor) : EditorPage(editor, kPageId) {
  if (editor.type() != kQSB61) {
    check_lock_dly = add_header_lock("Lock Delay", kLockDelay, 0);
    check_lock_xo2 = add_header_lock("Lock Crossover / System Delay", kLockXover, 10);
    add_header_separator();
  }
}

}  // namespace norvia
