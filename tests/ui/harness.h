// Test harness of the interface tests. GTK is initialised once by
// harness_main.cpp (under Xvfb) and the working directory is the data/
// folder, so "Debug/..." and "DEBUG/lib/..." resolve as they do for the
// program.
//
//   class MyTest : public norvia::test::MainWindowTest {};   // main window built
//   TEST_F(MyTest, Something) {
//     norvia::test::answer_dialogs({{GTK_RESPONSE_ACCEPT, "/tmp/x.nvp"}});
//     norvia::main_window().item(norvia::main_command::open).activate();
//     norvia::test::pump();
//     EXPECT_TRUE(norvia::test::dialogs_answered());
//   }
#pragma once

#define NORVIA_UI_HARNESS 1

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>
#include <vector>

namespace norvia::test {

// Runs the main loop until no events are pending (redraws, idle handlers,
// size allocation of newly shown windows).
void pump();

// The first toplevel window (non-modal dialogs included) whose title is
// `title`; nullptr when there is none.
Gtk::Window* find_toplevel(const Glib::ustring& title);
// Every toplevel window with that title (a test may expect exactly one).
std::vector<Gtk::Window*> find_toplevels(const Glib::ustring& title);

// Answers a non-modal dialog (error messages): emits `response` on the first
// dialog with that title and runs the main loop. False when there is none.
bool respond_to(const Glib::ustring& title, int response);

// The answer to one modal dialog run through norvia::run_dialog.
struct dialog_answer {
  int response;          // emitted as the dialog's "response" and returned
  std::string filename;  // file choosers: chosen absolute path (empty = leave as it is)
  std::string title;     // when not empty, the dialog's title must be this
};

// Makes a file chooser (dialog or widget) choose `path`: the file of an open
// chooser, folder and name of a save chooser, the folder of a folder chooser.
// `path` is absolute. Waits in the main loop until the chooser reports it.
void choose_file(GtkFileChooser* chooser, const std::string& path);

// Answers the next modal dialogs in this order. A dialog beyond the list is
// a test failure and is answered with GTK_RESPONSE_CANCEL, so a test never
// hangs in a modal loop. Replaces any earlier list.
void answer_dialogs(std::vector<dialog_answer> answers);
// True when every answer given to answer_dialogs has been used.
bool dialogs_answered();
// Titles of the dialogs answered since the last answer_dialogs call.
const std::vector<std::string>& dialogs_seen();
// Back to real modal runs.
void stop_answering_dialogs();

// Builds the main window with build_application() once per process and
// shows it. Safe to call again: later calls only show the existing window.
void ensure_main_window();

// Sends the window manager's close request as GTK delivers it to the window;
// returns whether a handler kept the window.
bool send_delete(Gtk::Window& window);
// Builds the main window again in the given language (0 English, 1 German).
void rebuild_main_window(int language);

// Whether Quit or the main window's close button asked the run to end since
// the test began (or since forget_quit).
bool quit_requested();
void forget_quit();

// Fixture for tests that need the main window. Every test starts with the
// main window built and shown and leaves with the dialog answers cleared.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace norvia::test
