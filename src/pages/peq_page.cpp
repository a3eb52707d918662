// The Parametric EQ page: per channel the PEQ bands and shelves and their
// response view.
#include "pages/peq_page.h"

#include "model/preset.h"

namespace norvia {

PeqPage::PeqPage(EditorWindow& editor) : EditorPage(editor, kPageId) {
  if (editor.type() != kQSB61) {
    check_lock_peq = add_header_lock("Lock PEQ", kLockPeq, 0);
    add_header_separator();
  }
}

}  // namespace norvia
