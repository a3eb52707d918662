// The open Fast Configuration wizard: its owner, opening and closing.
#include "libraries/wizard.h"

#include <glibmm/main.h>

#include <memory>

#include "editor/editor_events.h"
#include "model/preset.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

namespace {

std::unique_ptr<FastConfigWindow>& owned_wizard() {
  static std::unique_ptr<FastConfigWindow> wizard;
  return wizard;
}

}  // namespace

FastConfigWindow* wizard_window() { return owned_wizard().get(); }

void dispose_wizard() {
  FastConfigWindow* wizard = owned_wizard().release();
  if (wizard == nullptr) return;
  wizard->release_window();
  Glib::signal_idle().connect_once([wizard] { delete wizard; });
}

sigc::signal<void()>& wizard_opened() {
  static sigc::signal<void()> s;
  return s;
}

sigc::signal<void()>& wizard_closed() {
  static sigc::signal<void()> s;
  return s;
}

void library_error() { show_error(_("Library Error!")); }

void library_error(const std::string& what) { show_error(with_reason(_("Library Error!"), what)); }

void open_wizard(int type) {
  // The window manager's close request: the window goes with its owner here.
  static const bool close_installed = [] {
    set_close_handler(kWindowWizard, [](GdkEventAny*) {
      close_wizard();
      return true;
    });
    // A preset opened from outside while the wizard is open (a file dropped
    // on the main window, a second start with a file) takes over: the wizard
    // goes, and the editor owns the main window's state. Otherwise Create
    // would replace that editor without asking.
    editor_opened().connect([](int, int) { dispose_wizard(); });
    return true;
  }();
  (void)close_installed;
  if (!valid_device_type(type)) return;
  dispose_wizard();
  wizard_opened().emit();
  owned_wizard() = std::make_unique<FastConfigWindow>(type);
}

void close_wizard() {
  if (wizard_window() == nullptr) return;
  dispose_wizard();
  wizard_closed().emit();
}

}  // namespace norvia
