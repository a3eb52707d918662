// The display state and its derivation from the record.
#include "views/display_state.h"

#include <cstdio>

#include "link/routs.h"
#include "model/preset.h"
#include "model/round.h"
#include "model/routing.h"

namespace norvia {

response_view_state preset_window = {{-1, -1}, 1.0, 1.0};
double draw_sizes[10] = {};
tools_state tools_save = {};
std::uint32_t aktiv[5] = {};
char level_values[4][16] = {};
char dyn_values[4][16] = {};
char delay_values[4][16] = {};

// Channels from kChannels up are ignored, and channels not visited keep their old texts and their
// bits in masks 0 to 3.
void global_inits(int channels) {
  for (int n = 0; n < channels && n < kChannels; ++n) {
    const channel_block& c = preset.channel[n];
    const std::uint32_t bit = 1u << n;
    link_mode[n] = 0;

    std::snprintf(dyn_values[n], sizeof dyn_values[n], "%3i dB", static_cast<int>(c.lim_threshold));
    if (c.lim_threshold != 0)
      aktiv[0] |= bit;
    else
      aktiv[0] &= ~bit;
    aktiv[2] |= bit;

    if (rk_type != kQSB61) {
      // Both delays are stored in hundredths and rounded separately before they are added: 1234
      // and 56 give 12.34 + 0.56, shown as " 12.90 m".
      const double delay = Round(c.delay / 100.0, 2) + Round(c.sysdelay / 100.0, 2);
      std::snprintf(delay_values[n], sizeof delay_values[n], "%6.2lf m", delay);
      std::snprintf(level_values[n], sizeof level_values[n], "%5.1lf dB", Round(c.gain / 10.0, 1));
      bool eq = c.shelf[0].gain != 0 || c.shelf[1].gain != 0;
      for (const peq_band& band : c.peq) eq = eq || band.gain != 0;
      // Only ever set here: closing the window clears the masks.
      if (eq) aktiv[1] |= bit;
      if (c.delay != 0 || c.sysdelay != 0)
        aktiv[3] |= bit;
      else
        aktiv[3] &= ~bit;
      // Replaces the whole mask for all channels at once, not just this channel's bit. The cast
      // keeps the low eight bits of the complement: a mute of 0x05 gives 0xFA.
      aktiv[4] = static_cast<std::uint8_t>(~preset.mute);
    } else {
      // The bass system has no system delay and keeps its gain in whole dB.
      std::snprintf(delay_values[n], sizeof delay_values[n], "%6.2lf m", Round(c.delay / 100.0, 1));
      std::snprintf(level_values[n], sizeof level_values[n], "%3i dB", static_cast<int>(c.gain));
      bool eq = c.peq[0].gain != 0 || c.peq[1].gain != 0 || c.peq[2].gain != 0;
      // Band index 3 counts for channel 0 only; the EQ view's "Bass Dyn." handle drives the same
      // column.
      if (n == 0) eq = eq || c.peq[3].gain != 0;
      // As in the other branch, a flat EQ leaves an earlier bit standing.
      if (eq) aktiv[1] |= bit;
      if (c.delay != 0)
        aktiv[3] |= bit;
      else
        aktiv[3] &= ~bit;
    }
  }
  route_activity = 0;
}

}  // namespace norvia
