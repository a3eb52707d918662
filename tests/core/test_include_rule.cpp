// The layer rule of the source tree: an include points only downwards,
// core (model, files, filters, link, platform) <- drawing <- ui <- views <-
// pages <- editor <- libraries <- shell; the command-line tool sees only the
// core. A lower folder that needs to tell a higher one something emits a
// signal instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rank of a folder of src/; -1 for a folder the rule does not know.
int rank_of(const std::string& folder) {
  static const std::map<std::string, int> ranks = {
      {"model", 0}, {"files", 0}, {"filters", 0}, {"link", 0},      {"platform", 0},
      {"cli", 0},   {"drawing", 1}, {"ui", 2},    {"views", 3},     {"pages", 4},
      {"editor", 5}, {"libraries", 6}, {"shell", 7},
  };
  const auto it = ranks.find(folder);
  return it == ranks.end() ? -1 : it->second;
}

bool is_core(const std::string& folder) { return rank_of(folder) == 0; }

// Every include of a file under `src` that breaks the rule, as
// "pages/a.cpp includes editor/b.h".
std::vector<std::string> include_violations(const fs::path& src) {
  static const std::regex quoted(R"re(^\s*#\s*include\s+"([a-z_]+)/([^"]+)")re");
  static const std::regex toolkit(R"re(^\s*#\s*include\s+<(gtk|gdk|glib|gio|cairo|pango|sigc)[^>]*>)re");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const fs::path relative = fs::relative(entry.path(), src);
    const std::string folder = relative.begin()->string();
    const int rank = rank_of(folder);
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, quoted)) {
        const std::string target = m[1].str();
        const int target_rank = rank_of(target);
        const bool upward = rank < 0 || target_rank < 0 || target_rank > rank ||
                            // Side by side in the core is fine; the
                            // command-line tool is the core's only user there.
                            (target == "cli" && folder != "cli");
        if (upward) found.push_back(relative.string() + " includes " + target + "/" + m[2].str());
      } else if (is_core(folder) && folder != "platform" && std::regex_search(line, m, toolkit)) {
        found.push_back(relative.string() + " includes the toolkit header " + m[0].str());
      }
    }
  }
  return found;
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(IncludeRule, NoIncludePointsUpward) {
  const std::vector<std::string> violations = include_violations(NORVIA_SOURCE);
  EXPECT_TRUE(violations.empty()) << [&] {
    std::string all;
    for (const std::string& v : violations) all += v + "\n";
    return all;
  }();
}

// The check itself: a small tree with one include of each kind.
TEST(IncludeRule, FindsUpwardIncludesAndToolkitHeadersInTheCore) {
  const fs::path root = fs::temp_directory_path() / ("norvia_include_rule_" + std::to_string(::getpid()));
  fs::remove_all(root);
  write(root / "pages/a_page.cpp", "#include \"pages/a_page.h\"\n#include \"ui/text.h\"\n");
  write(root / "pages/a_page.h", "#include \"editor/editor_window.h\"\n");
  write(root / "views/v.cpp", "#include \"drawing/draw.h\"\n#include \"model/preset.h\"\n");
  write(root / "model/m.cpp", "#include <gtkmm.h>\n#include \"files/crc.h\"\n");
  write(root / "files/f.cpp", "#include \"cli/nvp.h\"\n");
  write(root / "ui/u.h", "  #  include \"shell/shell.h\"\n");
  write(root / "strange/s.cpp", "#include \"model/preset.h\"\n");

  std::vector<std::string> found = include_violations(root);
  std::sort(found.begin(), found.end());
  const std::vector<std::string> expected = {
      "files/f.cpp includes cli/nvp.h",
      "model/m.cpp includes the toolkit header #include <gtkmm.h>",
      "pages/a_page.h includes editor/editor_window.h",
      "strange/s.cpp includes model/preset.h",
      "ui/u.h includes shell/shell.h",
  };
  EXPECT_EQ(found, expected);
  fs::remove_all(root);
}

}  // namespace
