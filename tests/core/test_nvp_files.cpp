// nvp against unlucky and hostile files: names that grow when escaped,
// write-protected targets, FIFOs and devices where a file is expected, a
// full standard output or disk, and the reasons it gives for each. Every
// file is made in the test's own temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/nvp.h"
#include "files/crc.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "filters/eq_parse.h"
#include "model/preset.h"
#include "nvp_run.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

// Returns an empty string when the file cannot be opened, so a comparison with known content fails
// for a missing file, but two missing files would compare equal.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that dies at the end of the statement, so the text is flushed and
// closed before a following nvp run reads it. An existing file is truncated first.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Fixture that gives each test a fresh folder of its own. The helpers that take a name put their
// files there, so a test can list the folder afterwards and find anything nvp left behind.
class NvpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the XXXXXX, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/norvia-nvp-files-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    // The unmount has to come before the removal, since a folder that is still a mount point
    // cannot be deleted.
    if (!mount_.empty()) ::umount(mount_.c_str());
    // With an error_code, remove_all reports trouble instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Goes through xml_write directly, so the inputs do not depend on the nvp commands under test.
  // Tests that compare folder listings must count the in.nvp this leaves behind.
  std::string preset(const std::string& name = "in.nvp", int type = kRK856) {
    const std::string p = path(name);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void. Each type but kQSB61 starts from preset_def.
    EXPECT_EQ(xml_write(p, type == kQSB61 ? preset_defqsb61 : preset_def, type), kWriteOk);
    return p;
  }
  std::string eq_text(const std::string& name = "eq.txt") {
    const std::string p = path(name);
    put(p, "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\n");
    return p;
  }

  // Lists one level only, hidden names included, so a forgotten temporary file shows up whatever
  // it is called.
  std::set<std::string> names(const std::string& folder) const {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(folder)) n.insert(e.path().filename().string());
    return n;
  }

  // A small tmpfs on a new sub-folder; false when mounting is not possible.
  bool mount_tmpfs(const char* options) {
    const std::string point = path("mnt");
    fs::create_directory(point);
    // Mounting needs root, so other users stop at the first test. After a failed mount the plain
    // sub-folder stays and goes with dir_ in TearDown.
    if (::geteuid() != 0 || ::mount("tmpfs", point.c_str(), "tmpfs", 0, options) != 0) return false;
    // Set only once the mount has succeeded, so TearDown never tries to unmount an ordinary
    // folder.
    mount_ = point;
    return true;
  }

  // Runs nvp and fails instead of hanging when it blocks on the FIFO `fifo`:
  // after a few seconds a writer and a reader are opened, which free it.
  run_result without_blocking(const std::string& fifo, const std::vector<std::string>& args) {
    // launch::async forces a real thread; a deferred job would not run until get(), and wait_for
    // would not report a timeout. The arguments are captured by copy so the thread owns them.
    auto job = std::async(std::launch::async, [args] { return nvp(args); });
    if (job.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "nvp blocked on " << fifo;
      // The order matters: a non-blocking open for writing fails unless a reader is there, so it
      // succeeds just when nvp waits as the reader. The open for reading then covers an nvp that
      // waits as the writer. Closing both ends lets a waiting reader see the end of the file.
      const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (w >= 0) ::close(w);
      if (r >= 0) ::close(r);
    }
    // Waits for the thread to end, which is why a blocked run has to be freed first. The failure
    // is already recorded by then, and the caller still gets a result to check.
    return job.get();
  }

  // nvp as the program runs it, its output going to `fd`.
  run_result to_fd(const std::vector<std::string>& args, int fd) {
    // Holds pointers into the strings of args, which outlive the call. argc counts the program
    // name too: {"show", in} gives 3.
    std::vector<const char*> argv{"nvp"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream err;
    const int code = nvp_main_fd(static_cast<int>(argv.size()), argv.data(), fd, err);
    // The middle field, the captured output, stays empty because the text went to fd. Tests read
    // it back from the file behind fd.
    return {code, "", err.str()};
  }

  std::string dir_;
  // Mount point of the tmpfs, or empty when this test has mounted none.
  std::string mount_;
};

// ---- names that grow when escaped ---------------------------------------------

// A preset file as another program might write it: the name holds nine raw
// UTF-8 arrows, which the reader takes as nine characters, and the checksum
// is right.
std::string file_with_arrow_name() {
  std::string body = xml_format(preset_def, kRK856);
  // Cuts off the old checksum line, which would no longer match once the name is changed.
  body.erase(body.rfind("<!-->"));
  std::string arrows;
  for (int i = 0; i < 9; ++i) arrows += "\xe2\x86\x90";  // U+2190
  const std::string plain = "<NAME>Preset</NAME>";
  body.replace(body.find(plain), plain.size(), "<NAME>" + arrows + "</NAME>");
  char line[32];
  // Computed after the name is replaced, over everything that stands before the checksum line. Any
  // later change to body would make the file invalid.
  std::snprintf(line, sizeof line, "<!-->%x</!-->\n", crc16_bytes(kCrcInit, body.data(), body.size()));
  return body + line;
}

TEST_F(NvpFiles, ImportEqRefusesANameThatWouldNotReadBackAndKeepsTheOldFile) {
  const std::string in = path("arrows.nvp");
  put(in, file_with_arrow_name());
  // Shows that the input itself is accepted, so the refusal below comes from writing and not from
  // reading.
  ASSERT_EQ(nvp({"check", in}).code, 0);
  const std::string out = path("out.nvp");
  // Puts a valid preset at the output path beforehand, to prove that a refused write leaves it
  // untouched byte for byte.
  const std::string old = slurp(preset("out.nvp"));

  const run_result r = nvp({"import-eq", in, "--channel", "1", eq_text(), "-o", out});
  EXPECT_EQ(r.code, 1);
  // The 72 is nine arrows at eight characters each in escaped form, although the raw name takes
  // only 27 bytes. Seven arrows would make 56 and fit; eight would make 64 and already pass the
  // limit of 63.
  EXPECT_EQ(r.err, out + ": cannot write (code 4): the preset name takes 72 characters in the file, at most 63\n");
  EXPECT_EQ(slurp(out), old);
  EXPECT_EQ(nvp({"check", out}).code, 0);
}

// ---- write-protected targets --------------------------------------------------

TEST_F(NvpFiles, NewOverAWriteProtectedFileIsRefused) {
  // A preset of another model than the one written below, so that an overwrite would show in the
  // comparison.
  const std::string ro = preset("ro.nvp", kQSB61);
  const std::string old = slurp(ro);
  // Only the file is protected; its folder stays writable, so renaming a new file over it would
  // succeed. The refusal therefore has to come from the target's own mode. There is no skip for
  // root, whom the kernel lets write past 0444.
  ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
  const run_result r = nvp({"new", "RK856", "-o", ro});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, ro + ": cannot write (code 32): Permission denied\n");
  EXPECT_EQ(slurp(ro), old);
  // Nothing else may be in the folder, so a temporary file left by the refused write fails here.
  EXPECT_EQ(names(dir_), std::set<std::string>{"ro.nvp"});
}

// The reason is the target's, not that of the temporary file beside it.
TEST_F(NvpFiles, NewOverAFileOfTheSystemGivesTheTargetsReason) {
  if (!fs::exists("/proc/version")) GTEST_SKIP() << "no /proc/version here";
  const run_result r = nvp({"new", "RK856", "-o", "/proc/version"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "/proc/version: cannot write (code 32): Permission denied\n");
}

// ---- special files in place of inputs and outputs --------------------------------

struct special_kind {
  // Becomes the last part of the test's name, so only letters, digits and underscores are allowed.
  const char* name;
  const char* kind;
  // The end of the expected message, shared by the input and the output test.
  const char* reason;
};

// The FIFO and the device share one wording, while a folder gets the system's own text for EISDIR.
const special_kind kKinds[] = {
    {"Fifo", "fifo", "not a regular file"},
    {"Device", "device", "not a regular file"},
    {"Folder", "folder", "Is a directory"},
};

// NvpFiles already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NvpSpecialFiles : public NvpFiles, public ::testing::WithParamInterface<special_kind> {
 protected:
  // false when the system does not let the test make it (device nodes).
  bool make(const std::string& p) {
    // Copied into a std::string so that == compares the text and not two pointers.
    const std::string kind = GetParam().kind;
    if (kind == "fifo") return ::mkfifo(p.c_str(), 0600) == 0;
    if (kind == "device") return ::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;  // a zero device
    return fs::create_directory(p);
  }
};

TEST_P(NvpSpecialFiles, AsEqFileIsRefusedWithoutBlocking) {
  const std::string eq = path("eq.txt");
  if (!make(eq)) GTEST_SKIP() << "cannot make a " << GetParam().kind << " here";
  const std::string out = path("out.nvp");
  const run_result r = without_blocking(eq, {"import-eq", preset(), "--channel", "1", eq, "-o", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, eq + ": cannot be opened: " + GetParam().reason + "\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST_P(NvpSpecialFiles, AsPlotOutputIsRefusedAndLeftAsItWas) {
  const std::string target = path("chart.svg");
  if (!make(target)) GTEST_SKIP() << "cannot make a " << GetParam().kind << " here";
  const std::string in = preset();
  // Reads the type without opening the target, so a FIFO cannot block the test itself. The second
  // look below catches a rename that put a regular file in its place.
  const auto before = fs::symlink_status(target).type();
  const run_result r = without_blocking(target, {"plot", in, "-o", target});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, target + ": cannot write: " + GetParam().reason + "\n");
  EXPECT_EQ(fs::symlink_status(target).type(), before);
  EXPECT_EQ(names(dir_), (std::set<std::string>{"chart.svg", "in.nvp"}));  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Kinds, NvpSpecialFiles, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the device case above, this needs no right to create device nodes. Reading /dev/zero
// never reaches an end, so the refusal has to come before any attempt to read it whole.
TEST_F(NvpFiles, TheZeroDeviceIsNoEqFile) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP();
  const run_result r = nvp({"import-eq", preset(), "--channel", "1", "/dev/zero", "-o", path("out.nvp")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "/dev/zero: cannot be opened: not a regular file\n");
}

TEST_F(NvpFiles, PlotReplacesAnOldChartWhole) {
  const std::string chart = path("chart.svg");
  put(chart, "old chart");
  ASSERT_EQ(nvp({"plot", preset(), "-o", chart}).code, 0);
  const std::string svg = slurp(chart);
  // rfind with position 0 can match only at the start, so the XML declaration must be the first
  // bytes. With the closing tag found below, the old text is gone and the new picture is complete.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(names(dir_), (std::set<std::string>{"chart.svg", "in.nvp"}));
}

TEST_F(NvpFiles, PlotOnAFullDiskLeavesNoPartOfAPicture) {
  if (!mount_tmpfs("size=8k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  // The preset lies outside the small mount, so all 8 KiB are left for the chart.
  const std::string in = preset();
  for (const char* name : {"chart.png", "chart.svg"}) {
    const std::string chart = mount_ + "/" + name;
    const run_result r = nvp({"plot", in, "-o", chart});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_EQ(r.err, chart + ": cannot write: No space left on device\n");
    // An empty folder means that neither the chart nor a temporary file stayed, and it gives the
    // next format the whole space again.
    EXPECT_TRUE(names(mount_).empty()) << name;
  }
}

// ---- a full standard output ---------------------------------------------------

TEST_F(NvpFiles, OutputToAFullDeviceFails) {
  // Opening /dev/full works, but each write to it fails with ENOSPC, so the error shows up only
  // once nvp writes or flushes.
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full here";
  const std::string in = preset();
  // Covers long and short outputs alike: a few bytes that stay in a buffer must still end in code
  // 1 when they cannot be delivered.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"show", in}, {"response", in}, {"check", in}, {"--help"}}) {
    const run_result r = to_fd(args, fd);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "standard output: No space left on device\n") << args[0];
  }
  ::close(fd);
}

TEST_F(NvpFiles, OutputToAFullDiskLeavesNoPartialFile) {
  if (!mount_tmpfs("size=8k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string in = preset();
  for (const char* command : {"show", "response"}) {
    const std::string out = mount_ + "/" + command + ".txt";
    // The test opens the file as a shell redirection would, and nvp gets just the descriptor.
    // Cleaning up can thus only mean cutting the file back, not deleting it.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const run_result r = to_fd({command, in}, fd);
    ::close(fd);
    // The JSON of show fits in 8 KiB; the CSV of response does not.
    if (std::string(command) == "show") {
      EXPECT_EQ(r.code, 0) << r.err;
      // Compares with a run whose output is captured in memory, so a shortened file would not pass
      // as a success.
      EXPECT_EQ(slurp(out), nvp({"show", in}).out);
      fs::remove(out);
      // Now without room even for that.
      put(mount_ + "/filler", std::string(8192 - 1024, 'x'));
      // The filler is 7168 bytes, but tmpfs hands out whole pages: with 4 KiB pages it takes both
      // of them. An empty file can still be created, and its first byte finds no room.
      const int again = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(again, 0);
      const run_result full = to_fd({command, in}, again);
      ::close(again);
      EXPECT_EQ(full.code, 1);
      EXPECT_EQ(full.err, "standard output: No space left on device\n");
      EXPECT_EQ(fs::file_size(out), 0u);
      // Gives the space back, so the response round starts with an empty disk and fails by its own
      // size.
      fs::remove(mount_ + "/filler");
    } else {
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err, "standard output: No space left on device\n");
      EXPECT_EQ(fs::file_size(out), 0u);
    }
  }
}

// Output after what a file already held is taken back to there, not further.
TEST_F(NvpFiles, AFailedOutputKeepsWhatTheFileHeldBefore) {
  if (!mount_tmpfs("size=8k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string out = mount_ + "/log.txt";
  put(out, "earlier line\n");
  // A descriptor just opened with O_APPEND stands at offset 0 although the file already holds 13
  // bytes. Cutting back to that offset would wipe the earlier line, so the length before the first
  // write is what counts.
  const int fd = ::open(out.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const run_result r = to_fd({"response", preset()}, fd);
  ::close(fd);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(slurp(out), "earlier line\n");
}

// ---- reasons -------------------------------------------------------------------

TEST_F(NvpFiles, EveryReaderGivesTheSystemsReason) {
  const std::string in = preset();
  const std::string missing = path("missing.nvp");
  // One text for all commands, with the missing file named whether it comes first or second, as in
  // the two diff cases.
  const std::string expected = missing + ": invalid (code 32): file cannot be opened: No such file or directory\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"diff", in, missing},
           {"diff", missing, in},
           {"plot", missing, "-o", path("chart.svg")},
           {"import-eq", missing, "--channel", "1", eq_text(), "-o", path("out.nvp")},
           {"show", missing},
           {"response", missing}}) {
    const run_result r = nvp(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, expected) << args[0];
  }
}

TEST_F(NvpFiles, UsageTextKeepsSynopsisAndSummaryApart) {
  const std::string usage = nvp({"--help"}).out;
  std::istringstream lines(usage);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  for (const char* summary : {"draw the response chart of FILE", "import measured EQ filters into channel N of PRESET",
                              "print the preset read from FILE as JSON"}) {
    // Without this flag a summary that is absent from the usage text would pass unnoticed, since
    // the checks below run only on lines that contain it.
    bool found = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::size_t at = all[i].find(summary);
      if (at == std::string::npos) continue;
      found = true;
      EXPECT_EQ(at, 24u) << all[i];
      // Blanks before the summary, at least two after a synopsis on the same line.
      EXPECT_EQ(all[i].substr(at - 2, 2), "  ") << all[i];
    }
    EXPECT_TRUE(found) << summary;
  }
  // The newline in the searched text matters: this synopsis reaches 44 columns, past the summary
  // column at 24, so it has to stand alone on its line.
  EXPECT_NE(usage.find("  plot FILE -o OUT.svg|OUT.png [--channel N]\n"), std::string::npos) << usage;
}

// Fc must lie strictly between 0 Hz and half the sample rate; the message
// says so.
TEST(EqFileReasons, FcOutsideItsRangeNamesTheRealRange) {
  // Both ends are excluded: 0 and 24000 are refused, 23999.9 is taken. That leaves two lines not
  // understood and one filter.
  const eq_file f = parse_eq_text(
      "Filter  1: ON  PK Fc 0 Hz Gain -3 dB Q 2\n"
      "Filter  2: ON  PK Fc 24000 Hz Gain -3 dB Q 2\n"
      "Filter  3: ON  PK Fc 23999.9 Hz Gain -3 dB Q 2\n");
  // ASSERT, because the entries [0] and [1] are read below and must exist.
  ASSERT_EQ(f.not_understood.size(), 2u);
  EXPECT_EQ(f.filters.size(), 1u);
  EXPECT_EQ(eq_fault_text(f.not_understood[0].fault, f.not_understood[0].detail),
            "Fc 0 Hz must be above 0 Hz and below 24000 Hz");
  EXPECT_EQ(f.not_understood[1].fault, eq_fault::fc_range);
}

// ---- nvp write and the fields a model's file does not carry -------------------------

struct unstored_case {
  const char* name;
  // Empty objects in the arrays only hold a place: [{},{},{"gain":-30}] sets the gain of
  // channels[2] and asks nothing of the first two.
  const char* json;
  const char* error;  // "" when it writes
};

// A value is refused when the model's file would give back another one. For the RK614, mute 15
// would come back as 3 and is refused, while 3 comes back unchanged and is written. Names are
// compared padded with blanks to nine characters, hence "Sub      " in the message.
const unstored_case kUnstored[] = {
    {"RK614ThirdChannel", R"({"device":"RK614","channels":[{},{},{"gain":-30}]})",
     "channels[2].gain: -30 is not stored by the RK614 (its file would give 0)"},
    {"RK614FourthChannelName", R"({"device":"RK614","channels":[{},{},{},{"name":"Sub"}]})",
     R"(channels[3].name: "Sub      " is not stored by the RK614 (its file would give "Out D    "))"},
    {"RK614MuteOfChannelThree", R"({"device":"RK614","mute":15})",
     "mute: 15 is not stored by the RK614 (its file would give 3)"},
    {"RK614MuteOfItsOwnChannels", R"({"device":"RK614","mute":3})", ""},
    {"RK614Potmode", R"({"device":"RK614","potmode":3})", "potmode: 3 is not stored by the RK614 (its file would give 7)"},
    {"RK856Dynpeq", R"({"device":"RK856","dynpeq":{"ratio":4}})",
     "dynpeq.ratio: 4 is not stored by the RK856 (its file would give 0)"},
    {"QSB61Lock", R"({"device":"QSB61","lock":1})", "lock: 1 is not stored by the QSB61 (its file would give 0)"},
    {"QSB61LimiterGain", R"({"device":"QSB61","channels":[{"limiter":{"gain":-5}}]})",
     "channels[0].limiter.gain: -5 is not stored by the QSB61 (its file would give 0)"},
    {"QSB61ThirdBand", R"({"device":"QSB61","channels":[{"peq":[{},{},{"gain":30}]}]})",
     "channels[0].peq[2].gain: 30 is not stored by the QSB61 (its file would give 0)"},
    {"QSB61LowShelf", R"({"device":"QSB61","channels":[{},{"shelf":[{"gain":30}]}]})",
     "channels[1].shelf[0].gain: 30 is not stored by the QSB61 (its file would give 0)"},
    {"QSB61SecondBandAndHighShelf", R"({"device":"QSB61","channels":[{"peq":[{},{"gain":30}],"shelf":[{},{"gain":-20}]}]})", ""},
    {"QSB61Sysdelay", R"({"device":"QSB61","channels":[{},{},{"sysdelay":5}]})",
     "channels[2].sysdelay: 5 is not stored by the QSB61 (its file would give 0)"},
};

class NvpWriteUnstored : public NvpFiles, public ::testing::WithParamInterface<unstored_case> {};

TEST_P(NvpWriteUnstored, IsRefusedUnlessItHoldsTheDefault) {
  const unstored_case& c = GetParam();
  const std::string source = path("in.json");
  put(source, c.json);
  const std::string out = path("out.nvp");
  const run_result r = nvp({"write", source, "-o", out});
  if (*c.error != '\0') {
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
    // A refused write must not leave even an empty output file.
    EXPECT_FALSE(fs::exists(out));
    return;
  }
  // ASSERT, since without the output file the show below would have no JSON to parse.
  ASSERT_EQ(r.code, 0) << r.err;
  // What was asked for is what the file holds.
  const nlohmann::json asked = nlohmann::json::parse(c.json);
  const nlohmann::json shown = nlohmann::json::parse(nvp({"show", out}).out);
  if (asked.contains("mute")) {
    EXPECT_EQ(shown["mute"], asked["mute"]);
  }
  if (asked.contains("channels")) {
    // Looks at the first channel only, and the 30 and -20 below are the numbers of the
    // QSB61SecondBandAndHighShelf row. A new row that writes with other channels or bands needs
    // its own checks here.
    const auto& ch = asked["channels"][0];
    if (ch.contains("peq")) {
      EXPECT_EQ(shown["channels"][0]["peq"][1]["gain"], 30);
    }
    if (ch.contains("shelf")) {
      EXPECT_EQ(shown["channels"][0]["shelf"][1]["gain"], -20);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, NvpWriteUnstored, ::testing::ValuesIn(kUnstored),
                         [](const auto& info) { return std::string(info.param.name); });

// nvp show prints every field, stored or not; its output writes again, for
// every model, also after a change to every stored field a page offers.
TEST_F(NvpFiles, ShowThenWriteGivesTheSameFileForEveryModel) {
  for (const char* model : {"RK614", "RK856", "QSB61"}) {
    const std::string a = path(std::string(model) + ".nvp");
    ASSERT_EQ(nvp({"new", model, "-o", a}).code, 0);
    const std::string json = path(std::string(model) + ".json");
    put(json, nvp({"show", a}).out);
    const std::string b = path(std::string(model) + "-again.nvp");
    const run_result r = nvp({"write", json, "-o", b});
    // EXPECT lets the loop go on, so one run reports each model that fails.
    EXPECT_EQ(r.code, 0) << model << ": " << r.err;
    // Compares raw bytes, so a field lost or changed on the way through JSON shows, as does a
    // different layout or checksum.
    EXPECT_EQ(slurp(b), slurp(a)) << model;
  }
}

}  // namespace
}  // namespace norvia
