// The display state and its derivation from the record.
#include "views/display_state.h"

#include <cstdio>

#include "model/round.h"
#include "model/routing.h"

namespace norvia {

namespace {

// Clears as well as sets, so deriving again into the same state drops bits that no longer apply.
void set_bit(std::uint32_t& mask, std::uint32_t bit, bool on) {
  if (on)
    mask |= bit;
  else
    mask &= ~bit;
}

}  // namespace

int default_input_mode(int type) { return opening_input_mode(type); }

void derive_overview(display_state& s, const preset_record& r, int type) {
  block_activity& a = s.activity;
  const bool qsb = type == kQSB61;
  // The type code doubles as the channel count; the kChannels bound keeps n inside the per-channel
  // arrays.
  for (int n = 0; n < type && n < kChannels; ++n) {
    const channel_block& c = r.channel[n];
    const std::uint32_t bit = 1u << n;

    std::snprintf(s.dyn_values[n], kValueText, "%3i dB", static_cast<int>(c.lim_threshold));
    set_bit(a.limiter, bit, c.lim_threshold != 0);
    a.crossover |= bit;

    bool eq = false;
    if (!qsb) {
      // Both delays are stored in hundredths of a metre and rounded separately before adding: 150
      // and 25 give 1.50 + 0.25, shown as "  1.75 m".
      const double delay = Round(c.delay / 100.0, 2) + Round(c.sysdelay / 100.0, 2);
      std::snprintf(s.delay_values[n], kValueText, "%6.2lf m", delay);
      // The gain is stored in tenths of a dB here: -35 is shown as " -3.5 dB".
      std::snprintf(s.level_values[n], kValueText, "%5.1lf dB", Round(c.gain / 10.0, 1));
      eq = c.shelf[0].gain != 0 || c.shelf[1].gain != 0;
      for (const peq_band& band : c.peq) eq = eq || band.gain != 0;
      set_bit(a.delay, bit, c.delay != 0 || c.sysdelay != 0);
    } else {
      // The bass system has no system delay and keeps its gain in whole dB.
      std::snprintf(s.delay_values[n], kValueText, "%6.2lf m", Round(c.delay / 100.0, 1));
      std::snprintf(s.level_values[n], kValueText, "%3i dB", static_cast<int>(c.gain));
      eq = c.peq[0].gain != 0 || c.peq[1].gain != 0 || c.peq[2].gain != 0;
      // Only channel 0 has its fourth band counted; the other channels are judged by the first
      // three.
      if (n == 0) eq = eq || c.peq[3].gain != 0;
      set_bit(a.delay, bit, c.delay != 0);
    }
    set_bit(a.eq, bit, eq);
  }
  // The bass system's channels cannot be muted.
  a.unmuted = qsb ? 0xFu : static_cast<std::uint8_t>(~r.mute);
}

display_state opened_display_state(const preset_record& r, int type, int open_mode, const display_state& kept) {
  // Starts from defaults, so whatever is not copied below, such as the link modes and the last
  // gains, never comes over from `kept`.
  display_state s;
  if (open_mode == 1) {
    s.tools = kept.tools;
    s.tools_outcome = kept.tools_outcome;
    s.place = kept.place;
  }
  // Modes 1 and 2 take over the kept input mode; any other value of open_mode starts from the
  // model's default.
  s.input_mode = open_mode == 1 || open_mode == 2 ? kept.input_mode : default_input_mode(type);
  // A choice made for another model: the model's own start.
  if (s.input_mode < 0 || s.input_mode >= input_mode_count(type)) s.input_mode = default_input_mode(type);
  derive_overview(s, r, type);
  return s;
}

// One object for the whole run, handed out by reference so that callers can fill it. Opening an
// editor reads it without clearing it, so values stay until they are overwritten.
display_state& display_handover() {
  static display_state kept;
  return kept;
}

}  // namespace norvia
