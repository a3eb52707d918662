// What several nvp commands share: usage errors, reading and writing presets.
#include <charconv>
#include <ostream>

#include "cli/nvp_command.h"
#include "cli/preset_json.h"
#include "files/xml_read.h"
#include "files/xml_write.h"

namespace norvia {

// The synopsis follows the message, so a wrong call shows the right form; returning the status
// lets callers write `return usage_error(...)`.
int usage_error(std::ostream& err, const nvp_command& c, const std::string& what) {
  err << "nvp " << c.name << ": " << what << "\n" << "Usage: " << c.synopsis << "\n";
  return kExitUsage;
}

int need_one(const nvp_args& a, const nvp_command& c, std::ostream& err, const char* what) {
  if (a.positional.size() == 1) return kExitOk;
  // No positional gives "missing FILE", two or more give "one FILE only".
  return usage_error(err, c, a.positional.empty() ? std::string("missing ") + what : std::string("one ") + what + " only");
}

int read_preset(const std::string& path, preset_record* r, int* type, std::string* reason) {
  *r = preset_def;
  read_outputs found;
  found.model = kQSB61;  // the reader replaces it with the file's model
  // The model is copied out after a failed read too, so *type counts only together with kReadOk.
  const int result = xml_read(path, r, kReadPreset, &found, reason);
  *type = found.model;
  return result;
}

bool read_one_preset(const nvp_args& a, const nvp_command& c, std::ostream& err, preset_record* r, int* type,
                     int* status) {
  // On success this leaves kExitOk in *status; a wrong count returns before the file is touched.
  if ((*status = need_one(a, c, err, "FILE")) != kExitOk) return false;
  std::string reason;
  const int result = read_preset(a.positional[0], r, type, &reason);
  if (result == kReadOk) return true;
  *status = report_invalid(err, a.positional[0], result, reason);
  return false;
}

bool read_channel_preset(const nvp_args& a, const nvp_command& c, std::ostream& err, preset_record* r, int* type,
                         int* channel, int* status) {
  // An option left out and an empty value both become empty text, which from_chars refuses, so a
  // missing --channel is a usage error as well.
  const auto given = a.options.find("--channel");
  const std::string text = given == a.options.end() ? std::string() : given->second;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Both tests are needed: from_chars reads "2x" as 2 without an error, and only the end pointer
  // shows the leftover "x".
  if (ec != std::errc() || end != text.data() + text.size()) {
    *status = usage_error(err, c, "--channel needs a number, not \"" + text + "\"");
    return false;
  }
  std::string reason;
  // The caller must have made sure that there is a first positional; it is not counted here.
  const int read = read_preset(a.positional[0], r, type, &reason);
  if (read != kReadOk) {
    *status = report_invalid(err, a.positional[0], read, reason);
    return false;
  }
  // This check has to follow the read, because the model found in the file is also its number of
  // channels. A 0 parses as a number and is refused here.
  if (n < 1 || n > *type) {
    *status = usage_error(err, c, "the " + std::string(model_name(*type)) + " has channels 1.." + std::to_string(*type));
    return false;
  }
  *channel = n - 1;
  return true;
}

std::string invalid_line(const std::string& path, int result, const std::string& reason) {
  return read_failure(path, result, reason) + "\n";
}

int report_invalid(std::ostream& err, const std::string& path, int result, const std::string& reason) {
  err << invalid_line(path, result, reason);
  return kExitFailed;
}

int write_file(std::ostream& err, const std::string& path, const preset_record& r, int type) {
  std::string reason;
  const int result = xml_write(path, r, type, &reason);
  if (result != kWriteOk) {
    // The writer's own reason is preferred; the general text for the code stands in when it gave
    // none.
    err << path << ": cannot write (code " << result
        << "): " << (reason.empty() ? std::string(write_result_description(result)) : reason) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace norvia
