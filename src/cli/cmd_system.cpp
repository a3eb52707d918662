// nvp system FILE [--sum LIST] [--points N]: every output and the coherent
// sum of the outputs that play together, as the System Response page shows
// them, as CSV.
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/nvp_command.h"
#include "filters/preset_curves.h"
#include "filters/system_response.h"
#include "model/routing.h"

namespace norvia {

namespace {

// Prints each output's response and the sum of the chosen outputs as CSV. run_system reads the
// preset, forms a bit mask of the outputs to sum, and passes it with the computed responses and
// the frequency list to evaluate_system, whose result system_csv turns into text. The mask starts
// from the outputs that play and is replaced as a whole by --sum, which parse_sum checks against
// the model's channels.
const nvp_option kSystemOptions[] = {{"--sum", true}, {"--points", true}, {nullptr, false}};

// The most points anyone could want on one axis; beyond it a typo.
constexpr int kMostPoints = 100000;

// The whole text has to be a number that fits an int: "", "3x", "+3" and "99999999999" are all
// refused.
bool parse_int(std::string_view s, int* value) {
  if (s.empty()) return false;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), *value);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// "1,3" into a bit per channel. False with the reason for anything else.
bool parse_sum(const std::string& list, int channels, unsigned* outputs, std::string* reason) {
  *outputs = 0;
  std::size_t start = 0;
  // Each round takes the item up to the next comma. For "1,3" the mask goes from 0 to 1 and then
  // to 5. A channel named twice sets the same bit again and changes nothing, while "1," ends in an
  // empty item, which parse_int refuses.
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int ch = 0;
    if (!parse_int(item, &ch)) {
      *reason = "--sum takes channel numbers separated by commas, such as 1,2";
      return false;
    }
    // Also keeps the shift below in range, as ch - 1 is then at least 0 and below the channel
    // count.
    if (ch < 1 || ch > channels) {
      *reason = "--sum: this model has channels 1 to " + std::to_string(channels) + ", not " + std::to_string(ch);
      // The mask may be partly filled by now: "1,9" on a smaller model has already set the first
      // bit. The caller must not use it after a false.
      return false;
    }
    *outputs |= 1u << (ch - 1);
    // Tested only after the item was added, so that the last number in the list counts too.
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

int run_system(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  int points = kSystemDefaultPoints;
  if (auto it = a.options.find("--points"); it != a.options.end()) {
    // The limits are looked at only when the text was a number. Both 2 and kMostPoints are
    // accepted.
    if (!parse_int(it->second, &points) || points < 2 || points > kMostPoints)
      return usage_error(err, c, "--points takes a whole number from 2 to " + std::to_string(kMostPoints));
  }
  preset_record r;
  int type = 0;
  int status = kExitOk;
  if (!read_one_preset(a, c, err, &r, &type, &status)) return status;

  // The default mask, used when --sum is not given.
  unsigned outputs = playing_outputs(r, type, opening_input_mode(type));
  if (auto it = a.options.find("--sum"); it != a.options.end()) {
    std::string reason;
    // This usage error can come only after the file was read, because the allowed channel numbers
    // depend on the model. --points needs no model and is checked before.
    if (!parse_sum(it->second, channel_count(type), &outputs, &reason)) return usage_error(err, c, reason);
  }
  const preset_responses responses = open_responses(r, type, false);
  out << system_csv(evaluate_system(responses, r, type, outputs, log_spaced_frequencies(points)));
  return kExitOk;
}

}  // namespace

const nvp_command cmd_system = {
    "system", "nvp system FILE [--sum LIST] [--points N]",
    "print every output and their coherent sum as the System Response page shows them, as CSV",
    "Prints, as CSV with the header \"freq_hz,curve,db,phase_deg,group_delay_ms\", every\n"
    "output's response (curve = the 1-based channel number) and the coherent sum of the\n"
    "outputs that play together (curve = \"sum\"): the amplifier's own filters, gain,\n"
    "polarity and delay, with the drivers taken as ideal and at the same place. One row\n"
    "per frequency and curve; the frequencies run from 20 Hz to 20 kHz, log-spaced.\n"
    "--sum LIST   the outputs of the sum, such as 1,3 (default: every output that is\n"
    "             not muted and has a route); muted outputs never count\n"
    "--points N   the number of frequencies (default 600)\n"
    "The phase runs from -180 to 180 degrees; it is empty where the sum cancels\n"
    "completely. The sum's rows are left out when no output is in it.\n"
    "On a failed read prints \"FILE: invalid (code N): reason\" on stderr, exit status 1.\n",
    false, &run_system, kSystemOptions};

}  // namespace norvia
