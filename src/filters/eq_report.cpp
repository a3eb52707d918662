// The fidelity report of an EQ import as text, in the catalogue's language.
#include <cstdio>
#include <string>

#include "filters/eq_import.h"
#include "filters/text_format.h"
#include "model/catalogue.h"

namespace norvia {

namespace {

using core_texts::_;


// "63 Hz", "63.25 Hz", "1.5 kHz" stays in Hz: installers read Hz.
std::string hz(double f) {
  // The decimal point stops the loop that strips zeros: "100.00" becomes "100." and then "100",
  // never "1".
  std::string s = format_text("%.2f", f);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s + " Hz";
}

std::string db(double g) { return format_text("%+.1f dB", g); }

// What the file's line asks for, e.g. "PK 63 Hz, -5.0 dB, Q 4.00".
std::string asked(const eq_filter& f) {
  // Only values flagged as given are appended, so a filter without a Q shows none instead of a
  // default.
  std::string s = f.type_text;
  if (f.has_slope) s += format_text(" %g dB", f.slope_db);
  // Appended piece by piece: "literal" + temporary trips a false -Wrestrict in GCC 12.
  if (f.has_fc) s.append(" ").append(hz(f.fc));
  if (f.has_gain) s.append(", ").append(db(f.gain_db));
  if (f.has_q) s += format_text(", Q %.2f", f.q);
  return s;
}

std::string remark_text(const eq_remark& r, const eq_filter& f) {
  using k = eq_remark_kind;
  switch (r.kind) {
    case k::off_in_file: return _("left out: switched off in the file");
    case k::unsupported_type:
      return format_text(_("left out: the channel has no %s section"), eq_type_name(f.type));
    case k::no_band_left:
      return format_text(_("left out: all %d PEQ bands are taken"), static_cast<int>(r.a));
    case k::no_low_shelf: return _("left out: the QSB61 has no low shelf");
    case k::shelf_taken:
      return format_text(_("left out: the shelf already holds the filter of line %d"), static_cast<int>(r.a));
    case k::beyond_rate:
      // The temporary from hz lives until the end of the full expression, so its c_str stays valid
      // during the call. Storing the pointer first would leave it dangling.
      return format_text(_("left out: Fc is not below half the file's sample rate (%s)"), hz(r.a).c_str());
    case k::gain_zero:
      return _("left out: its gain rounds to 0.0 dB, which switches a section off");
    case k::q_converted:
      return format_text(_("Q %.2f becomes %.2f for the channel's bell"), r.a, r.b);
    case k::freq_converted:
      return format_text(_("Fc %s becomes %s for the channel's first-order shelf"), hz(r.a).c_str(), hz(r.b).c_str());
    case k::shelf_q_dropped:
      return format_text(_("Q %.2f not taken: the channel's shelves are first order"), r.a);
    case k::shelf_slope_dropped:
      return format_text(_("slope %g dB not taken: the channel's shelves are first order"), r.a);
    case k::freq_rounded:
      return format_text(_("frequency %s rounded to %s"), hz(r.a).c_str(), hz(r.b).c_str());
    case k::gain_rounded:
      return format_text(_("gain %+.2f dB rounded to %s"), r.a, db(r.b).c_str());
    case k::q_rounded:
      return format_text(_("Q %.3f rounded to %.1f"), r.a, r.b);
    case k::freq_clamped:
      return format_text(_("frequency %s clamped to %s (range %.0f..%.0f Hz)"), hz(r.a).c_str(), hz(r.b).c_str(), r.lo,
                    r.hi);
    case k::gain_clamped:
      return format_text(_("gain %+.2f dB clamped to %s (range %.1f..%.1f dB)"), r.a, db(r.b).c_str(), r.lo, r.hi);
    case k::q_clamped:
      return format_text(_("Q %.3f clamped to %.1f (range %.1f..%.1f)"), r.a, r.b, r.lo, r.hi);
  }
  // Reached only by a kind without a case above; the remark is then an empty string.
  return {};
}

// Where it went and with which values, e.g. "PEQ 1: 63 Hz, -5.0 dB, Q 3.6".
std::string taken(const eq_filter_result& r) {
  // Gain and Q are held in tenths, the frequency in Hz: a gain of -50 prints as "-5.0 dB" and a q
  // of 36 as "Q 3.6".
  std::string s = eq_section_name(r.section) + ": " + hz(r.freq) + ", " + db(r.gain / 10.0);
  // Sections from kPeqBands upwards get no Q in the text.
  if (r.section < kPeqBands) s += format_text(", Q %.1f", r.q / 10.0);
  return s;
}

// The kQSB61 type counts channel gain in whole dB, the others in tenths: -6 there and -60
// elsewhere both print as "-6.0 dB".
std::string preamp_gain(int gain, int type) { return type == kQSB61 ? db(gain) : db(gain / 10.0); }

}  // namespace

// Builds the report from top to bottom: a headline, the sample rate, each filter with its remarks,
// the preamp, sections switched off and lines not understood. It ends with either a notice that
// nothing was imported or the written sections and their deviation from the file. Lines belonging
// to the entry above them are indented by four spaces.
std::vector<std::string> eq_report_lines(const eq_import_result& r, const std::string& channel) {
  std::vector<std::string> lines;
  // A preamp counts as an entry of its own, so three filters and a preamp make 4.
  const int considered = static_cast<int>(r.filters.size()) + (r.preamp.present ? 1 : 0);
  // A null name must not reach the %s below, so an unknown type shows as "?".
  const char* model = model_name(r.type) ? model_name(r.type) : "?";
  const std::string source = r.format == eq_format::apo ? _("an Equalizer APO file") : _("a filter list");
  // r.channel counts from zero: without a given name, channel 0 is shown as 1.
  const std::string who = !channel.empty() ? channel : format_text(_("Channel %d"), r.channel + 1);
  // Translators: "Out B (Snare) of the RK856: 3 of 4 entries taken from a filter list."
  lines.push_back(format_text(_("%s of the %s: %d of %d entries taken from %s."), who.c_str(), model, r.imported,
                         considered, source.c_str()));
  if (!r.equaliser.empty())
    lines.push_back(_("Equaliser named in the file: ") + r.equaliser);
  const std::string rate = format_text("%.0f Hz", r.rate);
  switch (r.rate_source) {
    case eq_rate_source::file:
      lines.push_back(
          format_text(_("Filters evaluated at %s, the file's sample rate (line %d)."), rate.c_str(), r.rate_line));
      break;
    case eq_rate_source::chosen:
      lines.push_back(format_text(_("Filters evaluated at %s, the chosen sample rate."), rate.c_str()));
      break;
    case eq_rate_source::assumed:
      lines.push_back(format_text(_("Filters evaluated at %s (the file names no sample rate)."), rate.c_str()));
      break;
  }

  for (const eq_filter_result& f : r.filters) {
    // A number of 0 or less means there is none to show; the line number that follows still
    // identifies the filter.
    const std::string who = f.filter.number > 0 ? format_text("Filter %d", f.filter.number) : std::string("Filter");
    std::string line = who + format_text(_(" (line %d): "), f.filter.line) + asked(f.filter) + " -> ";
    if (f.fate == eq_fate::left_out) {
      // Only the first remark is printed, as the reason. A left_out result must therefore carry at
      // least one, since front() on an empty vector is undefined.
      line += remark_text(f.remarks.front(), f.filter);
      lines.push_back(line);
      continue;
    }
    line += taken(f);
    lines.push_back(line);
    for (const eq_remark& m : f.remarks) lines.push_back("    " + remark_text(m, f.filter));
  }

  if (r.preamp.present) {
    const eq_preamp_result& p = r.preamp;
    lines.push_back(format_text(_("Preamp (line %d): %s -> channel gain %s (was %s)"), p.line, db(p.file_db).c_str(),
                           preamp_gain(p.gain, r.type).c_str(), preamp_gain(p.old_gain, r.type).c_str()));
    // A preamp has no filter, so a default one fills the parameter; its contents would matter only
    // for an unsupported_type remark.
    for (const eq_remark& m : p.remarks) lines.push_back("    " + remark_text(m, eq_filter{}));
  }

  if (!r.switched_off.empty()) {
    std::string names;
    // The separator is chosen while names is still empty for the first section, so the list has no
    // leading comma.
    for (int s : r.switched_off) names += (names.empty() ? "" : ", ") + eq_section_name(s);
    lines.push_back(_("Switched off, not in the file: ") + names);
  }
  if (r.bass_dyn_off)
    lines.push_back(_("\"Bass Dyn.\" switched off"));

  for (const eq_line_note& n : r.not_understood) {
    const std::string why = eq_fault_text(n.fault, n.detail);
    if (n.line == 0)
      lines.push_back(why);
    else if (n.text.empty())
      lines.push_back(format_text(_("Line %d: %s"), n.line, why.c_str()));
    else
      lines.push_back(format_text(_("Line %d not understood (%s): \"%s\""), n.line, why.c_str(), n.text.c_str()));
  }

  // Tested only after the notes above, so a failed import still explains why each entry was left
  // out. The early return skips the sections and deviations.
  if (r.imported == 0) {
    lines.push_back(_("Nothing could be imported."));
    return lines;
  }
  lines.push_back(_("The sections as written, fitted together to the file's whole response:"));
  // These values come from r.sections, separately from the per-filter values printed above, so the
  // two can differ for the same section.
  for (const eq_import_result::section_setting& s : r.sections) {
    std::string line = "    " + eq_section_name(s.section) + ": ";
    // A gain of 0 means the section is off, so its frequency and Q are not shown.
    if (s.gain == 0) {
      // Translators: a section switched off, as in "PEQ 3: off".
      line += _("off");
    } else {
      line += hz(s.freq) + ", " + db(s.gain / 10.0);
      if (s.section < kPeqBands) line += format_text(", Q %.1f", s.q / 10.0);
    }
    lines.push_back(line);
  }
  const double freq = r.max_deviation_freq;
  lines.push_back(
      format_text(_("Largest deviation from the file's filters: %.2f dB at %.0f Hz (20 Hz–20 kHz, all %d filters)"),
             r.max_deviation_db, freq, r.target_filters));
  // The start_ figures belong to the filter-by-filter conversion; the first RMS value belongs to
  // the sections listed above.
  lines.push_back(format_text(_("RMS deviation: %.2f dB (converted filter by filter: largest %.2f dB, RMS %.2f dB)"),
                         r.rms_deviation_db, r.start_max_deviation_db, r.start_rms_deviation_db));
  return lines;
}

}  // namespace norvia
