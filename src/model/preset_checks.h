// The checks of a preset as a whole: settings that are each within range
// but together make a channel silent, cancel between outputs that play the
// same signal, eat the headroom, or leave what a group is meant to keep
// equal unequal. Each finding names the channel, gives the numbers and
// points at the field to change, so that the editor can jump there and
// `nvp check --lint` can say where.
//
// Plain functions over the record and the channels' responses; no state
// between calls and no GTK, so that the editor and nvp give the same
// findings.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "filters/preset_curves.h"
#include "model/control_ranges.h"
#include "model/field_ref.h"
#include "model/preset.h"

namespace norvia {

enum class finding_severity : std::uint8_t { error, warning, note };

// "error", "warning", "note".
const char* severity_name(finding_severity s);

// The stable codes, one per check. Scripts and tests rely on them; a new
// check takes a new code.
inline constexpr char kCheckNarrowPassBand[] = "E01";  // low-pass less than an octave above the high-pass
inline constexpr char kCheckSilentChannel[] = "E02";   // the filters pass nothing above -6 dB
inline constexpr char kCheckHeadroom[] = "W01";        // gain and EQ above +12 dB
inline constexpr char kCheckCancellation[] = "W02";    // coherent sum far below the power sum
inline constexpr char kCheckCrossoverGap[] = "W03";    // crossover pair apart or overlapping
inline constexpr char kCheckCrossoverTypes[] = "W04";  // crossover pair of different types
inline constexpr char kCheckLevelGroup[] = "W05";      // one level group, different gains
inline constexpr char kCheckMuteGroup[] = "W06";       // one mute group, different mute states
inline constexpr char kCheckEmptyName[] = "N01";
inline constexpr char kCheckSameName[] = "N02";
inline constexpr char kCheckOutOfRange[] = "N03";      // a file value the editor brings into range

struct preset_finding {
  finding_severity severity = finding_severity::note;
  std::string code;
  // The channel the finding is about (0-based), -1 for the record.
  int channel = -1;
  // The field to change.
  field_ref field;
  // The channel as the user knows it, `Out B "Top R"`; empty for the record.
  std::string where;
  // What is wrong, with the numbers (UTF-8).
  std::string text;

  // "Out B "Top R": text".
  std::string message() const;
};

// "warning W03 ch 2 crossover hp_freq ch 2: text": for test failures.
std::ostream& operator<<(std::ostream& os, const preset_finding& f);

struct finding_counts {
  int errors = 0;
  int warnings = 0;
  int notes = 0;
};
finding_counts count_findings(const std::vector<preset_finding>& findings);

// Every check over `r`, a preset of model `type`, whose channels' responses
// are `responses` (computed from `r`; the sections and the level current,
// the complex products not needed). The values
// a file held outside the controls' ranges, which the opening brought in,
// come as `file_fixes`: the record itself no longer shows them. Errors
// first, then warnings, then notes; within a severity in channel order.
// The texts are in the catalogue's language at the time of the call.
std::vector<preset_finding> check_preset(const preset_record& r, int type, const preset_responses& responses,
                                         const std::vector<range_fix>& file_fixes = {});

// The checks of a record as a file holds it, opened the way the editor
// opens it: brought into range (the moves are notes) and with the
// crossover Q of each section's type.
std::vector<preset_finding> check_file_record(const preset_record& file_record, int type);

}  // namespace norvia
