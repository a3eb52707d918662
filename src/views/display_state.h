// The editor's display state that the views and pages read: the response
// views' selection and scale, the drawing sizes, the Channel Tools choices
// that survive a rebuild, and the routing overview's per-channel texts and
// activity bits.
#pragma once

#include <cstdint>

namespace norvia {

// Selection and scale of the frequency response views; reset on every open.
struct response_view_state {
  std::int32_t selection[2];
  double scale_x;
  double scale_y;
};
extern response_view_state preset_window;

// Pixel sizes of the drawing areas: 0, 1 routing overview left diagram,
// 4, 5 its right diagram, 8, 9 the frequency response views.
extern double draw_sizes[10];

// Channel Tools choices that survive a rebuild of the window.
struct tools_state {
  std::uint16_t param_mask;
  std::uint8_t copy_src;
  std::uint8_t copy_dest;
  std::uint8_t reset_index;
  std::uint8_t input_mode_index;
  std::int32_t keep_maximised;
  std::int32_t maximised;
  std::int32_t x, y, width, height;
};
extern tools_state tools_save;

// Per-channel activity bits of the routing overview (bit n = channel n):
// 0 limiter threshold set, 1 an EQ section has gain, 2 crossover active,
// 3 delay set, 4 channel not muted.
extern std::uint32_t aktiv[5];
// Per-channel texts of the routing overview: gain (" -3.5 dB"), limiter
// threshold ("-12 dB") and total delay ("  0.00 m"). The arrays are wider
// than the texts so that no record value can overflow them.
extern char level_values[4][16];
extern char dyn_values[4][16];
extern char delay_values[4][16];

// Display texts and activity masks from `preset`, for channels 0..channels-1;
// route_activity is cleared.
void global_inits(int channels);

}  // namespace norvia
