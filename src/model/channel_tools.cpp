#include "model/channel_tools.h"

#include <cstring>

namespace norvia {

namespace {

// The channels a list index names: [first, last). Empty when the index
// names no channel of the model.
struct channel_range {
  int first;
  int last;
};

// The QSB61's copy lists start at its first output, not at the Sub.
int copy_offset(int type) { return type == kQSB61 ? 1 : 0; }

channel_range targets(int type, int index, int offset) {
  if (!valid_device_type(type)) return {0, 0};
  // The index after the last channel is "ALL".
  const int channels = channel_count(type);
  if (index == channels) return {offset, channels};
  const int ch = index + offset;
  if (index < 0 || ch >= channels) return {0, 0};
  return {ch, ch + 1};
}

void set_mute_bit(preset_record& r, int ch, bool muted) {
  const auto bit = static_cast<std::uint8_t>(1u << ch);
  r.mute = static_cast<std::uint8_t>(muted ? (r.mute | bit) : (r.mute & ~bit));
}

// What a copy or reset may change: the selection without the groups a lock
// holds, and whether the Delay group's two fields move.
struct movable {
  std::uint16_t groups;
  bool delay;
  bool sysdelay;
};

std::uint8_t locks_of(const preset_record& r, int type) { return type == kQSB61 ? 0 : r.lock; }

movable movable_parts(const preset_record& r, int type, std::uint16_t selection, bool with_sysdelay) {
  const std::uint16_t held = groups_held_by_locks(r, type, selection);
  const std::uint8_t lock = locks_of(r, type);
  const bool delay_selected = (selection & kGroupDelay) != 0;
  return {static_cast<std::uint16_t>(selection & ~held & ~kGroupDelay),
          delay_selected && (lock & kLockDelay) == 0,
          delay_selected && with_sysdelay && (lock & kLockXover) == 0};
}

// Moves the parts `m` allows from `from` to `to`.
void move_groups(const channel_block& from, channel_block& to, const movable& m) {
  const std::uint16_t selection = m.groups;
  if (selection & kGroupRouter) to.route = from.route;
  if (m.delay) to.delay = from.delay;
  if (m.sysdelay) to.sysdelay = from.sysdelay;
  if (selection & kGroupLevel) to.gain = from.gain;
  if (selection & kGroupCrossover) std::memcpy(to.xo, from.xo, sizeof to.xo);
  if (selection & kGroupEq) {
    std::memcpy(to.peq, from.peq, sizeof to.peq);
    std::memcpy(to.shelf, from.shelf, sizeof to.shelf);
  }
  if (selection & kGroupDynamics) {
    to.lim_attack = from.lim_attack;
    to.lim_release = from.lim_release;
    to.lim_threshold = from.lim_threshold;
    to.lim_gain = from.lim_gain;
  }
  if (selection & kGroupName) std::memcpy(to.name, from.name, sizeof to.name);
  if (selection & kGroupMuteGroups) to.groups = from.groups;
  if (selection & kGroupPhase) to.phase = from.phase;
}

}  // namespace

std::uint16_t groups_held_by_locks(const preset_record& r, int type, std::uint16_t selection) {
  const std::uint8_t lock = locks_of(r, type);
  struct hold {
    std::uint16_t group;
    std::uint8_t lock;
  };
  static constexpr hold kHolds[] = {
      {kGroupRouter, kLockRouting},   {kGroupPhase, kLockRouting}, {kGroupDelay, kLockDelay},
      {kGroupCrossover, kLockXover},  {kGroupEq, kLockPeq},         {kGroupDynamics, kLockDynamics},
      {kGroupName, kLockNames},       {kGroupMuteGroups, kLockLink},
  };
  std::uint16_t held = 0;
  for (const hold& h : kHolds)
    if ((selection & h.group) && (lock & h.lock)) held = static_cast<std::uint16_t>(held | h.group);
  // The bass system has no system delay to hold.
  if ((selection & kGroupDelay) && (lock & kLockXover) && type != kQSB61)
    held = static_cast<std::uint16_t>(held | kGroupDelay | kHeldSystemDelay);
  return held;
}

void copy_channel(preset_record& r, int type, int source, int destination, std::uint16_t selection) {
  const int offset = copy_offset(type);
  const channel_range from = targets(type, source, offset);
  // "ALL" is a destination, never a source.
  if (from.last - from.first != 1) return;
  const int src = from.first;
  const channel_range to = targets(type, destination, offset);
  const bool muted = (r.mute >> src) & 1;
  const movable m = movable_parts(r, type, selection, true);
  for (int t = to.first; t < to.last; ++t) {
    if (t == src) continue;
    move_groups(r.channel[src], r.channel[t], m);
    if (selection & kGroupMuteGroups) set_mute_bit(r, t, muted);
  }
}

void reset_channel(preset_record& r, int type, int channel, std::uint16_t selection) {
  const channel_range range = targets(type, channel, 0);
  const preset_record& def = type == kQSB61 ? preset_defqsb61 : preset_def;
  // The bass system has no system delay.
  const movable m = movable_parts(r, type, selection, type != kQSB61);
  for (int c = range.first; c < range.last; ++c) {
    move_groups(def.channel[c], r.channel[c], m);
    if (selection & kGroupMuteGroups) set_mute_bit(r, c, false);
  }
  // The dynamic bass EQ belongs to the Sub channel.
  if (type == kQSB61 && range.first == 0 && range.last > 0) {
    r.dyn_attack = def.dyn_attack;
    r.dyn_release = def.dyn_release;
    r.dyn_threshold = def.dyn_threshold;
    r.dyn_ratio = def.dyn_ratio;
  }
}

void import_channel(preset_record& r, int channel, const preset_record& source, int source_channel) {
  if (channel < 0 || channel >= kChannels) return;
  if (source_channel < 0 || source_channel >= kChannels) source_channel = 0;
  constexpr std::uint16_t kImported =
      kGroupDelay | kGroupLevel | kGroupCrossover | kGroupEq | kGroupDynamics | kGroupName | kGroupPhase;
  move_groups(source.channel[source_channel], r.channel[channel],
              movable{static_cast<std::uint16_t>(kImported & ~kGroupDelay), true, true});
}

}  // namespace norvia
