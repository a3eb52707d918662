// The field range table against its users: for every ranged field the reader
// stores the two ends of the range and ignores the values just outside, and
// the JSON checker of `nvp write` takes the ends and refuses the values just
// outside; the writer's number format reads back through the reader.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "cli/nvp.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/field_ranges.h"
#include "model/preset.h"
#include "reader_files.h"

namespace norvia {
namespace {

using nlohmann::json;

// One field of one device type, with everything needed to send a value in through either route and
// to read it out again. The tests substitute the value for "%" in the templates, so a row needs no
// code beyond its getter. An empty template makes the tests that depend on it skip the row.
struct range_case {
  const char* name;
  field id;
  int type;
  int decimals;      // how a file writes the value
  int lo, hi;        // the valid values, written out here so that a wrong table entry shows
  const char* xml;   // the element inside CHANNEL ID="1" (or PRESET with a leading '^'), "%" the value; "" none
  const char* json;  // the JSON members with "%" for the value; "" none (JSON sets the whole groups byte)
  // Returns the stored value as int whatever the width of the field, so the same comparison serves
  // every row. It must read the very element that the two templates set.
  std::function<int(const preset_record&)> get;
};

// gtest finds this through the argument's namespace and prints the case name in place of the bytes
// of the struct. It has to stay in the namespace of range_case.
void PrintTo(const range_case& c, std::ostream* os) { *os << c.name; }

// One type has a default record of its own; the other types used here share preset_def.
const preset_record& default_of(int type) { return type == kQSB61 ? preset_defqsb61 : preset_def; }

// The value in a file's number format, as the writer puts it.
std::string file_text(int v, int decimals) {
  // The writer appends to this string through out.mem, so no file is needed. The string must
  // outlive its use by out.
  std::string s;
  xml_out out;
  out.mem = &s;
  xml_put_int(&out, v, decimals);
  return s;
}

std::string replace_all(std::string s, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again. The pattern must not be empty, since an empty one would match at every
  // position and the loop would not end.
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size())) {
    s.replace(p, what.size(), with);
  }
  return s;
}

std::string preset_file(const range_case& c, int v) {
  std::string inner = c.xml;
  // A leading '^' puts the element directly under PRESET; it is a mark for this function and is
  // removed before the text is used. Without it the element is wrapped in CHANNEL ID="1", which
  // the getters see as channel[0].
  const bool top = inner[0] == '^';
  if (top) inner.erase(0, 1);
  // The file carries the value in the writer's format with the field's decimals, whereas the JSON
  // tests insert the stored integer itself.
  inner = replace_all(inner, "%", file_text(v, c.decimals));
  const std::string head = std::string("<PRESET DEVICE=\"") + model_name(c.type) + "\" VERSION=\"4\">";
  return head + (top ? inner : "<CHANNEL ID=\"1\">" + inner + "</CHANNEL>") + "</PRESET>\n";
}

class FieldRange : public ::testing::TestWithParam<range_case> {
 protected:
  // The case's own range; the table must say the same.
  field_range range() const {
    const range_case& c = GetParam();
    // Built from the row and not from range_of(), so an error in the table cannot supply its own
    // expected values. The name is left empty because no test reads it.
    return field_range{c.id, "", c.lo, c.hi, c.decimals};
  }
};

TEST_P(FieldRange, TableHoldsTheRange) {
  const range_case& c = GetParam();
  // The lookup takes the device type as well as the field. Gain shows why: both types use
  // -999..60, but with 1 decimal on kRK856 and 0 on kQSB61.
  const field_range r = range_of(c.id, c.type);
  EXPECT_EQ(r.lo, c.lo);
  EXPECT_EQ(r.hi, c.hi);
  EXPECT_EQ(r.decimals, c.decimals);
}

TEST_P(FieldRange, ReaderStoresTheEndsAndIgnoresWhatLiesOutside) {
  const range_case& c = GetParam();
  if (c.xml[0] == '\0') GTEST_SKIP() << "a file sets this field without a range of its own";
  const field_range r = range();
  // For Route, with the range 0..60, the values tried are 0, 60, -1 and 61.
  for (int v : {r.lo, r.hi, r.lo - 1, r.hi + 1}) {
    // A fresh record on each turn; otherwise a value stored by the turn before could pass for the
    // one expected now.
    preset_record record = default_of(c.type);
    const std::string text = preset_file(c, v);
    // The result must be kReadOk for the outside values too: the reader skips such an element and
    // does not reject the file.
    ASSERT_EQ(test::result(test::read_text(text, &record, kReadOverlay)), test::result(kReadOk)) << text;
    // The read is an overlay, so an ignored element leaves the default that was in the record
    // beforehand.
    const int expected = r.contains(v) ? v : c.get(default_of(c.type));
    EXPECT_EQ(c.get(record), expected) << text;
  }
}

TEST_P(FieldRange, CheckerTakesTheEndsAndRefusesWhatLiesOutside) {
  const range_case& c = GetParam();
  if (c.json[0] == '\0') GTEST_SKIP() << "JSON sets this field only as part of another";
  const field_range r = range();
  for (int v : {r.lo, r.hi, r.lo - 1, r.hi + 1}) {
    // Combines the device name with the row's members and inserts the plain integer. The lower end
    // of the gain is therefore written as -999, without regard to the decimals.
    const std::string text =
        replace_all(std::string("{\"device\":\"") + model_name(c.type) + "\"," + c.json + "}", "%",
                    std::to_string(v));
    preset_record record = default_of(c.type);
    int type = 0;
    std::string error;
    const bool ok = json_to_preset(json::parse(text), &record, &type, &error);
    // Unlike the reader, the checker refuses the whole preset when a value lies outside.
    EXPECT_EQ(ok, r.contains(v)) << text << " " << error;
    if (ok) {
      EXPECT_EQ(c.get(record), v) << text;
    } else {
      // The message must quote both limits, for example "is outside 0..60" for Route, so it is
      // tied to the range as well as to the refusal.
      EXPECT_NE(error.find("is outside " + std::to_string(r.lo) + ".." + std::to_string(r.hi)), std::string::npos)
          << error;
    }
  }
}

// What the writer writes for either end, the reader reads back.
TEST_P(FieldRange, WrittenEndsReadBack) {
  // Goes from JSON to a record, to file text and back to a second record. It covers Mute and
  // Groups, which the reader test skips for want of an XML template, but not the two group halves,
  // which have no JSON member. Only the ends are used, because json_to_preset refuses anything
  // outside.
  const range_case& c = GetParam();
  if (c.json[0] == '\0') GTEST_SKIP() << "JSON sets this field only as part of another";
  const field_range r = range();
  for (int v : {r.lo, r.hi}) {
    const std::string text =
        replace_all(std::string("{\"device\":\"") + model_name(c.type) + "\"," + c.json + "}", "%",
                    std::to_string(v));
    // Both records start zeroed and the file is read as a full preset, not as an overlay on
    // defaults.
    preset_record record{};
    int type = 0;
    std::string error;
    ASSERT_TRUE(json_to_preset(json::parse(text), &record, &type, &error)) << error;
    const std::string file = xml_format(record, type);
    preset_record back{};
    ASSERT_EQ(test::result(test::read_text(file, &back, kReadPreset)), test::result(kReadOk));
    EXPECT_EQ(c.get(back), v) << text;
  }
}

// IDs in the XML count from 1 and the arrays from 0: PEQ ID="3" is peq[2], which the JSON reaches
// by putting two empty objects in front. HP is xo[0] and LP is xo[1]. The braces in int{...}
// reject a narrowing conversion at compile time, so a getter cannot cut a value unnoticed.
const range_case kCases[] = {
    {"Lock", field::lock, kRK856, 0, 0, 255, "^<LOCK>%</LOCK>", R"("lock":%)", [](const preset_record& p) { return int{p.lock}; }},
    {"Potmode", field::potmode, kQSB61, 0, 0, 15, "^<POTMODE>%</POTMODE>", R"("potmode":%)",
     [](const preset_record& p) { return int{p.potmode}; }},
    {"Mute", field::mute, kRK856, 0, 0, 15, "", R"("mute":%)", [](const preset_record& p) { return int{p.mute}; }},
    {"Route", field::route, kRK856, 0, 0, 60, "<ROUTE>%</ROUTE>", R"("channels":[{"route":%}])",
     [](const preset_record& p) { return int{p.channel[0].route}; }},
    {"GainRK856", field::gain, kRK856, 1, -999, 60, "<GAIN>%</GAIN>", R"("channels":[{"gain":%}])",
     [](const preset_record& p) { return int{p.channel[0].gain}; }},
    {"GainQSB61", field::gain, kQSB61, 0, -999, 60, "<GAIN>%</GAIN>", R"("channels":[{"gain":%}])",
     [](const preset_record& p) { return int{p.channel[0].gain}; }},
    {"Groups", field::groups, kRK856, 0, 0, 255, "", R"("channels":[{"groups":%}])",
     [](const preset_record& p) { return int{p.channel[0].groups}; }},
    {"LevelGroup", field::level_group, kRK614, 0, 0, 15, R"(<GROUP ID="GAIN">%</GROUP>)", "",
     [](const preset_record& p) { return level_group(p.channel[0]); }},
    {"MuteGroup", field::mute_group, kRK614, 0, 0, 15, R"(<GROUP ID="MUTE">%</GROUP>)", "",
     [](const preset_record& p) { return mute_group(p.channel[0]); }},
    {"Phase", field::phase, kRK856, 0, 0, 1, "<PHASE>%</PHASE>", R"("channels":[{"phase":%}])",
     [](const preset_record& p) { return int{p.channel[0].phase}; }},
    {"XoType", field::xo_type, kRK856, 0, 0, 2, R"(<XO ID="LP"><TYPE>%</TYPE></XO>)", R"("channels":[{"lp":{"type":%}}])",
     [](const preset_record& p) { return int{p.channel[0].xo[1].type}; }},
    {"XoFreq", field::xo_freq, kQSB61, 0, 35, 8000, R"(<XO ID="HP"><FREQ ID="2">%</FREQ></XO>)",
     R"("channels":[{"hp":{"freq2":%}}])", [](const preset_record& p) { return int{p.channel[0].xo[0].freq[1]}; }},
    {"XoQ", field::xo_q, kRK856, 1, 7, 12, R"(<XO ID="HP"><Q ID="1">%</Q></XO>)", R"("channels":[{"hp":{"q1":%}}])",
     [](const preset_record& p) { return int{p.channel[0].xo[0].q[0]}; }},
    {"PeqFreq", field::peq_freq, kRK856, 0, 35, 16000, R"(<PEQ ID="3"><FREQ>%</FREQ></PEQ>)",
     R"("channels":[{"peq":[{},{},{"freq":%}]}])", [](const preset_record& p) { return int{p.channel[0].peq[2].freq}; }},
    {"PeqQ", field::peq_q, kQSB61, 1, 7, 125, R"(<PEQ ID="1"><Q>%</Q></PEQ>)", R"("channels":[{"peq":[{"q":%}]}])",
     [](const preset_record& p) { return int{p.channel[0].peq[0].q}; }},
    {"PeqGain", field::peq_gain, kRK856, 1, -120, 120, R"(<PEQ ID="8"><GAIN>%</GAIN></PEQ>)",
     R"("channels":[{"peq":[{},{},{},{},{},{},{},{"gain":%}]}])",
     [](const preset_record& p) { return int{p.channel[0].peq[7].gain}; }},
    {"ShelfFreqRK614", field::shelf_freq, kRK614, 0, 35, 12000, R"(<SHELF ID="1"><FREQ>%</FREQ></SHELF>)",
     R"("channels":[{"shelf":[{"freq":%}]}])", [](const preset_record& p) { return int{p.channel[0].shelf[0].freq}; }},
    {"ShelfGainQSB61", field::shelf_gain, kQSB61, 1, -120, 120, "<SHELF><GAIN>%</GAIN></SHELF>",
     R"("channels":[{"shelf":[{},{"gain":%}]}])", [](const preset_record& p) { return int{p.channel[0].shelf[1].gain}; }},
    {"LimiterAttack", field::lim_attack, kRK856, 0, 0, 255, "<LIMITER><AT>%</AT></LIMITER>",
     R"("channels":[{"limiter":{"attack":%}}])", [](const preset_record& p) { return int{p.channel[0].lim_attack}; }},
    {"LimiterRelease", field::lim_release, kRK856, -1, 0, 255, "<LIMITER><RT>%</RT></LIMITER>",
     R"("channels":[{"limiter":{"release":%}}])", [](const preset_record& p) { return int{p.channel[0].lim_release}; }},
    {"LimiterThreshold", field::lim_threshold, kQSB61, 0, -99, 0, "<LIMITER><THRESHOLD>%</THRESHOLD></LIMITER>",
     R"("channels":[{"limiter":{"threshold":%}}])",
     [](const preset_record& p) { return int{p.channel[0].lim_threshold}; }},
    {"LimiterGain", field::lim_gain, kRK856, 0, -99, 0, "<LIMITER><GAIN>%</GAIN></LIMITER>",
     R"("channels":[{"limiter":{"gain":%}}])", [](const preset_record& p) { return int{p.channel[0].lim_gain}; }},
    {"Delay", field::delay, kRK856, 2, 0, 40000, "<DELAY>%</DELAY>", R"("channels":[{"delay":%}])",
     [](const preset_record& p) { return int{p.channel[0].delay}; }},
    {"Sysdelay", field::sysdelay, kRK614, 2, 0, 255, "<SYSDELAY>%</SYSDELAY>", R"("channels":[{"sysdelay":%}])",
     [](const preset_record& p) { return int{p.channel[0].sysdelay}; }},
    {"DynAttack", field::dyn_attack, kQSB61, 0, 0, 255, "<DYNPEQ><AT>%</AT></DYNPEQ>", R"("dynpeq":{"attack":%})",
     [](const preset_record& p) { return int{p.dyn_attack}; }},
    {"DynRelease", field::dyn_release, kQSB61, -1, 0, 255, "<DYNPEQ><RT>%</RT></DYNPEQ>", R"("dynpeq":{"release":%})",
     [](const preset_record& p) { return int{p.dyn_release}; }},
    {"DynThreshold", field::dyn_threshold, kQSB61, 0, -99, 0, "<DYNPEQ><THRESHOLD>%</THRESHOLD></DYNPEQ>",
     R"("dynpeq":{"threshold":%})", [](const preset_record& p) { return int{p.dyn_threshold}; }},
    {"DynRatio", field::dyn_ratio, kQSB61, 0, 0, 32, "<DYNPEQ><RATIO>%</RATIO></DYNPEQ>", R"("dynpeq":{"ratio":%})",
     [](const preset_record& p) { return int{p.dyn_ratio}; }},
};

// The case name becomes part of the test name, so a field tested on two types needs two names, as
// GainRK856 and GainQSB61 have.
INSTANTIATE_TEST_SUITE_P(Fields, FieldRange, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
