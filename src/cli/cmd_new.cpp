// nvp new MODEL -o FILE: the model's default preset, as Save As writes it.
#include <ostream>

#include "cli/nvp_command.h"

namespace norvia {

namespace {

// The unnamed stream is standard output: a successful run prints nothing there.
int run_new(const nvp_args& a, const nvp_command& c, std::ostream&, std::ostream& err) {
  if (a.positional.size() != 1) return usage_error(err, c, a.positional.empty() ? "missing MODEL" : "one MODEL only");
  if (!a.has_output) return usage_error(err, c, "missing -o FILE");
  const int type = model_from_name(a.positional[0]);
  // model_from_name gives 0 for a name it does not know; no model has type 0.
  if (type == 0) return usage_error(err, c, "unknown model \"" + a.positional[0] + "\" (RK614, RK856 or QSB61)");
  // RK614 and RK856 start from the same record, preset_def, so the type argument is what tells
  // write_file which of the two it writes. The QSB61 has a default record of its own.
  return write_file(err, a.output, type == kQSB61 ? preset_defqsb61 : preset_def, type);
}

}  // namespace

const nvp_command cmd_new = {
    "new", "nvp new MODEL -o FILE", "write the default preset of RK614, RK856 or QSB61",
    "Writes the default preset of MODEL (RK614, RK856 or QSB61, any case) to FILE,\n"
    "exactly as the editor's Save As writes a new preset of that model.\n"
    "Exit status 1 when the file cannot be written; an existing FILE then stays as it was.\n",
    true, &run_new};

}  // namespace norvia
