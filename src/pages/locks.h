// The preset's locks: the LOCK byte's groups shown as check boxes (on the
// Create Preset page and in the page headers, all boxes of one lock in the
// same state) and honoured by greying out the widgets they lock.
//
// Every box and widget is in the editor's lock list (lock_registry), which
// the pages fill as they build. The editor wires the boxes and applies the
// locks to what each build added (wire_locks), so pages and channel tabs
// built later come up locked as the others. The bass system has no locks.
#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>

namespace norvia {

class EditorHost;

// "toggled" of every lock box: sets or clears the lock's LOCK bit, sets the
// lock's other boxes to the same state, redraws the overview diagrams and
// applies the locks.
void change_lock(EditorHost& editor, Gtk::CheckButton& toggle, std::uint8_t lock);

// Applies LOCK to every box's style ("tlocked" / "tunlocked") and to the
// widgets' sensitivity. An unlocked widget is made sensitive only where its
// page's own rule allows it (a PEQ band's spins while the band is on...).
void process_lock(EditorHost& editor);

// Connects change_lock on the boxes registered from `first_box` on and
// applies the locks to the boxes and widgets registered from the given
// positions on (what one build added). Nothing on the bass system.
void wire_locks(EditorHost& editor, std::size_t first_box, std::size_t first_widget);

// Shows the record's LOCK byte again on every box (handlers blocked) and
// applies it: after the record was replaced.
void reload_locks(EditorHost& editor);

}  // namespace norvia
