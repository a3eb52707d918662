// Channel copy and channel reset: the record side of the Channel Tools page.
// Both move whole parameter groups of a channel block (reserved bytes of a
// group included), so a copied or reset channel reads exactly like its
// source or its default.
#pragma once

#include <cstdint>

#include "model/preset.h"

namespace norvia {

// The parameter groups of a selection mask.
enum : std::uint16_t {
  kGroupRouter = 0x001,      // ROUTE
  kGroupDelay = 0x002,       // DELAY and SYSDELAY (a QSB61 reset: DELAY only)
  kGroupLevel = 0x004,       // GAIN
  kGroupCrossover = 0x008,   // both XO sections
  kGroupEq = 0x010,          // the 8 PEQ bands and both shelves
  kGroupDynamics = 0x020,    // the four limiter bytes
  kGroupName = 0x040,        // NAME
  kGroupMuteGroups = 0x080,  // GROUP and the channel's MUTE bit
  kGroupPhase = 0x100,       // PHASE
};
constexpr int kParamGroups = 9;
// Every group but "Router" and "Name".
constexpr std::uint16_t kDefaultToolsSelection = 0x1BE;

// A copy or reset leaves what the preset's locks hold as it is (the QSB61
// has no locks): ROUTE and PHASE under "Lock Routing & Polarity", DELAY
// under "Lock Delay", the crossover and SYSDELAY under "Lock Crossover /
// System Delay", the EQ under "Lock PEQ", the limiter under "Lock Limiter",
// NAME under "Lock Names" and GROUP under "Lock Mute- / Level-Link". GAIN
// and the MUTE bit have no lock.
//
// The selected groups a lock holds, so the page can say what it left: the
// group's bit when any part of it is held, and kHeldSystemDelay when the
// Delay group's system delay is held (its DELAY may still move).
constexpr std::uint16_t kHeldSystemDelay = 0x200;
std::uint16_t groups_held_by_locks(const preset_record& r, int type, std::uint16_t selection);

// Copies the selected groups of channel `source` to channel `destination` of
// `r`, or to every channel of the model when `destination` equals `type`
// ("ALL"). The arguments are list indices: on the QSB61 the lists leave out
// the Sub channel, so index i is channel i + 1. The source itself is never a
// target. An index that names no channel of the model changes nothing.
void copy_channel(preset_record& r, int type, int source, int destination, std::uint16_t selection);

// Restores the selected groups of channel `channel`, or of every channel of
// the model when it equals `type`, from the same block of the model's
// default record. On the QSB61 a reset that includes the Sub channel also
// restores the dynamic bass EQ bytes, whatever the selection.
void reset_channel(preset_record& r, int type, int channel, std::uint16_t selection);

// The channel import of the Fast Configuration wizard: channel block
// `source_channel` of `source` (an outside preset) becomes the settings of
// channel `channel` of `r`: name, gain, phase, both crossover sections, the
// PEQ bands and shelves, the limiter, delay and system delay. ROUTE, GROUP,
// the block's reserved bytes and everything outside the block stay as the
// wizard built them. A channel outside 0..3 changes nothing; a source channel
// outside 0..3 is read as 0.
void import_channel(preset_record& r, int channel, const preset_record& source, int source_channel);

}  // namespace norvia
