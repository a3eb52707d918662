// What several nvp commands share: usage errors, reading and writing presets.
#include <ostream>

#include "cli/nvp_command.h"
#include "files/xml_read.h"
#include "files/xml_write.h"

namespace norvia {

// Returns the status so that a caller can report and leave in one statement, as need_one does.
int usage_error(std::ostream& err, const nvp_command& c, const std::string& what) {
  err << "nvp " << c.name << ": " << what << "\n" << "Usage: " << c.synopsis << "\n";
  return kExitUsage;
}

int need_one(const nvp_args& a, const nvp_command& c, std::ostream& err, const char* what) {
  if (a.positional.size() == 1) return kExitOk;
  return usage_error(err, c, a.positional.empty() ? std::string("missing ") + what : std::string("one ") + what + " only");
}

// The model travels through the shared variable device_type, which is set before the read and
// copied out after it. *r and *type are written even when the read fails, so a caller must check
// the result before using them.
int read_preset(const std::string& path, preset_record* r, int* type) {
  *r = preset_def;
  device_type = kQSB61;  // the reader replaces it with the file's model
  const int result = xml_read(path, r, kReadPreset);
  *type = device_type;
  return result;
}

int report_invalid(std::ostream& err, const std::string& path, int result) {
  err << path << ": invalid (code " << result << ")\n";
  return kExitFailed;
}

// Any result but kWriteOk becomes a message with its text and kExitFailed, so a command can return
// this value as its own exit status.
int write_file(std::ostream& err, const std::string& path, const preset_record& r, int type) {
  const int result = xml_write(path, r, type);
  if (result != kWriteOk) {
    err << path << ": not written (" << write_result_text(result) << ")\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace norvia
