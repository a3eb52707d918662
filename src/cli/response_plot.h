// `nvp plot`: every channel's summed crossover-plus-EQ response on one
// labelled chart (log frequency, dB grid, legend with the channel names), as
// SVG or PNG, for an installer's documentation of a preset.
#pragma once

#include <string>
#include <vector>

#include "cli/chart.h"
#include "model/preset.h"

namespace norvia {

// The summed response of every channel of the model as (frequency in Hz, dB)
// pairs at every fourth point of the editor's grid, as the editor computes it when it opens the
// preset: the crossover view's curve (where it draws one) plus the EQ view's
// main curve. Computes the curves itself.
std::vector<response_curve> summed_responses(const preset_record& r, int type);

// The chart of channel `channel` (0-based) or of every channel (-1).
response_chart make_response_chart(const preset_record& r, int type, int channel);

// Draws the chart of channel `channel` (0-based) or of every channel (-1)
// into `path`: SVG when it ends in ".svg", PNG when it ends in ".png" (any
// case). The file is written as every output file is (write_output_file:
// beside the target, then renamed; never a part of one, never into a FIFO or
// a device). False with *error set when the name has neither ending, the
// channel does not exist, the drawing module cannot be loaded or the file
// cannot be written ("cannot write: " and the system's reason).
bool plot_response(const preset_record& r, int type, int channel, const std::string& path,
                   std::string* error);

}  // namespace norvia
