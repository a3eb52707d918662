// nvp check FILE...: validates preset files as File > Open does.
#include <ostream>

#include "cli/nvp_command.h"

namespace norvia {

namespace {

// Every path is read even after one has failed, and a single bad file fixes the exit status at
// kExitFailed. If the second of three files gives 32, three lines are still printed and the run
// fails. Verdicts of both kinds go to out, while err gets just the usage error.
int run_check(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (a.positional.empty()) return usage_error(err, c, "missing FILE");
  int status = kExitOk;
  for (const std::string& path : a.positional) {
    // Read only for the result code and the type; the record is dropped after each file.
    preset_record r;
    int type = 0;
    const int result = read_preset(path, &r, &type);
    if (result == 0) {
      out << path << ": ok " << model_name(type) << "\n";
    } else {
      out << path << ": invalid (code " << result << ")\n";
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace

const nvp_command cmd_check = {
    "check", "nvp check FILE...", "validate preset files as File > Open does",
    "Validates each FILE as File > Open does (checksum, format, model) and prints one line\n"
    "per file: \"FILE: ok MODEL\" or \"FILE: invalid (code N)\" with the reader's result code\n"
    "(32: the file cannot be opened).\n"
    "Exit status 0 when every file is valid, 1 when any is invalid.\n",
    false, &run_check};

}  // namespace norvia
