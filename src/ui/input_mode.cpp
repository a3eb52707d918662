/*
 * Stores an accepted mode before emitting the signal, so handlers already find the new value.
 */
#include "ui/input_mode.h"

#include "model/routing.h"

namespace norvia {

void set_input_mode(int& current, int type, int mode) {
  if (mode < 0 || mode >= input_mode_count(type)) return;
  // A handler that sets the same mode again ends here, without another emit.
  if (current == mode) return;
  current = mode;
  input_mode_changed().emit(mode);
}

sigc::signal<void(int)>& input_mode_changed() {
  static sigc::signal<void(int)> signal;
  return signal;
}

}  // namespace norvia
