// Which EQ sections a channel has and which are switched on by the record,
// with the QSB61's "Bass Dyn." exclusion: the dynamic bass EQ works on band 2
// of the Sub channel and excludes "PEQ 2" and "High Shelf" while it is on.
// The Parametric EQ page, the routing overview and the opening step read
// the same rule here.
//
// Plain C++ without GTK.
#pragma once

#include <cstdint>

#include "model/preset.h"

namespace norvia {

// An EQ section of a channel as the overview's dots and the EQ view's
// handles number them. Amplifiers: bands 0..7, then the two shelves.
enum : int { kSectionLowShelf = 8, kSectionHighShelf = 9 };
// The QSB61's columns on the Parametric EQ page; "Bass Dyn." on the Sub
// channel only.
enum : int { kQsbSectionPeq1 = 0, kQsbSectionPeq2 = 1, kQsbSectionHighShelf = 2, kQsbSectionBassDyn = 3 };

// The dynamic EQ ratio the "Bass Dyn." switch stores when it is switched on.
constexpr std::uint8_t kDynEqOn = 6;

// PEQ bands of model `type`: 2 on the QSB61, else 8.
int eq_band_count(int type);
// The QSB61 has the high shelf only.
bool has_low_shelf(int type);
// The QSB61's Sub channel has no high-pass.
bool has_high_pass(int type, int ch);
// "Bass Dyn." exists on the QSB61's Sub channel only.
bool has_bass_dyn(int type, int ch);

// Whether "Bass Dyn." is on by the record: the Sub channel, the dynamic EQ
// on, band 2 with gain.
bool bass_dyn_on(const preset_record& r, int ch);

// The QSB61 columns of a channel as the record switches them.
struct qsb_eq_sections {
  bool bass_dyn = false;
  bool on[4] = {};
};
qsb_eq_sections qsb_sections_on(const preset_record& r, int ch);

// Whether EQ section `section` of channel ch is on by the record: a section
// is on while its gain is not 0; on the QSB61 by qsb_sections_on.
bool eq_section_on(const preset_record& r, int type, int ch, int section);

// Whether the switch of QSB61 column `column` of channel ch may be used
// while the columns' switches stand as in `on`: on the Sub channel "Bass
// Dyn." only while "PEQ 2" and "High Shelf" are off, and those two only
// while "Bass Dyn." is off.
bool qsb_column_selectable(int ch, int column, const bool (&on)[4]);

}  // namespace norvia
