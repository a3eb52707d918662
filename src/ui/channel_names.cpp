/*
 * Keeps one signal for the whole process, created on first use.
 */
#include "ui/channel_names.h"

namespace norvia {

sigc::signal<void(int)>& channel_name_changed() {
  static sigc::signal<void(int)> signal;
  return signal;
}

}  // namespace norvia
