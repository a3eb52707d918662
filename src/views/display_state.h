// What the routing overview, the Link Simulation page and the pages that
// keep them current share about the open preset: the input mode, the link
// modes, the overview's per-channel texts and activity bits, the Channel
// Tools choices and the levels a level-group change steps from. One value
// of it lives in the editor state (editor_state::display); nothing here is
// part of the preset.
#pragma once

#include <cstdint>

#include "model/channel_tools.h"
#include "model/preset.h"

namespace norvia {

// Which blocks of each channel do something, one bit per channel (bit n =
// channel n); the chain diagram fades the others.
struct block_activity {
  std::uint32_t limiter = 0;    // limiter threshold not 0
  std::uint32_t eq = 0;         // an EQ section has gain (is switched on)
  std::uint32_t crossover = 0;  // crossover active
  std::uint32_t delay = 0;      // delay (or system delay) not 0
  std::uint32_t unmuted = 0;    // channel not muted (all, on the bass system)
  bool operator==(const block_activity&) const = default;
};

// The Channel Tools page's choices: the parameter groups (model/
// channel_tools.h bits), the copy source and destination and the channel to
// reset. On the bass system source and destination hold the channel index
// minus 1 (its Sub channel cannot be copied); on the two amplifiers a
// destination or reset index equal to the channel count means all channels.
struct channel_tools_choices {
  std::uint16_t param_mask = kDefaultToolsSelection;
  int copy_src = 0;
  int copy_dest = 1;
  int reset_index = 0;
  bool operator==(const channel_tools_choices&) const = default;
};

// What the last Channel Tools copy or reset left as it was because a lock
// held it: the held groups (groups_held_by_locks), the preset's locks then,
// and whether it was a reset. The window the copy rebuilds says so.
struct channel_tools_outcome {
  std::uint16_t held = 0;
  std::uint8_t lock = 0;
  bool reset = false;
  bool operator==(const channel_tools_outcome&) const = default;
};

// Where the editor window was on the screen. The size is the one the window
// has when it is not maximised (0: none kept, the window's own).
struct window_place_on_screen {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximised = false;
};

constexpr int kValueText = 16;  // wider than any text a record value gives

struct display_state {
  // The input mode the amplifier runs in (RK614 0..1, RK856 0..3, QSB61
  // 0..5): it says what the routes mean. Set on the amplifier, not stored
  // in the preset; the routing page and the Link Simulation page show it.
  int input_mode = 0;
  // Link mode per link channel; only A (and B on the RK856) can be set.
  int link_modes[kChannels] = {};

  // The routing overview's texts per channel: gain (" -3.5 dB"), limiter
  // threshold ("-12 dB") and total delay ("  0.00 m").
  char level_values[kChannels][kValueText] = {};
  char dyn_values[kChannels][kValueText] = {};
  char delay_values[kChannels][kValueText] = {};
  block_activity activity;

  // The level each channel's gain spin button showed last, in dB (whole dB
  // on the bass system): a level-group change moves the group by the
  // difference to it.
  double last_gain[kChannels] = {};
  // The delay each channel's delay spin button showed last, in the Delay
  // page's unit; a linked delay change steps from it.
  double last_delay[kChannels] = {};

  channel_tools_choices tools;
  channel_tools_outcome tools_outcome;
  // The window's place before a Channel Tools rebuild.
  window_place_on_screen place;

  // Sizes of the two overview drawing areas.
  static constexpr double kRoutingWidth = 320.5, kRoutingHeight = 335.0;
  static constexpr double kChainWidth = 630.0, kChainHeight = 335.0;
};

// The input mode an editor starts in on a plain open: "Inputs Analog" on the
// two amplifiers, "Analog Stereo" on the bass system.
int default_input_mode(int type);

// The overview's texts and activity of channels 0..type-1 as the record
// gives them (type: the device type code, also the channel count). Nothing
// else of `s` changes.
void derive_overview(display_state& s, const preset_record& r, int type);

// The state a freshly opened editor starts from: open_mode 0 a file opened
// (the model's default input mode), 1 the rebuild after a Channel Tools copy
// or reset (its choices, outcome, place and input mode taken from `kept`), 2 the
// wizard finished (the input mode of `kept`, which the wizard chose). An
// input mode the model does not have becomes the model's default. The
// overview is derived from the record.
display_state opened_display_state(const preset_record& r, int type, int open_mode, const display_state& kept);

// Until the editor state has an owner that outlives the window, this is
// what one window hands the next: the Channel Tools page fills it before a
// rebuild, the wizard puts the input mode of its choice here, and the
// opening reads it (opened_display_state).
display_state& display_handover();

}  // namespace norvia
