// The info dialog and its update check, driven through the menu item against
// a loopback server: what the dialog shows, that the interface keeps running
// while the check waits and downloads, what is left in the temporary folder,
// and that ending the program for the update asks about unsaved changes.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "editor_fixture.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "harness.h"
#include "shell/main_window.h"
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

// The info dialog as the user sees it: the shown window of that title and
// the widgets in it, found afresh each time.
struct info_widgets {
  Gtk::Dialog* dialog = nullptr;
  Gtk::Spinner* spinner = nullptr;
  Gtk::Label* status = nullptr;  // the line beside the spinner
  Gtk::ProgressBar* progress = nullptr;
};

info_widgets shown_info() {
  info_widgets found;
  for (Gtk::Window* window : test::find_toplevels("Check for Updates...")) {
    auto* dialog = dynamic_cast<Gtk::Dialog*>(window);
    if (dialog == nullptr || !dialog->get_visible()) continue;
    found.dialog = dialog;
    const auto spinners = test::find_all<Gtk::Spinner>(dialog);
    const auto bars = test::find_all<Gtk::ProgressBar>(dialog);
    if (spinners.size() == 1) {
      found.spinner = spinners[0];
      found.status = test::find_all<Gtk::Label>(spinners[0]->get_parent()).at(0);
    }
    if (bars.size() == 1) found.progress = bars[0];
  }
  return found;
}

bool status_is(const Glib::ustring& text) {
  const info_widgets info = shown_info();
  return info.status != nullptr && info.status->get_text() == text;
}

Glib::ustring status_text() {
  const info_widgets info = shown_info();
  return info.status != nullptr ? info.status->get_text() : Glib::ustring("(no dialog)");
}

class InfoDialog : public test::EditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    ASSERT_GE(sodium_init(), 0);
    root_ = test::make_test_folder("norvia-info");
    temp_ = root_ / "temp";
    fs::create_directory(temp_);
    setenv("NORVIA_UPDATE_SERVER", server_.server().c_str(), 1);
    setenv("NORVIA_UPDATE_PUBLIC_KEY", keys_.public_hex().c_str(), 1);
    setenv("NORVIA_UPDATE_TIMEOUT_MS", "5000", 1);
    setenv("TEMP", temp_.c_str(), 1);
    test::forget_quit();
  }
  void TearDown() override {
    set_dialog_runner({});
    set_update_starter({});
    if (Gtk::Dialog* open = shown_info().dialog) open->response(Gtk::RESPONSE_DELETE_EVENT);
    EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
    for (const char* name : {"NORVIA_UPDATE_SERVER", "NORVIA_UPDATE_PUBLIC_KEY", "NORVIA_UPDATE_TIMEOUT_MS", "TEMP"})
      unsetenv(name);
    test::forget_quit();
    if (txt_language != 0) test::rebuild_main_window(0);
    test::EditorTest::TearDown();
    fs::remove_all(root_);
  }

  void offer(const std::string& revision, const std::string& content = kContent) {
    test::publish(server_, keys_, revision, kName, content);
  }
  // The files the checks left in the temporary folder.
  std::vector<std::string> left() const { return test::files_below(temp_); }
  // The one verified download.
  fs::path download() const {
    const std::vector<std::string> files = left();
    return files.size() == 1 ? temp_ / files[0] : fs::path();
  }
  Gtk::Window* dialog() const { return test::find_toplevel("Check for Updates..."); }

  test::loopback_server server_;
  test::key_pair keys_;
  fs::path root_;
  fs::path temp_;
};

TEST_F(InfoDialog, ShowsNameVersionAndCopyrightWhileItChecks) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  main_window().item(main_command::check_updates).activate();
  // The menu handler has returned with the check still running: the
  // interface does not wait for the network.
  EXPECT_TRUE(update_check_running());
  test::pump();
  const info_widgets shown = shown_info();
  ASSERT_NE(shown.dialog, nullptr);
  EXPECT_EQ(shown.dialog->get_transient_for(), &main_window());
  EXPECT_FALSE(shown.dialog->get_resizable());
  EXPECT_TRUE(shown.dialog->get_action_area()->get_children().empty()) << "the dialog has no buttons";
  std::vector<Glib::ustring> lines;
  for (Gtk::Label* label : test::find_all<Gtk::Label>(shown.dialog->get_content_area()))
    lines.push_back(label->get_text());
  EXPECT_EQ(lines, (std::vector<Glib::ustring>{"Norvia Preset Editor", "V2.00 r28 2019-03-26 11:38:18",
                                               "Copyright \xc2\xa9 2019 Norvia. All rights reserved.",
                                               "Check for Updates..."}));
  ASSERT_NE(shown.status, nullptr);
  EXPECT_EQ(shown.status->get_name(), "titalic");
  EXPECT_TRUE(shown.spinner->property_active().get_value());
  EXPECT_FALSE(shown.progress->get_visible()) << "no progress before a download";
  EXPECT_TRUE(wait_for([this] { return !server_.requests().empty(); }));
  EXPECT_TRUE(status_is("Check for Updates...")) << "still waiting for the server";

  // Closing the dialog ends the waiting check at once.
  shown.dialog->response(Gtk::RESPONSE_DELETE_EVENT);
  EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
  EXPECT_EQ(shown_info().dialog, nullptr);
  // GTK lets go of the destroyed dialog in idle time.
  EXPECT_TRUE(wait_for([this] { return dialog() == nullptr; }));
}

// Opening it again starts a new check in a new dialog; the old one ends.
TEST_F(InfoDialog, OpeningAgainReplacesTheDialogAndItsCheck) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([this] { return server_.requests().size() == 1; }));
  Gtk::Dialog* first = shown_info().dialog;
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([this] { return server_.requests().size() == 2; }));
  EXPECT_TRUE(wait_for([this] {
    int shown = 0;
    for (Gtk::Window* w : test::find_toplevels("Check for Updates...")) shown += w->get_visible() ? 1 : 0;
    return shown == 1;
  }));
  EXPECT_NE(shown_info().dialog, first);
  EXPECT_TRUE(status_is("Check for Updates..."));
  shown_info().dialog->response(Gtk::RESPONSE_DELETE_EVENT);
  EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
}

// The dialog goes with the main window (and the menu item that owns it),
// and its check with it.
TEST_F(InfoDialog, MainWindowTakesTheDialogAndItsCheckAlong) {
  reply silent;
  silent.end = reply::ending::silence;
  server_.route(kFolder + "upgrade.txt", silent);
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([this] { return !server_.requests().empty(); }));
  test::rebuild_main_window(0);
  EXPECT_EQ(shown_info().dialog, nullptr);
  EXPECT_TRUE(wait_for([] { return !update_check_running(); }));
  EXPECT_TRUE(wait_for([this] { return dialog() == nullptr; }));
}

// ---- checks that end without an update: the status says why ---------------------------

struct refusal_case {
  const char* name;
  std::function<void(test::loopback_server&, const test::key_pair&)> serve;
  const char* status;
};

void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

class Refusal : public InfoDialog, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(Refusal, EndsInTheRedStatusWithItsReasonAndNothingLeft) {
  GetParam().serve(server_, keys_);
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([] { return !update_check_running(); }));
  test::pump();
  EXPECT_EQ(status_text(), GetParam().status);
  const info_widgets shown = shown_info();
  ASSERT_NE(shown.dialog, nullptr) << "the dialog stays until the user closes it";
  EXPECT_EQ(shown.status->get_name(), "tred");
  EXPECT_FALSE(shown.spinner->property_active().get_value());
  EXPECT_EQ(left(), std::vector<std::string>{});
  EXPECT_FALSE(test::quit_requested());
  // The window manager's close button closes it.
  test::send_delete(*shown.dialog);
  EXPECT_EQ(shown_info().dialog, nullptr);
  EXPECT_TRUE(wait_for([this] { return dialog() == nullptr; }));
}

const refusal_case kRefusals[] = {
    {"SameRevision", [](test::loopback_server& s, const test::key_pair& k) { test::publish(s, k, "28", kName, kContent); },
     "No update available"},
    // After "Update found. Downloading..." and a full bar, a file that does
    // not match its signature is a failure, not "nothing found".
    {"BadSignature",
     [](test::loopback_server& s, const test::key_pair& k) {
       test::publish(s, k, "29", kName, kContent);
       s.route(kFolder + kName + ".sig", reply::ok(k.sign(kContent + "changed")));
     },
     "The downloaded update could not be verified and was deleted."},
    {"UnsignedOffer",
     [](test::loopback_server& s, const test::key_pair& k) {
       test::publish(s, k, "29", kName, kContent);
       s.route(kFolder + "upgrade.txt.sig", reply::status("HTTP/1.0 404 Not Found"));
     },
     "The update offer was refused: it is not signed."},
    {"OfferSignedByAnotherKey",
     [](test::loopback_server& s, const test::key_pair&) {
       const test::key_pair stranger;
       test::publish(s, stranger, "29", kName, kContent);
     },
     "The update offer was refused: its signature is wrong."},
    {"TraversalName",
     [](test::loopback_server& s, const test::key_pair& k) {
       test::publish_offer(s, k, test::upgrade_txt("29", "../" + kName, kContent.size()));
     },
     "The update offer was refused: it names no plain file name."},
    {"TooLarge",
     [](test::loopback_server& s, const test::key_pair& k) {
       test::publish_offer(s, k, test::upgrade_txt("29", kName, kMaxDownloadSize + 1));
     },
     "The update offer was refused: the update is larger than 256 MiB."},
    {"LongerThanOffered",
     [](test::loopback_server& s, const test::key_pair& k) {
       test::publish(s, k, "29", kName, kContent);
       s.route(kFolder + kName, reply::ok(kContent + "more"));
     },
     "The download did not have the size the update offer states and was deleted."},
    {"NoServer", [](test::loopback_server&, const test::key_pair&) {
       setenv("NORVIA_UPDATE_SERVER", "http://127.0.0.1:1", 1);
     },
     "The update server cannot be reached."},
    {"SilentServer",
     [](test::loopback_server& s, const test::key_pair&) {
       reply silent;
       silent.end = reply::ending::silence;
       s.route(kFolder + "upgrade.txt", silent);
       setenv("NORVIA_UPDATE_TIMEOUT_MS", "200", 1);
     },
     "The update server did not answer in time."},
};

INSTANTIATE_TEST_SUITE_P(Server, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- an update that is taken ---------------------------------------------------------------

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
    progress_text = shown_info().progress->get_text();
    fraction = shown_info().progress->get_fraction();
    question.response(Gtk::RESPONSE_NO);
    return int(Gtk::RESPONSE_NO);
  });
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([] { return status_is("Update found. Downloading..."); }));
  EXPECT_TRUE(shown_info().progress->get_visible());
  EXPECT_TRUE(shown_info().spinner->property_active().get_value());
  const bool asked = wait_for([&questions] { return questions == 1; });
  set_dialog_runner({});
  ASSERT_TRUE(asked);
  EXPECT_EQ(progress_text, "20 kB / 20 kB");
  EXPECT_EQ(fraction, 1.0);
  EXPECT_EQ(shown_info().dialog, nullptr) << "the info dialog closes with the question";
  EXPECT_FALSE(test::quit_requested());
  ASSERT_EQ(left().size(), 1u);
  EXPECT_EQ(download().filename(), kName);
  EXPECT_EQ(read_file(download()), kContent);
}

// The question comes with the status already green, and Yes starts the
// verified file and ends the program. (Starting it with the desktop's
// default application is shell_execute's own test.)
TEST_F(InfoDialog, AnsweringYesStartsTheUpdateAndQuits) {
  offer("30");
  std::vector<std::string> started;
  set_update_starter([&](const std::string& path, std::string*) {
    // Destroyed, though GTK lets go of it only in the next idle time.
    EXPECT_EQ(shown_info().dialog, nullptr) << "the dialogs are gone before the update starts";
    started.push_back(path);
    return true;
  });
  Glib::ustring status;
  Glib::ustring style;
  set_dialog_runner([&](Gtk::Dialog& question) {
    EXPECT_EQ(question.get_title(), "Download complete!");
    EXPECT_EQ(question.get_transient_for(), &main_window());
    EXPECT_TRUE(question.get_modal());
    status = shown_info().status->get_text();
    style = shown_info().status->get_name();
    question.response(Gtk::RESPONSE_YES);
    return int(Gtk::RESPONSE_YES);
  });
  main_window().item(main_command::check_updates).activate();
  const bool quit = wait_for([] { return test::quit_requested(); });
  set_dialog_runner({});
  ASSERT_TRUE(quit);
  EXPECT_EQ(status, "Download complete.");
  EXPECT_EQ(style, "tgreen");
  EXPECT_EQ(started, std::vector<std::string>{download().string()});
  EXPECT_EQ(read_file(download()), kContent);
}

// An update that cannot be started is reported, and the program stays.
TEST_F(InfoDialog, UpdateThatDoesNotStartKeepsTheProgram) {
  offer("30");
  set_update_starter([](const std::string&, std::string* error) {
    *error = "no application for this file";
    return false;
  });
  test::answer_dialogs({{Gtk::RESPONSE_YES, "", "Download complete!"}});
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([] { return test::dialogs_answered() && !test::error_dialogs().empty(); }));
  test::pump();
  EXPECT_FALSE(test::quit_requested());
  EXPECT_EQ(read_file(download()), kContent);
  // The error says what could not be started, and why.
  const std::string text = test::all_label_text(test::error_dialogs().at(0));
  EXPECT_NE(text.find("The update could not be started:"), std::string::npos) << text;
  EXPECT_NE(text.find(download().string()), std::string::npos) << text;
  EXPECT_NE(text.find("no application for this file"), std::string::npos) << text;
  test::close_error_dialogs();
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
  main_window().item(main_command::check_updates).activate();
  const bool answered = wait_for([&clicked] { return clicked && shown_info().dialog == nullptr; });
  watch.disconnect();
  ASSERT_TRUE(answered);
  test::pump();
  EXPECT_EQ(test::find_toplevel("Download complete!"), nullptr);
  EXPECT_FALSE(test::quit_requested());
  EXPECT_EQ(read_file(download()), kContent);
}

TEST_F(InfoDialog, GermanTexts) {
  test::rebuild_main_window(1);
  offer("29");
  test::answer_dialogs({{Gtk::RESPONSE_NO, "", "Download abgeschlossen!"}});
  main_window().item(main_command::check_updates).activate();
  test::pump();
  EXPECT_EQ(dialog(), shown_info().dialog) << "the title is the same in both languages";
  ASSERT_TRUE(wait_for([] { return test::dialogs_answered(); }));
  test::stop_answering_dialogs();

  test::publish(server_, keys_, "28", kName, kContent);
  main_window().item(main_command::check_updates).activate();
  EXPECT_TRUE(status_is("Suche nach Updates..."));
  ASSERT_TRUE(wait_for([] { return status_is("Kein Update vorhanden"); })) << status_text();

  test::publish(server_, keys_, "29", kName, kContent);
  server_.route(kFolder + kName + ".sig", reply::ok(keys_.sign("another file")));
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([] { return !update_check_running(); }));
  test::pump();
  EXPECT_EQ(status_text(), "Das heruntergeladene Update konnte nicht gepr\xc3\xbc" "ft werden und wurde gel\xc3\xb6scht.");
}

// ---- the open preset's changes before the program ends for the update --------------------

// A preset file of the bench's own, opened in the editor and changed.
class UnsavedPreset : public InfoDialog {
 protected:
  void SetUp() override {
    InfoDialog::SetUp();
    preset_record record = preset_def;
    std::snprintf(record.name, kPresetNameSize, "Stage Left 1");
    record.channel[0].delay = 120;
    file_ = path("Stage.nvp");
    ASSERT_EQ(xml_write(file_, record, kRK856), kWriteOk);
    before_ = test::read_file(file_);
    open_preset_path(file_);
    test::pump();
    ASSERT_NE(editor_window(), nullptr);
    change_preset();
    ASSERT_TRUE(edits().unsaved());
    offer("29");
    set_update_starter([this](const std::string& path, std::string*) {
      started_.push_back(path);
      return true;
    });
  }
  // The delay of channel A in the file on disk.
  int saved_delay() const {
    preset_record back{};
    EXPECT_EQ(xml_read(file_, &back, kReadPreset), kReadOk);
    return back.channel[0].delay;
  }

  std::string file_;
  std::string before_;
  std::vector<std::string> started_;
};

struct save_case {
  const char* name;
  int answer;         // to the save question
  bool save_fails;    // the write fails
  bool starts;        // the update starts and the program ends
  bool file_changed;  // the change is on disk
};

void PrintTo(const save_case& c, std::ostream* os) { *os << c.name; }

class SaveQuestion : public UnsavedPreset, public ::testing::WithParamInterface<save_case> {};

std::size_t failing_write(const void*, std::size_t, std::size_t, std::FILE*) { return 0; }

TEST_P(SaveQuestion, ComesBeforeTheUpdateStarts) {
  const save_case& c = GetParam();
  if (c.save_fails) write_hook = &failing_write;
  test::dialog_script script({test::press("Download complete!", GTK_RESPONSE_YES),
                              test::press("Save Preset?", c.answer)});
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([&] { return script.finished() && !update_check_running(); }));
  test::pump();
  write_hook = &std::fwrite;
  EXPECT_EQ(test::quit_requested(), c.starts);
  EXPECT_EQ(started_.size(), c.starts ? 1u : 0u);
  if (c.file_changed) {
    EXPECT_EQ(saved_delay(), 121);
  } else {
    EXPECT_EQ(test::read_file(file_), before_);
  }
  // Whatever happened, the change is either on disk or still in the editor.
  EXPECT_TRUE(c.file_changed || c.answer == GTK_RESPONSE_NO || edits().unsaved());
  if (c.save_fails) test::close_error_dialogs();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestion,
    ::testing::Values(save_case{"CancelStartsNothing", GTK_RESPONSE_CANCEL, false, false, false},
                      save_case{"YesSavesThenStarts", GTK_RESPONSE_YES, false, true, true},
                      save_case{"FailedSaveStartsNothing", GTK_RESPONSE_YES, true, false, false},
                      save_case{"NoStartsWithoutSaving", GTK_RESPONSE_NO, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without unsaved changes there is nothing to ask.
TEST_F(InfoDialog, SavedPresetIsNotAskedAbout) {
  offer("29");
  std::vector<std::string> started;
  set_update_starter([&](const std::string& path, std::string*) {
    started.push_back(path);
    return true;
  });
  test::dialog_script script({test::press("Download complete!", GTK_RESPONSE_YES)});
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([&] { return test::quit_requested(); }));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(script.seen(), std::vector<std::string>{"Download complete!"});
  EXPECT_EQ(started.size(), 1u);
}

// Both questions as the user meets them: real modal runs, each answered with
// a click on its own Yes button, and the change is on disk before the update
// starts.
TEST_F(UnsavedPreset, RealQuestionsAnsweredWithTheirYesButtons) {
  test::stop_answering_dialogs();
  std::vector<std::string> clicked;
  sigc::connection watch = Glib::signal_timeout().connect(
      [&clicked] {
        for (const char* title : {"Download complete!", "Save Preset?"}) {
          for (Gtk::Window* window : test::find_toplevels(title)) {
            auto* question = dynamic_cast<Gtk::Dialog*>(window);
            if (question == nullptr || !question->get_visible() || !question->get_modal()) continue;
            auto* yes = dynamic_cast<Gtk::Button*>(question->get_widget_for_response(Gtk::RESPONSE_YES));
            if (yes == nullptr) continue;
            clicked.push_back(title);
            yes->clicked();
            return true;
          }
        }
        return true;
      },
      20);
  int delay_when_started = -1;
  set_update_starter([&](const std::string& path, std::string*) {
    delay_when_started = saved_delay();
    started_.push_back(path);
    return true;
  });
  main_window().item(main_command::check_updates).activate();
  const bool quit = wait_for([] { return test::quit_requested(); });
  watch.disconnect();
  ASSERT_TRUE(quit);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Download complete!", "Save Preset?"}));
  EXPECT_EQ(delay_when_started, 121) << "saved before the update started";
  EXPECT_EQ(started_.size(), 1u);
}

// The program may end while a download runs (Quit does not wait for the
// dialog): what the check had written goes with it.
TEST_F(InfoDialog, EndingTheProgramDuringADownloadLeavesNothing) {
  offer("29");
  reply stalled;
  stalled.pieces = {"HTTP/1.0 200 OK\r\n\r\n" + kContent.substr(0, 3000)};
  stalled.end = reply::ending::silence;
  server_.route(kFolder + kName, stalled);
  setenv("NORVIA_UPDATE_TIMEOUT_MS", "60000", 1);
  main_window().item(main_command::check_updates).activate();
  ASSERT_TRUE(wait_for([this] {
    const std::vector<std::string> files = left();
    return files.size() == 1 && fs::file_size(temp_ / files[0]) == 3000;
  })) << "the download never started";
  stop_update_checks();
  EXPECT_FALSE(update_check_running());
  EXPECT_EQ(left(), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(temp_)) << "the private folder went too";
}

// ---- a fast download keeps the interface running ----------------------------------------------

// A download at full loopback speed: the main loop never stalls, measured by
// the lateness of a timer that should fire every 10 ms.
TEST_F(InfoDialog, MainLoopKeepsRunningDuringAFastDownload) {
  const std::uint64_t size = 64ull * 1024 * 1024;
  test::publish_offer(server_, keys_, test::upgrade_txt("29", kName, size));
  server_.route(kFolder + kName + ".sig", reply::ok(keys_.sign(std::string(size, 'f'))));
  reply fast;
  fast.pieces = {"HTTP/1.0 200 OK\r\n\r\n"};
  fast.filler = size;
  server_.route(kFolder + kName, fast);

  using clock = std::chrono::steady_clock;
  const auto interval = 10ms;
  clock::duration worst{0};
  clock::time_point last = clock::now();
  bool measuring = false;
  sigc::connection timer = Glib::signal_timeout().connect(
      [&] {
        const clock::time_point now = clock::now();
        if (measuring) worst = std::max(worst, now - last - interval);
        last = now;
        return true;
      },
      10);
  std::vector<double> fractions;
  bool asked = false;
  set_dialog_runner([&](Gtk::Dialog& question) {
    asked = true;
    question.response(Gtk::RESPONSE_NO);
    return int(Gtk::RESPONSE_NO);
  });
  main_window().item(main_command::check_updates).activate();
  auto loop = Glib::MainLoop::create();
  sigc::connection watch = Glib::signal_timeout().connect(
      [&] {
        const info_widgets shown = shown_info();
        if (shown.progress != nullptr && shown.progress->get_visible()) {
          measuring = true;
          if (fractions.empty() || fractions.back() != shown.progress->get_fraction())
            fractions.push_back(shown.progress->get_fraction());
        }
        const bool failed = shown.status != nullptr && shown.status->get_name() == "tred";
        if (asked || failed) loop->quit();
        return true;
      },
      5);
  sigc::connection limit = Glib::signal_timeout().connect_seconds(
      [&] {
        loop->quit();
        return false;
      },
      60);
  loop->run();
  timer.disconnect();
  watch.disconnect();
  limit.disconnect();
  ASSERT_TRUE(asked) << status_text();
  RecordProperty("longest_stall_us",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(worst).count()));
  EXPECT_GE(fractions.size(), 2u) << "the progress moved while the loop ran";
  EXPECT_LT(worst, 50ms) << "longest stall "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(worst).count() << " ms";
}

}  // namespace
}  // namespace norvia
