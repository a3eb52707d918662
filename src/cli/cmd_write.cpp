// nvp write JSON -o FILE: a preset file from JSON in the format of nvp show.
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/nvp_command.h"
#include "cli/preset_json.h"

namespace norvia {

namespace {

using nlohmann::json;

// Reading, parsing and conversion must all succeed before write_file is reached, so a fault in the
// JSON leaves an existing output file as it was.
int run_write(const nvp_args& a, const nvp_command& c, std::ostream&, std::ostream& err) {
  if (const int usage = need_one(a, c, err, "JSON")) return usage;
  if (!a.has_output) return usage_error(err, c, "missing -o FILE");
  const std::string& source = a.positional[0];
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    err << source << ": cannot be read\n";
    return kExitFailed;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    err << source << ": cannot be read\n";
    return kExitFailed;
  }
  // Declared outside the try block because the conversion below still needs it.
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line ..."
    std::string what = e.what();
    const auto close = what.find("] ");
    // Cuts the library's tag and the blank after it: with the tag above, "] " is found at 31 and
    // 33 characters go, leaving "parse error at line ...". Text without a tag is kept whole.
    if (close != std::string::npos) what.erase(0, close + 2);
    err << source << ": malformed JSON: " << what << "\n";
    return kExitFailed;
  }
  preset_record r;
  int type = 0;
  std::string error;
  // Fills both r and type, the model being chosen by the JSON itself. The message in error already
  // names the faulty field, so it is printed without the source path.
  if (!json_to_preset(j, &r, &type, &error)) {
    err << error << "\n";
    return kExitFailed;
  }
  return write_file(err, a.output, r, type);
}

}  // namespace

const nvp_command cmd_write = {
    "write", "nvp write JSON -o FILE", "write a preset file from JSON in the format of \"nvp show\"",
    "Writes a preset file from JSON in the format of \"nvp show\". \"device\" chooses the model;\n"
    "fields left out keep the model's default preset. Every value is checked against its\n"
    "field's range; names take printable ASCII and the arrows U+2190..U+2195 (preset name at\n"
    "most 12 characters, channel names at most 9, padded with blanks). On any fault one line\n"
    "names the field, e.g. \"channels[1].peq[3].gain: 130 is outside -120..120\", nothing is\n"
    "written and the exit status is 1.\n",
    true, &run_write};

}  // namespace norvia
