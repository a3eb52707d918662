// The differences between two presets, field by field and per channel, in
// the units a user reads on the editor's pages (Hz, dB, ms, m, names, routes
// by their names). For `nvp diff`, so an installer sees what changed between
// two files on a storage medium without opening both in the editor.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/preset.h"

namespace norvia {

struct preset_difference {
  int channel;        // 0-based channel, -1 for a field of the whole preset
  std::string scope;  // "Preset" or the channel's caption, e.g. "Out B"
  std::string field;  // e.g. "PEQ 3 gain"
  std::string a;      // the value in the first preset, in user units
  std::string b;      // the value in the second
};

// Every field a user can set that differs between `a` (device type type_a)
// and `b` (type_b), in page order: the preset's own fields, then each
// channel. Bytes no page shows (reserved bytes, the crossover's unused
// frequency/Q pair, the second text) are not compared. Presets of different
// models report the model and compare the channels both have.
std::vector<preset_difference> diff_presets(const preset_record& a, int type_a,
                                            const preset_record& b, int type_b);

// One line per difference: `Out B "Top R": PEQ 3 gain: -3.0 dB -> -4.5 dB`.
std::string diff_text(const std::vector<preset_difference>& d);

// {"equal": bool, "differences": [{"channel", "scope", "field", "a", "b"}]},
// channel 1-based and null for the preset's own fields.
nlohmann::ordered_json diff_json(const std::vector<preset_difference>& d);

}  // namespace norvia
