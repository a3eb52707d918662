// libFuzzer target for EQ filter files: any bytes through the parser, the
// import onto every channel of each model and the report. Besides the
// sanitizers it checks that every field the import writes stays inside its
// range, that a section it switches on is really on, and that the deviation
// is a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filters/calc_filters.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"
#include "model/field_ranges.h"
#include "model/preset.h"
#include "fuzz_check.h"

namespace {

using namespace norvia;

using fuzz::check;

bool in(int v, field f) { return range_of(f).contains(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const eq_file f = parse_eq_text(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int type : {kRK614, kQSB61, kRK856}) {
    const preset_record& start = type == kQSB61 ? preset_defqsb61 : preset_def;
    for (int ch = 0; ch < type; ++ch) {
      const eq_import_result r = import_eq(start, type, ch, f);
      const channel_block& c = r.record.channel[ch];
      for (const peq_band& b : c.peq) {
        check(in(b.freq, field::peq_freq) && in(b.q, field::peq_q) && in(b.gain, field::peq_gain), "band range");
      }
      for (const shelf_section& s : c.shelf)
        check(in(s.freq, field::shelf_freq) && in(s.gain, field::shelf_gain), "shelf range");
      check(in(c.gain, field::gain), "gain range");
      for (const eq_filter_result& fr : r.filters)
        if (fr.fate != eq_fate::left_out) check(fr.gain != 0 && fr.section >= 0, "taken section is on");
      check(std::isfinite(r.max_deviation_db), "deviation is a number");
      (void)eq_report_lines(r);
    }
  }
  return 0;
}
