#include "platform/platform.h"

namespace norvia {

void set_error_mode(unsigned mode) {
  // Missing files and drives are reported by the calls that touch them
  // (fopen, GIO); no system dialog exists to suppress.
  static_cast<void>(mode);
}

}  // namespace norvia
