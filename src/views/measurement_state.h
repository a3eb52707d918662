// The measurements attached to the open preset's outputs and the choices
// that go with them: part of the editor state (views/editor_state.h), never
// of the record, of undo or of the preset file. Which file belongs to which
// output is remembered apart, in the user's data folder
// (files/measurement_links.h).
#pragma once

#include <array>
#include <string>

#include "filters/measurement.h"
#include "filters/target_fit.h"
#include "model/preset.h"

namespace norvia {

struct output_measurement {
  std::string path;  // empty: none attached
  measurement value;
  int smoothing = 6;  // 1/N octave, 0 none
  bool attached() const { return !path.empty(); }
};

struct measurement_state {
  std::array<output_measurement, kChannels> outputs;
  // What "Fit EQ to Target" last used (range, maximum boost, target); the
  // views draw this target.
  target_fit_settings fit;
  // The preset's own file, under which the attachments are remembered;
  // empty while the preset has none.
  std::string preset_file;
  // Counts attachments, removals and smoothing changes: what draws from
  // them and keeps a result recomputes when it moves.
  unsigned generation = 0;
};

}  // namespace norvia
