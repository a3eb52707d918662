/*
 * Holds the one save signal, which is created on first use.
 */
#include "ui/page_requests.h"

namespace norvia {

sigc::signal<void(int)>& save_requested() {
  static sigc::signal<void(int)> signal;
  return signal;
}

}  // namespace norvia
