// The Crossover page: per channel the high-pass and low-pass sections and their
// response view.
#include "pages/crossover_page.h"

#include "model/preset.h"

namespace norvia {

CrossoverPage::CrossoverPage(EditorWindow& editor) : EditorPage(editor, kPageId) {
  if (editor.type() != kQSB61) {
    check_lock_xo = add_header_lock("Lock Crossover / System Delay", kLockXover, 0);
    add_header_separator();
  }
}

}  // namespace norvia
