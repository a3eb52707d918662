// The preset's locks.
#include "pages/locks.h"

#include "pages/editor_host.h"
#include "ui/edits.h"
#include "ui/signal_guard.h"
#include "model/preset.h"
#include "views/routing_view.h"

namespace norvia {

namespace {

bool is_locked(const preset_record& r, std::uint8_t lock) { return (r.lock & lock) != 0; }

void apply(EditorHost& editor, std::size_t first_box, std::size_t first_widget) {
  lock_registry& locks = editor.locks();
  for (std::size_t i = first_box; i < locks.boxes().size(); ++i) {
    const lock_box& entry = locks.boxes()[i];
    entry.box->set_name(is_locked(editor.record(), entry.lock) ? "tlocked" : "tunlocked");
  }
  for (std::size_t i = first_widget; i < locks.widgets().size(); ++i) {
    const locked_widget& entry = locks.widgets()[i];
    // Widgets only the factory state greys out are not the locks' business.
    if (entry.lock == 0) continue;
    if (is_locked(editor.record(), entry.lock))
      entry.widget->set_sensitive(false);
    else
      entry.widget->set_sensitive(!entry.sensitive_when_unlocked || entry.sensitive_when_unlocked());
  }
}

}  // namespace

void change_lock(EditorHost& editor, Gtk::CheckButton& toggle, std::uint8_t lock) {
  mark_preset_changed();
  if (toggle.get_active())
    editor.record().lock = static_cast<std::uint8_t>(editor.record().lock | lock);
  else
    editor.record().lock = static_cast<std::uint8_t>(editor.record().lock & ~lock);
  // The other boxes follow; each runs this handler in turn and finds the
  // bit in its state already, and GTK emits "toggled" only on a real
  // change, so the chain ends after one round.
  for (Gtk::CheckButton* box : editor.locks().boxes_of(lock))
    if (box != &toggle) box->set_active(toggle.get_active());
  queue_overview_redraw();
  process_lock(editor);
}

void process_lock(EditorHost& editor) {
  if (editor.type() == kQSB61) return;
  apply(editor, 0, 0);
}

void wire_locks(EditorHost& editor, std::size_t first_box, std::size_t first_widget) {
  if (editor.type() == kQSB61) return;
  std::vector<lock_box>& boxes = editor.locks().boxes();
  for (std::size_t i = first_box; i < boxes.size(); ++i) {
    Gtk::CheckButton* box = boxes[i].box;
    const std::uint8_t lock = boxes[i].lock;
    boxes[i].toggled =
        box->signal_toggled().connect([&editor, box, lock] { change_lock(editor, *box, lock); });
  }
  apply(editor, first_box, first_widget);
}

void reload_locks(EditorHost& editor) {
  if (editor.type() == kQSB61) return;
  for (lock_box& entry : editor.locks().boxes()) {
    blocked guard(entry.toggled);
    entry.box->set_active(is_locked(editor.record(), entry.lock));
  }
  process_lock(editor);
}

}  // namespace norvia
