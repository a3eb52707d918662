// What the System Response chart draws of the outputs' measurements over its
// curves: each measured output's measured level and the target, on the
// chart's frequency axis. Filled by the page (pages/measurement_bar.h).
#pragma once

#include <array>
#include <vector>

#include "model/preset.h"

namespace norvia {

struct system_measurement_overlay {
  // Bit per output with a measurement; its curve is then the prediction.
  unsigned measured = 0;
  // Per output with a measurement, its level in dB (NaN outside its span),
  // shifted by `shift_db`, which all of them share so that their levels
  // keep to one another.
  std::array<std::vector<double>, kChannels> measured_db;
  double shift_db = 0;
  std::vector<double> target_db;  // empty without a measurement
};

}  // namespace norvia
