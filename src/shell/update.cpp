#include "shell/update.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "editor/file_commands.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

namespace {

// The dialog's texts.
// Translators: the status line while the program asks the update server.
Glib::ustring text_checking() { return C_("update status", "Check for Updates..."); }
Glib::ustring text_downloading() {
  return _("Update found. Downloading...");
}
Glib::ustring text_complete() { return _("Download complete."); }
Glib::ustring text_question() {
  return _("Do you want to close Norvia Preset Editor to start the Update?");
}
Glib::ustring text_question_title() { return _("Download complete!"); }
Glib::ustring text_start_failed() {
  return _("The update could not be started:");
}
Glib::ustring text_offer_refused(const Glib::ustring& reason) {
  return _("The update offer was refused: ") + reason;
}

constexpr const char* kDialogTitle = "Check for Updates...";
constexpr const char* kProgramName = "Norvia Preset Editor";
constexpr const char* kCopyright = "Copyright \xc2\xa9 2019 Norvia. All rights reserved.";

std::atomic<int> workers_running{0};
file_starter starter_in_use;

// The checks whose workers may still run. The program does not wait for an
// open dialog when it ends; what is still running then is stopped and
// waited for, so that a half-done download does not stay behind.
class running_checks {
 public:
  ~running_checks() { stop_all(); }
  void add(update_cancel* cancel) {
    std::lock_guard<std::mutex> lock(mutex_);
    cancels_.push_back(cancel);
  }
  void remove(update_cancel* cancel) {
    std::lock_guard<std::mutex> lock(mutex_);
    cancels_.erase(std::remove(cancels_.begin(), cancels_.end(), cancel), cancels_.end());
  }
  void stop_all() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (update_cancel* cancel : cancels_) cancel->cancel();
    }
    // A cancelled check ends at its next wait; a worker stuck anyway is not
    // worth hanging the end of the program for.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (workers_running > 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

 private:
  std::mutex mutex_;
  std::vector<update_cancel*> cancels_;
};

running_checks& checks() {
  static running_checks running;
  return running;
}

Glib::ustring kilobytes(std::uint64_t bytes) {
  char line[32];
  std::snprintf(line, sizeof line, "%llu kB", static_cast<unsigned long long>((bytes + 1023) / 1024));
  return line;
}

Gtk::Label* dialog_line(Gtk::Box& box, const Glib::ustring& line) {
  auto* label = Gtk::manage(new Gtk::Label(line));
  box.pack_start(*label, false, false, 10);
  return label;
}

}  // namespace

// One check: its worker and what the worker has reported so far. The worker
// only fills the shared fields and wakes the main loop; every widget is
// touched on the main thread.
struct update_dialog::session {
  update_settings settings = update_settings_from_environment();
  update_cancel cancel;
  std::mutex mutex;
  std::optional<update_progress> progress;  // newest report not yet shown
  std::optional<update_outcome> outcome;
  Glib::Dispatcher wake;
  sigc::connection heard;
  std::thread worker;

  session() { checks().add(&cancel); }
  ~session() {
    checks().remove(&cancel);
    cancel.cancel();
    if (worker.joinable()) worker.join();
  }
};

Glib::ustring update_result_text(update_result result) {
  switch (result) {
    case update_result::ok:
      return text_complete();
    case update_result::not_newer:
      return _("No update available");
    case update_result::bad_server:
      return _("The update server setting is not valid.");
    case update_result::bad_key:
      return _("The update key setting is not valid.");
    case update_result::bad_ca_file:
      return _("The certificate file for updates cannot be read.");
    case update_result::connect_failed:
      return _("The update server cannot be reached.");
    case update_result::tls_failed:
      return _("The update server's certificate is not trusted.");
    case update_result::read_failed:
    case update_result::no_status_ok:
      return _("The update server did not answer properly.");
    case update_result::timed_out:
      return _("The update server did not answer in time.");
    case update_result::bad_redirect:
      return _("The update server redirected to another server; the update was refused.");
    case update_result::offer_too_large:
      return text_offer_refused(_("it is too large."));
    case update_result::offer_unsigned:
      return text_offer_refused(_("it is not signed."));
    case update_result::offer_bad_signature:
      return text_offer_refused(_("its signature is wrong."));
    case update_result::no_revision:
    case update_result::no_filename:
    case update_result::no_size:
      return text_offer_refused(_("it is incomplete."));
    case update_result::bad_filename:
      return text_offer_refused(_("it names no plain file name."));
    case update_result::too_large:
      return text_offer_refused(_("the update is larger than 256 MiB."));
    case update_result::no_signature:
      return _("The update was refused: it is not signed.");
    case update_result::longer_than_offered:
    case update_result::shorter_than_offered:
      return _("The download did not have the size the update offer states and was deleted.");
    case update_result::bad_signature:
      return _("The downloaded update could not be verified and was deleted.");
    case update_result::file_failed:
      return _("The update could not be stored in the temporary folder.");
    case update_result::cancelled:
      break;
  }
  return {};
}

bool update_check_running() { return workers_running > 0; }

void stop_update_checks() { checks().stop_all(); }

void set_update_starter(file_starter starter) { starter_in_use = std::move(starter); }

update_dialog::update_dialog() = default;

update_dialog::~update_dialog() { close(); }

void update_dialog::close() {
  if (session_) {
    // The session may be the one whose wake-up is running right now: it
    // goes once the main loop is idle, and is no longer heard. Its check
    // stops at once.
    session* ended = session_.release();
    ended->heard.disconnect();
    ended->cancel.cancel();
    Glib::signal_idle().connect_once([ended] { delete ended; });
  }
  hide_connection_.disconnect();
  if (dialog_ != nullptr) {
    Gtk::Dialog* dialog = dialog_;
    dialog_ = nullptr;
    spinner_ = nullptr;
    status_ = nullptr;
    progress_ = nullptr;
    dispose_window(dialog);
  }
}

void update_dialog::show_progress(const update_progress& p) {
  if (p.at != update_progress::stage::checking && !downloading_shown_) {
    downloading_shown_ = true;
    status_->set_text(text_downloading());
    progress_->show();
  }
  if (p.at == update_progress::stage::checking) return;
  if (p.total && *p.total > 0) {
    progress_->set_fraction(std::min(1.0, static_cast<double>(p.received) / static_cast<double>(*p.total)));
    progress_->set_text(kilobytes(p.received) + " / " + kilobytes(*p.total));
  } else {
    progress_->pulse();
    progress_->set_text(kilobytes(p.received));
  }
}

// The status line's final state: red when nothing is to be had.
void update_dialog::end_status(const char* style, const Glib::ustring& message) {
  status_->set_name(style);
  spinner_->stop();
  status_->set_text(message);
}

void update_dialog::offer_to_start(const std::string& path) {
  end_status("tgreen", text_complete());
  progress_->set_fraction(1.0);
  Gtk::MessageDialog question(text_question(), false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
  if (parent_window() != nullptr) question.set_transient_for(*parent_window());
  question.set_title(text_question_title());
  const std::weak_ptr<int> alive = alive_;
  const int answer = run_dialog(question);
  question.hide();
  if (alive.expired()) return;  // the main window went during the question
  close();
  if (answer != Gtk::RESPONSE_YES) return;
  // Ending the program for the update must not lose the open preset's
  // changes: the same question as Quit, and nothing starts unless it is
  // settled.
  if (!settle_unsaved_changes()) return;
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
void update_dialog::on_wake(session& from) {
  std::optional<update_progress> progress;
  std::optional<update_outcome> outcome;
  {
    std::lock_guard<std::mutex> lock(from.mutex);
    progress.swap(from.progress);
    outcome.swap(from.outcome);
  }
  if (progress) show_progress(*progress);
  if (!outcome) return;
  from.worker.join();
  if (outcome->result == update_result::ok) {
    // The question runs a modal loop, in which the closed session may be
    // deleted: it is asked once this wake-up of the session has returned.
    const std::weak_ptr<int> alive = alive_;
    Glib::signal_idle().connect_once([this, alive, checked = &from, path = outcome->path] {
      if (!alive.expired() && session_.get() == checked) offer_to_start(path);
    });
  } else if (outcome->result != update_result::cancelled) {
    end_status("tred", update_result_text(outcome->result));
  }
}

void update_dialog::open() {
  // Each opening starts a new check; an open dialog and its check end first.
  close();
  downloading_shown_ = false;

  dialog_ = new Gtk::Dialog(kDialogTitle, false);
  if (parent_window() != nullptr) dialog_->set_transient_for(*parent_window());
  dialog_->property_destroy_with_parent() = true;
  dialog_->set_resizable(false);
  dialog_->signal_response().connect([this](int) { close(); });
  // Destroyed with the main window: the check ends with it.
  hide_connection_ = dialog_->signal_hide().connect([this] { close(); });

  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  box->set_border_width(10);
  dialog_line(*box, kProgramName);
  dialog_line(*box, kVersionLine);
  dialog_line(*box, kCopyright);
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  spinner_ = Gtk::manage(new Gtk::Spinner());
  status_ = Gtk::manage(new Gtk::Label(text_checking()));
  status_->set_name("titalic");
  // A reason may be a sentence: it wraps instead of widening the dialog.
  status_->set_line_wrap(true);
  status_->set_max_width_chars(45);
  status_->set_justify(Gtk::JUSTIFY_CENTER);
  row->pack_start(*spinner_, false, false, 0);
  row->pack_start(*status_, false, false, 0);
  row->set_halign(Gtk::ALIGN_CENTER);
  box->pack_start(*row, false, false, 10);
  progress_ = Gtk::manage(new Gtk::ProgressBar());
  progress_->set_show_text(true);
  progress_->set_no_show_all(true);  // shown once the download starts
  box->pack_start(*progress_, false, false, 0);
  dialog_->get_content_area()->pack_start(*box, true, true, 0);
  dialog_->show_all();
  spinner_->start();

  session_ = std::make_unique<session>();
  session* s = session_.get();
  // A check that was closed may still wake the loop once: it is not heard.
  s->heard = s->wake.connect([this, s] {
    if (session_.get() == s) on_wake(*s);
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
