// nvp show FILE: the record read from FILE as JSON.
#include <ostream>

#include "cli/nvp_command.h"
#include "cli/preset_json.h"

namespace norvia {

namespace {

// Nothing reaches out until the read has succeeded, so a script never gets partial JSON from an
// invalid file.
int run_show(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (const int usage = need_one(a, c, err, "FILE")) return usage;
  preset_record r;
  int type = 0;
  const int result = read_preset(a.positional[0], &r, &type);
  if (result != 0) return report_invalid(err, a.positional[0], result);
  // The record is printed as read, without the normalise_on_open step that run_response applies,
  // so values here can differ from those behind the curves. The type goes along because the record
  // alone does not tell the model, and the unit of the gain depends on it. The 2 is the indent per
  // level.
  out << preset_to_json(r, type).dump(2) << "\n";
  return kExitOk;
}

}  // namespace

const nvp_command cmd_show = {
    "show", "nvp show FILE", "print the preset read from FILE as JSON",
    "Reads FILE as File > Open does and prints the preset record as JSON:\n"
    "  {\"device\", \"name\", \"lock\", \"potmode\", \"mute\",\n"
    "   \"dynpeq\": {\"attack\", \"release\", \"threshold\", \"ratio\"},\n"
    "   \"channels\": [4 x {\"name\", \"route\", \"gain\", \"groups\", \"phase\",\n"
    "     \"hp\": {\"type\", \"freq1\", \"freq2\", \"q1\", \"q2\"}, \"lp\": {...},\n"
    "     \"peq\": [8 x {\"freq\", \"q\", \"gain\"}], \"shelf\": [2 x {\"freq\", \"gain\"}],\n"
    "     \"limiter\": {\"attack\", \"release\", \"threshold\", \"gain\"}, \"delay\", \"sysdelay\"}]}\n"
    "Numbers are the record's own integers (0.1 dB, 0.1 Q, cm, 10 ms; QSB61 gain in dB).\n"
    "On a failed read prints \"FILE: invalid (code N)\" on stderr, exit status 1.\n",
    false, &run_show};

}  // namespace norvia
