#include "pages/control_ranges.h"

#include <algorithm>

namespace norvia {

namespace {

// One field into [lo, hi]; records whether it moved.
template <typename T>
void into(T& field, double lo, double hi, bool& changed) {
  const double value = static_cast<double>(field);
  if (value >= lo && value <= hi) return;
  field = static_cast<T>(std::clamp(value, lo, hi));
  changed = true;
}

// The frequency pair a crossover section's type reads.
int pair_of(const xo_section& s) { return s.type == 2 ? 1 : 0; }

void eq_band(peq_band& band, double max_freq, double gain_lo, double gain_hi, bool& changed) {
  into(band.freq, kEqFreqMin, max_freq, changed);
  into(band.q, kEqQMin * 10, kEqQMax * 10, changed);
  into(band.gain, gain_lo * 10, gain_hi * 10, changed);
}

void shelf(shelf_section& s, double max_freq, bool& changed) {
  into(s.freq, kEqFreqMin, max_freq, changed);
  into(s.gain, -kEqGainMax * 10, kEqGainMax * 10, changed);
}

}  // namespace

bool bring_into_range(preset_record& r, int type) {
  if (!valid_device_type(type)) return false;
  const bool qsb = type == kQSB61;
  bool changed = false;
  for (int n = 0; n < channel_count(type); ++n) {
    channel_block& c = r.channel[n];
    const bool sub = qsb && n == 0;

    if (qsb)
      into(c.gain, kGainMin, kGainMax, changed);
    else
      into(c.gain, kGainMin * 10, kGainMax * 10, changed);

    // Crossover: the Sub channel has no high-pass and an always active
    // low-pass on pair 1; elsewhere the low-pass type 0 is off.
    if (sub) {
      into(c.xo[1].freq[0], kXoFreqMin, kXoFreqMaxSub, changed);
    } else {
      into(c.xo[0].freq[pair_of(c.xo[0])], kXoFreqMin, kXoFreqMax, changed);
      if (c.xo[1].type != 0) into(c.xo[1].freq[pair_of(c.xo[1])], kXoFreqMin, kXoFreqMax, changed);
    }

    // EQ sections are on while their gain is not 0.
    if (!qsb) {
      for (peq_band& band : c.peq)
        if (band.gain != 0) eq_band(band, kEqFreqMaxBand, -kEqGainMax, kEqGainMax, changed);
      for (shelf_section& s : c.shelf)
        if (s.gain != 0) shelf(s, kEqFreqMaxShelf, changed);
    } else {
      const double max_freq = sub ? kEqFreqMaxSub : kEqFreqMaxShelf;
      // "Bass Dyn." uses the Sub's band 2 and excludes PEQ 2 and the high shelf.
      const bool bass_dyn = sub && r.dyn_ratio != kDynEqOff && c.peq[1].gain != 0;
      if (c.peq[0].gain != 0) eq_band(c.peq[0], max_freq, -kEqGainMax, kEqGainMax, changed);
      if (bass_dyn)
        eq_band(c.peq[1], kEqFreqMaxBassDyn, 0, kEqGainMaxBassDyn, changed);
      else if (c.peq[1].gain != 0)
        eq_band(c.peq[1], max_freq, -kEqGainMax, kEqGainMax, changed);
      if (!bass_dyn && c.shelf[1].gain != 0) shelf(c.shelf[1], max_freq, changed);
    }

    into(c.lim_attack, 0, kAttackMax, changed);
    into(c.lim_release, 0, kReleaseMaxMs / 10, changed);
    into(c.lim_threshold, kThresholdMin, kThresholdMax, changed);
    if (!qsb) into(c.lim_gain, kLimiterGainMin, 0, changed);
    into(c.delay, 0, kMaxDelay, changed);
  }
  return changed;
}

}  // namespace norvia
