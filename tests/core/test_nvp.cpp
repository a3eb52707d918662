/*
 * Tests the nvp command (new, check, show, write and response) and the helpers behind it. Most
 * tests call nvp(), whose result holds the exit code, stdout and stderr; two start the built
 * binary. Records begin as a model's default, are changed in memory, go to disk through xml_write
 * and come back as JSON or CSV, to be compared with fixed values, with the editor's own formatter
 * or with transfer functions computed here. The Nvp fixture gives each test a folder of its own.
 * Throughout, exit code 0 means success, 1 a bad file or failed write and 2 wrong usage.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/nvp.h"
#include "nvp_run.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "filters/calc_filters.h"
#include "filters/preset_curves.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;


// Binary mode keeps the bytes as they are, which the exact file comparisons need. A file that
// cannot be opened gives an empty string, so a comparison with real contents then fails.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held before, so tests can use one path several times.
void spit(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Clears the field first, so that nothing of a longer old name stays behind a shorter new one:
// "Club" over "Preset" must not leave "et". The bytes must be fewer than size to keep a closing
// zero; this is not checked.
void set_name(char* dest, std::size_t size, const std::string& bytes) {
  std::memset(dest, 0, size);
  std::memcpy(dest, bytes.data(), bytes.size());
}

// RK614 and RK856 share one default record; only QSB61 has its own.
const preset_record& default_of(int type) { return type == kQSB61 ? preset_defqsb61 : preset_def; }

// Every field that a preset file carries set away from its default value.
preset_record modified_record(int type) {
  preset_record r = default_of(type);
  // Mixes the characters that XML must escape with two arrow bytes, to exercise both conversions.
  // The z and the blank also end the hex escapes, which would take in a hex digit that followed
  // directly.
  set_name(r.name, kPresetNameSize, "A<&>\x80z\x85 9'\"");
  r.lock = 0x5A;
  r.potmode = 11;
  r.mute = 0x0A;
  r.dyn_attack = 20;
  r.dyn_release = 45;
  r.dyn_threshold = -30;
  r.dyn_ratio = 6;
  for (int ch = 0; ch < kChannels; ++ch) {
    channel_block& c = r.channel[ch];
    // Exactly nine characters: "Sub", the arrow byte, a blank, "<", the channel digit and two
    // blanks. A full-length name needs no padding, so it can come back unchanged from a round
    // trip.
    set_name(c.name, kChannelNameSize, std::string("Sub\x82 <") + char('1' + ch) + "  ");
    c.route = static_cast<std::uint8_t>(5 + ch);
    // Values depend on the channel from here on, so a mix-up of channels shows. For the second
    // channel (ch = 1) the gain is −122 on the RK models and −13 on QSB61, and the groups are 0x5A
    // ^ 1 = 0x5B.
    c.gain = static_cast<std::int16_t>(type == kQSB61 ? -12 - ch : -123 + ch);
    c.groups = static_cast<std::uint8_t>(0x5A ^ ch);
    c.phase = 1;
    // The two frequencies and the two Q values of a section differ, so swapping the pairs would be
    // noticed.
    c.xo[0] = xo_section{0, 0, {80, 90}, {11, 9}};
    c.xo[1] = xo_section{2, 0, {5000, 6000}, {8, 10}};
    for (int b = 0; b < kPeqBands; ++b) {
      // Each band gets its own values, all within the limits: band index 3 of channel index 1 has
      // frequency 401, Q 13 and gain −11, and the last band reaches gain 41.
      c.peq[b].freq = static_cast<std::uint16_t>(100 * (b + 1) + ch);
      c.peq[b].q = static_cast<std::uint8_t>(10 + b);
      c.peq[b].gain = static_cast<std::int8_t>(-50 + 13 * b);
    }
    c.shelf[0] = shelf_section{150, -33, 0};
    c.shelf[1] = shelf_section{9000, 27, 0};
    c.lim_attack = 20;
    c.lim_release = 55;
    c.lim_threshold = -12;
    c.lim_gain = -3;
    c.delay = 12345;
    c.sysdelay = 200;
  }
  return r;
}

// Gives each test an empty folder and removes it afterwards, together with all that the commands
// wrote into it.
class Nvp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates the tests of one process and the process number separates processes,
    // so parallel runs do not share a folder.
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("nvp_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code the removal cannot throw, so a folder that will not go away does not turn
    // into a test failure.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A preset file of `record` written by the editor's writer.
  std::string file_of(const std::string& name, const preset_record& record, int type) {
    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a string.
    const std::string p = path(name);
    EXPECT_EQ(xml_write(p, record, type), 0);
    return p;
  }

  fs::path dir_;
};

// ---- new, check -----------------------------------------------------------

TEST_F(Nvp, NewWritesTheModelsDefaultAsTheEditorDoes) {
  // The spellings differ on purpose: model names are accepted in small, capital and mixed letters.
  const struct {
    const char* arg;
    int type;
  } cases[] = {{"rk614", kRK614}, {"RK856", kRK856}, {"Qsb61", kQSB61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const std::string out = path(std::string(c.arg) + ".nvp");
    const run_result r = nvp({"new", c.arg, "-o", out});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Compared byte for byte with the editor's formatter, so the command may not add or reorder
    // anything.
    EXPECT_EQ(slurp(out), xml_format(default_of(c.type), c.type));
  }
}

TEST_F(Nvp, NewRejectsAnUnknownModelAndReportsAFailedWrite) {
  // An unknown model counts as wrong usage (2), unlike the failed write further down (1), and must
  // be noticed before any file is made.
  const run_result unknown = nvp({"new", "RK999", "-o", path("x.nvp")});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("unknown model \"RK999\""), std::string::npos) << unknown.err;
  EXPECT_FALSE(fs::exists(path("x.nvp")));

  // The parent folders do not exist and must not be created; the error names the target and
  // carries the system's own reason.
  const std::string target = path("no/such/dir/x.nvp");
  const run_result failed = nvp({"new", "RK856", "-o", target});
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.err, target + ": cannot write (code 32): No such file or directory\n");
}

TEST_F(Nvp, CheckReportsEachFileAndExitsByTheWorstResult) {
  const std::string good = file_of("good.nvp", preset_def, kRK614);
  std::string bytes = slurp(good);
  const std::size_t at = bytes.find("<NAME>Preset");
  ASSERT_NE(at, std::string::npos);
  // "<NAME>" has six characters, so this changes the P of "Preset" into Q. The XML stays well
  // formed and only the checksum can reveal the change.
  bytes[at + 6] = 'Q';  // the checksum no longer matches
  const std::string bad = path("bad.nvp");
  spit(bad, bytes);
  const std::string missing = path("missing.nvp");

  run_result r = nvp({"check", good});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, good + ": ok RK614\n");

  // A bad file does not end the run: each gets its line in the order given, and a single failure
  // is enough for exit code 1.
  r = nvp({"check", good, bad, missing});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, good + ": ok RK614\n" + bad + ": invalid (code 7): checksum wrong\n" + missing +
                       ": invalid (code 32): file cannot be opened: No such file or directory\n");

  // Without a file there is nothing to report, so this is a usage error, with the text on stderr
  // and stdout left empty.
  r = nvp({"check"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Usage: nvp check FILE..."), std::string::npos) << r.err;
}

// ---- show -----------------------------------------------------------------

std::set<std::string> keys_of(const json& j) {
  // The argument must be a JSON object, since array entries have no keys. Comparing sets finds
  // missing and additional keys alike, whatever their order.
  std::set<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.insert(it.key());
  return keys;
}

TEST_F(Nvp, ShowGivesExactlyTheKeysAndTheRecordsIntegers) {
  const run_result r = nvp({"show", file_of("def.nvp", preset_defqsb61, kQSB61)});
  ASSERT_EQ(r.code, 0) << r.err;
  const json j = json::parse(r.out);

  using keys = std::set<std::string>;
  EXPECT_EQ(keys_of(j), (keys{"device", "name", "lock", "potmode", "mute", "dynpeq", "channels"}));
  EXPECT_EQ(keys_of(j["dynpeq"]), (keys{"attack", "release", "threshold", "ratio"}));
  // Four channels although the model has three: the record always has room for four and show
  // writes them all.
  ASSERT_EQ(j["channels"].size(), 4u);
  for (const json& c : j["channels"]) {
    EXPECT_EQ(keys_of(c), (keys{"name", "route", "gain", "groups", "phase", "hp", "lp", "peq", "shelf",
                                "limiter", "delay", "sysdelay"}));
    EXPECT_EQ(keys_of(c["hp"]), (keys{"type", "freq1", "freq2", "q1", "q2"}));
    EXPECT_EQ(keys_of(c["lp"]), keys_of(c["hp"]));
    ASSERT_EQ(c["peq"].size(), 8u);
    for (const json& b : c["peq"]) EXPECT_EQ(keys_of(b), (keys{"freq", "q", "gain"}));
    ASSERT_EQ(c["shelf"].size(), 2u);
    for (const json& s : c["shelf"]) EXPECT_EQ(keys_of(s), (keys{"freq", "gain"}));
    EXPECT_EQ(keys_of(c["limiter"]), (keys{"attack", "release", "threshold", "gain"}));
  }

  EXPECT_EQ(j["device"], "QSB61");
  EXPECT_EQ(j["name"], "Preset");
  EXPECT_EQ(j["potmode"], 7);
  EXPECT_EQ(j["dynpeq"], (json{{"attack", 7}, {"release", 30}, {"threshold", -15}, {"ratio", 31}}));
  const json& sub = j["channels"][0];
  // "Bass" and five blanks make up the nine characters of a channel name.
  EXPECT_EQ(sub["name"], "Bass     ");  // trailing blanks kept
  EXPECT_EQ(sub["route"], 2);
  EXPECT_EQ(sub["hp"], (json{{"type", 0}, {"freq1", 50}, {"freq2", 50}, {"q1", 12}, {"q2", 7}}));
  EXPECT_EQ(sub["lp"], (json{{"type", 2}, {"freq1", 120}, {"freq2", 120}, {"q1", 7}, {"q2", 7}}));
  EXPECT_EQ(sub["peq"][1], (json{{"freq", 100}, {"q", 7}, {"gain", 0}}));
  EXPECT_EQ(sub["peq"][2]["freq"], 300) << "band 3 is not in a QSB61 file: the reader's start record";
  EXPECT_EQ(sub["shelf"][1], (json{{"freq", 4000}, {"gain", 0}}));
  EXPECT_EQ(sub["limiter"], (json{{"attack", 1}, {"release", 10}, {"threshold", 0}, {"gain", 0}}));
  EXPECT_EQ(j["channels"][2]["name"], "Out B    ");
  // The file carries three channels; the reader starts from the amplifier default.
  EXPECT_EQ(j["channels"][3]["name"], "Out D    ");
}

TEST_F(Nvp, ShowMapsNameBytesAsTheFileFormatDoes) {
  preset_record r = preset_def;
  // Bytes from 0x80 to 0x85 stand for the arrows in a row: 0x80 is U+2190, 0x83 is U+2193 and 0x85
  // is U+2195. The byte 0xE4 is shown as U+00E4, a letter that write would refuse in a name.
  set_name(r.name, kPresetNameSize, "\x80\x85 <\xe4>");
  set_name(r.channel[1].name, kChannelNameSize, "\x83 Sub    ");
  const json j = preset_to_json(r, kRK856);
  EXPECT_EQ(j["name"], "\u2190\u2195 <\u00e4>");
  EXPECT_EQ(j["channels"][1]["name"], "\u2193 Sub    ");
  EXPECT_EQ(j["channels"][1]["gain"], 0);
  EXPECT_EQ(j["device"], "RK856");
}

TEST_F(Nvp, ShowOfAnInvalidFileReportsTheCode) {
  const std::string p = path("empty.nvp");
  // An empty file can be opened, so it fails on the checksum (code 7) and not on opening (code
  // 32).
  spit(p, "");
  const run_result r = nvp({"show", p});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // show reports an invalid file on stderr, where check uses stdout, so that its stdout carries
  // JSON or nothing.
  EXPECT_EQ(r.err, p + ": invalid (code 7): checksum wrong\n");
}

// ---- round trips ------------------------------------------------------------

TEST_F(Nvp, ShowThenWriteGivesTheSameBytes) {
  // Defaults alone would not reveal a field that show leaves out, because write fills gaps from
  // the default. The modified records close that gap, as their fields differ from it.
  const struct {
    const char* name;
    preset_record record;
    int type;
  } cases[] = {
      {"default RK614", preset_def, kRK614},
      {"default RK856", preset_def, kRK856},
      {"default QSB61", preset_defqsb61, kQSB61},
      {"modified RK614", modified_record(kRK614), kRK614},
      {"modified RK856", modified_record(kRK856), kRK856},
      {"modified QSB61", modified_record(kQSB61), kQSB61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = file_of("orig.nvp", c.record, c.type);
    const run_result shown = nvp({"show", original});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const std::string j = path("shown.json");
    spit(j, shown.out);
    const std::string copy = path("copy.nvp");
    const run_result written = nvp({"write", j, "-o", copy});
    ASSERT_EQ(written.code, 0) << written.err;
    // Equal bytes mean that the names, their padding, the numbers and the checksum all survived
    // the way through JSON.
    EXPECT_EQ(slurp(copy), slurp(original));
  }
}

TEST_F(Nvp, ShowCarriesTheModifiedValues) {
  const run_result r = nvp({"show", file_of("m.nvp", modified_record(kRK856), kRK856)});
  ASSERT_EQ(r.code, 0) << r.err;
  const json j = json::parse(r.out);
  // The byte 0x80 has become a left arrow and 0x85 an up-down arrow, while "<", "&" and ">" are
  // plain characters again after the file's escaping.
  EXPECT_EQ(j["name"], "A<&>\u2190z\u2195 9'\"");
  EXPECT_EQ(j["lock"], 0x5A);
  EXPECT_EQ(j["mute"], 0x0A);
  const json& c = j["channels"][1];
  EXPECT_EQ(c["name"], "Sub\u2192 <2  ");
  EXPECT_EQ(c["gain"], -122);
  EXPECT_EQ(c["groups"], 0x5B);
  EXPECT_EQ(c["peq"][3], (json{{"freq", 401}, {"q", 13}, {"gain", -11}}));
  // Q is shown as stored. Opening the preset would turn the second value, 10, into 7 for this
  // type, so show must not normalise, or the round trip would lose it.
  EXPECT_EQ(c["lp"], (json{{"type", 2}, {"freq1", 5000}, {"freq2", 6000}, {"q1", 8}, {"q2", 10}}));
  EXPECT_EQ(c["limiter"], (json{{"attack", 20}, {"release", 55}, {"threshold", -12}, {"gain", -3}}));
  EXPECT_EQ(c["delay"], 12345);
  EXPECT_EQ(c["sysdelay"], 200);
}

TEST_F(Nvp, WriteKeepsTheModelsDefaultForOmittedFields) {
  const std::string j = path("partial.json");
  // Entries are matched to channels by position, so the empty object skips the first one. The
  // model is written in small letters.
  spit(j, R"({"device": "qsb61", "name": "Club", "channels": [{}, {"gain": -5, "name": "Top"}]})");
  const std::string out = path("partial.nvp");
  const run_result r = nvp({"write", j, "-o", out});
  ASSERT_EQ(r.code, 0) << r.err;
  preset_record expected = preset_defqsb61;
  set_name(expected.name, kPresetNameSize, "Club");
  expected.channel[1].gain = -5;
  // A channel name is filled up with blanks to nine characters, while the preset name "Club" above
  // stays as short as it was given.
  set_name(expected.channel[1].name, kChannelNameSize, "Top      ");
  EXPECT_EQ(slurp(out), xml_format(expected, kQSB61));
}

// ---- write validation -------------------------------------------------------

struct bad_input {
  // Also the test's name, so it must be unique and free of blanks and punctuation.
  const char* name;
  const char* pointer;  // JSON pointer into the shown RK856 default, "" for none
  const char* value;    // JSON text set there; nullptr removes the member
  const char* raw;      // instead of a patch: the whole JSON text
  const char* message;  // the expected error line; for malformed JSON its start
};

// Range cases lie one step outside the limit where they can, such as 34 for 35..8000, so a limit
// moved by one is noticed. The length limit counts characters as escaped in the file: an arrow
// takes 8, "<" 4 and "&" 5, so eight arrows make 64 and seven arrows with "<&" make 56 + 9 = 65,
// both above 63. Texts quoted in messages are cut after 60 characters, followed by "...".
const bad_input kBadInputs[] = {
    {"PeqGainAbove", "/channels/1/peq/3/gain", "130", nullptr,
     "channels[1].peq[3].gain: 130 is outside -120..120"},
    {"HpFreqBelow", "/channels/0/hp/freq1", "34", nullptr, "channels[0].hp.freq1: 34 is outside 35..8000"},
    {"LpQAbove", "/channels/3/lp/q2", "13", nullptr, "channels[3].lp.q2: 13 is outside 7..12"},
    {"XoTypeAbove", "/channels/2/hp/type", "3", nullptr, "channels[2].hp.type: 3 is outside 0..2"},
    {"ShelfFreqAbove", "/channels/0/shelf/1/freq", "12001", nullptr,
     "channels[0].shelf[1].freq: 12001 is outside 35..12000"},
    {"GainBelow", "/channels/0/gain", "-1000", nullptr, "channels[0].gain: -1000 is outside -999..60"},
    {"GroupsNegative", "/channels/0/groups", "-1", nullptr, "channels[0].groups: -1 is outside 0..255"},
    {"PhaseTwo", "/channels/0/phase", "2", nullptr, "channels[0].phase: 2 is outside 0..1"},
    {"RouteAbove", "/channels/0/route", "61", nullptr, "channels[0].route: 61 is outside 0..60"},
    {"DelayAbove", "/channels/1/delay", "40001", nullptr, "channels[1].delay: 40001 is outside 0..40000"},
    {"LimiterThresholdPositive", "/channels/0/limiter/threshold", "1", nullptr,
     "channels[0].limiter.threshold: 1 is outside -99..0"},
    {"LockAbove", "/lock", "256", nullptr, "lock: 256 is outside 0..255"},
    {"PotmodeAbove", "/potmode", "16", nullptr, "potmode: 16 is outside 0..15"},
    {"MuteAbove", "/mute", "16", nullptr, "mute: 16 is outside 0..15"},
    {"DynRatioAbove", "/dynpeq/ratio", "33", nullptr, "dynpeq.ratio: 33 is outside 0..32"},
    {"HugeUnsigned", "/channels/0/sysdelay", "18446744073709551615", nullptr,
     "channels[0].sysdelay: 18446744073709551615 is outside 0..255"},
    {"HugeNegative", "/channels/0/gain", "-9223372036854775808", nullptr,
     "channels[0].gain: -9223372036854775808 is outside -999..60"},
    {"GainAsString", "/channels/0/gain", "\"3\"", nullptr,
     "channels[0].gain: expected an integer, got a string (\"3\")"},
    {"GainFractional", "/channels/0/gain", "1.5", nullptr, "channels[0].gain: expected an integer, got 1.5"},
    {"PhaseBoolean", "/channels/0/phase", "true", nullptr, "channels[0].phase: expected an integer, got true"},
    {"HpAsArray", "/channels/0/hp", "[]", nullptr, "channels[0].hp: expected an object, got an array"},
    {"PeqAsObject", "/channels/0/peq", "{}", nullptr, "channels[0].peq: expected an array, got an object"},
    {"NineBands", "/channels/0/peq/8", "{}", nullptr, "channels[0].peq: has 9 entries, at most 8"},
    {"FiveChannels", "/channels/4", "{}", nullptr, "channels: has 5 entries, at most 4"},
    {"NameAsNumber", "/name", "5", nullptr, "name: expected a string, got 5"},
    {"TopLevelArray", "", nullptr, "[1, 2]", "(top level): expected an object, got an array"},
    {"UnknownKey", "/channels/2/limiter/atack", "1", nullptr, "channels[2].limiter.atack: unknown key"},
    {"UnknownTopKey", "/nmae", "\"x\"", nullptr, "nmae: unknown key"},
    {"UnknownModel", "/device", "\"RK999\"", nullptr, "device: unknown model \"RK999\" (RK614, RK856 or QSB61)"},
    {"ModelMissing", "/device", nullptr, nullptr, "device: missing (RK614, RK856 or QSB61)"},
    {"ModelAsNumber", "/device", "4", nullptr, "device: expected a string, got 4"},
    {"PresetNameLong", "/name", "\"ABCDEFGHIJKLM\"", nullptr,
     "name: \"ABCDEFGHIJKLM\" has 13 characters, at most 12"},
    {"ChannelNameLong", "/channels/1/name", "\"Subwoofer1\"", nullptr,
     "channels[1].name: \"Subwoofer1\" has 10 characters, at most 9"},
    {"NameLatin1", "/name", "\"Caf\\u00e9\"", nullptr,
     "name: character U+00E9 cannot be stored (names take printable ASCII and the arrows U+2190..U+2195)"},
    {"ChannelNameTab", "/channels/0/name", "\"A\\tB\"", nullptr,
     "channels[0].name: character U+0009 cannot be stored (names take printable ASCII and the arrows "
     "U+2190..U+2195)"},
    {"NameBeyondArrows", "/name", "\"\\u2196\"", nullptr,
     "name: character U+2196 cannot be stored (names take printable ASCII and the arrows U+2190..U+2195)"},
    {"EscapedNameTooLong", "/name", "\"\\u2190\\u2191\\u2192\\u2193\\u2194\\u2195\\u2190\\u2191\"", nullptr,
     "name: \"\u2190\u2191\u2192\u2193\u2194\u2195\u2190\u2191\" takes 64 characters in the file, at most 63"},
    {"EscapedChannelNameTooLong", "/channels/0/name",
     "\"\\u2190\\u2190\\u2190\\u2190\\u2190\\u2190\\u2190<&\"", nullptr,
     "channels[0].name: \"\u2190\u2190\u2190\u2190\u2190\u2190\u2190<&\" takes 65 characters in the file, "
     "at most 63"},
    {"MalformedJson", "", nullptr, "{\"device\": \"RK856\",", "J: malformed JSON: parse error at line 1"},
    {"NotJsonAtAll", "", nullptr, "device=RK856", "J: malformed JSON: parse error at line 1, column 1"},
    {"HugeExponent", "", nullptr, R"({"device":"RK856","lock":1e400})",
     "J: malformed JSON: number overflow parsing '1e400'"},
    {"HugeNegativeExponent", "", nullptr, R"({"device":"RK856","lock":-1e400})",
     "J: malformed JSON: number overflow parsing '-1e400'"},
    {"RepeatedKey", "", nullptr, R"({"device":"RK856","lock":1,"lock":2})", "J: repeated key \"lock\""},
    {"RepeatedNestedKey", "", nullptr, R"({"device":"RK856","channels":[{"limiter":{"gain":-1,"gain":-2}}]})",
     "J: repeated key \"gain\""},
    {"RepeatedDevice", "", nullptr, R"({"device":"RK856","device":"QSB61"})", "J: repeated key \"device\""},
    {"NestedTooDeep", "", nullptr, "[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]", "J: nested deeper than 16 levels"},
    {"LongUnknownKey", "", nullptr, R"({"device":"RK856","kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk":1})",
     "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...: unknown key"},
    {"LongModel", "/device", "\"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\"", nullptr,
     "device: unknown model \"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...\" (RK614, RK856 or QSB61)"},
    {"LongName", "/name", "\"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\"", nullptr, "name: \"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...\" has 70 characters, at most 12"},
};

// Found by the test library through its argument type; failures then show the case's name and not
// the struct's bytes.
void PrintTo(const bad_input& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture through the interface class, since TestWithParam
// would bring in a second Test base.
class NvpWriteRejects : public Nvp, public ::testing::WithParamInterface<bad_input> {};

TEST_P(NvpWriteRejects, WithOneNamedFieldLineAndWritesNothing) {
  const bad_input& c = GetParam();
  std::string text;
  // Raw texts are for what a parsed JSON value cannot express, such as malformed input, repeated
  // keys or a different top level. The other cases change one spot in a valid document, so only
  // that spot can cause the error.
  if (c.raw) {
    text = c.raw;
  } else {
    json j = preset_to_json(preset_def, kRK856);
    const json::json_pointer ptr(c.pointer);
    if (c.value) {
      // Setting through the pointer creates what is missing: a new member for the unknown keys,
      // and an additional entry when the index equals the array's length, as with channel 4 or
      // band 8.
      j[ptr] = json::parse(c.value);
    } else {
      // Removing goes through the parent object, which is asked to drop the pointer's last part.
      j[ptr.parent_pointer()].erase(ptr.back());
    }
    text = j.dump();
  }
  const std::string input = path("J");
  spit(input, text);
  std::string message = c.message;
  // The table cannot know the temporary folder, so a message that starts with "J: " gets the real
  // input path in place of the J.
  if (message.rfind("J: ", 0) == 0) message.replace(0, 1, input);

  const std::string out = path("out.nvp");
  run_result r = nvp({"write", input, "-o", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // The end of a parse message is worded by the JSON library, so only its beginning is compared.
  // The message must still be a single line, its one line break being the last character.
  if (c.raw && std::string(c.message).find("malformed") != std::string::npos) {
    EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  } else {
    EXPECT_EQ(r.err, message + "\n");
  }
  EXPECT_FALSE(fs::exists(out));

  // The second run starts with an existing output file: a refused input must leave its contents
  // alone and not empty it.
  spit(out, "keep me");
  r = nvp({"write", input, "-o", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(slurp(out), "keep me");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  // The two files are the input and the output that was there before.
  EXPECT_EQ(files, 2u) << "no temporary file may stay behind";
}

INSTANTIATE_TEST_SUITE_P(Table, NvpWriteRejects, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<bad_input>& info) { return info.param.name; });

// The parser's own message quotes the text it stopped at; a long one is cut.
TEST_F(Nvp, WriteQuotesAtMostSixtyCharactersOfAMalformedValue) {
  const struct {
    // The control character after the 200 letters is not allowed inside a JSON string, so the
    // parser stops there with the whole long value as its context. The second case is a number too
    // large for a double.
    std::string text;
    char repeated;  // the character the long value is made of
  } cases[] = {{"{\"device\":\"" + std::string(200, 'X') + "\x01\"}", 'X'},
               {"{\"device\":\"RK856\",\"lock\":1" + std::string(200, '9') + "e999}", '9'}};
  for (const auto& [text, repeated] : cases) {
    spit(path("long.json"), text);
    const run_result r = nvp({"write", path("long.json"), "-o", path("out.nvp")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // No run of 61 repeated characters may appear, but at least 50 followed by "..." must, so the
    // value is cut and yet still recognisable. The quoted part can begin with other characters,
    // hence the lower number.
    EXPECT_EQ(r.err.find(std::string(61, repeated)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string(50, repeated) + "..."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.nvp")));
  }
}

// JSON comes only from a regular file of at most 1 MiB: a folder, a FIFO
// (which would block) and anything larger are refused with a reason.
TEST_F(Nvp, WriteReadsItsJsonOnlyFromASmallRegularFile) {
  fs::create_directory(path("dir"));
  // Nobody writes to this FIFO, so a plain open for reading would wait without end and hang the
  // test.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  spit(path("big.json"), "");
  // One byte more than the limit, 1048577 in all, set by size alone without writing the data. The
  // size has to be refused before the contents matter.
  fs::resize_file(path("big.json"), 1024 * 1024 + 1);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"dir", "Is a directory"}, {"fifo", "not a regular file"}, {"big.json", "larger than 1 MiB"},
                {"missing.json", "No such file or directory"}};
  for (const auto& c : cases) {
    const run_result r = nvp({"write", path(c.name), "-o", path("out.nvp")});
    EXPECT_EQ(r.code, 1) << c.name;
    // Folder, FIFO, large file and missing file all share one message form and differ in the
    // reason only.
    EXPECT_EQ(r.err, path(c.name) + ": cannot read: " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(path("out.nvp")));
  }
}

TEST_F(Nvp, CheckRefusesSpecialFilesWithTheirReason) {
  // Preset files must pass the same test of the file's kind as JSON input: check may not wait on
  // the FIFO and goes on to the folder after it.
  ASSERT_EQ(::mkfifo(path("p.nvp").c_str(), 0600), 0);
  fs::create_directory(path("d.nvp"));
  const run_result r = nvp({"check", path("p.nvp"), path("d.nvp")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, path("p.nvp") + ": invalid (code 32): file cannot be opened: not a regular file\n" +
                       path("d.nvp") + ": invalid (code 32): file cannot be opened: Is a directory\n");
}

// A stored checksum is a 16-bit number: one that only matches when cut to
// 16 bits is wrong.
TEST_F(Nvp, CheckRefusesAStoredChecksumAboveSixteenBits) {
  std::string bytes = xml_format(preset_def, kRK856);
  // The checksum's digits follow the last "<!-->", which is five characters long, so this is the
  // position of the first digit.
  const std::size_t at = bytes.rfind("<!-->") + 5;
  bytes.insert(at, "1");
  spit(path("wide.nvp"), bytes);
  // The 1 becomes a 0, which leaves the number's value as it was. That file has to be accepted, so
  // the refusal concerns the value and not the count of digits.
  bytes.replace(at, 1, "0");
  spit(path("zero.nvp"), bytes);
  const run_result r = nvp({"check", path("wide.nvp"), path("zero.nvp")});
  EXPECT_EQ(r.out, path("wide.nvp") + ": invalid (code 7): checksum wrong\n" + path("zero.nvp") + ": ok RK856\n");
}

TEST_F(Nvp, WriteAcceptsNamesAtTheirLimits) {
  json j = preset_to_json(preset_def, kRK856);
  j["name"] = "&&&&&&&&&&&&";                                        // 12 × "&amp;" = 60 characters
  j["channels"][0]["name"] = "\u2190\u2191\u2192\u2193\u2194\u2195\u2190";  // 7 arrows + 2 blanks = 58
  // An empty channel name is allowed and is stored as nine blanks, as the last check shows.
  j["channels"][1]["name"] = "";
  const std::string input = path("limits.json");
  spit(input, j.dump());
  const std::string out = path("limits.nvp");
  const run_result r = nvp({"write", input, "-o", out});
  ASSERT_EQ(r.code, 0) << r.err;

  preset_record back;
  // Reading the file back shows that the longest escaped forms, 60 and 58 characters, return whole
  // and not cut off.
  ASSERT_EQ(xml_read(out, &back, 0), 0);
  EXPECT_STREQ(back.name, "&&&&&&&&&&&&");
  EXPECT_EQ(std::string(back.channel[0].name), "\x80\x81\x82\x83\x84\x85\x80  ");
  EXPECT_EQ(std::string(back.channel[1].name), "         ");
}

// The record and type are outputs that may change only on success, so a caller can keep its
// current preset when the input is bad.
TEST(JsonToPreset, LeavesRecordAndTypeAloneOnAnError) {
  preset_record r = preset_defqsb61;
  int type = kQSB61;
  std::string error;
  // Built in code, so the string can hold bytes that are not UTF-8.
  const json broken = {{"device", "RK856"}, {"name", std::string("A\xff")}};
  // The device is valid and names another model, so an implementation that stored the type or
  // default before checking the rest would be caught by the comparisons below.
  EXPECT_FALSE(json_to_preset(broken, &r, &type, &error));
  EXPECT_EQ(error, "name: is not valid UTF-8");
  const json wrong = {{"device", "RK856"}, {"lock", std::string("\xff")}};
  EXPECT_FALSE(json_to_preset(wrong, &r, &type, &error));
  // The byte that is not UTF-8 is quoted as the replacement character U+FFFD, which keeps the
  // message itself valid text.
  EXPECT_EQ(error, "lock: expected an integer, got a string (\"\xef\xbf\xbd\")");
  EXPECT_EQ(r, preset_defqsb61);
  EXPECT_EQ(type, kQSB61);

  // On success the result starts from the named model's default and not from what the record held:
  // it was a QSB61 preset, and now equals preset_def with only mute changed.
  ASSERT_TRUE(json_to_preset(json{{"device", "rk614"}, {"mute", 2}}, &r, &type, &error));
  EXPECT_EQ(type, kRK614);
  preset_record expected = preset_def;
  expected.mute = 2;
  EXPECT_EQ(r, expected);
}

// ---- response ---------------------------------------------------------------

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  // Splits at commas only, without quoting. Empty cells are kept, also at the end of a line, so
  // "1,0,33.884,,0" gives five cells with an empty fourth. The tests rely on this to tell a
  // missing value from a shifted one.
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
      cells.push_back(line.substr(start, comma - start));
    }
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

// Crossover section in dB at grid point i, straight from the transfer
// functions (state-variable structure at 96 kHz), independent of the engine.
double section_db(bool highpass, double f, double q10, bool squared, int i) {
  // The grid is logarithmic: point 0 is 10^1.53 = 33.88 Hz and point 100 is 10^1.862 = 72.78 Hz.
  const double fi = std::pow(10.0, (i * 4.20441199) / 1266.32 + 1.53);
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * fi / 96000.0);
  // f is the corner frequency and q10 is ten times the Q, as the preset stores it: 7 means 0.7,
  // which makes d = 1.43.
  const double k = 2.0 * std::sin(std::numbers::pi * f / 96000.0);
  const double d = 10.0 / q10;
  const std::complex<double> den = 1.0 - (2.0 - k * k - d * k) * z1 - (d * k - 1.0) * z1 * z1;
  // The high-pass has a double zero at 0 Hz. For the low-pass the denominator comes to k² at 0 Hz,
  // equal to the numerator, so its level there is 0 dB.
  const std::complex<double> num = highpass ? 1.0 - 2.0 * z1 + z1 * z1 : k * k * z1;
  std::complex<double> h = num / den;
  // Two equal sections in a row form the Linkwitz-Riley slope; squaring the response doubles its
  // dB value.
  if (squared) h *= h;
  return 20.0 * std::log10(std::abs(h));
}

// Checks the reference formula itself against fixed numbers, one for each kind used below: a
// high-pass with Q 0.7, one with Q 1.2 that rises above 0 dB, and a squared low-pass.
TEST(SectionFormula, MatchesTheWorkedValues) {
  EXPECT_NEAR(section_db(true, 100, 7, false, 100), -6.674, 5e-4);
  EXPECT_NEAR(section_db(true, 100, 12, false, 200), 2.007, 5e-4);
  EXPECT_NEAR(section_db(false, 2000, 7, true, 600), -17.872, 5e-4);
}

TEST_F(Nvp, ResponseHasOneRowPerChannelAndPoint) {
  const struct {
    preset_record record;
    int type;
  } cases[] = {{preset_def, kRK614}, {preset_def, kRK856}, {preset_defqsb61, kQSB61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const run_result r = nvp({"response", file_of("r.nvp", c.record, c.type)});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = csv_rows(r.out);
    // The type constant is also the model's number of channels, so QSB61 gives 3 × 203 rows under
    // the header.
    ASSERT_EQ(rows.size(), 1u + 203u * static_cast<unsigned>(c.type));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"channel", "point", "freq_hz", "xo_db", "eq_db"}));
    for (std::size_t n = 1; n < rows.size(); ++n) {
      // Rows run through the points of one channel before the next, and each fourth grid point is
      // written, from 0 to 808. Row 204 has k = 203 and so is point 0 of channel 2.
      const std::size_t k = n - 1;
      ASSERT_EQ(rows[n].size(), 5u);
      EXPECT_EQ(rows[n][0], std::to_string(k / 203 + 1));
      EXPECT_EQ(rows[n][1], std::to_string(4 * (k % 203)));
      EXPECT_EQ(rows[n][4], "0.000000") << "the defaults have every EQ section off";
    }
    // These frequencies are the grid formula at points 0, 100 and 800; row 26 has k = 25, and 4 ×
    // 25 is 100.
    EXPECT_EQ(rows[1][2], "33.884");
    EXPECT_EQ(rows[26][2], "72.781");   // point 100
    EXPECT_EQ(rows[201][2], "15351.296");  // point 800
  }
}

// One crossover value of the response CSV against the transfer functions:
// the file's Q bytes are those the editor normalises on open, so the expected
// value uses the normalised Q.
struct xo_case {
  // An edit may be null, which leaves the default record as it is. The point must be a multiple of
  // 4 no greater than 808, since other points have no row.
  const char* name;
  int type;
  std::function<void(preset_record*)> edit;
  int channel;  // 1-based as in the CSV
  int point;
  std::function<double(int)> expected;  // of the point
};

// Needed here because the struct holds functions, which say nothing when printed as bytes.
void PrintTo(const xo_case& c, std::ostream* os) { *os << c.name; }

class NvpResponseXo : public Nvp, public ::testing::WithParamInterface<xo_case> {};

TEST_P(NvpResponseXo, MatchesTheSections) {
  const xo_case& c = GetParam();
  preset_record rec = c.type == kQSB61 ? preset_defqsb61 : preset_def;
  // The edit goes in before the file is written, so its Q values pass through the normalising on
  // open like those of a real preset.
  if (c.edit) c.edit(&rec);
  const run_result r = nvp({"response", file_of("x.nvp", rec, c.type)});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto rows = csv_rows(r.out);
  // One row of header, 203 rows for each channel before this one, then a row per four points:
  // channel 2 at point 600 is row 1 + 203 + 150 = 354. The next check confirms that the row is the
  // right one.
  const auto& row = rows.at(1 + static_cast<std::size_t>(203 * (c.channel - 1) + c.point / 4));
  ASSERT_EQ(row[1], std::to_string(c.point));
  // Must come before the conversion, as std::stod throws on an empty cell.
  ASSERT_FALSE(row[3].empty());
  // The CSV has six decimals, so rounding alone can account for half of a millionth.
  EXPECT_NEAR(std::stod(row[3]), c.expected(c.point), 2e-6);
}

// Sections of one channel lie in series, so their dB values add up. The fourth argument of
// section_db is true for Linkwitz-Riley, which is two equal sections.
const xo_case kXoCases[] = {
    // HP Butterworth 35 Hz; the file's Q[1] 12 opens as 0.7.
    {"Rk856DefaultHighPass", kRK856, nullptr, 1, 100,
     [](int i) { return section_db(true, 35, 7, false, i); }},
    {"Rk614LowPassOnAddsToHighPass", kRK614,
     [](preset_record* r) { r->channel[1].xo[1] = xo_section{1, 0, {2000, 2000}, {12, 12}}; }, 2, 600,
     [](int i) { return section_db(true, 35, 7, false, i) + section_db(false, 2000, 7, false, i); }},
    // "Q 1.2" opens with Q[1] 12; Linkwitz-Riley uses pair 2 with Q[2] 7.
    {"Rk856Q12AndLinkwitzRiley", kRK856,
     [](preset_record* r) {
       // Type 0 of the high-pass stands for Q 1.2, so the 7 in the file opens as 12.
       r->channel[3].xo[0] = xo_section{0, 0, {100, 100}, {7, 7}};
       // The two frequencies differ so that the test can tell which one is used: Linkwitz-Riley
       // has to take 3000 and ignore the 500 of the first pair.
       r->channel[3].xo[1] = xo_section{2, 0, {500, 3000}, {10, 10}};
     },
     4, 200, [](int i) { return section_db(true, 100, 12, false, i) + section_db(false, 3000, 7, true, i); }},
    // The Sub channel shows its low-pass alone (Linkwitz-Riley 120 Hz).
    {"Qsb61SubLowPassAlone", kQSB61, nullptr, 1, 100,
     [](int i) { return section_db(false, 120, 7, true, i); }},
    {"Qsb61OutAHighPassAlone", kQSB61, nullptr, 2, 100,
     [](int i) { return section_db(true, 120, 7, true, i); }},
};

INSTANTIATE_TEST_SUITE_P(Table, NvpResponseXo, ::testing::ValuesIn(kXoCases),
                         [](const ::testing::TestParamInfo<xo_case>& info) { return info.param.name; });

TEST_F(Nvp, ResponseAgreesWithTheEngineForTheDefaultHighPass) {
  const run_result r = nvp({"response", file_of("d.nvp", preset_def, kRK856)});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto rows = csv_rows(r.out);
  preset_record opened = preset_def;
  // The command normalises the preset before it computes, so the record has to be treated the same
  // way before the engine is asked.
  normalise_on_open(&opened, kRK856);
  const section_curve hp = section_response(high_pass_coefficients(opened.channel[0].xo[0]));
  // The engine's curve holds every grid point, the CSV only each fourth: index 100 there is row 26
  // here.
  EXPECT_NEAR(std::stod(rows[26][3]), hp.db[100], 1e-6);
}

TEST_F(Nvp, ResponseLeavesTheSubChannelEmptyWhileItsLowPassIsOff) {
  preset_record rec = preset_defqsb61;
  // For the low-pass, type 0 means off. The Sub channel shows nothing but its low-pass, so no
  // curve is left to write.
  rec.channel[0].xo[1].type = 0;
  const run_result r = nvp({"response", file_of("s.nvp", rec, kQSB61)});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto rows = csv_rows(r.out);
  ASSERT_EQ(rows.size(), 1u + 3u * 203u);
  for (std::size_t n = 1; n < rows.size(); ++n) {
    SCOPED_TRACE(n);
    // Rows 1 to 203 belong to the first channel and have an empty crossover cell, not a 0, which
    // would read as a flat response. The rows of the other two channels must keep their numbers.
    EXPECT_EQ(rows[n][3].empty(), n <= 203);
  }
}

TEST_F(Nvp, ResponseShowsTheEqSum) {
  preset_record rec = preset_def;
  // The gain is in tenths of a dB, so 60 is +6 dB.
  rec.channel[0].peq[4] = peq_band{1000, 14, 60, {0, 0}};
  const run_result r = nvp({"response", file_of("e.nvp", rec, kRK856)});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto rows = csv_rows(r.out);
  // Point 444 lies next to the band's peak (+6 dB at 1001.9 Hz, point 443).
  EXPECT_NEAR(std::stod(rows[1 + 111][4]), 6.0, 0.05);
  // Row 1 + 111 is point 4 × 111 = 444. The peak's own point, 443, is not a multiple of 4 and has
  // no row.
  EXPECT_EQ(rows[1 + 111][1], "444");
  EXPECT_EQ(rows[1 + 203 + 111][4], "0.000000");  // channel 2 untouched
}

// ---- the shared helpers -----------------------------------------------------

TEST(NormaliseOnOpen, SetsTheQOfEachTypeOnly) {
  // Types 1 and 2 get Q 0.7, type 1 in the first value and type 2 in the second. Type 0 differs: Q
  // 1.2 for the high-pass (section 0), nothing changed for the low-pass (section 1), where it
  // means off. Starting from 10 in both places shows which value was touched.
  const struct {
    int section;
    std::uint8_t type;
    std::uint8_t q1, q2;  // after normalising Q 10/10
  } cases[] = {
      {0, 0, 12, 10}, {0, 1, 7, 10}, {0, 2, 10, 7}, {1, 0, 10, 10}, {1, 1, 7, 10}, {1, 2, 10, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "section " << c.section << " type " << int(c.type));
    preset_record r = preset_def;
    // All four channels get the same section, including those that RK614 does not have, so that a
    // change made beyond the model's channels can be seen.
    for (channel_block& b : r.channel) b.xo[c.section] = xo_section{c.type, 0, {100, 200}, {10, 10}};
    normalise_on_open(&r, kRK614);
    for (int ch = 0; ch < kChannels; ++ch) {
      const xo_section& s = r.channel[ch].xo[c.section];
      if (ch < kRK614) {
        EXPECT_EQ(s.q[0], c.q1);
        EXPECT_EQ(s.q[1], c.q2);
      } else {
        EXPECT_EQ(s.q[0], 10) << "channels beyond the model stay as they are";
      }
      // Only Q may change on opening; the frequencies and the type have to stay as stored.
      EXPECT_EQ(s.freq[0], 100);
      EXPECT_EQ(s.freq[1], 200);
      EXPECT_EQ(s.type, c.type);
    }
  }
}

TEST(XoCurveDb, DrawsNothingForMissingColumns) {
  const preset_responses all = open_responses(preset_def, kRK614);
  // A value no curve would give, so the check after the two refused calls shows that they left it
  // alone.
  double db = 12345.0;
  // Column 812 is the last one of the crossover curve, so 813 and −1 are the nearest columns
  // outside it. The caller learns this from the return value.
  EXPECT_FALSE(xo_curve_db(all[0], 813, &db));
  EXPECT_FALSE(xo_curve_db(all[0], -1, &db));
  EXPECT_EQ(db, 12345.0);
  ASSERT_TRUE(xo_curve_db(all[1], 812, &db));
  EXPECT_NEAR(db, section_db(true, 35, 7, false, 812), 1e-9);
  // The EQ curve has no column 812 although the crossover curve does, and it signals this with NaN
  // instead of a return value. The CSV ends at point 808, which both curves have.
  EXPECT_TRUE(std::isnan(eq_curve_db(all[0], 812)));
  EXPECT_TRUE(std::isnan(eq_curve_db(all[0], -1)));
}

// ---- usage ------------------------------------------------------------------

TEST(NvpUsage, HelpAndUsageErrors) {
  const struct {
    std::vector<std::string> args;
    // Help that was asked for goes to stdout with code 0; a usage error goes to stderr with code
    // 2. The other stream must stay empty in each case.
    int code;
    const char* out_has;  // nullptr: stdout empty
    const char* err_has;  // nullptr: stderr empty
  } cases[] = {
      {{"--help"}, 0, "response FILE", nullptr},
      {{"write", "--help"}, 0, "channels[1].peq[3].gain", nullptr},
      {{"check", "-h"}, 0, "FILE: ok MODEL", nullptr},
      {{}, 2, nullptr, "Usage: nvp COMMAND"},
      {{"frobnicate"}, 2, nullptr, "unknown command \"frobnicate\""},
      {{"show"}, 2, nullptr, "Usage: nvp show FILE"},
      {{"show", "a", "b"}, 2, nullptr, "one FILE only"},
      {{"new", "RK856"}, 2, nullptr, "missing -o FILE"},
      {{"new", "RK856", "-o"}, 2, nullptr, "-o needs a FILE"},
      {{"write", "j.json"}, 2, nullptr, "missing -o FILE"},
      {{"response", "--frequency", "x"}, 2, nullptr, "unknown option --frequency"},
  };
  for (const auto& c : cases) {
    // Names the argument list in a failure, as the cases have no names of their own.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const run_result r = nvp(c.args);
    EXPECT_EQ(r.code, c.code);
    if (c.out_has) {
      EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, "");
    }
    if (c.err_has) {
      EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(Nvp, BinaryExitCodes) {
  const std::string bin = NVP_BINARY;
  const std::string good = file_of("g.nvp", preset_def, kRK856);
  // Well-formed XML, but no valid preset, so check must fail on it with 1 and not with the usage
  // code 2.
  spit(path("b.nvp"), "<PRESET/>");
  // std::system returns a wait status, not the exit code, so it has to be unpacked. An end other
  // than a normal exit gives −1, which matches none of the expected codes. The paths are put in
  // single quotes for the shell and so must not contain one.
  auto status = [&](const std::string& args) {
    const int s = std::system((bin + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  };
  EXPECT_EQ(status("--help"), 0);
  EXPECT_EQ(status("check '" + good + "'"), 0);
  EXPECT_EQ(status("check '" + good + "' '" + path("b.nvp") + "'"), 1);
  EXPECT_EQ(status("check"), 2);
  // With no command at all the binary prints its usage and exits like any other usage error.
  EXPECT_EQ(status(""), 2);
  // Inputs that used to end in an uncaught exception: a one-line message and 1.
  spit(path("e.json"), R"({"device":"RK856","lock":1e400})");
  EXPECT_EQ(status("write '" + path("e.json") + "' -o '" + path("o.nvp") + "'"), 1);
  fs::create_directory(path("dir"));
  EXPECT_EQ(status("write '" + path("dir") + "' -o '" + path("o.nvp") + "'"), 1);
  // Neither of the two refused inputs may leave an output file, not even an empty one.
  EXPECT_FALSE(fs::exists(path("o.nvp")));
}

// A real system error on the way to the disk, without needing root: the file
// size limit with its signal ignored makes the writes fail with EFBIG.
TEST_F(Nvp, BinaryReportsTheSystemsReasonForAFailedWrite) {
  const std::string bin = NVP_BINARY;
  // The old contents let the last check show that the failed write did not touch the existing
  // file.
  spit(path("y.nvp"), "old");
  // The limit of 4 blocks is smaller than the preset file. Without the trap, going over it would
  // end the process by a signal before it could print a message; an ignored signal stays ignored
  // in the program that the shell starts.
  const std::string command = "trap '' XFSZ; ulimit -f 4; '" + bin + "' new RK856 -o '" + path("y.nvp") + "' 2>'" +
                              path("err.txt") + "'";
  // The command runs in a shell of its own, so the limit and the trap do not reach the test
  // process. It is wrapped in double quotes and therefore uses only single quotes inside.
  const int s = std::system(("sh -c \"" + command + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(s));
  EXPECT_EQ(WEXITSTATUS(s), 1);
  // Code 7 here means that the file could be opened but not written in full, while code 32 in the
  // earlier test stands for a target that could not be opened.
  EXPECT_EQ(slurp(path("err.txt")), path("y.nvp") + ": cannot write (code 7): File too large\n");
  EXPECT_EQ(slurp(path("y.nvp")), "old");
}

}  // namespace
}  // namespace norvia
