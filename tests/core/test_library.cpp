// The library index files read into a library record: the lists, the pairing of
// names and files, the CHANNEL of a SYNC file, and the capacities.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/library.h"
#include "files/xml_read.h"
#include "model/preset.h"
#include "reader_files.h"

namespace norvia {
namespace {

using test::fixture;
using test::fixture_path;
using test::read_text;
using test::result;

// Not zero, so that a zero written by the reader shows as a change. A count that no read has set
// is then a huge number and cannot pass for an empty list.
constexpr unsigned char kGuard = 0xA5;

// Every byte of the library set to a guard pattern, then the fields a caller
// sets before reading.
class Library : public ::testing::Test {
 protected:
  // The fill comes first because it covers the fields set after it. Model and channel are the
  // caller's to choose, and speaker groups are added from the count found, so group_count must
  // start at 0. app_count and setup_count keep the pattern: the reads that fill those lists have
  // to start their counts themselves.
  void SetUp() override {
    std::memset(&library, kGuard, sizeof library);
    library.model = kRK856;
    library.group_count = 0;
    library.channel = 0;
    record_ = preset_def2;
  }
  int read(const std::string& name) {
    return xml_read(fixture_path("library/" + name), &record_, kReadOverlay, outputs());
  }
  int read_body(const std::string& body) { return read_text(body, &record_, kReadOverlay, outputs()); }
  read_outputs* outputs() {
    found_.library = &library;
    return &found_;
  }

  // A byte written as 0xA5 would go unnoticed, but the texts in these tests are ASCII, below 0x80,
  // so copied text cannot hide that way.
  static bool untouched(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      if (b[i] != kGuard) return false;
    }
    return true;
  }

  preset_record record_{};
  library_record library;
  read_outputs found_;
};

// Applications first, then their presets: a PRE entry is joined to its application by the mode
// key, so the other order would fail.
TEST_F(Library, ApplicationsAndTheirPresets) {
  ASSERT_EQ(result(read("apps.xml")), result(0));
  ASSERT_EQ(result(read("list.xml")), result(0));
  ASSERT_EQ(library.app_count, 3u);
  // Application names are padded with blanks to 19 characters: "Two-Way Active" has 14 and gets 5
  // more.
  EXPECT_STREQ(library.apps[0].name, "Two-Way Active     ");
  EXPECT_STREQ(library.apps[1].name, "Delay Line for the ");
  EXPECT_STREQ(library.apps[2].name, "Sub & Top          ");
  EXPECT_STREQ(library.apps[0].mode, "a1");
  EXPECT_STREQ(library.apps[2].mode, "a3");

  // The entry with only a NAME did not count; the next one took its place.
  ASSERT_EQ(library.apps[0].preset_count, 1u);
  EXPECT_STREQ(library.apps[0].preset_name[0], "Two-Way 12/2");
  EXPECT_STREQ(library.apps[0].preset_file[0], "TWOWAY01");

  ASSERT_EQ(library.apps[1].preset_count, 2u);
  EXPECT_STREQ(library.apps[1].preset_name[0], "Balcony 10 m");
  EXPECT_STREQ(library.apps[1].preset_file[0], "BALC10");
  EXPECT_STREQ(library.apps[1].preset_name[1], "Balcony 20 m with a long d");  // 26 characters
  EXPECT_STREQ(library.apps[1].preset_file[1], "BALCONY20MET");                // 12 characters
  EXPECT_EQ(library.apps[2].preset_count, 0u);
  EXPECT_EQ(library.current_app, 0u);

  // Index files never touch the preset record.
  EXPECT_EQ(record_, preset_def2);
}

// APPLIST starts its count again at 0, so the new entry lands in apps[0]. If it counted on,
// app_count would be 4 and mode "b" would sit in apps[3].
TEST_F(Library, SecondApplistStartsFromZero) {
  ASSERT_EQ(result(read("apps.xml")), result(0));
  ASSERT_EQ(result(read_body("<SYNC><APPLIST><APP mode=\"b\">Other</APP></APPLIST></SYNC>")), result(0));
  EXPECT_EQ(library.app_count, 1u);
  EXPECT_STREQ(library.apps[0].mode, "b");
}

// Two ways for a PRE entry to find no application: there are none, or none has its mode. app_count
// is set to 0 by hand because the fill pattern would stand for a huge list.
TEST_F(Library, LiblistWithoutApplicationsFails) {
  library.app_count = 0;
  EXPECT_EQ(result(read("list.xml")), result(kReadEndTagWithoutElement));
  ASSERT_EQ(result(read("apps.xml")), result(0));
  EXPECT_EQ(result(read("list_unknown_mode.xml")), result(kReadEndTagWithoutElement));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(library.apps[i].preset_count, 0u) << i;
}

TEST_F(Library, SpeakerGroupsAndTheirPresets) {
  ASSERT_EQ(result(read("speakers.xml")), result(0));
  ASSERT_EQ(library.group_count, 2u);
  EXPECT_STREQ(library.groups[0].name, "Monitors           ");
  EXPECT_STREQ(library.groups[1].mode, "s2");
  ASSERT_EQ(library.groups[0].preset_count, 1u);
  EXPECT_STREQ(library.groups[0].preset_name[0], "Wedge 12");
  ASSERT_EQ(library.groups[1].preset_count, 2u);
  EXPECT_STREQ(library.groups[1].preset_file[0], "SUB18");
  EXPECT_STREQ(library.groups[1].preset_name[1], "Sub 21");
  EXPECT_EQ(library.current_group, 0u);
  EXPECT_TRUE(untouched(&library.apps, sizeof library.apps));
}

// setup_count held the fill pattern before the read, so a result of 2 shows that the list started
// its own count.
TEST_F(Library, BasisSetups) {
  ASSERT_EQ(result(read("basis.xml")), result(0));
  ASSERT_EQ(library.setup_count, 2u);
  EXPECT_STREQ(library.setup_name[1], "Mono Sum");
  EXPECT_STREQ(library.setup_file[0], "STEREO");
  EXPECT_EQ(library.field_count, 2u);
}

TEST_F(Library, ChecksumNotNeeded) {
  const std::string body = fixture("library/basis.xml") + "<!-->1</!-->\n";
  ASSERT_EQ(result(read_body(body)), result(0));
  EXPECT_EQ(library.setup_count, 2u);
}

// Channels count from 0, so 2 is the third one. The expected record starts from what record_ held
// before the read, so comparing whole records proves that nothing but the fields set here changed.
TEST_F(Library, ChannelReadWithTheLibraryModelsRules) {
  library.channel = 2;
  ASSERT_EQ(result(read("channel.xml")), result(0));
  EXPECT_EQ(found_.model, kRK856);
  preset_record expected = preset_def2;
  channel_block& c = expected.channel[2];
  std::memcpy(c.name, "Wedge    ", kChannelNameSize);
  // Tenths of a dB: -30 is -3.0 dB. The same file read for the QSB61 below gives -3, so the unit
  // follows the model and not the file.
  c.gain = -30;
  c.xo[0].freq[0] = 90;
  c.xo[0].type = 2;
  c.peq[1].freq = 2500;
  c.peq[1].gain = -45;
  EXPECT_EQ(record_, expected);

  library.model = kQSB61;
  ASSERT_EQ(result(read("channel.xml")), result(0));
  EXPECT_EQ(record_.channel[2].gain, -3);  // whole dB for the bass system
  EXPECT_EQ(found_.model, kQSB61);
}

// channel goes back to 0 before the model changes, so that the second refusal can come from the
// model alone. A refused read leaves the record as it was.
TEST_F(Library, CallerSettingsWithoutARuleGiveCode2) {
  library.channel = 4;
  EXPECT_EQ(result(read("channel.xml")), result(kReadNoRule));
  library.channel = 0;
  library.model = 7;
  EXPECT_EQ(result(read("basis.xml")), result(kReadNoRule));
  EXPECT_EQ(record_, preset_def2);
}

// A read given no library record has no rules for a SYNC element: it is
// refused, and neither the record nor the model the caller assumed changes.
TEST_F(Library, AReadWithoutALibraryRefusesSync) {
  for (const char* name : {"basis.xml", "channel.xml", "speakers.xml"}) {
    SCOPED_TRACE(name);
    read_outputs found;
    // Set beforehand so that a read which stores a model before it refuses the file would be
    // noticed.
    found.model = kQSB61;
    EXPECT_EQ(result(xml_read(fixture_path(std::string("library/") + name), &record_, kReadOverlay, &found)),
              result(kReadNoRule));
    EXPECT_EQ(found.model, kQSB61);
    EXPECT_EQ(xml_read(fixture_path(std::string("library/") + name), &record_, kReadOverlay), kReadNoRule);
    EXPECT_EQ(record_, preset_def2);
  }
  EXPECT_TRUE(untouched(&library.apps, sizeof library.apps));
}

// ---- capacities -----------------------------------------------------------------

std::string app_entry(const char* list_mode, int i) {
  return std::string("<APP mode=\"") + list_mode + std::to_string(i) + "\">Entry " + std::to_string(i) + "</APP>\n";
}

// Unlike in app_entry the mode is used as it stands, so a loop over i puts its entries into one
// list. With i 2 the entry pairs "Name 2" with "FILE2". A null mode leaves the attribute out, as
// for SETUP.
std::string named_entry(const char* element, const char* mode, int i) {
  std::string attr = mode ? std::string(" mode=\"") + mode + "\"" : "";
  return std::string("<") + element + attr + "><NAME>Name " + std::to_string(i) + "</NAME><CMD_NAME>FILE" +
         std::to_string(i) + "</CMD_NAME></" + element + ">\n";
}

// Entries 0 to 11 are offered and 0 to 9 kept. The surplus is no error, and the count stops at 10,
// so a loop up to app_count stays inside the list.
TEST_F(Library, ApplicationsBeyondTenAreDropped) {
  std::string body = "<SYNC><APPLIST>\n";
  for (int i = 0; i < 12; ++i) body += app_entry("a", i);
  body += "</APPLIST></SYNC>\n";
  ASSERT_EQ(result(read_body(body)), result(0));
  EXPECT_EQ(library.app_count, 10u);
  EXPECT_STREQ(library.apps[9].mode, "a9");
  EXPECT_STREQ(library.apps[9].name, "Entry 9            ");
  EXPECT_TRUE(untouched(&library.groups, sizeof library.groups));
}

TEST_F(Library, PresetsBeyondThirtyAreDropped) {
  std::string body = "<SYNC><APPLIST>" + app_entry("a", 0) + app_entry("a", 1) + "</APPLIST><LIBLIST>\n";
  for (int i = 0; i < 35; ++i) body += named_entry("PRE", "a0", i);
  body += "</LIBLIST></SYNC>\n";
  std::memset(&library.apps[1], kGuard, sizeof library.apps[1]);
  ASSERT_EQ(result(read_body(body)), result(0));
  EXPECT_EQ(library.apps[0].preset_count, 30u);
  EXPECT_STREQ(library.apps[0].preset_name[29], "Name 29");
  EXPECT_STREQ(library.apps[0].preset_file[29], "FILE29");
  // The second application's entry was set by APPLIST; its presets stay as they were.
  EXPECT_EQ(library.apps[1].preset_count, 0u);
  EXPECT_TRUE(untouched(library.apps[1].preset_name, sizeof library.apps[1].preset_name));
}

// Of the groups "s0" to "s10" the last is dropped. The speakers go to "s9", the last group kept,
// where a write past its 40 presets would leave the groups array; the checks of setup_count and
// words look for such writes.
TEST_F(Library, SpeakerPresetsBeyondFortyAndGroupsBeyondTenAreDropped) {
  std::string body = "<SYNC><SPEAKERAPPS>\n";
  for (int i = 0; i < 11; ++i) body += app_entry("s", i);
  body += "</SPEAKERAPPS><SPEAKERLIST>\n";
  for (int i = 0; i < 45; ++i) body += named_entry("SPEAKER", "s9", i);
  body += "</SPEAKERLIST></SYNC>\n";
  ASSERT_EQ(result(read_body(body)), result(0));
  EXPECT_EQ(library.group_count, 10u);
  EXPECT_EQ(library.groups[9].preset_count, 40u);
  EXPECT_STREQ(library.groups[9].preset_name[39], "Name 39");
  EXPECT_TRUE(untouched(&library.setup_count, sizeof library.setup_count));
  EXPECT_TRUE(untouched(&library.words, sizeof library.words));
}

TEST_F(Library, SetupsBeyondTwentyAreDropped) {
  std::string body = "<SYNC><BASISLIST>\n";
  for (int i = 0; i < 25; ++i) body += named_entry("SETUP", nullptr, i);
  body += "</BASISLIST></SYNC>\n";
  ASSERT_EQ(result(read_body(body)), result(0));
  EXPECT_EQ(library.setup_count, 20u);
  EXPECT_STREQ(library.setup_file[19], "FILE19");
  EXPECT_TRUE(untouched(library.description, sizeof library.description));
}

// SPEAKERAPPS does not reset the count as APPLIST does. A count of ten or more means a full list,
// so 1000 stays as it is and is not used as an index.
TEST_F(Library, GroupCountLeftHighByTheCallerWritesNothing) {
  library.group_count = 1000;
  // No group can be added, so the SPEAKER entries find no group either.
  EXPECT_EQ(result(read("speakers.xml")), result(kReadEndTagWithoutElement));
  EXPECT_EQ(library.group_count, 1000u);
  EXPECT_TRUE(untouched(&library.groups, sizeof library.groups));
}

TEST_F(Library, LongestTextsAreCutToTheirFields) {
  const std::string t63(63, 'x');
  std::string body = "<SYNC><APPLIST><APP mode=\"a\">" + t63 + "</APP></APPLIST><LIBLIST><PRE mode=\"a\"><NAME>" + t63 +
                     "</NAME><CMD_NAME>" + t63 + "</CMD_NAME></PRE></LIBLIST><SPEAKERAPPS><APP mode=\"s\">" + t63 +
                     "</APP></SPEAKERAPPS><SPEAKERLIST><SPEAKER mode=\"s\"><NAME>" + t63 + "</NAME><CMD_NAME>" + t63 +
                     "</CMD_NAME></SPEAKER></SPEAKERLIST><BASISLIST><SETUP><NAME>" + t63 + "</NAME><CMD_NAME>" +
                     t63 + "</CMD_NAME></SETUP></BASISLIST></SYNC>\n";
  ASSERT_EQ(result(read_body(body)), result(0));
  // A string built from the field ends at the terminating zero, so the exact length also proves
  // that the cut text is closed. Names of application presets keep 26 characters, those of speaker
  // presets and setups 23.
  EXPECT_EQ(std::string(library.apps[0].name), std::string(19, 'x'));
  EXPECT_EQ(std::string(library.apps[0].preset_name[0]), std::string(26, 'x'));
  EXPECT_EQ(std::string(library.apps[0].preset_file[0]), std::string(12, 'x'));
  EXPECT_EQ(std::string(library.groups[0].name), std::string(19, 'x'));
  EXPECT_EQ(std::string(library.groups[0].preset_name[0]), std::string(23, 'x'));
  EXPECT_EQ(std::string(library.groups[0].preset_file[0]), std::string(12, 'x'));
  EXPECT_EQ(std::string(library.setup_name[0]), std::string(23, 'x'));
  EXPECT_EQ(std::string(library.setup_file[0]), std::string(12, 'x'));
  // The neighbouring entries are as they were.
  EXPECT_TRUE(untouched(library.apps[0].preset_name[1], kLibraryAppPresetNameSize));
  // Element 1 follows element 0 directly in memory, so a terminator written one byte too far would
  // change its first byte.
  EXPECT_TRUE(untouched(library.apps[0].preset_file[1], kLibraryFileSize));
  EXPECT_TRUE(untouched(library.groups[0].preset_file[1], kLibraryFileSize));
  EXPECT_TRUE(untouched(library.setup_name[1], kLibraryPresetNameSize));
  EXPECT_TRUE(untouched(library.description, sizeof library.description));
}

// File names and mode keys become parts of paths: only plain names inside
// their folder are taken; an entry naming anything else is left out and the
// rest of the list is read as before.
struct file_name_case {
  const char* name;
  const char* file;
  bool kept;
};

class LibraryFileNames : public Library, public ::testing::WithParamInterface<file_name_case> {};

// The entry under test comes first and a good one follows, with CMD_NAME before NAME. For ".."
// setup_count is 1 and "B2" sits at index 0; for "B1" it is 2 and "B2" sits at index 1. A refused
// entry takes no place, and its name "First" must not stick to the next file.
TEST_P(LibraryFileNames, OnlyPlainNamesAreKept) {
  const file_name_case& c = GetParam();
  ASSERT_EQ(read_body(std::string("<SYNC><BASISLIST>"
                                  "<SETUP><NAME>First</NAME><CMD_NAME>") +
                      c.file +
                      "</CMD_NAME></SETUP>"
                      "<SETUP><CMD_NAME>B2</CMD_NAME><NAME>Second</NAME></SETUP>"
                      "</BASISLIST></SYNC>"),
            kReadOk);
  // Has to stop the test on a mismatch: with a count of 0 the index setup_count - 1 would wrap
  // around.
  ASSERT_EQ(library.setup_count, c.kept ? 2u : 1u);
  EXPECT_STREQ(library.setup_file[library.setup_count - 1], "B2");
  EXPECT_EQ(std::string(library.setup_name[library.setup_count - 1]).substr(0, 6), "Second");
  if (c.kept) {
    EXPECT_STREQ(library.setup_file[0], c.file);
  }
}

// One dot is accepted, two in a row are refused even between letters. "../../../ev" has 11
// characters and fits the 12 of the field, so it is refused for its content and not for its
// length.
INSTANTIATE_TEST_SUITE_P(Names, LibraryFileNames,
                         ::testing::Values(file_name_case{"Plain", "B1", true},
                                           file_name_case{"WithADot", "B1.old", true},
                                           file_name_case{"Parent", "..", false},
                                           file_name_case{"UpAndOut", "../../../ev", false},
                                           file_name_case{"Slash", "a/b", false},
                                           file_name_case{"Backslash", "a\\b", false},
                                           file_name_case{"TwoDots", "a..b", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The preset of the refused application is passed over without an error, unlike the unknown mode
// in list_unknown_mode.xml, which fails the read. "a1" moves up to index 0 and gets just its own
// preset.
TEST_F(Library, AnApplicationWhoseKeyIsAPathIsLeftOutWithItsPresets) {
  ASSERT_EQ(read_body("<SYNC><APPLIST><APP mode=\"../..\">Out</APP><APP mode=\"a1\">In</APP></APPLIST>"
                      "<LIBLIST><PRE mode=\"../..\"><NAME>x</NAME><CMD_NAME>P0</CMD_NAME></PRE>"
                      "<PRE mode=\"a1\"><NAME>y</NAME><CMD_NAME>P1</CMD_NAME></PRE></LIBLIST></SYNC>"),
            kReadOk);
  ASSERT_EQ(library.app_count, 1u);
  EXPECT_STREQ(library.apps[0].mode, "a1");
  EXPECT_EQ(library.apps[0].preset_count, 1u);
  EXPECT_STREQ(library.apps[0].preset_file[0], "P1");
}

// An index file must hold a SYNC element: an empty file or random bytes read
// without error in mode 1 but are no index.
TEST_F(Library, AnIndexReadNeedsASyncElement) {
  const struct {
    const char* content;
    int expected;
  } cases[] = {
      {"", kReadNoIndex},
      {"zq8 ~~ random 4711 bytes", kReadNoIndex},
      {"<!-- only a comment -->", kReadNoIndex},
      {"<SYNC></SYNC>", kReadOk},
      {"<SYNC><BASISLIST></BASISLIST>", kReadOk},  // the root need not be closed
  };
  // The same file goes through both reads: xml_read_index adds the demand for a SYNC element,
  // which the start tag alone meets.
  for (const auto& c : cases) {
    test::temp_file f("index.xml", c.content);
    EXPECT_EQ(result(xml_read_index(f.path(), &record_, &library)), result(c.expected)) << c.content;
    // The plain overlay read takes each of them.
    EXPECT_EQ(result(xml_read(f.path(), &record_, kReadOverlay, outputs())), result(kReadOk)) << c.content;
  }
  // The reason is an optional last argument, left out in the loop above; it receives the system's
  // text for the failed open.
  std::string reason;
  EXPECT_EQ(xml_read_index("/nonexistent/index.xml", &record_, &library, &reason), kReadCannotOpen);
  EXPECT_EQ(reason, "No such file or directory");
}

}  // namespace
}  // namespace norvia
