// nvp response FILE: the curves the editor shows for FILE, as CSV.
#include <charconv>
#include <ostream>
#include <string>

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
  std::string s(buf, res.ptr);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

int run_response(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (const int usage = need_one(a, c, err, "FILE")) return usage;
  preset_record r;
  int type = 0;
  const int result = read_preset(a.positional[0], &r, &type);
  if (result != 0) return report_invalid(err, a.positional[0], result);

  normalise_on_open(&r, type);
  Calc_Filters_Init();
  compute_open_curves(r, type);

  std::string text = "channel,point,freq_hz,xo_db,eq_db\n";
  for (int ch = 0; ch < type; ++ch) {
    for (int x = 0; x <= 808; x += 4) {
      text += std::to_string(ch + 1) + "," + std::to_string(x) + "," + fixed(grid_freq(x), 3) + ",";
      double xo = 0.0;
      if (xo_curve_db(r, type, ch, x, &xo)) text += fixed(xo, 6);
      text += "," + fixed(eq_curve_db(ch, x), 6) + "\n";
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
    "On a failed read prints \"FILE: invalid (code N)\" on stderr, exit status 1.\n",
    false, &run_response};

}  // namespace norvia
