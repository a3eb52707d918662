// nvp write JSON -o FILE: a preset file from JSON in the format of nvp show.
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/nvp_command.h"
#include "cli/preset_json.h"
#include "files/input_file.h"

namespace norvia {

namespace {

using nlohmann::json;

// Turns a JSON text into a preset file in four steps: read the text, parse it, convert it to a
// record, write the record. Each step runs only when the one before it succeeded, so the output
// file is not touched until the whole JSON has been accepted. The model type is taken from the
// JSON by json_to_preset and decides how write_file stores the record.
int run_write(const nvp_args& a, const nvp_command& c, std::ostream&, std::ostream& err) {
  if (const int usage = need_one(a, c, err, "JSON")) return usage;
  if (!a.has_output) return usage_error(err, c, "missing -o FILE");
  const std::string& source = a.positional[0];
  std::string text;
  std::string reason;
  if (!read_input_file(source, &text, &reason)) {
    err << source << ": cannot read: " << reason << "\n";
    return kExitFailed;
  }
  json j;
  std::string error;
  if (!parse_preset_json(text, &j, &error)) {
    err << source << ": " << error << "\n";
    return kExitFailed;
  }
  preset_record r;
  int type = 0;
  if (!json_to_preset(j, &r, &type, &error)) {
    // Printed without the source path, unlike the two errors above.
    err << error << "\n";
    return kExitFailed;
  }
  // Its return value is the command's exit status, so a failed write is reported like a failed
  // read.
  return write_file(err, a.output, r, type);
}

}  // namespace

// The options table at the end is left out and so is null, which find_option tests for. Besides -o
// and --help, an argument that starts with a dash is then an unknown option, unless it is a lone
// "-" or follows "--".
const nvp_command cmd_write = {
    "write", "nvp write JSON -o FILE", "write a preset file from JSON in the format of \"nvp show\"",
    "Writes a preset file from JSON in the format of \"nvp show\". \"device\" chooses the model;\n"
    "fields left out keep the model's default preset. Every value is checked against its\n"
    "field's range; names take printable ASCII and the arrows U+2190..U+2195 (preset name at\n"
    "most 12 characters, channel names at most 9, padded with blanks). On any fault one line\n"
    "names the field, e.g. \"channels[1].peq[3].gain: 130 is outside -120..120\", nothing is\n"
    "written and the exit status is 1. A field the model's file does not carry (the RK614's\n"
    "channels 3 and 4, the QSB61's limiter gain, ...) must hold the model's default, as nvp show\n"
    "prints it, e.g. \"mute: 15 is not stored by the RK614 (its file would give 3)\". A key given\n"
    "twice is refused; JSON is read only from a regular file of at most 1 MiB.\n",
    true, &run_write};

}  // namespace norvia
