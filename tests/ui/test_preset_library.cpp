// The "Norvia - Preset Library" window: opening from the main window, paging,
// remembered selections, the factory choice, the Dante conversion on load,
// the German picture, the library error, and closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "editor_fixture.h"
#include "files/crc.h"
#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "harness.h"
#include "libraries/preset_library.h"
#include "model/preset.h"
#include "model/routing.h"
#include "shell/outside_files.h"
#include "shell/main_window.h"

namespace norvia::test {
namespace {

// Drives the preset library window by clicking its widgets, then checks the window, the drawn
// picture, the main window and the document's record. Many tests first build a small RK614 library
// in the test's folder and make that folder the working directory, because the window finds its
// files by relative paths such as DEBUG/lib/RK614/APPS; the library must therefore be in place
// before open(). A successful load closes the window and opens the editor, while a failed one
// leaves both window and record as they were. Tests that do not change the working directory use
// the library found there.
constexpr const char* kTitle = "Norvia - Preset Library";

class LibraryWindowTest : public EditorTest {
 protected:
  // Runs after a failed assertion too, so a window left open does not reach the next test. The
  // window may be gone already, for example after a successful load.
  void TearDown() override {
    library_window_close();
    pump();
    if (moved_) {
      // The working directory belongs to the whole process, so it is set back before the tree is
      // deleted; later tests that use the shipped library depend on it.
      ASSERT_EQ(chdir(NORVIA_DATA), 0);
      std::filesystem::remove_all(path("DEBUG"));
    }
    EditorTest::TearDown();
  }

  // A library of its own for the RK614 in the test's folder, which becomes
  // the working directory: application "VERS" with `vers` presets and
  // application "BIG" with `big` presets, each preset file written by the
  // writer with channel A on route 0 and its number in the name.
  void make_library(int vers, int big, bool pictures = true) {
    const std::string apps = path("DEBUG/lib/RK614/APPS");
    std::filesystem::create_directories(apps);
    // The order of these entries makes VERS application 0 and BIG application 1, the indexes used
    // throughout the tests.
    write_file(apps + "/apps.xml",
               "<SYNC><APPLIST><APP mode=\"VERS\">Own</APP><APP mode=\"BIG\">Many</APP></APPLIST></SYNC>\n");
    std::string list = "<SYNC><LIBLIST>\n";
    // Only the first pair spells out its type; the element type of the list is deduced from it.
    for (const auto& [mode, count] : {std::pair<std::string, int>{"VERS", vers}, {"BIG", big}}) {
      std::filesystem::create_directories(apps + "/PRESET/" + mode);
      std::filesystem::create_directories(apps + "/DESC/" + mode);
      for (int i = 0; i < count; ++i) {
        const std::string file = "P" + std::to_string(i);
        list += "<PRE mode=\"" + mode + "\"><NAME>" + mode + " " + std::to_string(i) + "</NAME><CMD_NAME>" + file +
                "</CMD_NAME></PRE>\n";
        // Everything but the name and the route of channel A keeps its default, and LibraryLoad
        // relies on that when it expects route 1 on channel 1.
        preset_record r = preset_def;
        std::snprintf(r.name, kPresetNameSize, "%s %d", mode.c_str(), i);
        r.channel[0].route = 0;
        ASSERT_EQ(xml_write(apps + "/PRESET/" + mode + "/" + file + ".nvp", r, kRK614), 0);
        if (pictures) {
          const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
                                  "<rect width=\"100\" height=\"50\" fill=\"#000000\"/></svg>\n";
          write_file(apps + "/DESC/" + mode + "/" + file + ".svg", svg);
          // The second file, with a "d" before the extension, is the one shown when the language
          // is German.
          write_file(apps + "/DESC/" + mode + "/" + file + "d.svg", svg);
        }
      }
    }
    write_file(apps + "/list.xml", list + "</LIBLIST></SYNC>\n");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    // Set only after the change of directory has succeeded, so that TearDown() knows there is
    // something to undo.
    moved_ = true;
  }

  // The reference is good only until the window closes; after a load or a close, tests ask
  // library_window() again. The check is an EXPECT because the fatal ASSERT macros cannot be used
  // in a function that returns a value.
  static PresetLibraryWindow& open(int type) {
    preset_library(type);
    pump();
    EXPECT_NE(library_window(), nullptr);
    return *library_window();
  }

  // Clicks a radio button as the user does.
  static void click(Gtk::Button* button) {
    ASSERT_NE(button, nullptr);
    button->clicked();
    // Lets pending main loop work finish, so that the checks that follow see the settled state,
    // such as which rows are mapped.
    pump();
  }

  // The buttons of all applications lie in one flat array with kLibraryAppPresets slots for each.
  // The index counts through the application and not within a page, so (1, 10) is the first preset
  // on the second page of BIG.
  static Gtk::RadioButton* preset_button(int app, int index) {
    return library_window()->radio_button_preset[app * kLibraryAppPresets + index];
  }
  // The name of the event box around a row carries its highlight: "tover" for the chosen row,
  // empty for the others.
  static std::string row_style(int app, int index) {
    return library_window()->radio_button_evbox_preset[app * kLibraryAppPresets + index]->get_name();
  }

  // True while the working directory is the test's own folder.
  bool moved_ = false;
};

// ---- paging --------------------------------------------------------------------------------

struct paging_case {
  const char* name;
  int presets;
  // Whether the navigation row is expected to show.
  bool paging;
};

// GoogleTest prints a parameter through this operator; without it, a failure would list the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const paging_case& c) { return os << c.name; }

class LibraryPaging : public LibraryWindowTest, public ::testing::WithParamInterface<paging_case> {};

TEST_P(LibraryPaging, TheRowAppearsOnlyBeyondTenAndLeadsToTheLastPreset) {
  make_library(1, GetParam().presets);
  PresetLibraryWindow& w = open(kRK614);
  click(w.radio_button_app[1]);
  EXPECT_EQ(w.hbox_nav->get_visible(), GetParam().paging);
  // With ten presets there is no second page, so the remaining steps do not apply.
  if (!GetParam().paging) return;
  EXPECT_TRUE(w.button_next->get_sensitive());
  EXPECT_FALSE(w.button_prev->get_sensitive());

  click(w.button_next);
  // The second page holds the one preset beyond ten, and it is the chosen one.
  EXPECT_EQ(w.library_index().apps[1].page, 1u);
  // Turning the page also chooses the first preset of the new page: page 1 starts at 1 * 10 = 10.
  EXPECT_EQ(w.library_index().apps[1].selected, 10u);
  EXPECT_TRUE(preset_button(1, 10)->get_active());
  EXPECT_TRUE(preset_button(1, 10)->get_mapped());
  // The button exists whichever page is shown; being mapped is what tells the current page's rows
  // from the rest.
  EXPECT_FALSE(preset_button(1, 0)->get_mapped());
  EXPECT_EQ(row_style(1, 10), "tover");
  EXPECT_EQ(w.picture().path(), "DEBUG/lib/RK614/APPS/DESC/BIG/P10.svg");
  EXPECT_FALSE(w.button_next->get_sensitive());
  EXPECT_TRUE(w.button_prev->get_sensitive());
  EXPECT_FALSE(w.check_create_factory->get_visible()) << "turning a page keeps the factory choice hidden";

  click(w.button_prev);
  EXPECT_EQ(w.library_index().apps[1].page, 0u);
  // Going back chooses the first preset of page 0 in the same way and does not keep preset 10.
  EXPECT_EQ(w.library_index().apps[1].selected, 0u);
  EXPECT_TRUE(preset_button(1, 0)->get_mapped());
  EXPECT_FALSE(w.button_prev->get_sensitive());
}

// Ten and eleven lie on either side of the page size, so a limit that is off by one fails in one
// of the two cases.
const paging_case kPaging[] = {{"TenPresets", 10, false}, {"ElevenPresets", 11, true}};
INSTANTIATE_TEST_SUITE_P(Presets, LibraryPaging, ::testing::ValuesIn(kPaging),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- selections ----------------------------------------------------------------------------

TEST_F(LibraryWindowTest, EachApplicationKeepsItsPageAndPreset) {
  make_library(3, 12);
  PresetLibraryWindow& w = open(kRK614);
  click(preset_button(0, 2));
  click(w.radio_button_app[1]);
  click(w.button_next);
  // Turning the page has already chosen preset 10. Picking 11 makes the later checks prove that
  // the preset itself was remembered, and not just the page.
  click(preset_button(1, 11));
  EXPECT_EQ(w.picture().path(), "DEBUG/lib/RK614/APPS/DESC/BIG/P11.svg");

  click(w.radio_button_app[0]);
  EXPECT_EQ(w.library_index().current_app, 0u);
  EXPECT_TRUE(preset_button(0, 2)->get_active());
  EXPECT_EQ(row_style(0, 2), "tover");
  // The row chosen on opening must have lost its highlight, or two rows would look chosen.
  EXPECT_EQ(row_style(0, 0), "");
  EXPECT_EQ(w.picture().path(), "DEBUG/lib/RK614/APPS/DESC/VERS/P2.svg");
  EXPECT_EQ(w.radio_button_evbox[0]->get_name(), "tover");
  EXPECT_EQ(w.radio_button_evbox[1]->get_name(), "");

  click(w.radio_button_app[1]);
  EXPECT_EQ(w.library_index().apps[1].page, 1u);
  EXPECT_TRUE(preset_button(1, 11)->get_mapped());
  EXPECT_EQ(row_style(1, 11), "tover");
  EXPECT_EQ(row_style(1, 10), "");
  EXPECT_TRUE(w.hbox_nav->get_visible());
  EXPECT_TRUE(w.button_prev->get_sensitive());
  EXPECT_EQ(w.picture().path(), "DEBUG/lib/RK614/APPS/DESC/BIG/P11.svg");
}

// Selections last as long as the window: they survive a change of application but not closing and
// opening again.
TEST_F(LibraryWindowTest, AnotherOpeningStartsFromTheFirstPreset) {
  make_library(3, 1);
  PresetLibraryWindow& first = open(kRK614);
  click(preset_button(0, 2));
  library_window_close();
  pump();
  // A new window is built here, so the reference named first must not be used from this point on.
  PresetLibraryWindow& again = open(kRK614);
  EXPECT_EQ(again.library_index().apps[0].selected, 0u);
  EXPECT_TRUE(preset_button(0, 0)->get_active());
  EXPECT_EQ(again.picture().path(), "DEBUG/lib/RK614/APPS/DESC/VERS/P0.svg");
  (void)first;
}

// ---- the factory choice and the Dante conversion -------------------------------------------

struct load_case {
  const char* name;
  int app;              // 0 "VERS", 1 another application
  bool factory_ticked;  // the box as the user leaves it (only "VERS" shows it)
  bool dante;
  bool factory_expected;
  int route_expected;  // channel A, from route 0 ("A")
};

std::ostream& operator<<(std::ostream& os, const load_case& c) { return os << c.name; }

class LibraryLoad : public LibraryWindowTest, public ::testing::WithParamInterface<load_case> {};

TEST_P(LibraryLoad, FactoryMarkAndRoutesFollowTheChoices) {
  const load_case& c = GetParam();
  make_library(2, 2);
  PresetLibraryWindow& w = open(kRK614);
  click(w.radio_button_app[c.app]);
  // Preset 1 is not the one chosen on opening, so the name check at the end proves that the load
  // follows the click.
  click(preset_button(c.app, 1));
  EXPECT_EQ(w.check_create_factory->get_visible(), c.app == 0);
  EXPECT_EQ(w.vseparator5->get_visible(), c.app == 0);
  EXPECT_TRUE(w.check_create_factory->get_active()) << "ticked unless the user unticks it";
  // For the other application the box is hidden and stays ticked, which is why its presets are
  // expected to carry the factory mark.
  if (c.app == 0) w.check_create_factory->set_active(c.factory_ticked);
  w.check_convert->set_active(c.dante);
  click(w.button_apps_load);

  EXPECT_EQ(library_window(), nullptr);
  EXPECT_EQ(find_toplevel(kTitle), nullptr);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().type, kRK614);
  // The preset comes from a file, yet the document counts as new.
  EXPECT_TRUE(document().is_new);
  EXPECT_EQ((document().record().lock & kLockFactory) != 0, c.factory_expected);
  EXPECT_EQ(document().record().channel[0].route, c.route_expected);
  // Channel 1 was not set by make_library() and has the default route 1. On the RK614 the
  // conversion moves both checked routes up by five: 0 becomes 5 and 1 becomes 6.
  EXPECT_EQ(document().record().channel[1].route, c.dante ? 6 : 1) << "route 1 (\"B\") converts to 6 (\"O2\")";
  EXPECT_EQ(std::string(document().record().name), c.app == 0 ? "VERS 1" : "BIG 1");
}

// The VERS rows vary the tick, while the rows of application 1 expect the mark in any case. The
// Dante rows differ from the others in the expected route, 5 instead of 0.
const load_case kLoads[] = {
    {"VersUntickedIsEditable", 0, false, false, false, 0},
    {"VersTickedIsFactory", 0, true, false, true, 0},
    {"OtherIsAlwaysFactory", 1, true, false, true, 0},
    {"DanteGivesO1", 1, true, true, true, 5},
    {"VersDante", 0, false, true, false, 5},
};
INSTANTIATE_TEST_SUITE_P(Choices, LibraryLoad, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryWindowTest, ThePresetFileOfAnotherApplicationIsHiddenAgainAfterVers) {
  make_library(1, 1);
  PresetLibraryWindow& w = open(kRK614);
  // Unticked while VERS is chosen, so that the tick found after the switch must come from leaving
  // VERS.
  w.check_create_factory->set_active(false);
  click(w.radio_button_app[1]);
  EXPECT_TRUE(w.check_create_factory->get_active()) << "leaving VERS ticks the box again";
  click(w.radio_button_app[0]);
  EXPECT_TRUE(w.check_create_factory->get_visible());
}

TEST_F(LibraryWindowTest, AnUnreadablePresetFileLoadsNothing) {
  make_library(1, 1);
  PresetLibraryWindow& w = open(kRK614);
  // The file is damaged after the window has opened, so the load must read it at the time of the
  // click.
  write_file(path("DEBUG/lib/RK614/APPS/PRESET/VERS/P0.nvp"), "<PRESET>broken");
  const preset_record before = document().record();
  click(w.button_apps_load);
  EXPECT_EQ(library_window(), &w) << "the window stays open";
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_EQ(document().record(), before);
}

// "Load Preset" on a preset the library cannot give: the window stays, the
// preset stays, and the "Library Error!" dialog says which file and why.
struct load_failure {
  const char* name;
  const char* kind;  // "missing", "damaged", "fifo", "other model"
  const char* says;  // what the dialog's text ends with
};

// Missing and Fifo share a code and differ in the reason, so the dialog must carry the text as
// well as the number. OtherModel has no code, because that file itself can be read.
const load_failure kLoadFailures[] = {
    {"Missing", "missing", "invalid (code 32): file cannot be opened: No such file or directory"},
    {"Damaged", "damaged", "invalid (code 7): checksum wrong"},
    {"Fifo", "fifo", "invalid (code 32): file cannot be opened: not a regular file"},
    {"OtherModel", "other model", "a preset of the RK856, not of the RK614"},
};

std::ostream& operator<<(std::ostream& os, const load_failure& c) { return os << c.name; }

class LibraryLoadFailure : public LibraryWindowTest, public ::testing::WithParamInterface<load_failure> {};

TEST_P(LibraryLoadFailure, ShowsTheLibraryErrorWithWhatFailed) {
  const load_failure& c = GetParam();
  make_library(1, 1);
  const std::string rel = "DEBUG/lib/RK614/APPS/PRESET/VERS/P0.nvp";
  const std::string file = path(rel);
  const std::string kind = c.kind;
  if (kind == "missing") {
    std::filesystem::remove(file);
  } else if (kind == "damaged") {
    write_file(file, "<PRESET>broken");
  } else if (kind == "fifo") {
    // mkfifo() fails if the path exists, so the preset file goes first. Opening a FIFO for reading
    // normally blocks until a writer appears, so a load that does not look at the file type would
    // hang the test.
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  } else {
    // This file is valid in itself, so it is the comparison of the models that has to refuse it.
    ASSERT_EQ(xml_write(file, preset_def, kRK856), kWriteOk);
  }
  PresetLibraryWindow& w = open(kRK614);
  const preset_record before = document().record();
  click(w.button_apps_load);
  EXPECT_EQ(library_window(), &w) << "the window stays open";
  EXPECT_EQ(editor_window(), nullptr);
  EXPECT_EQ(document().record(), before);
  const std::vector<Gtk::Window*> dialogs = error_dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  // The dialog names the file by its path relative to the working directory, hence rel and not the
  // absolute path used to prepare the file.
  EXPECT_NE(find_label(dialogs[0], "Library Error!\n" + rel + ": " + c.says), nullptr) << all_label_text(dialogs[0]);
  close_error_dialogs();
}

INSTANTIATE_TEST_SUITE_P(Files, LibraryLoadFailure, ::testing::ValuesIn(kLoadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A preset file that also carries an application list is invalid, as File >
// Open finds it: the list neither passes the RK856 preset off as one of the
// library's model nor changes what the window shows.
TEST_F(LibraryWindowTest, AListInsideAPresetFileIsRefusedAndLeavesTheListsAlone) {
  make_library(1, 2);
  std::string body = xml_format(preset_def, kRK856);
  // Cuts off the closing checksum line so that the list can be appended to the body; rfind() makes
  // sure it is the last such mark that is cut.
  body.erase(body.rfind("<!-->"));
  body += "<SYNC><APPLIST><APP mode=\"EVIL\">Other</APP></APPLIST></SYNC>\n";
  char line[32];
  // The checksum is computed again over the body including the list. Otherwise the file would be
  // refused for a wrong checksum and the rule under test would not be reached.
  std::snprintf(line, sizeof line, "<!-->%x</!-->\n", crc16_bytes(kCrcInit, body.data(), body.size()));
  write_file(path("DEBUG/lib/RK614/APPS/PRESET/VERS/P0.nvp"), body + line);
  PresetLibraryWindow& w = open(kRK614);
  const library_record before = w.library_index();
  ASSERT_EQ(before.app_count, 2u);
  click(w.button_apps_load);
  EXPECT_EQ(library_window(), &w) << "the window stays open";
  EXPECT_EQ(editor_window(), nullptr);
  const std::vector<Gtk::Window*> dialogs = error_dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(find_label(dialogs[0], "Library Error!\nDEBUG/lib/RK614/APPS/PRESET/VERS/P0.nvp: invalid (code 2): " +
                                       std::string(read_result_description(kReadNoRule))),
            nullptr)
      << all_label_text(dialogs[0]);
  close_error_dialogs();
  // Compares the index as a whole, so a change to a count, a selection or a page is noticed as
  // well as an added application.
  EXPECT_EQ(std::memcmp(&w.library_index(), &before, sizeof before), 0);
  EXPECT_STREQ(w.library_index().apps[0].mode, "VERS");
}

// Index files that hold no index: an empty file, random bytes.
TEST_F(LibraryWindowTest, AnIndexWithoutSyncShowsLibraryError) {
  // The length is given explicitly, so the string holds exactly these 27 bytes and does not depend
  // on a search for the terminator.
  for (const std::string& content : {std::string(), std::string("\x9c\x01zq8 ~~ random 4711 bytes\x7f", 27)}) {
    // Each round writes a complete library and then replaces list.xml alone, so the error can only
    // come from that file.
    make_library(1, 1);
    write_file(path("DEBUG/lib/RK614/APPS/list.xml"), content);
    PresetLibraryWindow& w = open(kRK614);
    EXPECT_FALSE(w.loaded());
    ASSERT_NE(w.label_error, nullptr);
    EXPECT_EQ(w.label_error->get_text(),
              "Library Error\nDEBUG/lib/RK614/APPS/list.xml: invalid (code 9): no SYNC element, so no library index");
    EXPECT_FALSE(w.button_apps_load->get_sensitive());
    // Closed within the loop, so that the second content is read by a window of its own.
    library_window_close();
    pump();
  }
}

// An entry that names a file outside its folder is left out; the others stay.
TEST_F(LibraryWindowTest, EntriesNamingPathsOutsideTheLibraryAreLeftOut) {
  make_library(2, 1);
  // The preset the first entry would reach, outside the application folders.
  preset_record evil = preset_def;
  std::snprintf(evil.name, kPresetNameSize, "EVIL");
  // From APPS/PRESET/VERS, three steps up lead to DEBUG/lib/RK614, where this valid preset lies.
  // The entry must therefore be refused for its path, since the file it names does exist.
  ASSERT_EQ(xml_write(path("DEBUG/lib/RK614/ev.nvp"), evil, kRK614), kWriteOk);
  // The third entry puts CMD_NAME before NAME, so leaving an entry out must work in either order
  // of the elements.
  write_file(path("DEBUG/lib/RK614/APPS/list.xml"),
             "<SYNC><LIBLIST>\n"
             "<PRE mode=\"VERS\"><NAME>Up</NAME><CMD_NAME>../../../ev</CMD_NAME></PRE>\n"
             "<PRE mode=\"VERS\"><NAME>VERS 1</NAME><CMD_NAME>P1</CMD_NAME></PRE>\n"
             "<PRE mode=\"VERS\"><CMD_NAME>a/P0</CMD_NAME><NAME>Slash</NAME></PRE>\n"
             "<PRE mode=\"BIG\"><NAME>BIG 0</NAME><CMD_NAME>P0</CMD_NAME></PRE>\n"
             "</LIBLIST></SYNC>\n");
  PresetLibraryWindow& w = open(kRK614);
  ASSERT_TRUE(w.loaded());
  ASSERT_EQ(w.library_index().apps[0].preset_count, 1u);
  // Entries left out leave no gap: P1 was second in the list and is now preset 0, the one that
  // Load Preset takes without a further click.
  EXPECT_STREQ(w.library_index().apps[0].preset_file[0], "P1");
  EXPECT_EQ(w.library_index().apps[1].preset_count, 1u);
  click(w.button_apps_load);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(std::string(document().record().name).substr(0, 6), "VERS 1");
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(LibraryWindowTest, GermanPictureHasADBeforeTheExtension) {
  set_language(1);
  PresetLibraryWindow& w = open(kRK856);
  // Works on whatever the installed library chooses first, so the expected path is put together
  // from the index and not written out.
  const library_app& app = w.library_index().apps[w.library_index().current_app];
  EXPECT_EQ(w.picture().path(), std::string("DEBUG/lib/RK856/APPS/DESC/") + app.mode + "/" +
                                    app.preset_file[app.selected] + "d.svg");
  EXPECT_TRUE(w.picture().loaded());
  EXPECT_STREQ(w.library_index().description, w.picture().path().c_str());
}

// The area as drawn in the window: the picture, or the grey words.
int dark_pixels(PresetLibraryWindow& w, int x0, int y0, int x1, int y1) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 520, 310);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  w.library_apps_draw_svg(cr);
  // Cairo requires a flush before the pixel memory is read directly.
  surface->flush();
  int dark = 0;
  for (int y = y0; y < y1; ++y) {
    // The stride is in bytes and may exceed four times the width, so rows are found through it.
    const auto* row = reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
    // The low byte of an RGB24 pixel is blue. Black, white and grey have equal components, so this
    // one byte is enough to tell dark from light.
    for (int x = x0; x < x1; ++x) dark += (row[x] & 0xFF) < 0x80;
  }
  return dark;
}

TEST_F(LibraryWindowTest, MissingPictureSaysNoDescription) {
  make_library(2, 1, false);
  PresetLibraryWindow& w = open(kRK614);
  EXPECT_FALSE(w.picture().loaded());
  // The words sit on the baseline at y 20 from x 10; nothing below them.
  EXPECT_GT(dark_pixels(w, 10, 8, 130, 22), 30);
  EXPECT_EQ(dark_pixels(w, 0, 40, 520, 310), 0);
  // Written while the window is open, so the picture has to be looked for when its preset is
  // clicked.
  write_file(path("DEBUG/lib/RK614/APPS/DESC/VERS/P1.svg"),
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
             "<rect width=\"100\" height=\"50\" fill=\"#000000\"/></svg>\n");
  click(preset_button(0, 1));
  EXPECT_TRUE(w.picture().loaded());
  EXPECT_EQ(dark_pixels(w, 0, 0, 100, 50), 100 * 50) << "drawn at the origin at its own size";
  EXPECT_EQ(dark_pixels(w, 100, 50, 520, 310), 0);
}

// Pictures a hostile or unlucky library holds, chosen by the user's click:
// each is read the bounded way, drawn at most at the area's size, and
// anything that does not give a picture shows "No description...".
struct bad_picture {
  const char* name;
  const char* kind;  // "svg" (the text below), "big" (over 1 MiB), "fifo"
  const char* svg;
  int width, height;  // the loaded picture's size; 0 for "No description..."
};

// A black picture of the claimed size, filled edge to edge.
std::string black_svg(const char* size) {
  return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + size + ">" +
         "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/></svg>\n";
}

// The picture is shrunk by one factor to fit 520 x 310. A square is limited by the height and
// becomes 310 x 310; 1040 x 100 is halved to 520 x 50; 100 x 50 fits already and is not enlarged.
const bad_picture kBadPictures[] = {
    {"HundredThousandSquare", "svg", "width=\"100000\" height=\"100000\"", 310, 310},
    {"ThirtyThousandSquare", "svg", "width=\"30000\" height=\"30000\"", 310, 310},
    {"WideScaledToTheWidth", "svg", "width=\"1040\" height=\"100\"", 520, 50},
    {"SmallKeepsItsSize", "svg", "width=\"100\" height=\"50\"", 100, 50},
    {"Broken", "broken", "", 0, 0},
    {"LargerThanOneMiB", "big", "", 0, 0},
    {"Fifo", "fifo", "", 0, 0},
};

std::ostream& operator<<(std::ostream& os, const bad_picture& c) { return os << c.name; }

class LibraryBadPicture : public LibraryWindowTest, public ::testing::WithParamInterface<bad_picture> {};

TEST_P(LibraryBadPicture, IsDrawnWithinTheAreaOrSaysNoDescription) {
  const bad_picture& c = GetParam();
  make_library(2, 1);
  const std::string file = path("DEBUG/lib/RK614/APPS/DESC/VERS/P1.svg");
  // The picture written by make_library() has to go first, since mkfifo() does not replace an
  // existing file.
  std::filesystem::remove(file);
  const std::string kind = c.kind;
  if (kind == "svg") {
    write_file(file, black_svg(c.svg));
  } else if (kind == "broken") {
    write_file(file, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
  } else if (kind == "big") {
    // A valid picture padded with a comment beyond the 1 MiB every input may have.
    write_file(file, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"><!--" +
                         std::string(1024 * 1024, 'x') + "--><rect width=\"100\" height=\"50\"/></svg>\n");
  } else {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  }
  PresetLibraryWindow& w = open(kRK614);
  click(preset_button(0, 1));  // would block on the FIFO or abort on the size before
  // The path follows the click even when the file gives no picture.
  EXPECT_EQ(w.picture().path(), "DEBUG/lib/RK614/APPS/DESC/VERS/P1.svg");
  EXPECT_EQ(w.picture().loaded(), c.width > 0);
  EXPECT_EQ(w.picture().width(), c.width);
  EXPECT_EQ(w.picture().height(), c.height);
  if (c.width > 0) {
    EXPECT_EQ(dark_pixels(w, 0, 0, c.width, c.height), c.width * c.height) << "the whole picture, scaled to fit";
    // Beside and below the picture the area must stay white; a picture that fills the area in one
    // direction leaves no strip there to check.
    if (c.width < 520) {
      EXPECT_EQ(dark_pixels(w, c.width, 0, 520, 310), 0);
    }
    if (c.height < 310) {
      EXPECT_EQ(dark_pixels(w, 0, c.height, 520, 310), 0);
    }
  } else {
    EXPECT_GT(dark_pixels(w, 10, 8, 130, 22), 30) << "No description...";
    EXPECT_EQ(dark_pixels(w, 0, 40, 520, 310), 0);
  }
  // The window goes on working: another preset shows its picture.
  click(preset_button(0, 0));
  EXPECT_TRUE(w.picture().loaded());
}

INSTANTIATE_TEST_SUITE_P(Pictures, LibraryBadPicture, ::testing::ValuesIn(kBadPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- failures and closing ------------------------------------------------------------------

TEST_F(LibraryWindowTest, UnreadableIndexShowsLibraryErrorAndCannotLoad) {
  std::filesystem::create_directories(path("DEBUG/lib/RK614/APPS"));
  write_file(path("DEBUG/lib/RK614/APPS/apps.xml"), "<SYNC><APPLIST><APP mode=\"A\">x</APP></APPLIST></SYNC>");
  ASSERT_EQ(chdir(folder_.c_str()), 0);
  // make_library() would have written list.xml, so this test changes the directory itself and has
  // to set the flag for TearDown().
  moved_ = true;  // list.xml is missing
  PresetLibraryWindow& w = open(kRK614);
  EXPECT_FALSE(w.loaded());
  ASSERT_NE(w.label_error, nullptr);
  EXPECT_EQ(w.label_error->get_text(),
            "Library Error\nDEBUG/lib/RK614/APPS/list.xml: invalid (code 32): file cannot be opened: "
            "No such file or directory");
  EXPECT_EQ(w.label_error->get_name(), "tred");
  EXPECT_FALSE(w.button_apps_load->get_sensitive());
  EXPECT_EQ(w.library_index().wizard, 0u) << "the library counts as not loaded";
}

TEST_F(LibraryWindowTest, ClosingGivesTheMainWindowBack) {
  PresetLibraryWindow& w = open(kRK614);
  // While the library is open, the main window hides its toolbar and disables New and Open; the
  // checks after closing expect all three to be restored.
  EXPECT_FALSE(main_window().toolbar().get_visible());
  EXPECT_FALSE(main_window().is_enabled(main_command::new_preset));
  EXPECT_FALSE(main_window().is_enabled(main_command::open));
  // Closes the window the way a window manager does, through a delete event, and not through
  // library_window_close().
  send_delete(*w.window);
  pump();
  EXPECT_EQ(library_window(), nullptr);
  EXPECT_EQ(find_toplevel(kTitle), nullptr);
  EXPECT_TRUE(main_window().toolbar().get_visible());
  EXPECT_TRUE(main_window().is_enabled(main_command::new_preset));
  EXPECT_TRUE(main_window().is_enabled(main_command::open));
  EXPECT_EQ(document().record().lock, 0) << "the record keeps the default set on opening";
  EXPECT_EQ(std::string(document().record().name), "Preset");
}

TEST_F(LibraryWindowTest, APresetOpenedFromOutsideTakesOverFromTheLibrary) {
  preset_record file_record = preset_def;
  std::snprintf(file_record.name, kPresetNameSize, "Dropped");
  const std::string file = path("Dropped.nvp");
  // The dropped file is for the RK856 and the library is opened for the RK614, so the document's
  // type later shows which of the two won.
  ASSERT_EQ(xml_write(file, file_record, kRK856), kWriteOk);
  open(kRK614);
  ASSERT_TRUE(open_dropped_uris({Glib::filename_to_uri(file)}));
  pump();
  EXPECT_EQ(library_window(), nullptr) << "no library beside the editor, whose Load Preset would replace it";
  EXPECT_EQ(find_toplevel(kTitle), nullptr);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(document().type, kRK856);
  EXPECT_EQ(std::string(document().record().name).substr(0, 7), "Dropped");
  // Closing the library by itself brings the toolbar back, so the state left at the end has to be
  // the one set for the editor.
  EXPECT_FALSE(main_window().toolbar().get_visible()) << "the editor owns the main window's state";
  EXPECT_FALSE(main_window().is_enabled(main_command::new_preset));
}

// The whole road as a user takes it, on the shipped library: the toolbar
// button, an application, a preset, the Dante box, Load Preset; then Save As
// writes what the editor shows.
TEST_F(LibraryWindowTest, ToolbarToEditorWithTheShippedLibrary) {
  // The tool item's own button, the one a click reaches.
  auto* button = dynamic_cast<Gtk::Button*>(main_window().tool_button(main_command::library_rk856)->get_child());
  ASSERT_NE(button, nullptr);
  button->clicked();
  pump();
  Gtk::Window* shown = find_toplevel(kTitle);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(library_window(), nullptr);
  PresetLibraryWindow& w = *library_window();
  // The position of an application in the shipped library is not assumed; it is looked up by its
  // mode, and -1 stands for not found.
  int church = -1;
  for (std::uint32_t a = 0; a < w.library_index().app_count; ++a) {
    if (std::strcmp(w.library_index().apps[a].mode, "CHURCH") == 0) church = static_cast<int>(a);
  }
  ASSERT_GE(church, 0);
  click(w.radio_button_app[church]);
  EXPECT_FALSE(w.check_create_factory->get_visible());
  click(preset_button(church, 0));
  // Copied before the load, because the index belongs to the window, which closes once the preset
  // is loaded.
  const std::string file = w.library_index().apps[church].preset_file[0];
  EXPECT_TRUE(w.picture().loaded()) << w.picture().path();
  // A click flips the box, so this relies on it being off when the window opens; the converted
  // route checked below confirms it.
  w.check_convert->clicked();
  click(w.button_apps_load);

  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(find_toplevel(kTitle), nullptr);
  EXPECT_FALSE(main_window().toolbar().get_visible());
  // The expected record is built apart from the window: the same file is read, marked as factory
  // because the application is not VERS, and converted.
  preset_record expected;
  ASSERT_EQ(xml_read(library_app_preset(kRK856, "CHURCH", file.c_str()), &expected, kReadPreset), 0);
  expected.lock |= kLockFactory;
  dante_convert(&expected, kRK856);
  EXPECT_EQ(document().record(), expected);
  // The comparison above uses dante_convert() for its expected side, so this literal route also
  // guards against an error in the conversion itself. On the RK856 route "A" goes to 13, where the
  // RK614 cases give 5.
  EXPECT_EQ(document().record().channel[0].route, 13) << "\"A\" on the option card is \"O1\"";

  // The scripted answer must exist before Save As is activated; finished() then confirms that it
  // was used.
  dialog_script script({save_as(folder_, "church.nvp")});
  main_window().item(main_command::save_as).activate();
  pump();
  EXPECT_TRUE(script.finished());
  preset_record saved;
  ASSERT_EQ(xml_read(path("church.nvp"), &saved, kReadPreset), 0);
  // The factory mark and the converted routes must survive the way through the file, not just
  // appear in the editor.
  EXPECT_EQ(saved, expected);
}

}  // namespace
}  // namespace norvia::test
