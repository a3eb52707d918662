/*
 * Runs the import-eq command from its arguments to the written preset. nvp_import_eq first parses
 * and checks the whole command line, then reads the preset, checks the channel and the locks,
 * reads the EQ file, and only then imports, reports and writes. The order matters: the channel
 * limit and the lock rules depend on the model, which is known only after xml_read has set the
 * shared device_type. Each failure returns at once, so the output file is written only when all
 * the steps before it succeeded.
 */
#include "cli/nvp_import_eq.h"

#include <charconv>
#include <ostream>

#include "files/xml_read.h"
#include "files/xml_write.h"
#include "filters/calc_filters.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"
#include "model/preset.h"

namespace norvia {

// The header's extern declaration must be seen first, since a const object at namespace scope
// would otherwise be local to this source file.
const char* const kImportEqSynopsis = "nvp import-eq PRESET --channel N EQ -o FILE";
const char* const kImportEqHelp =
    "Imports the filters of the text file EQ (a numbered filter list as measurement programs\n"
    "export it, or an Equalizer APO configuration) into channel N (1-based) of the preset\n"
    "file PRESET and writes the result to FILE. Peaking filters go onto the PEQ bands in file\n"
    "order, shelves onto the shelves, the preamp onto the channel gain; every other EQ section\n"
    "of the channel is switched off. Values are rounded to the sections' steps and clamped to\n"
    "their ranges. Prints the report: per filter what was taken, rounded, clamped or left out\n"
    "and why, every line not understood, and the largest deviation from the file's filters.\n"
    "Exit status 1 when nothing could be imported (FILE is then not written), a file cannot\n"
    "be read or written, or the preset's parametric EQ is locked.\n";

namespace {

// Keep these equal to the values in nvp_command.h, so that the exit status means the same for
// every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int usage(std::ostream& err, const std::string& what) {
  err << "nvp import-eq: " << what << "\nUsage: " << kImportEqSynopsis << "\n";
  return kExitUsage;
}

}  // namespace

int nvp_import_eq(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::string output, channel_text;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "--help" || a == "-h")) {
      out << "Usage: " << kImportEqSynopsis << "\n\n" << kImportEqHelp;
      return kExitOk;
    } else if (options && (a == "-o" || a == "--channel")) {
      // Both options share the code below through this reference. A value that is already filled
      // marks a repeated option.
      std::string& value = a == "-o" ? output : channel_text;
      if (i + 1 >= args.size()) return usage(err, a + " needs a value");
      if (!value.empty()) return usage(err, a + " given twice");
      value = args[++i];
    } else if (options && a.size() > 1 && a[0] == '-') {
      return usage(err, "unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return usage(err, positional.size() < 2 ? "missing PRESET or EQ" : "too many files");
  if (channel_text.empty()) return usage(err, "missing --channel N");
  if (output.empty()) return usage(err, "missing -o FILE");
  int channel = 0;
  // from_chars takes no leading blank or plus sign and stops at the first character that is no
  // digit. For "2x" it yields 2 with end on the "x", so the comparison with the end of the text is
  // what refuses it; a number too large for int comes back as an error in ec.
  const auto [end, ec] = std::from_chars(channel_text.data(), channel_text.data() + channel_text.size(), channel);
  if (ec != std::errc() || end != channel_text.data() + channel_text.size())
    return usage(err, "--channel needs a number, not \"" + channel_text + "\"");

  const std::string& preset_path = positional[0];
  const std::string& eq_path = positional[1];
  preset_record r = preset_def;
  device_type = kQSB61;  // the reader replaces it with the file's model
  const int read = xml_read(preset_path, &r, 0);
  if (read != 0) {
    err << preset_path << ": invalid (code " << read << ")\n";
    return kExitFailed;
  }
  // Copied right after the read, because device_type is shared and the rest of the function needs
  // this file's model.
  const int type = device_type;
  // The type value doubles as the number of channels, so it is the upper limit for the 1-based
  // channel.
  if (channel < 1 || channel > type)
    return usage(err, "the " + std::string(model_name(type)) + " has channels 1.." + std::to_string(type));
  // The amplifiers' lock flags guard the EQ here as in the editor.
  if (type != kQSB61 && (r.lock & kLockFactory) != 0) {
    err << preset_path << ": a factory preset cannot be changed\n";
    return kExitFailed;
  }
  if (type != kQSB61 && (r.lock & kLockPeq) != 0) {
    err << preset_path << ": the parametric EQ is locked\n";
    return kExitFailed;
  }

  eq_file file;
  std::string error;
  if (!read_eq_file(eq_path, &file, &error)) {
    err << error << "\n";
    return kExitFailed;
  }
  Calc_Filters_Init();
  // The command line counts channels from 1, import_eq from 0: --channel 2 passes 1.
  const eq_import_result result = import_eq(r, type, channel - 1, file);
  // Printed before the test for an empty import, so the user sees why nothing was taken even when
  // no file is written.
  for (const std::string& line : eq_report_lines(result, false)) out << line << "\n";
  if (result.imported == 0) {
    err << eq_path << ": nothing could be imported; " << output << " not written\n";
    return kExitFailed;
  }
  const int written = xml_write(output, result.record, type);
  if (written != kWriteOk) {
    err << output << ": not written (" << write_result_text(written) << ")\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace norvia
