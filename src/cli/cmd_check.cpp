// nvp check FILE... [--lint [--json] [--strict]]: validates preset files as
// File > Open does and, with --lint, reports what the preset's settings do
// together, as the editor's Check Preset panel does.
#include <nlohmann/json.hpp>

#include <ostream>

#include "cli/nvp_command.h"
#include "model/catalogue.h"
#include "model/preset_checks.h"

namespace norvia {

namespace {

// Reads each named preset file and reports whether it is valid, either line by line as the loop
// goes or as one JSON array printed after it. A record that reads well goes with its model type to
// the lint checks, and the findings become text through finding_line or objects through
// finding_json. One exit status is shared by the whole loop and moves only from ok to failed, so a
// good file cannot hide an earlier bad one. The option table ends with a null name, which is where
// the parser's search stops.
const nvp_option kCheckOptions[] = {{"--lint", false}, {"--json", false}, {"--strict", false}, {nullptr, false}};

// "FILE: warning W03 Out B "Top R": text".
std::string finding_line(const std::string& path, const preset_finding& f) {
  return path + ": " + severity_name(f.severity) + " " + f.code + " " + f.message() + "\n";
}

// An ordered_json keeps its keys in the order they are assigned, so the order of the lines below
// is the order scripts and readers see.
nlohmann::ordered_json finding_json(const preset_finding& f) {
  nlohmann::ordered_json j;
  j["severity"] = severity_name(f.severity);
  j["code"] = f.code;
  // Channels are held from 0 and shown from 1, and a negative one means the finding belongs to no
  // channel: 1 is written as 2, -1 as null. Both arms are wrapped in the JSON type because an int
  // and nullptr have no common type.
  j["channel"] = f.channel >= 0 ? nlohmann::ordered_json(f.channel + 1) : nlohmann::ordered_json(nullptr);
  j["where"] = f.where;
  j["message"] = f.text;
  j["field"] = {{"page", page_name(page_of(f.field))},
                {"channel", f.field.channel >= 0 ? nlohmann::ordered_json(f.field.channel + 1)
                                                 : nlohmann::ordered_json(nullptr)},
                {"name", field_name(f.field.field)},
                {"index", f.field.index}};
  return j;
}

int run_check(const nvp_args& a, const nvp_command& c, std::ostream& out, std::ostream& err) {
  if (a.positional.empty()) return usage_error(err, c, "missing FILE");
  const bool lint = a.options.count("--lint") != 0;
  const bool json = a.options.count("--json") != 0;
  const bool strict = a.options.count("--strict") != 0;
  // Refused before any file is read. With both options given, the message names --json.
  if ((json || strict) && !lint) return usage_error(err, c, std::string(json ? "--json" : "--strict") + " needs --lint");

  // The findings in English whatever the locale, as the lines and the JSON
  // are read by scripts.
  if (lint) use_catalogue_language("en");
  int status = kExitOk;
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const std::string& path : a.positional) {
    // Declared inside the loop so that nothing read from one file carries over into the next.
    preset_record r;
    int type = 0;
    std::string reason;
    const int result = read_preset(path, &r, &type, &reason);
    nlohmann::ordered_json file;
    file["file"] = path;
    if (result != 0) {
      // A bad file marks the run as failed but does not end it; the files after it are still
      // checked.
      status = kExitFailed;
      if (!json) {
        out << invalid_line(path, result, reason);
        continue;
      }
      file["valid"] = false;
      file["code"] = result;
      // The line's own words: "invalid (code 7): checksum wrong".
      const std::string line = invalid_line(path, result, reason);
      // Cuts the path with its ": " off the front and the newline off the end. For the path "a.x"
      // and the line "a.x: bad\n" of 9 characters this takes 9 - 3 - 3 = 3 characters from
      // position 5, "bad". The numbers 2 and 3 depend on invalid_line's layout and must change
      // with it.
      file["reason"] = line.substr(path.size() + 2, line.size() - path.size() - 3);
      files.push_back(file);
      continue;
    }
    if (!json) out << path << ": ok " << model_name(type) << "\n";
    // As --json is refused without --lint, a JSON run gets past this line for each valid file, so
    // its entry is filled in and added below.
    if (!lint) continue;
    const std::vector<preset_finding> findings = check_file_record(r, type);
    const finding_counts n = count_findings(findings);
    // Two warnings and no error fail the run only under --strict; notes do not count in either
    // case.
    if (n.errors > 0 || (strict && n.warnings > 0)) status = kExitFailed;
    if (!json) {
      for (const preset_finding& f : findings) out << finding_line(path, f);
      continue;
    }
    file["valid"] = true;
    file["model"] = model_name(type);
    file["findings"] = nlohmann::ordered_json::array();
    for (const preset_finding& f : findings) file["findings"].push_back(finding_json(f));
    files.push_back(file);
  }
  // Printed once at the end, since the files must form a single JSON document.
  if (json) out << files.dump(2) << "\n";
  return status;
}

}  // namespace

// The usage text skips the first four characters of the synopsis, so it has to begin with "nvp ".
// The false ahead of run_check leaves -o out of the command, and parse_args then reports it as an
// unknown option.
const nvp_command cmd_check = {
    "check", "nvp check FILE... [--lint [--json] [--strict]]", "validate preset files as File > Open does",
    "Validates each FILE as File > Open does (checksum, format, model) and prints one line\n"
    "per file: \"FILE: ok MODEL\" or \"FILE: invalid (code N): reason\" with the reader's result\n"
    "code and what it means (32: the file cannot be opened, with the system's reason; only\n"
    "regular files up to 1 MiB are read).\n"
    "--lint     after a valid file's line, one line per finding of the editor's Check Preset:\n"
    "           \"FILE: SEVERITY CODE CHANNEL: message\" with SEVERITY error, warning or note,\n"
    "           a stable CODE (E01 narrow pass band, E02 silent channel, W01 headroom,\n"
    "           W02 outputs that cancel, W03 crossover gap or overlap, W04 crossover types,\n"
    "           W05 level group gains, W06 mute group states, N01 empty name, N02 same name,\n"
    "           N03 a value the editor brings into range at open) and the channel as\n"
    "           'Out B \"Top R\"'\n"
    "--json     with --lint: the files and their findings as a JSON array of\n"
    "           {\"file\", \"valid\", \"model\", \"findings\": [{\"severity\", \"code\", \"channel\",\n"
    "           \"where\", \"message\", \"field\": {\"page\", \"channel\", \"name\", \"index\"}}]}\n"
    "           (an invalid file: {\"file\", \"valid\": false, \"code\", \"reason\"})\n"
    "--strict   with --lint: warnings count as errors\n"
    "Exit status 0 when every file is valid (with --lint: and has no error), 1 when any is\n"
    "invalid or has an error (with --strict: or a warning).\n",
    false, &run_check, kCheckOptions};

}  // namespace norvia
