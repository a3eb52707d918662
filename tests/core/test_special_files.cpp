// Paths that name something other than a regular file: a save never replaces
// them, a read never blocks on them or grows without bound. Every special
// file is made in the test's own temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <string>

#include "files/crc.h"
#include "files/input_file.h"
#include "files/library.h"
#include "files/output_file.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "filters/eq_parse.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/norvia-special-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The kinds of path a test can make here; false (and the test skips) when
  // the system does not let it, as with device nodes for an ordinary user.
  bool make(const std::string& kind, const std::string& name) {
    const std::string p = path(name);
    if (kind == "fifo") return ::mkfifo(p.c_str(), 0600) == 0;
    if (kind == "device") return ::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;  // a zero device
    if (kind == "folder") return fs::create_directory(p);
    if (kind == "dangling link") return ::symlink((dir_ + "/nothing").c_str(), p.c_str()) == 0;
    if (kind == "link to a device") return make("device", name + ".dev") && ::symlink((p + ".dev").c_str(), p.c_str()) == 0;
    if (kind == "link to a fifo") return make("fifo", name + ".fifo") && ::symlink((p + ".fifo").c_str(), p.c_str()) == 0;
    return false;
  }

  std::set<std::string> names() const {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.insert(e.path().filename().string());
    return n;
  }

  // Runs `read` and fails instead of hanging when it blocks on the FIFO at
  // `fifo`: after a few seconds a writer is opened, which lets it go on.
  template <typename F>
  auto without_blocking(const std::string& fifo, F read) {
    auto job = std::async(std::launch::async, read);
    if (job.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "the read blocked on " << fifo;
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    return job.get();
  }

  std::string dir_;
};

struct special_case {
  const char* name;
  const char* kind;
  const char* save_reason;  // why a save refuses it
  const char* read_reason;  // why a read refuses it
};

const special_case kSpecialCases[] = {
    {"Fifo", "fifo", "not a regular file", "not a regular file"},
    {"Device", "device", "not a regular file", "not a regular file"},
    {"Folder", "folder", "Is a directory", "Is a directory"},
    {"DanglingLink", "dangling link", "symbolic link to a missing file", "No such file or directory"},
    {"LinkToADevice", "link to a device", "not a regular file", "not a regular file"},
    {"LinkToAFifo", "link to a fifo", "not a regular file", "not a regular file"},
};

std::string case_name(const ::testing::TestParamInfo<special_case>& info) { return info.param.name; }

void PrintTo(const special_case& c, std::ostream* os) { *os << c.kind; }

class SaveTarget : public SpecialFiles, public ::testing::WithParamInterface<special_case> {};

TEST_P(SaveTarget, IsRefusedAndStaysAsItWas) {
  const special_case& c = GetParam();
  if (!make(c.kind, "target.nvp")) GTEST_SKIP() << "cannot make a " << c.kind << " here: " << std::strerror(errno);
  const std::string target = path("target.nvp");
  struct stat before{};
  ASSERT_EQ(::lstat(target.c_str(), &before), 0);
  const std::set<std::string> names_before = names();

  std::string reason;
  EXPECT_EQ(xml_write(target, preset_def, kRK856, &reason), kWriteCannotCreate);
  EXPECT_EQ(reason, c.save_reason);
  // Every other output file (charts, exports) goes the same way.
  reason.clear();
  EXPECT_FALSE(write_output_file(target, "bytes", &reason));
  EXPECT_EQ(reason, c.save_reason);

  struct stat after{};
  ASSERT_EQ(::lstat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(names(), names_before);  // nothing made, no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveTarget, ::testing::ValuesIn(kSpecialCases), case_name);

TEST_F(SpecialFiles, SaveThroughALinkToARegularFileStillUpdatesThatFile) {
  const std::string real = path("real.nvp");
  std::ofstream(real) << "old";
  ASSERT_EQ(::symlink(real.c_str(), path("link.nvp").c_str()), 0);
  ASSERT_EQ(xml_write(path("link.nvp"), preset_def, kRK856), kWriteOk);
  EXPECT_TRUE(fs::is_symlink(path("link.nvp")));
  EXPECT_TRUE(crc_file_valid(real));
  EXPECT_EQ(names(), (std::set<std::string>{"link.nvp", "real.nvp"}));
}

class ReadSource : public SpecialFiles, public ::testing::WithParamInterface<special_case> {};

TEST_P(ReadSource, IsRefusedWithoutBlocking) {
  const special_case& c = GetParam();
  if (!make(c.kind, "source")) GTEST_SKIP() << "cannot make a " << c.kind << " here: " << std::strerror(errno);
  const std::string source = path("source");
  const std::string fifo = fs::exists(source + ".fifo") ? source + ".fifo" : source;

  std::string reason;
  preset_record r = preset_def;
  const int result = without_blocking(fifo, [&] { return xml_read(source, &r, kReadPreset, nullptr, &reason); });
  EXPECT_EQ(result, kReadCannotOpen);
  EXPECT_EQ(reason, c.read_reason);
  EXPECT_EQ(r, preset_def);

  std::string bytes;
  EXPECT_FALSE(without_blocking(fifo, [&] { return read_input_file(source, &bytes); }));
  bool opened = true;
  EXPECT_FALSE(without_blocking(fifo, [&] { return crc_file_valid(source, &opened); }));
  EXPECT_FALSE(opened);
  // The other readers: library index files and EQ filter files.
  library_record library{};
  library.model = kRK856;
  EXPECT_EQ(without_blocking(fifo, [&] { return xml_read_index(source, &r, &library, &reason); }), kReadCannotOpen);
  EXPECT_EQ(reason, c.read_reason);
  eq_file eq;
  std::string error;
  EXPECT_FALSE(without_blocking(fifo, [&] { return read_eq_file(source, &eq, &error); }));
  EXPECT_EQ(error, source + ": cannot be opened: " + c.read_reason);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadSource, ::testing::ValuesIn(kSpecialCases), case_name);

// A sparse file costs no disk: one byte over the cap is refused, the cap
// itself is read.
TEST_F(SpecialFiles, ReadsUpToTheCapAndRefusesMore) {
  for (const std::size_t size : {kMaxInputBytes, kMaxInputBytes + 1}) {
    const std::string p = path("big" + std::to_string(size));
    {
      std::ofstream(p).flush();
    }
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(size)), 0);
    std::string bytes;
    std::string reason;
    const bool ok = read_input_file(p, &bytes, &reason);
    EXPECT_EQ(ok, size <= kMaxInputBytes) << size;
    EXPECT_EQ(bytes.size(), ok ? size : 0u);
    if (!ok) {
      EXPECT_EQ(reason, "larger than 1 MiB");
    }
    preset_record r = preset_def;
    EXPECT_EQ(xml_read(p, &r, kReadPreset, nullptr, &reason) == kReadCannotOpen, !ok) << size;
  }
}

TEST_F(SpecialFiles, MissingAndUnreadableFilesSayWhy) {
  std::string reason;
  preset_record r = preset_def;
  EXPECT_EQ(xml_read(path("missing.nvp"), &r, kReadPreset, nullptr, &reason), kReadCannotOpen);
  EXPECT_EQ(reason, "No such file or directory");
  if (::geteuid() != 0) {  // root reads whatever the permissions say
    const std::string locked = path("locked.nvp");
    std::ofstream(locked) << "x";
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    EXPECT_EQ(xml_read(locked, &r, kReadPreset, nullptr, &reason), kReadCannotOpen);
    EXPECT_EQ(reason, "Permission denied");
  }
}

}  // namespace
}  // namespace norvia
