// main of the interface tests and the harness helpers.
#include "harness.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>

#include "shell/main_window.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "ui_test_support.h"

namespace norvia::test {

namespace {

struct answer_state {
  std::vector<dialog_answer> answers;
  std::size_t next = 0;
  std::vector<std::string> seen;
};

answer_state& answers() {
  static answer_state state;
  return state;
}

bool main_window_built = false;

// Whether the run was asked to end (Quit, the main window's close button)
// since the test began.
bool quit_seen = false;

}  // namespace

void choose_file(GtkFileChooser* chooser, const std::string& path) {
  const GtkFileChooserAction action = gtk_file_chooser_get_action(chooser);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE || action == GTK_FILE_CHOOSER_ACTION_CREATE_FOLDER) {
    gtk_file_chooser_set_current_folder(chooser, Glib::path_get_dirname(path).c_str());
    gtk_file_chooser_set_current_name(chooser, Glib::path_get_basename(path).c_str());
  } else if (action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
  // The chooser takes the name only once it has read the folder, which
  // happens in the main loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    const bool done = chosen != nullptr && path == chosen;
    g_free(chosen);
    if (done) return;
    if (std::chrono::steady_clock::now() > deadline) break;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the file chooser did not take " << path;
}

namespace {

int answer_dialog(Gtk::Dialog& dialog) {
  answer_state& state = answers();
  const std::string title = dialog.get_title();
  state.seen.push_back(title);
  if (state.next >= state.answers.size()) {
    ADD_FAILURE() << "unexpected dialog \"" << title << "\"";
    dialog.response(GTK_RESPONSE_CANCEL);
    return GTK_RESPONSE_CANCEL;
  }
  const dialog_answer answer = state.answers[state.next++];
  if (!answer.title.empty()) {
    EXPECT_EQ(answer.title, title) << "dialog answered out of order";
  }
  if (!answer.filename.empty()) {
    if (GTK_IS_FILE_CHOOSER(dialog.gobj()))
      choose_file(GTK_FILE_CHOOSER(dialog.gobj()), answer.filename);
    else
      ADD_FAILURE() << "dialog \"" << title << "\" is no file chooser";
  }
  // As in a real modal run, the result is the last response emitted: a
  // response handler may stop the first one and emit another.
  int last = answer.response;
  sigc::connection watch = dialog.signal_response().connect([&last](int id) { last = id; });
  dialog.response(answer.response);
  watch.disconnect();
  return last;
}

}  // namespace

void pump() {
  Glib::RefPtr<Gdk::Display> display = Gdk::Display::get_default();
  for (int round = 0; round < 3; ++round) {
    if (display) display->sync();
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  }
}

std::vector<Gtk::Window*> find_toplevels(const Glib::ustring& title) {
  std::vector<Gtk::Window*> found;
  for (Gtk::Window* window : Gtk::Window::list_toplevels())
    if (window->get_title() == title) found.push_back(window);
  return found;
}

Gtk::Window* find_toplevel(const Glib::ustring& title) {
  std::vector<Gtk::Window*> found = find_toplevels(title);
  return found.empty() ? nullptr : found.front();
}

bool respond_to(const Glib::ustring& title, int response) {
  for (Gtk::Window* window : find_toplevels(title))
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window)) {
      dialog->response(response);
      pump();
      return true;
    }
  return false;
}

void answer_dialogs(std::vector<dialog_answer> list) {
  answer_state& state = answers();
  state.answers = std::move(list);
  state.next = 0;
  state.seen.clear();
  set_dialog_runner(&answer_dialog);
}

bool dialogs_answered() { return answers().next == answers().answers.size(); }

const std::vector<std::string>& dialogs_seen() { return answers().seen; }

void stop_answering_dialogs() {
  set_dialog_runner({});
  answers() = answer_state{};
}

void ensure_main_window() {
  if (!main_window_built) {
    build_application();
    main_window_built = true;
  }
  main_window().show_all();
  pump();
}

void rebuild_main_window(int language) {
  if (!main_window_built) {
    build_application();
    main_window_built = true;
  }
  set_language(language);
  build_main_window();
  main_window().show_all();
  pump();
}

bool quit_requested() { return quit_seen; }

void forget_quit() { quit_seen = false; }

void MainWindowTest::SetUp() {
  // The program ends its application loop here; the tests only watch.
  static const sigc::connection watch = signal_quit_requested().connect([] { quit_seen = true; });
  forget_quit();
  ensure_main_window();
}

void MainWindowTest::TearDown() { stop_answering_dialogs(); }

bool send_delete(Gtk::Window& window) {
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->any.send_event = TRUE;
  const bool handled = gtk_widget_event(GTK_WIDGET(window.gobj()), event);
  gdk_event_free(event);
  return handled;
}

}  // namespace norvia::test

namespace norvia::test {

int& language_at_start() {
  static int language = 0;
  return language;
}

}  // namespace norvia::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test discovery lists the tests at build time, possibly without a display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // The desktop's recent-files list lives in the user's data folder: each
  // test process gets a folder of its own, so tests neither see each
  // other's files nor touch the user's list.
  char* data_home = g_dir_make_tmp("norvia-ui-data-XXXXXX", nullptr);
  if (data_home == nullptr) return 1;
  g_setenv("XDG_DATA_HOME", data_home, TRUE);
  // A display server busy with many test processes at once may refuse a
  // connection for a moment; a few tries with a growing pause ride that out
  // without hiding a display that is not there at all.
  bool opened = false;
  for (int attempt = 1; attempt <= 6 && !opened; ++attempt) {
    opened = gtk_init_check(&argc, &argv);
    if (!opened && attempt < 6) g_usleep(static_cast<gulong>(attempt) * 200 * 1000);
  }
  if (!opened) {
    std::fprintf(stderr, "ui_tests: cannot open a display (run under xvfb-run)\n");
    return 1;
  }
  Gtk::Main kit(argc, argv);
  // The texts come from the build tree's catalogue, in the locale's language.
  norvia::test::language_at_start() = norvia::start_texts(NORVIA_LOCALE_DIR);
  if (chdir(NORVIA_DATA) != 0) {
    std::perror("ui_tests: cannot enter " NORVIA_DATA);
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(data_home, ignored);
  g_free(data_home);
  return result;
}
