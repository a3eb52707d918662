/*
 * Decides which EQ sections a model has and which of them a record switches on. There is no stored
 * on/off flag: a section counts as on while its gain is not 0. The QSB61 answers all derive from
 * bass_dyn_on, which takes band 2 away from PEQ 2.
 */
#include "model/eq_sections.h"

namespace norvia {

int eq_band_count(int type) { return type == kQSB61 ? 2 : kPeqBands; }

bool has_low_shelf(int type) { return type != kQSB61; }

bool has_high_pass(int type, int ch) { return !(type == kQSB61 && ch == 0); }

bool has_bass_dyn(int type, int ch) { return type == kQSB61 && ch == 0; }

// The model is not checked, so ask only for a QSB61 record.
bool bass_dyn_on(const preset_record& r, int ch) {
  return ch == 0 && r.dyn_ratio != kDynEqOff && r.channel[0].peq[1].gain != 0;
}

qsb_eq_sections qsb_sections_on(const preset_record& r, int ch) {
  qsb_eq_sections s;
  // A channel outside the record reads nothing and gets every switch off.
  if (ch < 0 || ch >= kChannels) return s;
  const channel_block& c = r.channel[ch];
  s.bass_dyn = bass_dyn_on(r, ch);
  s.on[kQsbSectionPeq1] = c.peq[0].gain != 0;
  s.on[kQsbSectionPeq2] = c.peq[1].gain != 0 && !s.bass_dyn;
  s.on[kQsbSectionHighShelf] = c.shelf[1].gain != 0 && !s.bass_dyn;
  s.on[kQsbSectionBassDyn] = s.bass_dyn;
  return s;
}

bool eq_section_on(const preset_record& r, int type, int ch, int section) {
  if (ch < 0 || ch >= kChannels) return false;
  // The range test must come first, as section indexes the array of four.
  if (type == kQSB61) return section >= 0 && section < 4 && qsb_sections_on(r, ch).on[section];
  const channel_block& c = r.channel[ch];
  if (section >= 0 && section < kPeqBands) return c.peq[section].gain != 0;
  if (section == kSectionLowShelf) return c.shelf[0].gain != 0;
  if (section == kSectionHighShelf) return c.shelf[1].gain != 0;
  return false;
}

bool qsb_column_selectable(int ch, int column, const bool (&on)[4]) {
  if (ch != 0) return true;
  if (column == kQsbSectionPeq2 || column == kQsbSectionHighShelf) return !on[kQsbSectionBassDyn];
  if (column == kQsbSectionBassDyn) return !on[kQsbSectionPeq2] && !on[kQsbSectionHighShelf];
  return true;
}

}  // namespace norvia
