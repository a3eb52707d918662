// libFuzzer target for measurement files: any bytes through the reader and,
// when it takes them, the grid, the derived phase, every smoothing and (for
// some) the fit to a flat target. Besides the sanitizers it checks that what the
// reader returns is sorted, each frequency once, within its limits, and that
// the measurement and the fit's deviations are numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/measurement_read.h"
#include "filters/measurement.h"
#include "filters/target_fit.h"
#include "model/preset.h"
#include "fuzz_check.h"

namespace {

using namespace norvia;

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  measurement_points p;
  std::string reason;
  if (!parse_measurement_text(std::string_view(reinterpret_cast<const char*>(data), size), &p, &reason)) {
    check(!reason.empty() && reason.find('\n') == std::string::npos, "a refusal has a one-line reason");
    return 0;
  }
  check(!p.freq.empty() && p.freq.size() == p.db.size() && p.freq.size() <= kMeasurementMaxPoints, "point count");
  check(p.phase_deg.empty() || p.phase_deg.size() == p.freq.size(), "phase count");
  for (std::size_t i = 0; i < p.freq.size(); ++i) {
    check(p.freq[i] > 0 && std::isfinite(p.db[i]), "finite point");
    if (i > 0) check(p.freq[i] > p.freq[i - 1], "sorted, each frequency once");
  }
  const measurement m = make_measurement(p);
  check(m.freq.size() == m.db.size() && m.freq.size() == m.phase_rad.size(), "grid sizes");
  check(std::isfinite(m.level_shift_db), "level shift is a number");
  for (double v : m.phase_rad) check(std::isfinite(v), "phase is a number");
  for (int fraction : kSmoothingChoices)
    for (double v : smoothed_db(m, fraction)) check(std::isfinite(v), "smoothed level is a number");
  // The fit costs as much as a thousand reads: one input in eight (by its
  // first byte, so a finding repeats) goes on to it.
  if ((data[0] & 7) != 0) return 0;
  const target_fit_result r = fit_to_target(preset_def, kRK614, 0, m, target_fit_settings{});
  if (r.refusal == target_fit_refusal::none) {
    check(std::isfinite(r.after_score.max_db) && std::isfinite(r.before_score.max_db), "deviation is a number");
    for (const peq_band& b : r.record.channel[0].peq) check(b.gain <= 60, "no band boosts beyond the limit");
  }
  return 0;
}
