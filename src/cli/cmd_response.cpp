// nvp response FILE [--phase]: the curves the editor shows for FILE, as CSV.
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/nvp_command.h"
#include "filters/channel_response.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"

namespace norvia {

namespace {

// Fixed-point text of v, independent of the locale, without "-0.000".
std::string fixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // A pointer into buf, so the minus is dropped by starting one character later. With 3 decimals
  // -0.0004 gives "-0.000", which holds nothing but a minus, zeros and a point, and so becomes
  // "0.000"; -0.0006 gives "-0.001" and keeps its sign.
  const char* begin = buf;
  const char* end = res.ptr;
  // "-0.000" is printed as "0.000".
  if (buf[0] == '-' && std::string_view(buf, static_cast<std::size_t>(end - buf)).find_first_not_of("-0.") == std::string_view::npos) ++begin;
  return std::string(begin, end);
}

const nvp_option kResponseOptions[] = {{"--phase", false}, {nullptr, false}};

// Builds the whole CSV in one string, channel by channel and point by point, and sends it to out
// in one go. A preset that cannot be read therefore leaves no header behind.
int run_response(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  preset_record r;
  int type = 0;
  int status = kExitOk;
  if (!read_one_preset(a, c, err, &r, &type, &status)) return status;
  const bool phase = a.options.count("--phase") != 0;

  // Computed once for all channels; the loops below only pick values out of it.
  const preset_responses responses = open_responses(r, type);

  std::string text = "channel,point,freq_hz,xo_db,eq_db";
  // The same flag adds the three phase columns here and in the loop. The two places must keep the
  // same columns in the same order.
  text += phase ? ",xo_phase_deg,eq_phase_deg,channel_phase_deg\n" : "\n";
  for (int ch = 0; ch < channel_count(type); ++ch) {
    const channel_response& resp = responses[static_cast<std::size_t>(ch)];
    // Each fourth grid point with both ends included: 808 / 4 + 1 = 203 rows per channel.
    for (int x = 0; x <= 808; x += 4) {
      const auto i = static_cast<std::size_t>(x);
      // The channel is counted from 1 in the output, while the point stays the grid index itself.
      text += std::to_string(ch + 1) + "," + std::to_string(x) + "," + fixed(grid_freq(x), 3) + ",";
      double xo = 0.0;
      // When the crossover has no value at this point the field stays empty but its comma is still
      // written. Each row thus has 5 fields, or 8 with --phase, whatever the curve does.
      const bool has_xo = xo_curve_db(resp, x, &xo);
      if (has_xo) text += fixed(xo, 6);
      text += ',';
      text += fixed(eq_curve_db(resp, x), 6);
      if (phase) {
        text += ',';
        // Left empty in the same rows as the crossover's level, so the two columns agree. The
        // stored arrays are indexed by the grid point x itself, not by the row number.
        if (has_xo) text += fixed(phase_deg(resp.crossover.h[i]), 3);
        text += ',' + fixed(phase_deg(resp.eq.h[i]), 3);
        text += ',' + fixed(phase_deg(resp.whole[i]), 3);
      }
      text += '\n';
    }
  }
  out << text;
  return kExitOk;
}

}  // namespace

const nvp_command cmd_response = {
    "response", "nvp response FILE [--phase]", "print the response curves the editor shows for FILE as CSV",
    "Prints the response curves the editor shows when it opens FILE, as CSV with the header\n"
    "\"channel,point,freq_hz,xo_db,eq_db\": for every channel of the model (1-based) and the\n"
    "grid points 0, 4, ..., 808 the grid frequency, the crossover view's curve (empty where\n"
    "that view draws nothing) and the EQ view's main curve, in dB.\n"
    "--phase adds \"xo_phase_deg,eq_phase_deg,channel_phase_deg\": the phase of those two\n"
    "curves and of the whole channel (crossover, EQ, gain, polarity and delay), in degrees\n"
    "from -180 to 180.\n"
    "On a failed read prints \"FILE: invalid (code N): reason\" on stderr, exit status 1.\n",
    false, &run_response, kResponseOptions};

}  // namespace norvia
