/*
 * Answers which sources feed a link output from constant tables, one for the left and one for the
 * right signal of each model. A model, input mode and link mode become one table index, and the
 * entry found is a mask with one bit per source. The remaining functions either spread such masks
 * into per-source flags and drawing positions or merge them over several link channels. Nothing
 * here keeps state between calls.
 */
#include "link/routs.h"

#include <algorithm>

namespace norvia {

// ---- RK614: 4 input-mode rows x 8 link modes --------------------------------
// Link modes: 0 "source", 1 "A:B/d1", 2 "A+B/d1 mono", 3 "A+B/d1+B",
// 4 "O(1:2)", 5 "O(3:4)", 6 "O(1+2)", 7 "O(3+4)".

const std::uint16_t link_tab_l614[kLinkInModes * kLinkModes614] = {
    0, 0x001, 0x003, 0x003, 0x100, 0x400, 0x300, 0xC00,  // in mode 0
    0, 0x010, 0x030, 0x032, 0x100, 0x400, 0x300, 0xC00,  // in mode 1
    0, 0x001, 0x003, 0x003, 0x100, 0x400, 0x300, 0xC00,  // = row 0
    0, 0x010, 0x030, 0x032, 0x100, 0x400, 0x300, 0xC00,  // = row 1
};

const std::uint16_t link_tab_r614[kLinkInModes * kLinkModes614] = {
    0, 0x002, 0x003, 0x003, 0x200, 0x800, 0x300, 0xC00,
    0, 0x020, 0x030, 0x032, 0x200, 0x800, 0x300, 0xC00,
    0, 0x002, 0x003, 0x003, 0x200, 0x800, 0x300, 0xC00,
    0, 0x020, 0x030, 0x032, 0x200, 0x800, 0x300, 0xC00,
};

const char* const link_names614[kLinkModes614] = {
    "source", "A:B/d1", "A+B/d1 mono", "A+B/d1+B", "O(1:2)", "O(3:4)", "O(1+2)", "O(3+4)",
};

// ---- RK856: 4 input-mode rows x 14 link modes -------------------------------
// Link modes: 0 "source", 1 "A:C/d1", 2 "B:D/d2", 3 "A+B/d1 mono",
// 4 "C+D/d2 mono", 5 "C+D always", 6 "B+C+D/d2+C+D", 7 "A+B+C+D",
// 8 "A+C/d1 mono", 9 "B+D/d2 mono", 10 "O(1:2)", 11 "O(3:4)", 12 "O(1+2)",
// 13 "O(3+4)".

const std::uint16_t link_tab_l856[kLinkInModes * kLinkModes856] = {
    0, 0x001, 0x002, 0x003, 0x00C, 0x00C, 0x00E, 0x00F, 0x005, 0x00A,
    0x100, 0x400, 0x300, 0xC00,  // in mode 0
    0, 0x010, 0x002, 0x030, 0x00C, 0x00C, 0x00E, 0x00E, 0x030, 0x00A,
    0x100, 0x400, 0x300, 0xC00,  // in mode 1
    0, 0x001, 0x040, 0x001, 0x0C0, 0x00C, 0x04C, 0x00D, 0x005, 0x0C0,
    0x100, 0x400, 0x300, 0xC00,  // in mode 2
    0, 0x010, 0x040, 0x030, 0x0C0, 0x00C, 0x04C, 0x00C, 0x030, 0x0C0,
    0x100, 0x400, 0x300, 0xC00,  // in mode 3
};

// Differs from the left table in modes 1, 2, 10 and 11, and in mode 6 for input modes 2 and 3
// (0x04C left, 0x08C right).
const std::uint16_t link_tab_r856[kLinkInModes * kLinkModes856] = {
    0, 0x004, 0x008, 0x003, 0x00C, 0x00C, 0x00E, 0x00F, 0x005, 0x00A,
    0x200, 0x800, 0x300, 0xC00,
    0, 0x020, 0x008, 0x030, 0x00C, 0x00C, 0x00E, 0x00E, 0x030, 0x00A,
    0x200, 0x800, 0x300, 0xC00,
    0, 0x004, 0x080, 0x001, 0x0C0, 0x00C, 0x08C, 0x00D, 0x005, 0x0C0,
    0x200, 0x800, 0x300, 0xC00,
    0, 0x020, 0x080, 0x030, 0x0C0, 0x00C, 0x08C, 0x00C, 0x030, 0x0C0,
    0x200, 0x800, 0x300, 0xC00,
};

const char* const link_names856[kLinkModes856] = {
    "source", "A:C/d1", "B:D/d2", "A+B/d1 mono", "C+D/d2 mono", "C+D always", "B+C+D/d2+C+D",
    "A+B+C+D", "A+C/d1 mono", "B+D/d2 mono", "O(1:2)", "O(3:4)", "O(1+2)", "O(3+4)",
};

// Indexed by source bit number, so the order must follow the mask bits.
const double link_coord[kSources] = {0, 70, 140, 210, -12.5, 11.5, 57.5, 81.5, 0, 25, 50, 75};

namespace {

// Index into the model's link tables, or -1 when out of range.
int link_index(int type, int in_mode, int mode) {
  const int modes = link_mode_count(type);
  // Each part is checked by itself: RK614 input mode 0 with mode 8 would otherwise give index 8,
  // the first entry of row 1.
  if (in_mode < 0 || in_mode >= kLinkInModes || mode < 0 || mode >= modes) return -1;
  return in_mode * modes + mode;
}

// Mask 0x04C has bits 2, 3 and 6 set, which gives the positions 140, 210 and 57.5.
void mark_sources(std::uint16_t mask, int active[kSources], double coord[kSources]) {
  for (int i = 0; i < kSources; ++i) {
    if (mask & (1u << i)) {
      active[i] = 1;
      coord[i] = link_coord[i];
    } else {
      active[i] = 0;
    }
  }
}

}  // namespace

int link_mode_count(int type) { return type == kRK856 ? kLinkModes856 : kLinkModes614; }

const char* link_mode_name(int type, int mode) {
  if (mode < 0 || mode >= link_mode_count(type)) return "";
  return type == kRK856 ? link_names856[mode] : link_names614[mode];
}

std::uint16_t link_mask_left(int type, int in_mode, int mode) {
  const int i = link_index(type, in_mode, mode);
  // Mode 0 also yields 0, so a caller cannot tell "source" from an index out of range by the mask.
  if (i < 0) return 0;
  return type == kRK856 ? link_tab_l856[i] : link_tab_l614[i];
}

std::uint16_t link_mask_right(int type, int in_mode, int mode) {
  const int i = link_index(type, in_mode, mode);
  if (i < 0) return 0;
  return type == kRK856 ? link_tab_r856[i] : link_tab_r614[i];
}

void get_link_coord(int in_mode, int mode, int type, int activeL[kSources], int activeR[kSources],
                    double coordL[kSources], double coordR[kSources]) {
  // The lookups take the type first, while this function takes it third; all are ints, so the
  // compiler would not notice a swap.
  mark_sources(link_mask_left(type, in_mode, mode), activeL, coordL);
  mark_sources(link_mask_right(type, in_mode, mode), activeR, coordR);
}

std::uint16_t link_activity(int channels, int in_mode, const int link_modes[kLinkChannels]) {
  // The channel count doubles as the model choice.
  const int type = channels == kRK856 ? kRK856 : kRK614;
  // Keeps the loop inside link_modes; a negative count gives an empty mask.
  const int n = std::clamp(channels, 0, kLinkChannels);
  std::uint16_t used = 0;
  for (int ch = 0; ch < n; ++ch) {
    // With two channels, input mode 0 and modes {1, 5}, channel 0 adds 0x001 and 0x002, channel 1
    // adds 0x400 and 0x800, and the union is 0xC03.
    used |= link_mask_left(type, in_mode, link_modes[ch]);
    used |= link_mask_right(type, in_mode, link_modes[ch]);
  }
  return used;
}

}  // namespace norvia
