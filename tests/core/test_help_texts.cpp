// The help pages name routes and link modes as the screen shows them: every
// quoted route-like name in the routing help is a route of some model, and
// every one in the link help is a link mode.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "link/routs.h"
#include "model/routing.h"

namespace norvia {
namespace {

std::string help_text(const std::string& file) {
  std::ifstream in(std::string(NORVIA_SOURCE_DIR) + "/data/Debug/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Quoted texts that look like a route or link name: they hold a "/" or a
// "(", or name an option card channel ("O1").
std::set<std::string> quoted_names(const std::string& text) {
  std::set<std::string> names;
  const std::regex quoted("\"([^\"]+)\"");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), quoted); m != std::sregex_iterator(); ++m) {
    const std::string name = (*m)[1].str();
    if (name.find('/') != std::string::npos || name.find('(') != std::string::npos ||
        std::regex_match(name, std::regex("O[0-9]")))
      names.insert(name);
  }
  return names;
}

std::set<std::string> route_names() {
  std::set<std::string> names;
  for (const char* n : route_names856) names.insert(n);
  for (const char* n : route_names614) names.insert(n);
  for (const char* n : route_names61) names.insert(n);
  return names;
}

std::set<std::string> link_names() {
  std::set<std::string> names;
  for (const char* n : link_names856) names.insert(n);
  for (const char* n : link_names614) names.insert(n);
  return names;
}

struct help_case {
  const char* file;
  bool routes;  // else link modes
};

class HelpNames : public ::testing::TestWithParam<help_case> {};

TEST_P(HelpNames, AreTheNamesTheScreenShows) {
  const std::string text = help_text(GetParam().file);
  ASSERT_FALSE(text.empty()) << GetParam().file;
  const std::set<std::string> known = GetParam().routes ? route_names() : link_names();
  const std::set<std::string> named = quoted_names(text);
  EXPECT_FALSE(named.empty());
  for (const std::string& name : named) EXPECT_TRUE(known.count(name)) << "\"" << name << "\" is not on screen";
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpNames,
                         ::testing::Values(help_case{"help_im.rtf", true}, help_case{"help_im_de.rtf", true},
                                           help_case{"help_lm.rtf", false}, help_case{"help_lm_de.rtf", false}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace norvia
