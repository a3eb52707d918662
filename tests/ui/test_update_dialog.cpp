// The info dialog and its update check, driven through the menu item against
// a loopback server: what the dialog shows, that the interface keeps running
// while the check waits, and what is left in the temporary folder.
#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "harness.h"
#include "shell/shell.h"
#include "shell/update.h"
#include "update_fixture.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::kFolder;
using test::reply;

const std::string kName = "NorviaPresetEditor-r29.txt";
const std::string kContent = "the offered program, r29\n" + std::string(20000, 'x') + "\n";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the main loop until `done` holds; false when it did not within the
// limit (a generous one: this waits for a result, it measures nothing).
bool wait_for(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    test::pump();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class InfoDialog : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    ASSERT_GE(sodium_init(), 0);
    root_ = test::make_test_folder("norvia-info");
    temp_ = root_ / "temp";
    fs::create_directory(temp_);
    setenv("NORVIA_UPDATE_SERVER", server_.server().c_str(), 1);
    setenv("NORVIA_UPDATE_PUBLIC_KEY", keys_.public_hex().c_str(), 1);
    setenv("NORVIA_UPDATE_TIMEOUT_MS", "5000", 1);
    setenv("TEMP", temp_.c_str(), 1);
    quit_requested = false;
  }
  void TearDown() override {
    if (dialogu != nullptr) dialogu->response(Gtk::RESPONSE_DELETE_EVENT);
    EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
    for (const char* name : {"NORVIA_UPDATE_SERVER", "NORVIA_UPDATE_PUBLIC_KEY", "NORVIA_UPDATE_TIMEOUT_MS", "TEMP"})
      unsetenv(name);
    quit_requested = false;
    if (txt_language != 0) test::rebuild_main_window(0);
    test::MainWindowTest::TearDown();
    fs::remove_all(root_);
  }

  void offer(const std::string& revision, const std::string& content = kContent) {
    server_.route(kFolder + "upgrade.txt", reply::ok(test::upgrade_txt(revision, kName)));
    server_.route(kFolder + kName, reply::ok(content));
    server_.route(kFolder + kName + ".sig", reply::ok(keys_.sign(content)));
  }
  Gtk::Window* dialog() const { return test::find_toplevel("Check for Updates..."); }
  bool status_is(const Glib::ustring& text) const { return label_up != nullptr && label_up->get_text() == text; }

  test::loopback_server server_;
  test::key_pair keys_;
  fs::path root_;
  fs::path temp_;
};

TEST_F(InfoDialog, ShowsNameVersionAndCopyrightWhileItChecks) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  info->activate();
  // The menu handler has returned with the check still running: the
  // interface does not wait for the network.
  EXPECT_TRUE(update_check_running());
  test::pump();
  Gtk::Window* window = dialog();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, dialogu);
  EXPECT_EQ(window->get_transient_for(), window_main);
  EXPECT_FALSE(window->get_resizable());
  EXPECT_TRUE(dialogu->get_action_area()->get_children().empty()) << "the dialog has no buttons";
  std::vector<Glib::ustring> lines;
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w)) lines.push_back(label->get_text());
    if (auto* box = dynamic_cast<Gtk::Container*>(&w))
      for (Gtk::Widget* child : box->get_children()) collect(*child);
  };
  collect(*dialogu->get_content_area());
  EXPECT_EQ(lines, (std::vector<Glib::ustring>{"Norvia Preset Editor", "V2.00 r28 2019-03-26 11:38:18",
                                               "Copyright \xc2\xa9 2019 Norvia. All rights reserved.",
                                               "Check for Updates..."}));
  EXPECT_EQ(label_up->get_name(), "titalic");
  EXPECT_TRUE(spinner1->property_active().get_value());
  EXPECT_TRUE(wait_for([this] { return !server_.requests().empty(); }));
  EXPECT_TRUE(status_is("Check for Updates...")) << "still waiting for the server";

  // Closing the dialog ends the waiting check at once.
  dialogu->response(Gtk::RESPONSE_DELETE_EVENT);
  EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
  EXPECT_EQ(dialogu, nullptr);
  // GTK lets go of the destroyed dialog in idle time.
  EXPECT_TRUE(wait_for([this] { return dialog() == nullptr; }));
}

// Opening it again starts a new check in a new dialog; the old one ends.
TEST_F(InfoDialog, OpeningAgainReplacesTheDialogAndItsCheck) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  info->activate();
  ASSERT_TRUE(wait_for([this] { return server_.requests().size() == 1; }));
  Gtk::Dialog* first = dialogu;
  info->activate();
  EXPECT_NE(dialogu, first);
  ASSERT_TRUE(wait_for([this] { return server_.requests().size() == 2; }));
  EXPECT_TRUE(wait_for([this] {
    int shown = 0;
    for (Gtk::Window* w : test::find_toplevels("Check for Updates...")) shown += w->get_visible() ? 1 : 0;
    return shown == 1;
  }));
  EXPECT_TRUE(status_is("Check for Updates..."));
  dialogu->response(Gtk::RESPONSE_DELETE_EVENT);
  EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
}

// The dialog goes with the main window, and its check with it.
TEST_F(InfoDialog, MainWindowTakesTheDialogAndItsCheckAlong) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  info->activate();
  ASSERT_TRUE(wait_for([this] { return !server_.requests().empty(); }));
  test::rebuild_main_window(0);
  EXPECT_EQ(dialogu, nullptr);
  EXPECT_EQ(label_up, nullptr);
  EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
  EXPECT_TRUE(wait_for([this] { return dialog() == nullptr; }));
}

struct no_update_case {
  const char* name;
  std::function<void(test::loopback_server&, const test::key_pair&)> serve;
};

void PrintTo(const no_update_case& c, std::ostream* os) { *os << c.name; }

class NoUpdate : public InfoDialog, public ::testing::WithParamInterface<no_update_case> {};

TEST_P(NoUpdate, EndsInTheRedStatusWithNothingLeft) {
  GetParam().serve(server_, keys_);
  info->activate();
  ASSERT_TRUE(wait_for([this] { return status_is("No update available"); }));
  EXPECT_EQ(label_up->get_name(), "tred");
  EXPECT_FALSE(spinner1->property_active().get_value());
  EXPECT_NE(dialog(), nullptr) << "the dialog stays until the user closes it";
  EXPECT_TRUE(fs::is_empty(temp_));
  EXPECT_FALSE(quit_requested);
  // The window manager's close button closes it.
  test::send_delete(*dialogu);
  EXPECT_EQ(dialogu, nullptr);
  EXPECT_TRUE(wait_for([this] { return dialog() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(
    Server, NoUpdate,
    ::testing::Values(
        no_update_case{"SameRevision",
                       [](test::loopback_server& s, const test::key_pair&) {
                         s.route(kFolder + "upgrade.txt", reply::ok(test::upgrade_txt("28", kName)));
                       }},
        no_update_case{"BadSignature",
                       [](test::loopback_server& s, const test::key_pair& keys) {
                         s.route(kFolder + "upgrade.txt", reply::ok(test::upgrade_txt("29", kName)));
                         s.route(kFolder + kName, reply::ok(kContent));
                         s.route(kFolder + kName + ".sig", reply::ok(keys.sign(kContent + "changed")));
                       }},
        no_update_case{"TraversalName",
                       [](test::loopback_server& s, const test::key_pair&) {
                         s.route(kFolder + "upgrade.txt", reply::ok(test::upgrade_txt("29", "../" + kName)));
                       }},
        no_update_case{"NoServer", [](test::loopback_server&, const test::key_pair&) {
                         setenv("NORVIA_UPDATE_SERVER", "127.0.0.1:1", 1);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoDialog, SlowServerTimesOutIntoNoUpdate) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  setenv("NORVIA_UPDATE_TIMEOUT_MS", "200", 1);
  info->activate();
  ASSERT_TRUE(wait_for([this] { return status_is("No update available"); }));
  EXPECT_EQ(label_up->get_name(), "tred");
}

// The whole road of an update the user declines: the download shows its
// progress, the question comes, and the verified file stays for later.
TEST_F(InfoDialog, AnsweringNoKeepsTheProgramAndTheDownload) {
  offer("29");
  // The file arrives in pieces, so the download can be watched.
  reply slow;
  slow.pieces = {"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kContent.size()) + "\r\n\r\n",
                 kContent.substr(0, 5000), kContent.substr(5000, 5000), kContent.substr(10000)};
  slow.gap = 300ms;
  server_.route(kFolder + kName, slow);
  // What the dialog shows when the question comes.
  std::string progress_text;
  double fraction = 0.0;
  int questions = 0;
  set_dialog_runner([&](Gtk::Dialog& question) {
    ++questions;
    EXPECT_EQ(question.get_title(), "Download complete!");
    progress_text = progress_up->get_text();
    fraction = progress_up->get_fraction();
    question.response(Gtk::RESPONSE_NO);
    return int(Gtk::RESPONSE_NO);
  });
  info->activate();
  ASSERT_TRUE(wait_for([this] { return status_is("Update found. Downloading..."); }));
  EXPECT_TRUE(progress_up->get_visible());
  EXPECT_TRUE(spinner1->property_active().get_value());
  const bool asked = wait_for([&questions] { return questions == 1; });
  set_dialog_runner({});
  ASSERT_TRUE(asked);
  EXPECT_EQ(progress_text, "20 kB / 20 kB");
  EXPECT_EQ(fraction, 1.0);
  EXPECT_EQ(dialogu, nullptr) << "the info dialog closes with the question";
  EXPECT_FALSE(quit_requested);
  EXPECT_EQ(read_file(temp_ / kName), kContent);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_), fs::directory_iterator()), 1);
}

// The question comes with the status already green, and Yes starts the
// verified file and ends the program. (Starting it with the desktop's
// default application is shell_execute's own test.)
TEST_F(InfoDialog, AnsweringYesStartsTheUpdateAndQuits) {
  offer("30");
  std::vector<std::string> started;
  set_update_starter([&](const std::string& path, std::string*) {
    // Destroyed, though GTK lets go of it only in the next idle time.
    EXPECT_EQ(dialogu, nullptr) << "the dialogs are gone before the update starts";
    EXPECT_TRUE(dialog() == nullptr || !dialog()->get_visible());
    started.push_back(path);
    return true;
  });
  Glib::ustring status;
  Glib::ustring style;
  set_dialog_runner([&](Gtk::Dialog& question) {
    EXPECT_EQ(question.get_title(), "Download complete!");
    EXPECT_EQ(question.get_transient_for(), window_main);
    EXPECT_TRUE(question.get_modal());
    status = label_up->get_text();
    style = label_up->get_name();
    question.response(Gtk::RESPONSE_YES);
    return int(Gtk::RESPONSE_YES);
  });
  info->activate();
  const bool quit = wait_for([] { return quit_requested; });
  set_dialog_runner({});
  set_update_starter({});
  ASSERT_TRUE(quit);
  EXPECT_EQ(status, "Download complete.");
  EXPECT_EQ(style, "tgreen");
  EXPECT_EQ(started, std::vector<std::string>{(temp_ / kName).string()});
  EXPECT_EQ(read_file(temp_ / kName), kContent);
}

// An update that cannot be started is reported, and the program stays.
TEST_F(InfoDialog, UpdateThatDoesNotStartKeepsTheProgram) {
  offer("30");
  set_update_starter([](const std::string&, std::string* error) {
    *error = "no application for this file";
    return false;
  });
  test::answer_dialogs({{Gtk::RESPONSE_YES, "", "Download complete!"}, {Gtk::RESPONSE_OK, "", "Error!"}});
  info->activate();
  const bool answered = wait_for([] { return test::dialogs_answered(); });
  set_update_starter({});
  ASSERT_TRUE(answered);
  test::pump();
  EXPECT_FALSE(quit_requested);
  EXPECT_TRUE(fs::exists(temp_ / kName));
}

// The question as the user meets it: its own modal run, answered with a
// click on its own No button.
TEST_F(InfoDialog, RealQuestionAnsweredWithItsNoButton) {
  offer("29");
  test::stop_answering_dialogs();
  bool clicked = false;
  sigc::connection watch = Glib::signal_timeout().connect(
      [&clicked] {
        for (Gtk::Window* window : test::find_toplevels("Download complete!")) {
          auto* question = dynamic_cast<Gtk::Dialog*>(window);
          if (question == nullptr || !question->get_visible() || !question->get_modal()) continue;
          auto* no = dynamic_cast<Gtk::Button*>(question->get_widget_for_response(Gtk::RESPONSE_NO));
          if (no == nullptr) continue;
          no->clicked();
          clicked = true;
          return false;
        }
        return true;
      },
      20);
  info->activate();
  const bool answered = wait_for([&clicked] { return clicked && dialogu == nullptr; });
  watch.disconnect();
  ASSERT_TRUE(answered);
  test::pump();
  EXPECT_EQ(test::find_toplevel("Download complete!"), nullptr);
  EXPECT_FALSE(quit_requested);
  EXPECT_EQ(read_file(temp_ / kName), kContent);
}

TEST_F(InfoDialog, GermanTexts) {
  test::rebuild_main_window(1);
  offer("29");
  test::answer_dialogs({{Gtk::RESPONSE_NO, "", "Download abgeschlossen!"}});
  info->activate();
  test::pump();
  EXPECT_EQ(dialog(), dialogu) << "the title is the same in both languages";
  ASSERT_TRUE(wait_for([] { return test::dialogs_answered(); }));
  test::stop_answering_dialogs();
  server_.route(kFolder + "upgrade.txt", reply::ok(test::upgrade_txt("28", kName)));
  info->activate();
  EXPECT_TRUE(status_is("Suche nach Updates..."));
  ASSERT_TRUE(wait_for([this] { return status_is("Kein Update vorhanden"); }));
}

}  // namespace
}  // namespace norvia
