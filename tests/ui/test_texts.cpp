// The texts marked in the sources come from the build tree's catalogue in the
// language chosen; English where no catalogue matches.
#include <gtest/gtest.h>

#include <string>

#include "ui/text.h"

namespace norvia {
namespace {

class Texts : public ::testing::Test {
 protected:
  void TearDown() override { set_language(saved_); }
  int saved_ = txt_language;
};

struct text_case {
  const char* name;
  const char* context;  // nullptr: none
  const char* english;
  const char* german;   // UTF-8
};

void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

class TextsInBothLanguages : public Texts, public ::testing::WithParamInterface<text_case> {};

TEST_P(TextsInBothLanguages, GermanFromTheCatalogueEnglishFromTheSource) {
  const text_case& c = GetParam();
  const auto shown = [&c] { return std::string(c.context ? C_(c.context, c.english) : _(c.english)); };
  set_language(1);
  EXPECT_EQ(txt_language, 1);
  EXPECT_EQ(shown(), c.german);
  set_language(0);
  EXPECT_EQ(txt_language, 0);
  EXPECT_EQ(shown(), c.english);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, TextsInBothLanguages,
    ::testing::Values(
        text_case{"Plain", nullptr, "Cancel", "Abbrechen"},
        text_case{"Umlaut", nullptr, "Open _Recent", "_Zuletzt ge\xc3\xb6" "ffnet"},
        text_case{"TwoLines", nullptr,
                  "The Preset could not be saved!\nPlease check the write protection of your storage medium.",
                  "Preset konnte nicht gespeichert werden!\nBitte \xc3\xbc" "berpr\xc3\xbc" "fen Sie den "
                  "Schreibschutz des Speichermediums."},
        // One English text, two German ones: the menu item and the status line.
        text_case{"MenuItem", nullptr, "_Check for Updates...", "Auf _Updates pr\xc3\xbc" "fen..."},
        text_case{"InContext", "update status", "Check for Updates...", "Suche nach Updates..."},
        text_case{"NotInTheCatalogue", nullptr, "No such text here", "No such text here"}),
    [](const auto& info) { return std::string(info.param.name); });

// The language rule at start reads the catalogue gettext finds for the
// locale: none for French (English), the German one when German comes
// anywhere in the user's list of languages.
TEST_F(Texts, TheCatalogueFoundDecidesTheLanguage) {
  use_catalogue_language("fr");
  EXPECT_EQ(catalogue_language(), "");
  EXPECT_EQ(language_from_tag(catalogue_language()), 0);
  EXPECT_EQ(std::string(_("Cancel")), "Cancel");
  use_catalogue_language("fr:de");
  EXPECT_EQ(catalogue_language(), "de");
  EXPECT_EQ(language_from_tag(catalogue_language()), 1);
  EXPECT_EQ(std::string(_("Cancel")), "Abbrechen");
}

}  // namespace
}  // namespace norvia
