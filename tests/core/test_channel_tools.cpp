// Channel copy and reset on the record: which bytes each parameter group
// moves, the "ALL" targets, the QSB61's list offset and its dynamic bass EQ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/channel_tools.h"
#include "model/preset.h"

namespace norvia {
namespace {

// The byte offsets inside a channel block that each group owns, written out
// from the record layout rather than from the code under test.
struct group_case {
  // Also the test's name suffix through group_name. GoogleTest accepts only letters, digits and
  // underscores there and wants each name unique, so a new entry must not contain spaces or
  // punctuation.
  const char* name;
  std::uint16_t bit;
  // Byte positions within one channel_block, from 0 to 95. An offset missing here is expected to
  // stay untouched when the group is copied or reset.
  std::vector<int> offsets;
};

// Both ends are included: span(88, 91) gives 88, 89, 90 and 91.
std::vector<int> span(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// No offset appears in two groups, and together they cover 94 of the 96 bytes; 11 and 95 are the
// reserved ones. A change of the record layout has to be carried into these numbers by hand, or
// the tests compare the wrong bytes.
const group_case kGroups[] = {
    {"Router", kGroupRouter, {10}},
    {"Delay", kGroupDelay, {92, 93, 94}},
    {"Level", kGroupLevel, {12, 13}},
    {"Crossover", kGroupCrossover, span(16, 31)},
    {"EQ", kGroupEq, span(32, 87)},
    {"Dynamics", kGroupDynamics, span(88, 91)},
    {"Name", kGroupName, span(0, 9)},
    {"MuteGroups", kGroupMuteGroups, {14}},
    {"Phase", kGroupPhase, {15}},
};

// Viewing the block as raw bytes lets the tests check positions without naming fields. The const
// overload serves the expected records, the other one lets patterned() write.
const std::uint8_t* bytes(const channel_block& c) { return reinterpret_cast<const std::uint8_t*>(&c); }
std::uint8_t* bytes(channel_block& c) { return reinterpret_cast<std::uint8_t*>(&c); }

bool owned(const group_case& g, int offset) {
  for (int o : g.offsets)
    if (o == offset) return true;
  return false;
}

// Every byte of every block different from the same byte of every other
// block and of the defaults, so a byte taken from the wrong place shows.
preset_record patterned() {
  // The byte values wrap at 256. At offset 0 the four channels hold 64, 101, 138 and 175; at
  // offset 95 channel 3 would reach 270 and holds 14. Channels differ by 37, 74 or 111 at equal
  // offsets, so the wrap never makes two of them meet there.
  preset_record r = preset_def;
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < 96; ++i) bytes(r.channel[c])[i] = static_cast<std::uint8_t>(0x40 + 37 * c + i);
  r.mute = 0x01;  // channel A muted
  // These four belong to the whole record and not to a channel block, so the byte loops do not see
  // them; the ResetDynPeq cases compare them field by field.
  r.dyn_attack = 99;
  r.dyn_release = 98;
  r.dyn_threshold = -3;
  r.dyn_ratio = 6;
  return r;
}

// Channel `ch` of `after` took `group` from `from` and kept every other byte of `before`.
void expect_group_moved(const preset_record& before, const preset_record& after, const channel_block& from, int ch,
                        const group_case& g) {
  // All 96 bytes are visited, so the loop catches a byte that failed to move as well as one that
  // moved without being selected. For Level, offsets 12 and 13 must come from the source block and
  // the other 94 from the state before.
  for (int i = 0; i < 96; ++i) {
    SCOPED_TRACE("offset " + std::to_string(i));
    const std::uint8_t want = owned(g, i) ? bytes(from)[i] : bytes(before.channel[ch])[i];
    EXPECT_EQ(bytes(after.channel[ch])[i], want);
  }
}

// Empty because the fixture only carries the parameter type; each case builds its own records.
class CopyGroup : public ::testing::TestWithParam<group_case> {};

TEST_P(CopyGroup, MovesExactlyItsBytesToTheDestination) {
  const group_case& g = GetParam();
  const preset_record before = patterned();
  preset_record r = before;
  // Source 0 and destination 1 are block indices on this model, so A goes to B. The mute bits sit
  // outside the blocks, one per channel with A lowest: copying A's set bit to B turns 0x01 into
  // 0x03.
  copy_channel(r, kRK856, 0, 1, g.bit);
  expect_group_moved(before, r, before.channel[0], 1, g);
  for (int c : {0, 2, 3}) EXPECT_EQ(std::memcmp(&r.channel[c], &before.channel[c], 96), 0) << "channel " << c;
  // Only the mute group takes the source's mute bit along.
  EXPECT_EQ(r.mute, g.bit == kGroupMuteGroups ? 0x03 : 0x01);
}

class ResetGroup : public ::testing::TestWithParam<group_case> {};

TEST_P(ResetGroup, RestoresExactlyItsBytesFromTheDefault) {
  const group_case& g = GetParam();
  preset_record before = patterned();
  // All four channels start muted so that a cleared bit is visible. Resetting the mute group of
  // channel 1 drops bit 1, giving 0x0D, while the other groups must leave 0x0F.
  before.mute = 0x0F;
  preset_record r = before;
  reset_channel(r, kRK856, 1, g.bit);
  // The expected bytes come from the default block of the same channel, not of the first one,
  // which matters for values that differ between channels, such as the names.
  expect_group_moved(before, r, preset_def.channel[1], 1, g);
  for (int c : {0, 2, 3}) EXPECT_EQ(std::memcmp(&r.channel[c], &before.channel[c], 96), 0) << "channel " << c;
  EXPECT_EQ(r.mute, g.bit == kGroupMuteGroups ? 0x0D : 0x0F);
}

std::string group_name(const ::testing::TestParamInfo<group_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Groups, CopyGroup, ::testing::ValuesIn(kGroups), group_name);
INSTANTIATE_TEST_SUITE_P(Groups, ResetGroup, ::testing::ValuesIn(kGroups), group_name);

TEST(CopyChannel, ToAllWithTheDefaultSelectionKeepsRoutesAndNames) {
  preset_record before = patterned();
  // C starts muted and B and D do not, so the copy has to set two bits and keep one already set to
  // reach 0x0F.
  before.mute = 0x01 | 0x04;  // A and C muted
  preset_record r = before;
  // The model constant doubles as the "ALL" destination: the channels are 0 to 3 and kRK856 is the
  // entry after them. The source stays out of the targets, which the comparison of channel 0
  // confirms.
  copy_channel(r, kRK856, 0, kRK856, kDefaultToolsSelection);
  EXPECT_EQ(std::memcmp(&r.channel[0], &before.channel[0], 96), 0);
  for (int t = 1; t < 4; ++t) {
    SCOPED_TRACE(t);
    const channel_block& c = r.channel[t];
    const channel_block& a = before.channel[0];
    EXPECT_EQ(c.route, before.channel[t].route);
    EXPECT_EQ(std::memcmp(c.name, before.channel[t].name, kChannelNameSize), 0);
    EXPECT_EQ(c.delay, a.delay);
    EXPECT_EQ(c.sysdelay, a.sysdelay);
    EXPECT_EQ(c.gain, a.gain);
    EXPECT_EQ(std::memcmp(c.xo, a.xo, sizeof c.xo), 0);
    EXPECT_EQ(std::memcmp(c.peq, a.peq, sizeof c.peq), 0);
    EXPECT_EQ(std::memcmp(c.shelf, a.shelf, sizeof c.shelf), 0);
    EXPECT_EQ(c.lim_threshold, a.lim_threshold);
    EXPECT_EQ(c.groups, a.groups);
    EXPECT_EQ(c.phase, a.phase);
    // The reserved bytes belong to no group.
    EXPECT_EQ(c.reserved1, before.channel[t].reserved1);
    EXPECT_EQ(c.reserved2, before.channel[t].reserved2);
  }
  EXPECT_EQ(r.mute, 0x0F);

  // An unmuted source unmutes its targets.
  r.mute = 0x0E;
  copy_channel(r, kRK856, 0, kRK856, kGroupMuteGroups);
  EXPECT_EQ(r.mute, 0x00);
}

TEST(CopyChannel, SourceIsNeverItsOwnTarget) {
  const preset_record before = patterned();
  preset_record r = before;
  // 0x1FF selects all groups, so the comparison of whole records would reveal any side effect of
  // copying a channel onto itself.
  copy_channel(r, kRK856, 2, 2, 0x1FF);
  EXPECT_EQ(r, before);
}

TEST(CopyChannel, Qsb61ListsStartAtTheFirstOutput) {
  const preset_record before = patterned();
  preset_record r = before;
  // Copy indices on this model count outputs, and block 0 is the Sub channel, so list entry 0
  // means block 1 and entry 1 means block 2. Used directly as block indices, they would overwrite
  // OUT A with the Sub channel's settings.
  copy_channel(r, kQSB61, 0, 1, 0x1FF);  // "OUT A: " to "OUT B: "
  EXPECT_EQ(std::memcmp(&r.channel[0], &before.channel[0], 96), 0) << "the Sub channel was touched";
  EXPECT_EQ(std::memcmp(&r.channel[1], &before.channel[1], 96), 0);
  EXPECT_EQ(r.channel[2].gain, before.channel[1].gain);
  EXPECT_EQ(std::memcmp(r.channel[2].name, before.channel[1].name, kChannelNameSize), 0);

  // Starting again from the untouched record keeps the first copy from influencing the opposite
  // direction, where block 2 is now the source.
  r = before;
  copy_channel(r, kQSB61, 1, 0, kGroupLevel);  // "OUT B: " to "OUT A: "
  EXPECT_EQ(r.channel[1].gain, before.channel[2].gain);
  EXPECT_EQ(r.channel[0].gain, before.channel[0].gain);
}

struct bad_indices {
  const char* name;
  // Source and destination are list positions as copy_channel takes them, before any offset for
  // the QSB61 is applied.
  int type, source, destination;
};

class CopyOutOfRange : public ::testing::TestWithParam<bad_indices> {};

TEST_P(CopyOutOfRange, ChangesNothing) {
  const bad_indices& p = GetParam();
  const preset_record before = patterned();
  preset_record r = before;
  copy_channel(r, p.type, p.source, p.destination, 0x1FF);
  EXPECT_EQ(r, before);
}

// "ALL" is valid as a destination only. On the RK614 the channels are 0 and 1 and 2 means all, so
// a source of 2 and a destination of 3 are both refused. For the QSB61, source 2 would lie behind
// its two outputs, even though the record does hold a block 3.
INSTANTIATE_TEST_SUITE_P(Indices, CopyOutOfRange,
                         ::testing::Values(bad_indices{"SourceBeyondRK614", kRK614, 2, 0},
                                           bad_indices{"AllAsSource", kRK856, 4, 1},
                                           bad_indices{"NegativeSource", kRK856, -1, 1},
                                           bad_indices{"DestinationBeyondModel", kRK614, 0, 3},
                                           bad_indices{"QsbSourceBeyondOutputs", kQSB61, 2, 0},
                                           bad_indices{"UnknownModel", 7, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResetChannel, AllWithNameRestoresTheDefaultNamesOfTheModelsChannels) {
  preset_record r = patterned();
  const preset_record before = r;
  reset_channel(r, kRK614, kRK614, kGroupName);
  // The explicit length takes exactly nine characters, trailing spaces included, and does not
  // depend on a terminator in the field.
  EXPECT_EQ(std::string(r.channel[0].name, 9), "Out A    ");
  EXPECT_EQ(std::string(r.channel[1].name, 9), "Out B    ");
  // The RK614 has two channels; the blocks behind them are not its own.
  EXPECT_EQ(std::memcmp(&r.channel[2], &before.channel[2], 96), 0);
  EXPECT_EQ(std::memcmp(&r.channel[3], &before.channel[3], 96), 0);

  r = before;
  reset_channel(r, kRK856, kRK856, kGroupName);
  EXPECT_EQ(std::string(r.channel[3].name, 9), "Out D    ");
}

TEST(ResetChannel, Qsb61DelayLeavesTheSystemDelayByte) {
  const preset_record before = patterned();
  preset_record r = before;
  // Unlike copy, reset takes the block index directly on this model: 1 is OUT A and 0 the Sub
  // channel. The same group on the RK856 also restores offset 94, as the Delay case of ResetGroup
  // expects.
  reset_channel(r, kQSB61, 1, kGroupDelay);
  EXPECT_EQ(r.channel[1].delay, preset_defqsb61.channel[1].delay);
  EXPECT_EQ(r.channel[1].sysdelay, before.channel[1].sysdelay);
}

TEST(ResetChannel, Qsb61TakesTheBassDefaultsOfEachChannel) {
  preset_record r = patterned();
  reset_channel(r, kQSB61, kQSB61, kGroupCrossover | kGroupName);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(std::memcmp(r.channel[c].xo, preset_defqsb61.channel[c].xo, sizeof r.channel[c].xo), 0);
    EXPECT_EQ(std::memcmp(r.channel[c].name, preset_defqsb61.channel[c].name, kChannelNameSize), 0);
  }
}

struct dynpeq_case {
  const char* name;
  int channel;
  // May be 0: the dynamic EQ values are expected to follow the channel alone, so even an empty
  // selection restores them for the Sub channel.
  std::uint16_t selection;
  bool restored;
};

class ResetDynPeq : public ::testing::TestWithParam<dynpeq_case> {};

TEST_P(ResetDynPeq, FollowsTheSubChannelWhateverTheSelection) {
  const dynpeq_case& p = GetParam();
  const preset_record before = patterned();
  preset_record r = before;
  reset_channel(r, kQSB61, p.channel, p.selection);
  // The four values are restored or kept together, so one reference record serves all of them.
  // potmode is compared with the start in every case, because no reset may touch it.
  const preset_record& want = p.restored ? preset_defqsb61 : before;
  EXPECT_EQ(r.dyn_attack, want.dyn_attack);
  EXPECT_EQ(r.dyn_release, want.dyn_release);
  EXPECT_EQ(r.dyn_threshold, want.dyn_threshold);
  EXPECT_EQ(r.dyn_ratio, want.dyn_ratio);
  EXPECT_EQ(r.potmode, before.potmode);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetDynPeq,
                         ::testing::Values(dynpeq_case{"SubPhaseOnly", 0, kGroupPhase, true},
                                           dynpeq_case{"SubNothingSelected", 0, 0, true},
                                           dynpeq_case{"All", kQSB61, kGroupEq, true},
                                           dynpeq_case{"OutA", 1, 0x1FF, false},
                                           dynpeq_case{"OutB", 2, kGroupEq, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResetChannel, AmplifierResetLeavesTheDynamicEqBytes) {
  const preset_record before = patterned();
  preset_record r = before;
  reset_channel(r, kRK856, kRK856, 0x1FF);
  EXPECT_EQ(r.dyn_ratio, before.dyn_ratio);
  // The pattern starts with A muted, so 0 here shows that a full reset also clears the mute bits.
  EXPECT_EQ(r.mute, 0);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // Everything but the reserved bytes is the default again.
    channel_block want = preset_def.channel[c];
    // Carrying the two reserved bytes over into the expected block allows a single comparison of
    // all 96 bytes.
    want.reserved1 = before.channel[c].reserved1;
    want.reserved2 = before.channel[c].reserved2;
    EXPECT_EQ(std::memcmp(&r.channel[c], &want, 96), 0);
  }
}

// ---- the wizard's channel import ---------------------------------------------------

// The bytes of a channel block an import leaves alone: ROUTE (10), the
// reserved byte after it (11), GROUP (14) and the last reserved byte (95).
bool kept_by_import(int offset) { return offset == 10 || offset == 11 || offset == 14 || offset == 95; }

struct import_case {
  const char* name;
  int channel;
  int source_channel;
  int taken_from;  // the source block that must arrive
};

class ImportChannel : public ::testing::TestWithParam<import_case> {};

TEST_P(ImportChannel, TakesTheSettingsAndKeepsRouteGroupsAndEverythingElse) {
  const import_case& c = GetParam();
  // The blocks are then refilled with a second pattern, so that bytes taken and bytes kept differ
  // in each case. For SameChannel at offset 0 the source holds 160 + 11 = 171 and the destination
  // 64 + 37 = 101.
  preset_record outside = patterned();
  for (int ch = 0; ch < kChannels; ++ch)
    for (int i = 0; i < 96; ++i) bytes(outside.channel[ch])[i] = static_cast<std::uint8_t>(0xA0 + 11 * ch + i);
  // Settings of the whole record must not travel with the channel: a mute of 0x0F arriving over
  // the 0x01 of the destination would fail the comparison at the end.
  outside.mute = 0x0F;
  outside.lock = 0x7F;
  outside.potmode = 1;
  const preset_record before = patterned();
  preset_record r = before;
  import_channel(r, c.channel, outside, c.source_channel);
  for (int i = 0; i < 96; ++i) {
    SCOPED_TRACE("offset " + std::to_string(i));
    const std::uint8_t want =
        kept_by_import(i) ? bytes(before.channel[c.channel])[i] : bytes(outside.channel[c.taken_from])[i];
    EXPECT_EQ(bytes(r.channel[c.channel])[i], want);
  }
  // Nothing outside the channel's block moves.
  preset_record rest = r;
  // Putting the old block back removes the permitted change, so equality then covers all the rest
  // of the record, including the other three channels.
  rest.channel[c.channel] = before.channel[c.channel];
  EXPECT_EQ(rest, before);
}

// A source index outside 0 to 3 falls back to block 0, as the cases with 7 and -1 show. A
// destination out of range is treated differently: it leaves the record as it was.
INSTANTIATE_TEST_SUITE_P(Cases, ImportChannel,
                         ::testing::Values(import_case{"SameChannel", 1, 1, 1},
                                           import_case{"OtherChannel", 3, 0, 0},
                                           import_case{"LastIntoFirst", 0, 3, 3},
                                           import_case{"SourceOutOfRangeIsTheFirst", 2, 7, 0},
                                           import_case{"NegativeSourceIsTheFirst", 2, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImportChannel, AChannelOutsideTheRecordChangesNothing) {
  const preset_record before = patterned();
  for (int ch : {-1, 4, 100}) {
    preset_record r = before;
    import_channel(r, ch, preset_def2, 0);
    EXPECT_EQ(r, before) << "channel " << ch;
  }
}

}  // namespace
}  // namespace norvia

namespace norvia {
namespace {

// A lock and the channel-block bytes it holds, from the record layout: a
// copy or reset with every group selected leaves exactly these as they were.
struct lock_case {
  const char* name;
  std::uint8_t lock;
  // Offsets the lock protects in the destination block. They need not match a group: no entry
  // holds the gain at 12 and 13, so Level moves under every lock.
  std::vector<int> held;
  std::uint16_t reported;  // what groups_held_by_locks names
};

const lock_case kLocks[] = {
    {"Names", kLockNames, span(0, 9), kGroupName},
    {"RoutingAndPolarity", kLockRouting, {10, 15}, kGroupRouter | kGroupPhase},
    {"Delay", kLockDelay, {92, 93}, kGroupDelay},
    {"CrossoverAndSystemDelay", kLockXover, [] {
       // The Delay group is split between two locks: kLockDelay holds 92 and 93, while the system
       // delay at 94 goes with the crossover. That lock therefore reports the Delay group too,
       // with kHeldSystemDelay added to mark the difference.
       std::vector<int> v = span(16, 31);
       v.push_back(94);
       return v;
     }(), kGroupCrossover | kGroupDelay | kHeldSystemDelay},
    {"Peq", kLockPeq, span(32, 87), kGroupEq},
    {"Limiter", kLockDynamics, span(88, 91), kGroupDynamics},
    {"MuteLevelLink", kLockLink, {14}, kGroupMuteGroups},
};

// Held by the lock, or one of the reserved bytes that belong to no group.
bool held_offset(const lock_case& c, int offset) {
  if (offset == 11 || offset == 95) return true;
  for (int o : c.held)
    if (o == offset) return true;
  return false;
}

class LockedTools : public ::testing::TestWithParam<lock_case> {};

TEST_P(LockedTools, CopyLeavesWhatTheLockHolds) {
  const lock_case& c = GetParam();
  preset_record before = patterned();
  before.lock = c.lock;
  preset_record r = before;
  // The lock byte is read from the record being changed. With kLockDelay set, offsets 92 and 93
  // keep A's values while 94 still arrives from B.
  copy_channel(r, kRK856, 1, 0, 0x1FF);  // B to A, everything
  for (int i = 0; i < 96; ++i) {
    SCOPED_TRACE("offset " + std::to_string(i));
    const std::uint8_t want = held_offset(c, i) ? bytes(before.channel[0])[i] : bytes(before.channel[1])[i];
    EXPECT_EQ(bytes(r.channel[0])[i], want);
  }
  EXPECT_EQ(groups_held_by_locks(before, kRK856, 0x1FF), c.reported);
}

TEST_P(LockedTools, ResetLeavesWhatTheLockHolds) {
  const lock_case& c = GetParam();
  preset_record before = patterned();
  before.lock = c.lock;
  preset_record r = before;
  // Run on the RK614, where the copy test uses the RK856, so both amplifier models are seen to
  // honour the locks.
  reset_channel(r, kRK614, 0, 0x1FF);
  for (int i = 0; i < 96; ++i) {
    SCOPED_TRACE("offset " + std::to_string(i));
    const std::uint8_t want = held_offset(c, i) ? bytes(before.channel[0])[i] : bytes(preset_def.channel[0])[i];
    EXPECT_EQ(bytes(r.channel[0])[i], want);
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedTools, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LockedTools, OnlySelectedGroupsAreReportedAndTheBassSystemHasNoLocks) {
  preset_record r = patterned();
  // Three locks are set, but a report names only groups that are both selected and held. Names is
  // locked yet not selected by default, and Level is selected in the next check but has no lock,
  // which gives 0.
  r.lock = kLockDelay | kLockNames | kLockPeq;
  EXPECT_EQ(groups_held_by_locks(r, kRK856, kDefaultToolsSelection), kGroupDelay | kGroupEq)
      << "the default selection leaves names out";
  EXPECT_EQ(groups_held_by_locks(r, kRK856, kGroupLevel), 0);
  EXPECT_EQ(groups_held_by_locks(r, kQSB61, 0x1FF), 0);

  const preset_record before = r;
  // kLockNames is still set here, and the name must arrive in block 2 all the same.
  copy_channel(r, kQSB61, 0, 1, 0x1FF);  // "OUT A: " to "OUT B: ", whatever the lock byte says
  EXPECT_EQ(std::memcmp(r.channel[2].name, before.channel[1].name, kChannelNameSize), 0);
}

}  // namespace
}  // namespace norvia
