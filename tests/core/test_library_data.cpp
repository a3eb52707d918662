// The libraries shipped in data/Debug/lib: every file an index names exists
// and reads as its user reads it, no file lies there unnamed, and the preset
// files and pictures are exactly what scripts/make-library.sh makes from the
// sources in data/src/lib.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "model/preset.h"
#include "reader_files.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;
using test::result;

// NORVIA_SOURCE_DIR must be a string literal, because it is joined to "/data" at compile time.
const std::string kData = NORVIA_SOURCE_DIR "/data";

std::string data_path(const std::string& relative) { return kData + "/" + relative; }

// Binary mode keeps each byte as it is on disk. A file that cannot be opened reads as an empty
// string, so a missing picture fails the "<svg" search below instead of throwing.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct model_case {
  const char* name;
  int type;
  bool applications;  // the QSB61 has no application library
};

// Lets the test framework print a failing parameter as its model name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const model_case& c) { return os << c.name; }

// The names also serve as folder names under lib and as test name suffixes, so they must match the
// folders and stay unique.
const model_case kModels[] = {{"RK856", kRK856, true}, {"RK614", kRK614, true}, {"QSB61", kQSB61, false}};

class LibraryData : public ::testing::TestWithParam<model_case> {
 protected:
  void SetUp() override {
    type_ = GetParam().type;
    library.model = static_cast<std::uint32_t>(type_);
    found_.library = &library;
    Create_Default_Preset(&record_);
  }

  // found_.model carries over from read to read: it is the model the last
  // read that named one found.
  int read(const std::string& relative, int mode) { return xml_read(data_path(relative), &record_, mode, &found_); }

  // Reads all index files of the model; the names each one gives are added
  // to `named` (paths relative to data/).
  void read_indexes(std::set<std::string>* named) {
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test goes
    // on with the names gathered so far.
    ASSERT_EQ(result(read(library_speaker_groups(type_), kReadOverlay)), result(0));
    ASSERT_EQ(result(read(library_speaker_list(type_), kReadOverlay)), result(0));
    ASSERT_EQ(result(read(library_basis_list(type_), kReadOverlay)), result(0));
    // The index files lie in the same folder as the files they name, so they must be in the set
    // too; otherwise the file count in NoFileIsLeftUnnamed would not come out.
    named->insert({library_speaker_groups(type_), library_speaker_list(type_), library_basis_list(type_)});
    for (std::uint32_t g = 0; g < library.group_count; ++g) {
      for (std::uint32_t p = 0; p < library.groups[g].preset_count; ++p) {
        named->insert(library_speaker_channel(type_, library.groups[g].mode, library.groups[g].preset_file[p]));
      }
    }
    for (std::uint32_t s = 0; s < library.setup_count; ++s) {
      named->insert(library_basis_setup(type_, library.setup_file[s]));
    }
    // For the QSB61 the set ends here, with speaker and basis names only.
    if (!GetParam().applications) return;
    ASSERT_EQ(result(library_read_apps_from(kData)), result(0));
    named->insert({library_apps_index(type_), library_apps_list(type_)});
    for (std::uint32_t a = 0; a < library.app_count; ++a) {
      const library_app& app = library.apps[a];
      for (std::uint32_t p = 0; p < app.preset_count; ++p) {
        // Each application preset adds three names: the preset, its English picture and, with true
        // as the last argument, its German one. Because `named` is a set, a preset listed twice
        // still counts once.
        named->insert(library_app_preset(type_, app.mode, app.preset_file[p]));
        named->insert(library_app_description(type_, app.mode, app.preset_file[p], false));
        named->insert(library_app_description(type_, app.mode, app.preset_file[p], true));
      }
    }
  }

  // library_read_apps reads relative to the working directory.
  int library_read_apps_from(const std::string& dir) {
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    const int r = library_read_apps(type_, &record_, &library);
    fs::current_path(here);
    return r;
  }

  int type_ = 0;
  preset_record record_{};
  library_record library{};
  read_outputs found_;
};

TEST_P(LibraryData, IndexesListWhatAnInstallerNeeds) {
  std::set<std::string> named;
  read_indexes(&named);
  // These are lower limits, not exact counts, so adding library entries does not break the test.
  EXPECT_GE(library.group_count, 2u);
  EXPECT_GE(library.setup_count, 4u);
  for (std::uint32_t g = 0; g < library.group_count; ++g) {
    EXPECT_GE(library.groups[g].preset_count, 1u) << library.groups[g].name;
  }
  if (GetParam().applications) {
    EXPECT_GE(library.app_count, 4u);
    // One application with the mode "VERS" is enough, wherever it stands in the list.
    bool vers = false;
    for (std::uint32_t a = 0; a < library.app_count; ++a) {
      EXPECT_GE(library.apps[a].preset_count, 1u) << library.apps[a].name;
      vers = vers || std::strcmp(library.apps[a].mode, "VERS") == 0;
    }
    EXPECT_TRUE(vers) << "no application the user may edit";
  }
}

// Each file reads the way its user reads it: basis setups laid over the
// wizard's record, speaker channels into the target channel only, and
// application presets as File > Open reads them, checksum included.
TEST_P(LibraryData, EveryNamedFileReads) {
  std::set<std::string> named;
  read_indexes(&named);
  const library_record lists = library;

  for (std::uint32_t s = 0; s < lists.setup_count; ++s) {
    Create_Default_Preset(&record_);
    EXPECT_EQ(result(read(library_basis_setup(type_, lists.setup_file[s]), kReadOverlay)), result(0))
        << lists.setup_file[s];
    EXPECT_EQ(found_.model, type_) << lists.setup_file[s];
  }

  for (std::uint32_t g = 0; g < lists.group_count; ++g) {
    const library_speaker_group& group = lists.groups[g];
    for (std::uint32_t p = 0; p < group.preset_count; ++p) {
      const std::string path = library_speaker_channel(type_, group.mode, group.preset_file[p]);
      const int target = type_ == kQSB61 ? 2 : type_ - 1;
      preset_record before;
      Create_Default_Preset(&before);
      before.channel[target].route = 3;
      before.channel[target].groups = 0x21;
      before.mute = 0x0F;
      before.lock = kLockPeq;
      record_ = before;
      library.channel = static_cast<std::uint32_t>(target);
      ASSERT_EQ(result(read(path, kReadOverlay)), result(0)) << path;
      // The speaker's own settings arrived in the target channel...
      EXPECT_NE(std::memcmp(&record_.channel[target], &before.channel[target], sizeof(channel_block)), 0) << path;
      // ...and routing, groups and everything outside the channel stayed.
      EXPECT_EQ(record_.channel[target].route, 3) << path;
      EXPECT_EQ(record_.channel[target].groups, 0x21) << path;
      EXPECT_EQ(record_.mute, 0x0F) << path;
      EXPECT_EQ(record_.lock, kLockPeq) << path;
      EXPECT_EQ(record_.dyn_ratio, before.dyn_ratio) << path;
      for (int ch = 0; ch < kChannels; ++ch) {
        if (ch == target) continue;
        EXPECT_EQ(std::memcmp(&record_.channel[ch], &before.channel[ch], sizeof(channel_block)), 0)
            << path << " touched channel " << ch;
      }
    }
  }

  for (std::uint32_t a = 0; a < lists.app_count && GetParam().applications; ++a) {
    const library_app& app = lists.apps[a];
    for (std::uint32_t p = 0; p < app.preset_count; ++p) {
      const std::string path = library_app_preset(type_, app.mode, app.preset_file[p]);
      EXPECT_EQ(result(read(path, kReadPreset)), result(0)) << path;
      EXPECT_EQ(found_.model, type_) << path;
      const std::string en = slurp(data_path(library_app_description(type_, app.mode, app.preset_file[p], false)));
      const std::string de = slurp(data_path(library_app_description(type_, app.mode, app.preset_file[p], true)));
      EXPECT_NE(en.find("<svg"), std::string::npos) << path;
      EXPECT_NE(de.find("<svg"), std::string::npos) << path;
      EXPECT_NE(en, de) << path << ": the German picture is the English one";
    }
  }
}

TEST_P(LibraryData, NoFileIsLeftUnnamed) {
  std::set<std::string> named;
  read_indexes(&named);
  const fs::path root = fs::path(kData) / "DEBUG" / "lib" / GetParam().name;
  ASSERT_TRUE(fs::is_directory(root));
  std::size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string relative = e.path().lexically_relative(kData).generic_string();
    EXPECT_TRUE(named.count(relative)) << relative << " is named by no index";
  }
  // Each file found was checked against the set, so equal counts mean that each name has its file.
  // With 20 names and 19 named files on disk, this line reports the missing one.
  EXPECT_EQ(files, named.size()) << "an index names a file that is missing";
}

INSTANTIATE_TEST_SUITE_P(Models, LibraryData, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// Regenerating the library from its sources gives the committed files byte
// for byte, so every checksum in them comes from the writer.
TEST(LibrarySources, RegenerateToTheCommittedFiles) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  // Leftovers of an earlier process with the same id are removed before the script runs.
  const fs::path out = fs::temp_directory_path() / ("norvia-library-" + std::to_string(::getpid()));
  fs::remove_all(out);
  // Each path is in single quotes so that blanks in it survive the shell. The order is script,
  // nvp, picture maker, output folder.
  const std::string command = std::string("'") + NORVIA_SOURCE_DIR + "/scripts/make-library.sh' '" + NVP_BINARY +
                              "' '" + MAKE_PICTURES_BINARY + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const fs::path committed = fs::path(kData) / "Debug" / "lib";
  std::size_t generated = 0;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    ++generated;
    const fs::path relative = e.path().lexically_relative(out);
    // The relative path is the same under both roots. A generated file with no committed
    // counterpart is compared with an empty string.
    EXPECT_EQ(slurp(e.path()), slurp(committed / relative)) << relative << " differs from its source";
  }
  // Everything committed apart from the hand-written index files came out.
  std::size_t expected = 0;
  for (const auto& e : fs::recursive_directory_iterator(committed)) {
    // The index files are the .xml files. They are written by hand, so the script does not produce
    // them and they are left out of the count.
    if (e.is_regular_file() && e.path().extension() != ".xml") ++expected;
  }
  // Two empty folders would also give equal counts, so at least one generated file is required.
  EXPECT_GT(generated, 0u);
  EXPECT_EQ(generated, expected) << "a committed preset or picture has no source";
  fs::remove_all(out);
}

}  // namespace
}  // namespace norvia
