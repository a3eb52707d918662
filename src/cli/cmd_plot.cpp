// nvp plot FILE -o OUT.svg|OUT.png [--channel N]: the response chart.
#include <charconv>
#include <ostream>
#include <string>

#include "cli/nvp_command.h"
#include "cli/response_plot.h"

namespace norvia {

namespace {

// Draws the response chart of one preset file into an image file. run_plot checks its arguments,
// reads the preset and leaves the drawing and the output file to plot_response. Nothing goes to
// standard output, so errors on err and the exit status are all it reports.
const nvp_option kPlotOptions[] = {{"--channel", true}, {nullptr, false}};

int run_plot(const nvp_args& a, const nvp_command& c, std::ostream&, std::ostream& err) {
  // A nonzero value is the exit status to return; zero means that exactly one file was given.
  if (const int usage = need_one(a, c, err, "FILE")) return usage;
  if (!a.has_output) return usage_error(err, c, "missing -o OUT.svg or OUT.png");
  int channel = 0;  // 1-based; 0 = every channel
  if (auto it = a.options.find("--channel"); it != a.options.end()) {
    const std::string& v = it->second;
    const auto res = std::from_chars(v.data(), v.data() + v.size(), channel);
    // Refuses "2x" by the end pointer, an empty value by the error code, and 0 or -1 by the last
    // test, so 0 can only mean that the option was not given.
    if (res.ec != std::errc() || res.ptr != v.data() + v.size() || channel < 1)
      return usage_error(err, c, "--channel needs a channel number from 1");
  }
  preset_record r;
  int type = 0;
  std::string reason;
  const int result = read_preset(a.positional[0], &r, &type, &reason);
  if (result != 0) return report_invalid(err, a.positional[0], result, reason);
  std::string error;
  // Turns the 1-based number into an index: 3 becomes 2, and 0 becomes -1, which stands for every
  // channel.
  if (!plot_response(r, type, channel - 1, a.output, &error)) {
    err << a.output << ": " << error << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

const nvp_command cmd_plot = {
    "plot", "nvp plot FILE -o OUT.svg|OUT.png [--channel N]", "draw the response chart of FILE",
    "Draws every channel's summed crossover-plus-EQ response of FILE, as the editor computes\n"
    "it, on one chart with a logarithmic frequency axis, a dB grid and a legend with the\n"
    "channel names. OUT ending in .svg gives SVG, .png a PNG. --channel N draws channel N\n"
    "(1-based) alone.\n",
    true, &run_plot, kPlotOptions};

}  // namespace norvia
