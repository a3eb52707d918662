// Link routing of the RK614 and RK856: which input sources each link output
// passes on, for every link mode and input mode. Neither mode is part of the
// preset; the Link Simulation page only illustrates them.
//
// Masks use the source bits of model/routing.h. Every lookup is
// bounds-checked: an input mode or link mode outside the table has no
// sources.
#pragma once

#include <cstdint>

#include "model/routing.h"

namespace norvia {

constexpr int kLinkInModes = 4;  // rows of every link table
constexpr int kLinkModes614 = 8;
constexpr int kLinkModes856 = 14;
constexpr int kLinkChannels = 4;

// Entry in_mode * 8 + mode (RK614) or in_mode * 14 + mode (RK856). The RK614
// has only input modes 0 and 1; its rows 2 and 3 repeat them.
// "l" gives the sources of a link output's left signal, "r" its right one.
extern const std::uint16_t link_tab_l614[kLinkInModes * kLinkModes614];
extern const std::uint16_t link_tab_r614[kLinkInModes * kLinkModes614];
extern const std::uint16_t link_tab_l856[kLinkInModes * kLinkModes856];
extern const std::uint16_t link_tab_r856[kLinkInModes * kLinkModes856];

// Link mode combo entries (the same in both languages). Mode 0 "source"
// passes on the input beside the link output unchanged.
extern const char* const link_names614[kLinkModes614];
extern const char* const link_names856[kLinkModes856];

// Position of each source in the link drawing relative to the first input's
// line (for O1..O4: horizontal offset along the option card).
extern const double link_coord[kSources];

// Type 4 selects the RK856 tables, any other code the RK614 tables.
int link_mode_count(int type);                  // 14 / 8
const char* link_mode_name(int type, int mode);  // "" out of range
std::uint16_t link_mask_left(int type, int in_mode, int mode);
std::uint16_t link_mask_right(int type, int in_mode, int mode);

// For each source bit i of the left mask: when set, activeL[i] = 1 and
// coordL[i] = link_coord[i]; when clear, activeL[i] = 0 and coordL[i] is left
// as it was. The same for the right mask.
void get_link_coord(int in_mode, int mode, int type, int activeL[kSources], int activeR[kSources],
                    double coordL[kSources], double coordR[kSources]);

// The sources the link outputs pass on: the union over link channels
// 0 .. channels-1 of the left and right masks of link_modes[ch] under
// in_mode (RK856 tables when channels is 4, else the RK614 tables).
std::uint16_t link_activity(int channels, int in_mode, const int link_modes[kLinkChannels]);

}  // namespace norvia
