// nvp, the command-line companion of the editor: creates, checks, shows and
// writes preset files and prints their response curves, for installers with a
// storage medium full of presets and for tests that need a stable interface.
//
//   nvp new MODEL -o FILE     the model's default preset, as Save As writes it
//   nvp check FILE...         "FILE: ok MODEL" or "FILE: invalid (code N): reason"
//   nvp show FILE             the record as JSON
//   nvp response FILE         the curves the editor shows for FILE, as CSV
//   nvp write JSON -o FILE    a preset file from JSON in the show format
//
// Exit codes: 0 success, 1 a file was invalid or could not be written, 2 a
// usage error. Each command is one row of the table in nvp.cpp and a source
// file of its own (nvp_command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/preset_json.h"

namespace norvia {

// The whole tool; argv[0] is the program name. Normal output goes to `out`,
// messages and usage errors to `err`.
int nvp_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// The same with the arguments after the program name.
int nvp_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program itself: the normal output goes to the file descriptor `out_fd`
// (standard output) in one piece at the end. When it cannot all be written,
// "standard output: REASON" (the system's, "No space left on device") goes
// to `err`, the exit status is 1, and a regular file behind `out_fd` is cut
// back to where it stood, so that no part of the output is left in it.
int nvp_main_fd(int argc, const char* const* argv, int out_fd, std::ostream& err);

}  // namespace norvia
