/*
 * Sets the crossover Q bytes of a preset, runs the section calculations on it and reads the
 * finished curves back in dB. compute_open_curves normalises a copy and hands it to the Calc_
 * functions, whose results are kept in global point arrays. The two reading functions compute no
 * sections themselves, so they return whatever the last calculation left there.
 */
#include "filters/preset_curves.h"

#include <cstdint>
#include <limits>

#include "filters/calc_filters.h"
#include "filters/geometry.h"

namespace norvia {

namespace {

constexpr std::uint8_t kQ07 = 7;   // Q 0.7
constexpr std::uint8_t kQ12 = 12;  // Q 1.2

// A valid type number is also the model's channel count. An invalid one gives 0, so the loops do
// nothing and xo_curve_db refuses every channel.
int model_channels(int type) { return valid_device_type(type) ? type : 0; }

// Linkwitz-Riley (TYPE 2) is the squared section.
std::uint16_t squared_for(const xo_section& s) { return s.type == 2 ? 1 : 0; }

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

void compute_open_curves(const preset_record& r, int type) {
  preset_record n = r;
  normalise_on_open(&n, type);
  for (int c = 0; c < model_channels(type); ++c) {
    const auto ch = static_cast<std::uint16_t>(c);
    const channel_block& block = n.channel[c];

    // Crossover page: the high-pass for every type, the low-pass only when on.
    Calc_HighPass(n, ch, squared_for(block.xo[0]));
    if (block.xo[1].type != 0) Calc_LowPass(n, ch, squared_for(block.xo[1]));

    // Parametric EQ page.
    if (type == kQSB61) {
      Calc_HighShelf(n, ch, kQSB61);
      Calc_Peq(n, ch, 0, kQSB61);
      Calc_Peq(n, ch, 1, kQSB61);
    } else {
      if (block.shelf[0].gain != 0) Calc_LowShelf(n, ch, type);
      if (block.shelf[1].gain != 0) Calc_HighShelf(n, ch, type);
      for (std::uint16_t b = 0; b < kPeqBands; ++b) Calc_Peq(n, ch, b, type);
    }
  }
}

bool xo_curve_db(const preset_record& r, int type, int ch, int x, double* db) {
  if (ch < 0 || ch >= model_channels(type) || x < 0 || x > kXoLastPoint) return false;
  const int i = x & ~1;  // only even indices hold values
  // Only the low-pass state comes from r while the values come from the arrays, so r should be the
  // preset they were last computed for.
  const bool lp_on = r.channel[ch].xo[1].type != 0;
  if (type == kQSB61 && ch == 0) {
    if (!lp_on) return false;
    *db = pnt_to_pix_lp[0][i];
    return true;
  }
  *db = lp_on ? pnt_to_pix_hp[ch][i] + pnt_to_pix_lp[ch][i] : pnt_to_pix_hp[ch][i];
  return true;
}

double eq_curve_db(int ch, int x) {
  if (ch < 0 || ch >= kChannels || x < 0 || x >= kEqPoints) return std::numeric_limits<double>::quiet_NaN();
  // Row 62, for example, gives (102 - 62) * 0.125 = 5 dB.
  return row_to_db(pnt_to_pix_eq_sum[ch][x]);
}

}  // namespace norvia
