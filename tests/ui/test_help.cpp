// The help window: pages, tabs and files per language, the bold lines, and
// the re-reading of a page's file on every switch.
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "harness.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "update_fixture.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  // Binary mode keeps the bytes as they are on disk, so the result can be compared with a page's
  // text. A file that cannot be opened gives an empty string and no error, which is why a caller
  // that relies on the content has to check for "" itself.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a page that carry the tag "norviatop" (checked at each
// line's first and last character).
// The help window that is open; the tests below open it first.
norvia::HelpWindow& help() {
  // The qualified name is needed: inside the unnamed namespace, plain HelpWindow is the test
  // fixture declared below, while norvia::HelpWindow finds the program's window class.
  norvia::HelpWindow* window = main_window().help_window();
  // Throwing ends the test as a failure with a readable message, where dereferencing the null
  // pointer would bring down the whole test process.
  if (window == nullptr) throw std::logic_error("no help window is open");
  return *window;
}

// Collects the zero-based numbers of the bold lines, so that a test can compare a whole page with
// one set. Needs an open help window, because it goes through help().
std::set<int> tagged_lines(int page) {
  std::set<int> lines;
  const Glib::RefPtr<Gtk::TextBuffer>& buffer = help().text_buffer(page);
  for (int line = 0; line < buffer->get_line_count(); ++line) {
    Gtk::TextIter start = buffer->get_iter_at_line(line);
    // An empty line has no character to look at. It must be skipped also because
    // forward_to_line_end() on an iterator already at a line end moves on to the end of the next
    // line.
    if (start.ends_line()) continue;
    Gtk::TextIter last = start;
    last.forward_to_line_end();
    // The iterator stands on the line break now; one step back gives the line's last character. On
    // a line of one character that is the start again.
    last.backward_char();
    const bool at_start = start.has_tag(help().heading_tag(page));
    EXPECT_EQ(last.has_tag(help().heading_tag(page)), at_start) << "line " << line << " is tagged only in part";
    if (at_start) lines.insert(line);
  }
  return lines;
}

std::string page_text(int page) { return help().text_buffer(page)->get_text(); }

class HelpWindow : public test::MainWindowTest {
 protected:
  void TearDown() override {
    // A test may leave its help window open or may have closed it already; both are fine here. The
    // base fixture's teardown runs last, after the window is gone.
    if (norvia::HelpWindow* window = main_window().help_window()) test::send_delete(*window);
    test::pump();
    // The language outlives a single test, so a test that switched to German has to put English
    // (0) back for the next one.
    if (txt_language != 0) test::rebuild_main_window(0);
    test::MainWindowTest::TearDown();
  }
};

TEST_F(HelpWindow, MenuItemOpensTheWindowOnPageZero) {
  main_window().item(main_command::help).activate();
  test::pump();
  Gtk::Window* window = test::find_toplevel("Preset Editor Help");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, main_window().help_window());
  EXPECT_EQ(window->get_name(), "main_win");
  EXPECT_EQ(window->get_transient_for(), &main_window());
  EXPECT_TRUE(window->get_visible());
  Gtk::Notebook& notebook = help().notebook();
  EXPECT_EQ(notebook.get_name(), "nwhite");
  EXPECT_EQ(notebook.get_tab_pos(), Gtk::POS_LEFT);
  EXPECT_EQ(notebook.get_n_pages(), kHelpPages);
  EXPECT_EQ(notebook.get_current_page(), 0);
  for (int i = 0; i < kHelpPages; ++i) {
    EXPECT_FALSE(help().text_view(i).get_editable()) << i;
    EXPECT_EQ(help().text_view(i).get_left_margin(), 10) << i;
    ASSERT_TRUE(help().heading_tag(i)) << i;
    EXPECT_EQ(help().heading_tag(i)->property_name().get_value(), "norviatop");
    EXPECT_EQ(help().heading_tag(i)->property_weight().get_value(), Pango::WEIGHT_BOLD);
    // Compares addresses: the label in the notebook's tab must be the very object that tab_label()
    // hands out, not just one with the same text.
    EXPECT_EQ(notebook.get_tab_label(help().page_box(i)), &help().tab_label(i));
  }
  // The path is relative, so the test depends on a working directory that holds the Debug folder.
  EXPECT_EQ(page_text(0), read_file("Debug/help_fc.rtf"));
  EXPECT_EQ(tagged_lines(0), (std::set<int>{0}));
  // The pages not yet shown are not read.
  EXPECT_EQ(page_text(1), "");
}

// One page in one language (0 English, 1 German). The name becomes part of the test's name, so it
// may hold only letters and digits. The set bold holds zero-based line numbers: {0, 11} means the
// first and the twelfth line.
struct page_case {
  const char* name;
  int language;
  int page;
  const char* tab;
  const char* file;
  std::set<int> bold;
};

// googletest finds this by argument lookup and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const page_case& c, std::ostream* os) { *os << c.name; }

class HelpPages : public HelpWindow, public ::testing::WithParamInterface<page_case> {};

TEST_P(HelpPages, ShowTheirFileWithTheHeadingsBold) {
  const page_case& c = GetParam();
  // The language has to be set before the window opens, since the title and tabs are checked right
  // after. The fixture's TearDown switches back.
  test::rebuild_main_window(c.language);
  main_window().item(main_command::help).activate();
  test::pump();
  ASSERT_NE(test::find_toplevel(c.language == 1 ? "Preset Editor Hilfe" : "Preset Editor Help"), nullptr);
  EXPECT_EQ(help().tab_label(c.page).get_text(), c.tab);
  help().notebook().set_current_page(c.page);
  test::pump();
  EXPECT_EQ(help_file(c.page, c.language), std::string(c.file));
  const std::string expected = read_file(c.file);
  // Without this check a missing file would pass unnoticed: the expected text and the page would
  // both be empty.
  ASSERT_NE(expected, "") << c.file << " is one of the program's data files";
  EXPECT_EQ(page_text(c.page), expected);
  EXPECT_EQ(tagged_lines(c.page), c.bold);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HelpPages,
    ::testing::Values(
        page_case{"EnglishFastConfiguration", 0, 0, "1. Fast Configuration", "Debug/help_fc.rtf", {0}},
        page_case{"EnglishRouting", 0, 1, "2. Routing & Input Mode", "Debug/help_im.rtf", {0, 11}},
        page_case{"EnglishLink", 0, 2, "3. Link Simulation", "Debug/help_lm.rtf", {0}},
        page_case{"EnglishMute", 0, 3, "4. Mute & Level Groups", "Debug/help_mute.rtf", {0, 14}},
        page_case{"GermanFastConfiguration", 1, 0, "1. Schnellkonfiguration", "Debug/help_fc_de.rtf", {0}},
        page_case{"GermanRouting", 1, 1, "2. Routing & Eingangsmodus", "Debug/help_im_de.rtf", {0, 11}},
        page_case{"GermanLink", 1, 2, "3. Link Simulation", "Debug/help_lm_de.rtf", {0}},
        page_case{"GermanMute", 1, 3, "4. Mute & Level Groups", "Debug/help_mute_de.rtf", {0, 13}}),
    [](const auto& info) { return std::string(info.param.name); });

// The bold lines are the headings of our own help texts, and every text
// fits the page.
TEST(HelpFiles, HeadingsSitOnTheBoldLinesAndFitThePage) {
  for (int language : {0, 1})
    for (int page = 0; page < kHelpPages; ++page) {
      const std::string text = read_file(help_file(page, language));
      SCOPED_TRACE(help_file(page, language));
      // Strictly below the limit, so no help text is cut when it is shown.
      EXPECT_LT(text.size(), kHelpMaxBytes);
      EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr));
      const int heading = help_heading_line(page, language);
      if (heading < 0) continue;
      std::istringstream lines(text);
      std::string line, before;
      for (int i = 0; i <= heading; ++i) {
        before = line;
        std::getline(lines, line);
      }
      // A heading is a short line after a blank one.
      EXPECT_EQ(before, "");
      EXPECT_FALSE(line.empty());
      EXPECT_LT(line.size(), 40u) << line;
    }
}

// A working directory of the test's own with copies of the help files, so
// that a test may change them.
class HelpFilesOnDisk : public HelpWindow {
 protected:
  void SetUp() override {
    HelpWindow::SetUp();
    // The old directory must be noted before the switch below: it is the source of the copies and
    // the place TearDown returns to.
    before_ = fs::current_path();
    folder_ = test::make_test_folder("norvia-help");
    fs::create_directory(folder_ / "Debug");
    for (const auto& entry : fs::directory_iterator(before_ / "Debug"))
      if (entry.path().extension() == ".rtf") fs::copy_file(entry.path(), folder_ / "Debug" / entry.path().filename());
    // The program and read_file() both use relative paths, so from here on both see the copies and
    // the real help files stay untouched.
    fs::current_path(folder_);
  }
  void TearDown() override {
    // The window is closed while the copies still exist; then the process leaves the folder, and
    // only then is the folder removed.
    HelpWindow::TearDown();
    fs::current_path(before_);
    fs::remove_all(folder_);
  }
  // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
  // text is on disk before the test goes on.
  void write(const char* file, const std::string& text) { std::ofstream(folder_ / file, std::ios::binary) << text; }
  void show_page(int page) {
    help().notebook().set_current_page(page);
    test::pump();
  }

  fs::path before_;
  fs::path folder_;
};

TEST_F(HelpFilesOnDisk, EverySwitchRereadsThePage) {
  main_window().item(main_command::help).activate();
  test::pump();
  show_page(1);
  const std::string original = read_file("Debug/help_im.rtf");
  EXPECT_EQ(page_text(1), original);
  write("Debug/help_im.rtf", "Routing, edited\nsecond line\n");
  show_page(2);
  EXPECT_EQ(page_text(1), original) << "not read again until it is shown";
  show_page(1);
  EXPECT_EQ(page_text(1), "Routing, edited\nsecond line\n");
  EXPECT_EQ(tagged_lines(1), (std::set<int>{0})) << "a short text has no line 11";
}

TEST_F(HelpFilesOnDisk, MissingOrEmptyFileKeepsWhatThePageShows) {
  main_window().item(main_command::help).activate();
  test::pump();
  show_page(3);
  const std::string shown = page_text(3);
  ASSERT_NE(shown, "");
  fs::remove("Debug/help_mute.rtf");
  // Setting the page that is already current causes no switch, so the test goes to another page
  // and back to make page 3 be read again.
  show_page(0);
  show_page(3);
  EXPECT_EQ(page_text(3), shown);
  write("Debug/help_mute.rtf", "");
  show_page(0);
  show_page(3);
  EXPECT_EQ(page_text(3), shown);
  // A page whose file never existed stays empty.
  fs::remove("Debug/help_lm.rtf");
  // Page 2 was not shown before its file was removed, so there is no earlier text to keep.
  show_page(2);
  EXPECT_EQ(page_text(2), "");
}

TEST_F(HelpFilesOnDisk, LongFileShowsItsFirst4000Bytes) {
  std::string text = "Heading\n";
  while (text.size() < 5000) text += "A line of help text that goes on.\n";
  // Written before the window opens, because opening it already reads page 0. The text is plain
  // ASCII, so a cut at any byte leaves valid UTF-8.
  write("Debug/help_fc.rtf", text);
  main_window().item(main_command::help).activate();
  test::pump();
  EXPECT_EQ(page_text(0), text.substr(0, kHelpMaxBytes));
}

// Text that GTK cannot take as it is: a character cut by the limit is
// dropped, a stray byte is shown as the replacement character.
TEST_F(HelpFilesOnDisk, TextIsMadeValidBeforeItIsShown) {
  // With a limit of 4000: 8 bytes of heading and 3991 of x make 3999, and the two-byte umlaut
  // brings the file to 4001. The cut keeps only the umlaut's first byte, which is dropped, so 3999
  // bytes are shown.
  std::string text = "Heading\n" + std::string(kHelpMaxBytes - 9, 'x') + "\xc3\xa4";  // a-umlaut cut after its first byte
  ASSERT_EQ(text.size(), kHelpMaxBytes + 1);
  write("Debug/help_fc.rtf", text);
  main_window().item(main_command::help).activate();
  test::pump();
  EXPECT_EQ(page_text(0), text.substr(0, kHelpMaxBytes - 1));
  write("Debug/help_im.rtf", "Stray \xfc byte\n");
  show_page(1);
  EXPECT_EQ(page_text(1), "Stray \xef\xbf\xbd byte\n");
}

TEST_F(HelpWindow, ClosedWindowIsGoneAndOpensAnew) {
  main_window().item(main_command::help).activate();
  test::pump();
  Gtk::Window* first = main_window().help_window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(test::send_delete(*first));
  test::pump();
  EXPECT_EQ(main_window().help_window(), nullptr);
  EXPECT_EQ(test::find_toplevel("Preset Editor Help"), nullptr);
  main_window().item(main_command::help).activate();
  test::pump();
  EXPECT_EQ(test::find_toplevels("Preset Editor Help").size(), 1u);
  // Opening it again while it is open gives one fresh window, on page 0.
  help().notebook().set_current_page(2);
  main_window().item(main_command::help).activate();
  test::pump();
  EXPECT_EQ(test::find_toplevels("Preset Editor Help").size(), 1u);
  // The earlier window had been moved to page 2, so page 0 shows that this is a new one.
  EXPECT_EQ(help().notebook().get_current_page(), 0);
}

// Escape, pressed in the help window as a user does, closes it.
TEST_F(HelpWindow, EscapeClosesIt) {
  main_window().item(main_command::help).activate();
  test::pump();
  Gtk::Window* shown = main_window().help_window();
  ASSERT_NE(shown, nullptr);
  shown->show();
  test::pump();
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free() releases the event's window, so the event needs a reference of its own;
  // without it the window would lose one that belongs to GTK.
  key->key.window = GDK_WINDOW(g_object_ref(shown->get_window()->gobj()));
  key->key.send_event = TRUE;
  key->key.time = GDK_CURRENT_TIME;
  key->key.keyval = GDK_KEY_Escape;
  // GDK expects a key event to name its device and complains about one that has none.
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(key);
  gdk_event_free(key);
  test::pump();
  EXPECT_EQ(main_window().help_window(), nullptr);
  EXPECT_EQ(test::find_toplevel("Preset Editor Help"), nullptr);
}

// A page longer than the window scrolls, and its scroll bar stands beside
// the text, not over it.
TEST_F(HelpFilesOnDisk, TheScrollBarStandsBesideTheText) {
  std::string text = "Heading\n";
  for (int i = 0; i < 80; ++i) text += "A line of help text that goes on and on across the page.\n";
  // The 80 lines make 4568 bytes; the cut keeps the file below the limit while leaving it far
  // longer than the window is high.
  write("Debug/help_fc.rtf", text.substr(0, kHelpMaxBytes - 1));
  main_window().item(main_command::help).activate();
  test::pump();
  ::norvia::HelpWindow& w = *main_window().help_window();
  w.show_all();
  // A widget that has not been laid out yet reports a width of 1, so positions mean nothing before
  // this.
  ASSERT_TRUE(test::wait_for([&] { return w.text_view(0).get_allocated_width() > 1; }));
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(w.text_view(0).get_parent());
  ASSERT_NE(scroller, nullptr);
  Gtk::Scrollbar* bar = scroller->get_vscrollbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(test::wait_for([&] { return bar->get_mapped() && bar->get_allocated_width() > 1; }))
      << "the long page has no scroll bar";
  int text_x = 0, bar_x = 0, y = 0;
  // Both left edges are taken in the scroller's coordinates so they can be compared. Text at 0
  // with a width of 500 passes with a bar at 500; a bar drawn over the text would start further
  // left and fail.
  w.text_view(0).translate_coordinates(*scroller, 0, 0, text_x, y);
  bar->translate_coordinates(*scroller, 0, 0, bar_x, y);
  EXPECT_LE(text_x + w.text_view(0).get_allocated_width(), bar_x) << "the scroll bar lies over the text";
}

// A help window goes without complaints from GLib: replaced by a new one,
// closed by its close button, or taken along by a rebuilt main window.
TEST_F(HelpWindow, GoesWithoutSignalWarnings) {
  struct counter {
    // GLib takes a plain C function, so this one is static and gets the list through the data
    // pointer.
    static void count(const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
      static_cast<std::vector<std::string>*>(data)->push_back(message);
    }
  };
  std::vector<std::string> warnings;
  const guint handler = g_log_set_handler("GLib-GObject", G_LOG_LEVEL_WARNING, &counter::count, &warnings);
  main_window().item(main_command::help).activate();
  // The second activation comes while the first window is still open, which covers the replaced
  // window.
  main_window().item(main_command::help).activate();
  test::pump();
  ASSERT_NE(main_window().help_window(), nullptr);
  test::send_delete(*main_window().help_window());
  test::pump();
  main_window().item(main_command::help).activate();
  // The help window is still open here, so it has to go together with the old main window.
  test::rebuild_main_window(0);
  g_log_remove_handler("GLib-GObject", handler);
  // Comparing the whole list makes a failure print the messages themselves.
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace norvia
