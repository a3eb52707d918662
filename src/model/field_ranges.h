// The value ranges of the preset record's fields: what a preset file may set
// and what `nvp write` accepts, in the record's own integers (0.1 dB, 0.1 Q,
// cm, 10 ms). The reader ignores a file value outside its field's range and
// keeps the field as it was; the JSON checker refuses it; the fuzzer checks
// that no input leaves a field outside it. Spin buttons may offer a narrower
// part of a range, never more.
//
// Plain C++ without GTK, so that every layer can use it.
#pragma once

#include <cstdint>

#include "model/preset.h"

namespace norvia {

// One entry per ranged field. Fields without a range of their own (names,
// the mute bits a file sets one at a time, reserved bytes) have none.
enum class field : std::uint8_t {
  lock,           // tail 412: lock flags
  potmode,        // tail 410: QSB61 potentiometer mode
  mute,           // tail 411: one bit per channel, as a whole
  route,
  gain,           // RK614, RK856 in 0.1 dB; QSB61 in dB
  groups,         // the whole byte: level group and mute group
  level_group,    // low 4 bits of groups
  mute_group,     // high 4 bits of groups
  phase,
  xo_type,
  xo_freq,
  xo_q,
  peq_freq,
  peq_q,
  peq_gain,
  shelf_freq,
  shelf_gain,
  lim_attack,
  lim_release,
  lim_threshold,
  lim_gain,
  delay,
  sysdelay,
  dyn_attack,
  dyn_release,
  dyn_threshold,
  dyn_ratio,
};

struct field_range {
  field id;
  const char* name;  // e.g. "peq.gain", for messages and test names
  int lo;            // valid values lo..hi, in the record's integers
  int hi;
  // How the value is written in a preset file: 0 a plain integer, 1 or 2 a
  // fixed-point number with that many decimals, -1 an integer times ten.
  int decimals;

  constexpr bool contains(long long v) const { return v >= lo && v <= hi; }
};

inline constexpr field_range kFieldRanges[] = {
    {field::lock, "lock", 0, 255, 0},
    {field::potmode, "potmode", 0, 15, 0},
    {field::mute, "mute", 0, 15, 0},
    {field::route, "route", 0, 60, 0},
    {field::gain, "gain", -999, 60, 1},
    {field::groups, "groups", 0, 255, 0},
    {field::level_group, "level_group", 0, 15, 0},
    {field::mute_group, "mute_group", 0, 15, 0},
    {field::phase, "phase", 0, 1, 0},
    {field::xo_type, "xo.type", 0, 2, 0},
    {field::xo_freq, "xo.freq", 35, 8000, 0},
    {field::xo_q, "xo.q", 7, 12, 1},
    {field::peq_freq, "peq.freq", 35, 16000, 0},
    {field::peq_q, "peq.q", 7, 125, 1},
    {field::peq_gain, "peq.gain", -120, 120, 1},
    {field::shelf_freq, "shelf.freq", 35, 12000, 0},
    {field::shelf_gain, "shelf.gain", -120, 120, 1},
    {field::lim_attack, "limiter.attack", 0, 255, 0},
    {field::lim_release, "limiter.release", 0, 255, -1},
    {field::lim_threshold, "limiter.threshold", -99, 0, 0},
    {field::lim_gain, "limiter.gain", -99, 0, 0},
    {field::delay, "delay", 0, 40000, 2},
    {field::sysdelay, "sysdelay", 0, 255, 2},
    {field::dyn_attack, "dynpeq.attack", 0, 255, 0},
    {field::dyn_release, "dynpeq.release", 0, 255, -1},
    {field::dyn_threshold, "dynpeq.threshold", -99, 0, 0},
    {field::dyn_ratio, "dynpeq.ratio", 0, 32, 0},
};

namespace field_ranges_detail {
constexpr bool in_order() {
  int i = 0;
  for (const field_range& r : kFieldRanges) {
    if (static_cast<int>(r.id) != i++) return false;
  }
  return true;
}
}  // namespace field_ranges_detail
static_assert(field_ranges_detail::in_order(), "kFieldRanges must list the fields in enum order");

// The range of field `f` for the model with device type code `type`. The
// ranges are the same for every model; what differs is the unit of the
// channel gain, which the QSB61 counts in whole dB and writes as an integer.
constexpr field_range range_of(field f, int type = kRK856) {
  field_range r = kFieldRanges[static_cast<int>(f)];
  if (f == field::gain && type == kQSB61) r.decimals = 0;
  return r;
}

// Channel gain units per dB: 10 for the amplifiers, 1 for the QSB61.
constexpr int gain_units_per_db(int type) { return type == kQSB61 ? 1 : 10; }

}  // namespace norvia
