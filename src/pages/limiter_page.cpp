// The Limiter page: per channel the limiter and, on the QSB61, the dynamic bass
// EQ.
#include "pages/limiter_page.h"

#include "model/preset.h"
#include "shell/shell.h"

namespace norvia {

LimiterPage::LimiterPage(EditorWindow& editor) : EditorPage(editor, kPageId) {
  if (editor.type() == kQSB61) {
    add_potmode_radios(radio_potmode1a, radio_potmode2a);
  } else {
    check_lock_dyn = add_header_lock("Lock Limiter", kLockDynamics, 0);
    check_gen_thres =
        Gtk::manage(new Gtk::CheckButton(tr("Generate Threshold", "Generiere Threshold")));
    hbox_losp->pack_end(*check_gen_thres, false, false, 10);
    // The dynamics lock greys it out like the limiter's own widgets.
    editor.locks().add_widget(*check_gen_thres, kLockDynamics);
    add_header_separator();
  }
}

}  // namespace norvia
