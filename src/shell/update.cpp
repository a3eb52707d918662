#include "shell/update.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/platform.h"
#include "shell/update_check.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

Gtk::Dialog* dialogu = nullptr;
Gtk::Spinner* spinner1 = nullptr;
Gtk::Label* label_up = nullptr;
Gtk::ProgressBar* progress_up = nullptr;

namespace {

// The dialog's texts, both languages side by side (umlauts as Latin-1 bytes).
Glib::ustring text_checking() { return tr("Check for Updates...", "Suche nach Updates..."); }
Glib::ustring text_downloading() {
  return tr("Update found. Downloading...", "Update gefunden. Download wird ausgef\xfchrt...");
}
Glib::ustring text_complete() { return tr("Download complete.", "Download abgeschlossen."); }
Glib::ustring text_no_update() { return tr("No update available", "Kein Update vorhanden"); }
Glib::ustring text_question() {
  return tr("Do you want to close Norvia Preset Editor to start the Update?",
            "Wollen Sie Norvia Preset Editor beenden, um das Update durchzuf\xfchren?");
}
Glib::ustring text_question_title() { return tr("Download complete!", "Download abgeschlossen!"); }
Glib::ustring text_start_failed() {
  return tr("The update could not be started:", "Das Update konnte nicht gestartet werden:");
}

constexpr const char* kDialogTitle = "Check for Updates...";
constexpr const char* kProgramName = "Norvia Preset Editor";
constexpr const char* kCopyright = "Copyright \xc2\xa9 2019 Norvia. All rights reserved.";

// One check: its worker and what the worker has reported so far. The worker
// only fills the shared fields and wakes the main loop; every widget is
// touched on the main thread.
struct session {
  update_settings settings = update_settings_from_environment();
  update_cancel cancel;
  std::mutex mutex;
  std::optional<update_progress> progress;  // newest report not yet shown
  std::optional<update_outcome> outcome;
  Glib::Dispatcher wake;
  std::thread worker;
  bool downloading_shown = false;

  ~session() {
    cancel.cancel();
    if (worker.joinable()) worker.join();
  }
};

std::unique_ptr<session> current;
std::atomic<int> workers_running{0};
file_starter starter_in_use;

Glib::ustring kilobytes(std::uint64_t bytes) {
  char line[32];
  std::snprintf(line, sizeof line, "%llu kB", static_cast<unsigned long long>((bytes + 1023) / 1024));
  return line;
}

void show_progress(const update_progress& p) {
  if (p.at != update_progress::stage::checking && !current->downloading_shown) {
    current->downloading_shown = true;
    label_up->set_text(text_downloading());
    progress_up->show();
  }
  if (p.at == update_progress::stage::checking) return;
  if (p.total && *p.total > 0) {
    progress_up->set_fraction(std::min(1.0, static_cast<double>(p.received) / static_cast<double>(*p.total)));
    progress_up->set_text(kilobytes(p.received) + " / " + kilobytes(*p.total));
  } else {
    progress_up->pulse();
    progress_up->set_text(kilobytes(p.received));
  }
}

void close_info_dialog() {
  if (current) {
    // The session may be the one whose wake-up is running right now: it
    // goes once the main loop is idle. Its check stops at once.
    session* ended = current.release();
    ended->cancel.cancel();
    Glib::signal_idle().connect_once([ended] { delete ended; });
  }
  if (dialogu != nullptr) {
    Gtk::Dialog* dialog = dialogu;
    dialogu = nullptr;
    spinner1 = nullptr;
    label_up = nullptr;
    progress_up = nullptr;
    dispose_window(dialog);
  }
}

void show_error(const Glib::ustring& message) {
  Gtk::MessageDialog error(message, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
  if (window_main != nullptr) error.set_transient_for(*window_main);
  error.set_title("Error!");
  run_dialog(error);
}

// The status line's final state: red when nothing is to be had.
void end_status(const char* style, const Glib::ustring& message) {
  label_up->set_name(style);
  spinner1->stop();
  label_up->set_text(message);
}

void offer_to_start(const std::string& path) {
  end_status("tgreen", text_complete());
  progress_up->set_fraction(1.0);
  Gtk::MessageDialog question(text_question(), false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
  if (window_main != nullptr) question.set_transient_for(*window_main);
  question.set_title(text_question_title());
  const int answer = run_dialog(question);
  question.hide();
  close_info_dialog();
  if (answer != Gtk::RESPONSE_YES) return;
  std::string why;
  const bool started = starter_in_use ? starter_in_use(path, &why) : shell_execute(path, &why);
  if (!started) {
    // The program stays: ending it without starting the update would leave
    // the user with neither.
    show_error(text_start_failed() + "\n" + path + "\n" + why);
    return;
  }
  quit_main_loop();
}

// Main thread: the worker has news.
void on_wake() {
  std::optional<update_progress> progress;
  std::optional<update_outcome> outcome;
  {
    std::lock_guard<std::mutex> lock(current->mutex);
    progress.swap(current->progress);
    outcome.swap(current->outcome);
  }
  if (progress) show_progress(*progress);
  if (!outcome) return;
  current->worker.join();
  if (outcome->result == update_result::ok)
    offer_to_start(outcome->path);
  else if (outcome->result != update_result::cancelled)
    end_status("tred", text_no_update());
}

Gtk::Label* dialog_line(Gtk::Box& box, const Glib::ustring& line) {
  auto* label = Gtk::manage(new Gtk::Label(line));
  box.pack_start(*label, false, false, 10);
  return label;
}

}  // namespace

bool update_check_running() { return workers_running > 0; }

void set_update_starter(file_starter starter) { starter_in_use = std::move(starter); }

void show_info() {
  // Each opening starts a new check; an open dialog and its check end first.
  close_info_dialog();

  dialogu = new Gtk::Dialog(kDialogTitle, false);
  if (window_main != nullptr) dialogu->set_transient_for(*window_main);
  dialogu->property_destroy_with_parent() = true;
  dialogu->set_resizable(false);
  dialogu->signal_response().connect([](int) { close_info_dialog(); });
  // Destroyed with the main window: the check ends with it.
  Gtk::Dialog* dialog = dialogu;
  dialogu->signal_hide().connect([dialog] {
    if (dialogu == dialog) close_info_dialog();
  });

  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  box->set_border_width(10);
  dialog_line(*box, kProgramName);
  dialog_line(*box, kVersionLine);
  dialog_line(*box, kCopyright);
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  spinner1 = Gtk::manage(new Gtk::Spinner());
  label_up = Gtk::manage(new Gtk::Label(text_checking()));
  label_up->set_name("titalic");
  row->pack_start(*spinner1, false, false, 0);
  row->pack_start(*label_up, false, false, 0);
  row->set_halign(Gtk::ALIGN_CENTER);
  box->pack_start(*row, false, false, 10);
  progress_up = Gtk::manage(new Gtk::ProgressBar());
  progress_up->set_show_text(true);
  progress_up->set_no_show_all(true);  // shown once the download starts
  box->pack_start(*progress_up, false, false, 0);
  dialogu->get_content_area()->pack_start(*box, true, true, 0);
  dialogu->show_all();
  spinner1->start();

  current = std::make_unique<session>();
  session* s = current.get();
  // A check that was closed may still wake the loop once: it is not heard.
  s->wake.connect([s] {
    if (current.get() == s) on_wake();
  });
  ++workers_running;
  s->worker = std::thread([s] {
    update_outcome outcome = run_update_check(
        s->settings,
        [s](const update_progress& p) {
          {
            std::lock_guard<std::mutex> lock(s->mutex);
            s->progress = p;
          }
          s->wake.emit();
        },
        s->cancel);
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->outcome = std::move(outcome);
    }
    s->wake.emit();
    --workers_running;
  });
}

}  // namespace norvia
