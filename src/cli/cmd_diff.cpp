// nvp diff A B: what differs between two preset files, in user units.
#include <ostream>
#include <string>

#include "cli/nvp_command.h"
#include "cli/preset_diff.h"

namespace norvia {

namespace {

// Compares two preset files and prints the differences as text or JSON. The files are read in the
// order given and the first invalid one ends the run, so the comparison gets only records that
// were read. The list of differences decides both the output and the exit status.
const nvp_option kDiffOptions[] = {{"--json", false}, {nullptr, false}};

int run_diff(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 2) return usage_error(err, c, "needs two files A and B");
  // Index 0 is A and 1 is B through to the diff_presets call, which keeps each difference the
  // right way round.
  preset_record r[2];
  int type[2] = {};
  for (int i = 0; i < 2; ++i) {
    std::string reason;
    const int result = read_preset(a.positional[i], &r[i], &type[i], &reason);
    if (result != 0) return report_invalid(err, a.positional[i], result, reason);
  }
  const std::vector<preset_difference> d = diff_presets(r[0], type[0], r[1], type[1]);
  if (a.options.count("--json") != 0)
    out << diff_json(d).dump(2) << "\n";
  else
    out << diff_text(d);
  // Status 1 also stands for an invalid file; that case returns earlier, with its message on err
  // and nothing on out.
  return d.empty() ? kExitOk : kExitFailed;
}

}  // namespace

const nvp_command cmd_diff = {
    "diff", "nvp diff A B [--json]", "print what differs between two preset files",
    "Reads both files as File > Open does and prints every field a user can set that differs,\n"
    "one line each, in the units of the editor's pages (Hz, dB, ms, m, names, routes by their\n"
    "names), e.g. \"Out B \\\"Top R\\\": PEQ 3 gain: -3.0 dB -> -4.5 dB\". Bytes no page shows are\n"
    "not compared. --json prints {\"equal\", \"differences\": [{\"channel\", \"scope\", \"field\",\n"
    "\"a\", \"b\"}]} instead.\n"
    "Exit status 0 when the presets are equal, 1 when they differ or a file is invalid.\n",
    false, &run_diff, kDiffOptions};

}  // namespace norvia
