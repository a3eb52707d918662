/*
 * Rewrites the crossover Q bytes of a preset to suit each section's type, computes the channel
 * responses from a copy rewritten that way, and looks up single columns of the finished responses
 * for drawing.
 */
#include "filters/preset_curves.h"

#include <cstdint>
#include <limits>

#include "filters/geometry.h"

namespace norvia {

namespace {

constexpr std::uint8_t kQ07 = 7;   // Q 0.7
constexpr std::uint8_t kQ12 = 12;  // Q 1.2

// The type value doubles as the channel count. A type that valid_device_type rejects counts as
// zero channels, so normalise_on_open leaves such a record untouched.
int model_channels(int type) { return valid_device_type(type) ? type : 0; }

}  // namespace

void normalise_on_open(preset_record* r, int type) {
  for (int ch = 0; ch < model_channels(type); ++ch) {
    xo_section& hp = r->channel[ch].xo[0];
    switch (hp.type) {
      case 0: hp.q[0] = kQ12; break;
      case 1: hp.q[0] = kQ07; break;
      case 2: hp.q[1] = kQ07; break;
      default: break;
    }
    xo_section& lp = r->channel[ch].xo[1];
    switch (lp.type) {
      case 1: lp.q[0] = kQ07; break;
      case 2: lp.q[1] = kQ07; break;
      default: break;  // off: the bytes stay as the file had them
    }
  }
}

preset_responses open_responses(const preset_record& r, int type, bool products) {
  preset_record n = r;
  normalise_on_open(&n, type);
  preset_responses all;
  for (int ch = 0; ch < kChannels; ++ch)
    all[static_cast<std::size_t>(ch)] =
        products ? compute_channel_response(n, type, ch) : compute_channel_magnitudes(n, type, ch);
  return all;
}

bool xo_curve_db(const channel_response& resp, int x, double* db) {
  // These tests come before the lookup, so *db is written only on success; column 6, for example,
  // reads point 6 & ~3 = 4.
  if (!resp.crossover_shown || x < 0 || x > kXoLastPoint) return false;
  *db = resp.crossover.db[static_cast<std::size_t>(xo_point_of_column(x))];
  return true;
}

double eq_curve_db(const channel_response& resp, int x) {
  // The size test also catches a response whose EQ curve is empty or short, which keeps the index
  // below in range.
  if (x < 0 || x >= kEqPoints || resp.eq.db.size() < kEqPoints) return std::numeric_limits<double>::quiet_NaN();
  return resp.eq.db[static_cast<std::size_t>(x)];
}

}  // namespace norvia
