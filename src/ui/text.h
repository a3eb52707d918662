// Texts and language of every window: the language fixed at start, the
// translation of the texts marked in the sources, and the conversions of the
// program's byte texts for GTK.
#pragma once

#include <glibmm/ustring.h>

#include "model/catalogue.h"

#include <cstddef>
#include <string>

namespace norvia {

// ---- What the process keeps ----------------------------------------------------
// Everything else has an owner (the main window owns its widgets and the help
// window, the editor window its pages and state). These few things belong to
// the run as a whole, each for a reason:
// - txt_language (below): the language chosen at start; every window builds
//   its texts in it, and it never changes afterwards (tests switch it with
//   set_language). The texts themselves come from gettext's catalogue,
//   which the C library keeps for the process.
// - the data folder: the working directory, entered once at start, through
//   which "Debug/..." and "DEBUG/lib/..." resolve.
// - parent_window() (ui/windows.h): the main window as the parent of the
//   others; one per process, registered by the main window for its lifetime,
//   so that the floors below the shell never see the shell.
// - what start-up installs once (build_application, shell/main_window.h):
//   the style sheet on the screen, the close handling per window kind
//   (set_close_handler), the handler of New (set_new_preset_handler) and
//   the naming of controls for screen readers as they are shown
//   (name_controls_when_shown, ui/accessible_names.h).
// - the lower floors' signals to the floors above (editor_opened(),
//   editor_closed(), signal_quit_requested(), ...): a lower floor cannot know
//   who listens.
// - the dialog runner (set_dialog_runner) and the update's file starter
//   (set_update_starter, shell/update.h): seams through which tests answer
//   modal dialogs and see what would be started; empty in the program.
// - the response views' backgrounds (drawing/draw.h): rendered once, never
//   changed, a cache shared by every view.
// - the main window object itself (main_window(), shell/main_window.h): one
//   per process, made by build_main_window().
// - the editor session (session(), editor/session.h): the document being
//   worked on and the open editor window, which outlive any one window; the
//   edit model (edits(), ui/edits.h) that records its history; the owners of
//   the wizard and the library window, of which there is one at a time.
// - display_handover() (views/display_state.h): the display choices a
//   Channel Tools rebuild and the wizard hand to the next opening.
// - caches of what never changes or only depends on its key (the screen's
//   scale included): the EQ handle sprite, the routing diagram's layers and
//   the link matrix blocks, the wizard's last complete library read per
//   model, the idle-time queue of closed editors being freed.
// - write_hook (files/xml_write.h): the writer's write call, a seam through
//   which tests inject short writes; std::fwrite in the program.
// - the update check's running workers (shell/update_check.cpp), which the
//   program waits for when it ends.

// 1 German, 0 English: the language of the catalogue the texts come from.
// Fixed at start; code that picks files or layouts per language reads it.
extern const int& txt_language;
// The language rule: German exactly when the first two characters are "de".
int language_from_tag(const std::string& tag);

// Reads the catalogue from `locale_dir` and fixes the language from the
// locale: German when gettext finds the German catalogue for it, English
// when no catalogue matches. Called once at start, before the first window.
// Returns the language chosen (1 German, 0 English).
int start_texts(const std::string& locale_dir);
// From now on the texts in `language` (1 German, 0 English): windows built
// afterwards show it. The program keeps the language of its start; tests
// build windows in both. It sets gettext's LANGUAGE, so it is called while
// no other thread looks up texts.
void set_language(int language);

// A text marked for the catalogue, in the current language.
Glib::ustring _(const char* english);
// The same where one English text needs two translations: the context says
// which meaning this one has.
Glib::ustring C_(const char* context, const char* english);

// Latin-1 texts to UTF-8 for GTK.
Glib::ustring latin1_to_utf8(const char* latin1);

// A name field of the record (`size` bytes, perhaps without a NUL) as text,
// with the file format's character mapping; trim_blanks drops the blanks
// the reader pads a field with.
Glib::ustring name_text(const char* bytes, std::size_t size, bool trim_blanks = false);

}  // namespace norvia
