// The commands of nvp. A command is a row of the table in nvp.cpp and a
// source file of its own that defines its nvp_command: adding one is one
// declaration below, one row and one file.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "model/preset.h"

namespace norvia {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Arguments of one command: positionals and the -o option.
struct nvp_args {
  std::vector<std::string> positional;
  std::string output;
  bool has_output = false;
  bool help = false;
  // The command's own options that were given ("--json", "--channel"), with
  // their value ("" for a flag).
  std::map<std::string, std::string> options;
};

// An option a command accepts besides -o and --help.
struct nvp_option {
  const char* name;  // "--channel"
  bool takes_value;  // "--channel N" rather than a flag
};

struct nvp_command;
using nvp_run = int (*)(const nvp_args& a, const nvp_command& self, std::ostream& out, std::ostream& err);

struct nvp_command {
  const char* name;      // the word after "nvp"
  const char* synopsis;  // "nvp new MODEL -o FILE"
  const char* summary;   // one line for the usage text
  const char* help;      // what "nvp NAME --help" prints after the synopsis
  bool takes_output;     // accepts "-o FILE"
  nvp_run run;
  // The command's own options, ended by a {nullptr} row; null for none.
  const nvp_option* options = nullptr;
};

// ---- the commands, each defined in its own file ------------------------------
extern const nvp_command cmd_new;       // cmd_new.cpp
extern const nvp_command cmd_check;     // cmd_check.cpp
extern const nvp_command cmd_show;      // cmd_show.cpp
extern const nvp_command cmd_response;  // cmd_response.cpp
extern const nvp_command cmd_write;     // cmd_write.cpp
extern const nvp_command cmd_diff;      // cmd_diff.cpp
extern const nvp_command cmd_plot;      // cmd_plot.cpp
extern const nvp_command cmd_import_eq;  // cmd_import_eq.cpp
extern const nvp_command cmd_system;     // cmd_system.cpp
extern const nvp_command cmd_fit;        // cmd_fit.cpp

// ---- what several commands share (nvp_common.cpp) ----------------------------

// "nvp NAME: what" and the command's synopsis on `err`; returns kExitUsage.
int usage_error(std::ostream& err, const nvp_command& c, const std::string& what);

// Exactly one positional argument, or a usage error naming `what` ("FILE").
// Returns kExitOk when there is one.
int need_one(const nvp_args& a, const nvp_command& c, std::ostream& err, const char* what);

// Reads a preset file as File > Open does. Returns the reader's result; on
// 32 *reason says why.
int read_preset(const std::string& path, preset_record* r, int* type, std::string* reason = nullptr);

// The command's one FILE, read as File > Open does. False when there is not
// exactly one or the read failed; the message is then on `err` and *status
// holds the exit status.
bool read_one_preset(const nvp_args& a, const nvp_command& c, std::ostream& err, preset_record* r, int* type,
                     int* status);

// The PRESET of a command that changes one channel (its first positional),
// read as File > Open does, and the 1-based "--channel N" given with it,
// which must be one of its model's channels; *channel comes back 0-based.
// False when either is wrong; the message is then on `err` and *status
// holds the exit status.
bool read_channel_preset(const nvp_args& a, const nvp_command& c, std::ostream& err, preset_record* r, int* type,
                         int* channel, int* status);

// "FILE: invalid (code N): what the code means[: reason]" and a line feed.
std::string invalid_line(const std::string& path, int result, const std::string& reason);
// invalid_line on `err`; returns kExitFailed.
int report_invalid(std::ostream& err, const std::string& path, int result, const std::string& reason = {});

// Saves the record; on a failure "FILE: cannot write (code N): reason" on
// `err` and kExitFailed.
int write_file(std::ostream& err, const std::string& path, const preset_record& r, int type);

}  // namespace norvia
