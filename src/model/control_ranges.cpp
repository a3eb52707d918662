/*
 * Clamps the values of a preset record to the limits of the controls that show them. One function,
 * walk, visits the fields of each channel in a fixed order, and a range_walk does the clamping and
 * remembers whether anything moved. Both public entry points run this same walk, one on the
 * caller's record and one on a copy with a list attached, so the reported fixes match what the
 * opening step does.
 */
#include "model/control_ranges.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "model/eq_sections.h"

namespace norvia {

namespace {

// Brings fields into their ranges one at a time, noting what it moves.
class range_walk {
 public:
  // A null list means clamp without reporting; otherwise the list stays the caller's and must
  // outlive the walk.
  explicit range_walk(std::vector<range_fix>* fixes) : fixes_(fixes) {}

  // One field into [lo, hi].
  template <typename T>
  void into(T& field, double lo, double hi, const field_ref& ref) {
    // Compared as double so that one template serves fields of any integer width or sign. With the
    // limits passed here, a band Q stored as 5 is raised to 0.7 * 10 = 7.
    const double value = static_cast<double>(field);
    if (value >= lo && value <= hi) return;
    const T brought = static_cast<T>(std::clamp(value, lo, hi));
    // The entry must be made before the assignment below, because the stored value is read from
    // the field itself.
    if (fixes_ != nullptr) fixes_->push_back({ref, static_cast<int>(field), static_cast<int>(brought)});
    field = brought;
    changed_ = true;
  }

  void eq_band(peq_band& band, int ch, int b, double max_freq, double gain_lo, double gain_hi) {
    into(band.freq, kEqFreqMin, max_freq, ref_to(field_id::band_freq, ch, b));
    into(band.q, kEqQMin * 10, kEqQMax * 10, ref_to(field_id::band_q, ch, b));
    into(band.gain, gain_lo * 10, gain_hi * 10, ref_to(field_id::band_gain, ch, b));
  }

  void shelf(shelf_section& s, int ch, int index, double max_freq) {
    into(s.freq, kEqFreqMin, max_freq, ref_to(field_id::shelf_freq, ch, index));
    into(s.gain, -kEqGainMax * 10, kEqGainMax * 10, ref_to(field_id::shelf_gain, ch, index));
  }

  bool changed() const { return changed_; }

 private:
  std::vector<range_fix>* fixes_;
  bool changed_ = false;
};

// The frequency pair a crossover section's type reads.
int pair_of(const xo_section& s) { return s.type == 2 ? 1 : 0; }

bool walk(preset_record& r, int type, std::vector<range_fix>* fixes) {
  // An unknown type leaves the record untouched, so bring_into_range gives false and
  // out_of_range_fields an empty list.
  if (!valid_device_type(type)) return false;
  const bool qsb = type == kQSB61;
  range_walk w(fixes);
  for (int n = 0; n < channel_count(type); ++n) {
    channel_block& c = r.channel[n];
    const bool sub = qsb && n == 0;

    // The unit differs by model: a stored 70 becomes 60 (6.0 dB) on an amplifier, while the QSB61
    // counts whole dB and a stored 7 becomes 6.
    if (qsb)
      w.into(c.gain, kGainMin, kGainMax, ref_to(field_id::gain, n));
    else
      w.into(c.gain, kGainMin * 10, kGainMax * 10, ref_to(field_id::gain, n));

    // Crossover: the Sub channel has no high-pass and an always active
    // low-pass on pair 1; elsewhere the low-pass type 0 is off.
    if (!has_high_pass(type, n)) {
      w.into(c.xo[1].freq[0], kXoFreqMin, kXoFreqMaxSub, ref_to(field_id::lp_freq, n));
    } else {
      w.into(c.xo[0].freq[pair_of(c.xo[0])], kXoFreqMin, kXoFreqMax, ref_to(field_id::hp_freq, n));
      if (c.xo[1].type != 0)
        w.into(c.xo[1].freq[pair_of(c.xo[1])], kXoFreqMin, kXoFreqMax, ref_to(field_id::lp_freq, n));
    }

    // EQ sections are on while their gain is not 0.
    if (!qsb) {
      // A band at 20 Hz with gain 0 keeps its 20; with gain 30 it moves to 35.
      for (int b = 0; b < kPeqBands; ++b)
        if (c.peq[b].gain != 0) w.eq_band(c.peq[b], n, b, kEqFreqMaxBand, -kEqGainMax, kEqGainMax);
      for (int s = 0; s < 2; ++s)
        if (c.shelf[s].gain != 0) w.shelf(c.shelf[s], n, s, kEqFreqMaxShelf);
    } else {
      const double max_freq = sub ? kEqFreqMaxSub : kEqFreqMaxShelf;
      // "Bass Dyn." uses the Sub's band 2 and excludes PEQ 2 and the high shelf.
      const bool bass_dyn = bass_dyn_on(r, n);
      if (c.peq[0].gain != 0) w.eq_band(c.peq[0], n, 0, max_freq, -kEqGainMax, kEqGainMax);
      // No gain test is needed in this branch, since bass_dyn_on already requires band 2 to have
      // gain.
      if (bass_dyn)
        w.eq_band(c.peq[1], n, 1, kEqFreqMaxBassDyn, 0, kEqGainMaxBassDyn);
      else if (c.peq[1].gain != 0)
        w.eq_band(c.peq[1], n, 1, max_freq, -kEqGainMax, kEqGainMax);
      if (!bass_dyn && c.shelf[1].gain != 0) w.shelf(c.shelf[1], n, 1, max_freq);
    }

    w.into(c.lim_attack, 0, kAttackMax, ref_to(field_id::limiter_attack, n));
    // The record counts release in steps of 10 ms, so the limit is 1270 / 10 = 127.
    w.into(c.lim_release, 0, kReleaseMaxMs / 10, ref_to(field_id::limiter_release, n));
    w.into(c.lim_threshold, kThresholdMin, kThresholdMax, ref_to(field_id::limiter_threshold, n));
    if (!qsb) w.into(c.lim_gain, kLimiterGainMin, 0, ref_to(field_id::limiter_gain, n));
    w.into(c.delay, 0, kMaxDelay, ref_to(field_id::delay, n));
  }
  return w.changed();
}

}  // namespace

bool bring_into_range(preset_record& r, int type) { return walk(r, type, nullptr); }

std::vector<range_fix> out_of_range_fields(const preset_record& r, int type) {
  // The walk writes as it goes, so it runs on a copy and the caller's record stays as it was.
  preset_record copy = r;
  std::vector<range_fix> fixes;
  walk(copy, type, &fixes);
  return fixes;
}

std::ostream& operator<<(std::ostream& os, const range_fix& f) {
  return os << f.ref << ": " << f.stored << " -> " << f.brought;
}

}  // namespace norvia
