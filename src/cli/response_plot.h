// `nvp plot`: every channel's summed crossover-plus-EQ response on one
// labelled chart (log frequency, dB grid, legend with the channel names), as
// SVG or PNG, for an installer's documentation of a preset.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/preset.h"

namespace norvia {

// Where the chart puts things; pure mappings so tests can find a pixel.
struct plot_frame {
  static constexpr double kWidth = 960, kHeight = 540;
  static constexpr double kLeft = 70, kRight = 930, kTop = 50, kBottom = 480;
  static constexpr double kDbTop = 18, kDbBottom = -36;  // the dB range shown
  static constexpr double kFreqLow = 30, kFreqHigh = 20000;
  static double x(double freq_hz);
  static double y(double db);
};

// The summed response of every channel of the model as (frequency in Hz, dB)
// pairs at every fourth point of the editor's grid, as the editor computes it when it opens the
// preset: the crossover view's curve (where it draws one) plus the EQ view's
// main curve. Computes the curves itself.
using response_curve = std::vector<std::pair<double, double>>;
std::vector<response_curve> summed_responses(const preset_record& r, int type);

// Draws the chart of channel `channel` (0-based) or of every channel (-1)
// into `path`: SVG when it ends in ".svg", PNG when it ends in ".png" (any
// case). The file is written as every output file is (write_output_file:
// beside the target, then renamed; never a part of one, never into a FIFO or
// a device). False with *error set when the name has neither ending, the
// channel does not exist or the file cannot be written ("cannot write: " and
// the system's reason).
bool plot_response(const preset_record& r, int type, int channel, const std::string& path,
                   std::string* error);

}  // namespace norvia
