// The ranges of the pages' spin buttons, and the opening step that brings a
// record's values into them, so that a section's curve, handle, spin buttons
// and stored bytes always agree.
#pragma once

#include <iosfwd>
#include <vector>

#include "model/field_ref.h"
#include "model/preset.h"

namespace norvia {

// Crossover frequencies, Hz.
constexpr double kXoFreqMin = 35;
constexpr double kXoFreqMax = 8000;
constexpr double kXoFreqMaxSub = 200;  // the QSB61 Sub channel's low-pass

// PEQ bands and shelves: frequency in Hz, Q and gain as shown (0.1 units in
// the record).
constexpr double kEqFreqMin = 35;
constexpr double kEqFreqMaxBand = 16000;
constexpr double kEqFreqMaxShelf = 12000;  // also the QSB61's other channels
constexpr double kEqFreqMaxSub = 500;      // QSB61 Sub: PEQ 1, PEQ 2, High Shelf
constexpr double kEqFreqMaxBassDyn = 1000;
constexpr double kEqQMin = 0.7;
constexpr double kEqQMax = 12.5;
constexpr double kEqGainMax = 12.0;        // -12..12 dB
constexpr double kEqGainMaxBassDyn = 6.0;  // 0..6 dB

// Limiter: attack ms, release ms (10 ms in the record), threshold and gain dB.
constexpr int kAttackMax = 127;
constexpr int kReleaseMaxMs = 1270;
constexpr int kThresholdMin = -24;
constexpr int kThresholdMax = 0;
constexpr int kLimiterGainMin = -99;

// Channel level, dB (0.1 dB in the amplifiers' records, whole dB in the
// QSB61's).
constexpr double kGainMin = -99.0;
constexpr double kGainMax = 6.0;

// Delay, cm.
constexpr int kMaxDelay = 40000;

// Brings every value of `r` that lies outside the range of the control that
// shows it to the nearest end of that range, for the channels of model
// `type`. Sections that are switched off keep their values: they are brought
// into range when the user switches them on. True when anything changed.
bool bring_into_range(preset_record& r, int type);

// What bring_into_range would move, in the order it moves it: the field, the
// record's value and the value the opening gives it (the record's integers).
struct range_fix {
  field_ref ref;
  int stored;
  int brought;
  bool operator==(const range_fix&) const = default;
};
std::vector<range_fix> out_of_range_fields(const preset_record& r, int type);
// "limiter_release ch 2: 200 -> 127": for test failures.
std::ostream& operator<<(std::ostream& os, const range_fix& f);

}  // namespace norvia
