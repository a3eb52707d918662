// The info dialog of the "Check for Updates..." menu item: the program's
// name, version and copyright, and the update check running behind it. The
// network work runs on a worker thread (shell/update_check.h); the dialog
// shows its progress at most every 100 ms and stays responsive, and closing
// it cancels the check.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/update_check.h"

namespace norvia {

// The dialog and its check, owned by whoever opens it (the main window's
// menu item). Destroying it closes the dialog and ends the check.
class update_dialog {
 public:
  update_dialog();
  ~update_dialog();
  update_dialog(const update_dialog&) = delete;
  update_dialog& operator=(const update_dialog&) = delete;

  // Opens the dialog and starts a new check; an open dialog and its check
  // end first.
  void open();
  // Closes the dialog; its check stops at once.
  void close();

  // The dialog's widgets while it is open, else nullptr.
  Gtk::Dialog* dialog() const { return dialog_; }
  Gtk::Spinner* spinner() const { return spinner_; }
  Gtk::Label* status() const { return status_; }
  Gtk::ProgressBar* progress() const { return progress_; }

 private:
  struct session;

  void on_wake(session& from);
  void show_progress(const update_progress& p);
  void end_status(const char* style, const Glib::ustring& message);
  void offer_to_start(const std::string& path);

  Gtk::Dialog* dialog_ = nullptr;           // the info dialog
  Gtk::Spinner* spinner_ = nullptr;         // runs while checking
  Gtk::Label* status_ = nullptr;            // the status line
  Gtk::ProgressBar* progress_ = nullptr;    // the download's progress
  sigc::connection hide_connection_;
  std::unique_ptr<session> session_;
  bool downloading_shown_ = false;
  // Held while this object lives: a modal question may outlive it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The dialog's status line for a check's result ("No update available" only
// when the signed offer names nothing newer), in the user's language.
Glib::ustring update_result_text(update_result result);

// True while a check's worker runs (for tests and for quitting).
bool update_check_running();
// Stops every running check and waits (a few seconds at most) for its
// worker, which removes what it had downloaded. Runs by itself when the
// program ends.
void stop_update_checks();

// How a verified download is started; shell_execute unless a test records
// the start instead (GLib reads the desktop's settings once per process,
// before a test could point them at a desktop of its own). Empty restores
// shell_execute.
using file_starter = std::function<bool(const std::string& path, std::string* error)>;
void set_update_starter(file_starter starter);

}  // namespace norvia
