// The commands of nvp. A command is a row of the table in nvp.cpp and a
// source file of its own that defines its nvp_command: adding one is one
// declaration below, one row and one file.
#pragma once

#include <iosfwd>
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
  std::string option_value;  // the value of the command's value_option
  bool has_option_value = false;
  bool help = false;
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
  // One further option that takes a value, e.g. "--channel"; none when null.
  const char* value_option = nullptr;
};

// ---- the commands, each defined in its own file ------------------------------
extern const nvp_command cmd_new;       // cmd_new.cpp
extern const nvp_command cmd_check;     // cmd_check.cpp
extern const nvp_command cmd_show;      // cmd_show.cpp
extern const nvp_command cmd_response;  // cmd_response.cpp
extern const nvp_command cmd_write;     // cmd_write.cpp
extern const nvp_command cmd_import_eq;  // cmd_import_eq.cpp

// ---- what several commands share (nvp_common.cpp) ----------------------------

// "nvp NAME: what" and the command's synopsis on `err`; returns kExitUsage.
int usage_error(std::ostream& err, const nvp_command& c, const std::string& what);

// Exactly one positional argument, or a usage error naming `what` ("FILE").
// Returns kExitOk when there is one.
int need_one(const nvp_args& a, const nvp_command& c, std::ostream& err, const char* what);

// Reads a preset file as File > Open does. Returns the reader's result.
int read_preset(const std::string& path, preset_record* r, int* type);

// "FILE: invalid (code N)" on `err`; returns kExitFailed.
int report_invalid(std::ostream& err, const std::string& path, int result);

// Saves the record; on a failure one line on `err` and kExitFailed.
int write_file(std::ostream& err, const std::string& path, const preset_record& r, int type);

}  // namespace norvia
