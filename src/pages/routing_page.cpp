// The Routing & Overview page: the input mode, per channel routing and
// polarity, and the routing overview diagrams.
#include "pages/routing_page.h"

#include "model/preset.h"
#include "ui/text.h"

namespace norvia {

RoutingPage::RoutingPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  if (editor.type() != kQSB61) {
    check_lock_rout = add_header_lock("Lock Routing & Polarity", kLockRouting, 0);
    add_header_separator();
  }
  // The one status bar with a text: the input mode is set on the amplifier,
  // not in the preset.
  statusbar->set_name("sbar");
  statusbar->push(tr("Note: Don`t forget to set input mode on your device!",
                     "Hinweis: Vergessen Sie nicht den Eingangsmodus am Ger\xe4t einzustellen!"));
}

}  // namespace norvia
