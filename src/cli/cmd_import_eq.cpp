// nvp import-eq PRESET --channel N EQ -o FILE: measured EQ filters from a
// text file into one channel of a preset file, the fidelity report on
// standard output.
#include <charconv>
#include <ostream>
#include <string>

#include "cli/nvp_command.h"
#include "filters/calc_filters.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"

namespace norvia {

namespace {

// Imports the filters of a text file into one channel of a preset and writes the result to another
// file. run_import_eq checks the arguments, reads the preset, tests its lock flags and only then
// reads the EQ file. import_eq gets both with the sample rate and returns a result that holds the
// report, the number of filters imported and the record to write. The output file is written only
// when at least one filter was imported.
const nvp_option kImportEqOptions[] = {{"--channel", true}, {"--rate", true}, {nullptr, false}};

int run_import_eq(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 2)
    return usage_error(err, c, a.positional.size() < 2 ? "missing PRESET or EQ" : "too many files");
  if (a.options.count("--channel") == 0) return usage_error(err, c, "missing --channel N");
  if (!a.has_output) return usage_error(err, c, "missing -o FILE");

  // The rate the file's filters were designed for, when the user says it;
  // otherwise the file's own or 48 kHz (eq_file_rate).
  double rate = 0;
  if (const auto r = a.options.find("--rate"); r != a.options.end()) {
    // The text is compared as a whole and not read as a number, so "48000.0" and "48k" are refused
    // too.
    if (r->second == "44100") rate = 44100;
    else if (r->second == "48000") rate = 48000;
    else if (r->second == "96000") rate = 96000;
    else return usage_error(err, c, "--rate takes 44100, 48000 or 96000, not \"" + r->second + "\"");
  }

  const std::string& preset_path = a.positional[0];
  const std::string& eq_path = a.positional[1];
  preset_record r;
  int type = 0, channel = 0, status = kExitOk;
  // Both the record and the model type have to be read before the lock tests below, which depend
  // on the two of them.
  if (!read_channel_preset(a, c, err, &r, &type, &channel, &status)) return status;
  // The amplifiers' lock flags guard the EQ here as in the editor.
  if (type != kQSB61 && (r.lock & kLockFactory) != 0) {
    err << preset_path << ": a factory preset cannot be changed\n";
    return kExitFailed;
  }
  // Comes after the factory test, so a preset with both flags set is reported as a factory preset.
  // Either way the EQ file has not been opened yet.
  if (type != kQSB61 && (r.lock & kLockPeq) != 0) {
    err << preset_path << ": the parametric EQ is locked\n";
    return kExitFailed;
  }

  eq_file file;
  std::string error;
  // The text in error is printed as it comes, without the path in front, unlike the preset's
  // messages above.
  if (!read_eq_file(eq_path, &file, &error)) {
    err << error << "\n";
    return kExitFailed;
  }
  // A rate of 0 is passed on when --rate was not given. The record that is written below is the
  // one in the result, not r.
  const eq_import_result result = import_eq(r, type, channel, file, rate);
  // Printed before the count is tested, so that the user sees what became of each filter even when
  // none could be used.
  for (const std::string& line : eq_report_lines(result)) out << line << "\n";
  // Returning here leaves a file already at the output path as it was. One filter imported out of
  // ten is enough to go on and write.
  if (result.imported == 0) {
    err << eq_path << ": nothing could be imported; " << a.output << " not written\n";
    return kExitFailed;
  }
  return write_file(err, a.output, result.record, type);
}

}  // namespace

// The true ahead of run_import_eq lets parse_args accept -o; the options table lists only the
// options beyond that one and --help.
const nvp_command cmd_import_eq = {
    "import-eq", "nvp import-eq PRESET --channel N [--rate 44100|48000|96000] EQ -o FILE",
    "import measured EQ filters into channel N of PRESET",
    "Imports the filters of the text file EQ (a numbered filter list as measurement programs\n"
    "export it, or an Equalizer APO configuration) into channel N (1-based) of the preset\n"
    "file PRESET and writes the result to FILE. Peaking filters go onto the PEQ bands in file\n"
    "order, shelves onto the shelves, the preamp onto the channel gain; every other EQ section\n"
    "of the channel is switched off. Then the sections that were given a filter are fitted\n"
    "together, within their ranges and on their steps, to the response of all the file's\n"
    "filters at their sample rate: --rate when given, else the rate the file names (\"Sample\n"
    "rate: 44100 Hz\"), else 48000. Prints the report: the rate and where it came from, per\n"
    "filter where it went or why it was left out, every line not understood, each section as\n"
    "written, and the largest and the RMS deviation from the file's filters over 20 Hz-20 kHz.\n"
    "Exit status 1 when nothing could be imported (FILE is then not written), a file cannot\n"
    "be read or written, or the preset's parametric EQ is locked.\n",
    true, &run_import_eq, kImportEqOptions};

}  // namespace norvia
