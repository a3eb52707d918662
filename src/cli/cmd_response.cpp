// nvp response FILE: the curves the editor shows for FILE, as CSV.
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/nvp_command.h"
#include "filters/calc_filters.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"

namespace norvia {

namespace {

// Fixed-point text of v, independent of the locale, without "-0.000".
std::string fixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  const char* begin = buf;
  const char* end = res.ptr;
  // "-0.000" is printed as "0.000".
  if (buf[0] == '-' && std::string_view(buf, static_cast<std::size_t>(end - buf)).find_first_not_of("-0.") == std::string_view::npos) ++begin;
  return std::string(begin, end);
}

int run_response(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  preset_record r;
  int type = 0;
  int status = kExitOk;
  if (!read_one_preset(a, c, err, &r, &type, &status)) return status;

  normalise_on_open(&r, type);
  Calc_Filters_Init();
  compute_open_curves(r, type);

  std::string text = "channel,point,freq_hz,xo_db,eq_db\n";
  for (int ch = 0; ch < channel_count(type); ++ch) {
    for (int x = 0; x <= 808; x += 4) {
      text += std::to_string(ch + 1) + "," + std::to_string(x) + "," + fixed(grid_freq(x), 3) + ",";
      double xo = 0.0;
      if (xo_curve_db(r, type, ch, x, &xo)) text += fixed(xo, 6);
      text += ',';
      text += fixed(eq_curve_db(ch, x), 6);
      text += '\n';
    }
  }
  out << text;
  return kExitOk;
}

}  // namespace

const nvp_command cmd_response = {
    "response", "nvp response FILE", "print the response curves the editor shows for FILE as CSV",
    "Prints the response curves the editor shows when it opens FILE, as CSV with the header\n"
    "\"channel,point,freq_hz,xo_db,eq_db\": for every channel of the model (1-based) and the\n"
    "grid points 0, 4, ..., 808 the grid frequency, the crossover view's curve (empty where\n"
    "that view draws nothing) and the EQ view's main curve, in dB.\n"
    "On a failed read prints \"FILE: invalid (code N): reason\" on stderr, exit status 1.\n",
    false, &run_response};

}  // namespace norvia
