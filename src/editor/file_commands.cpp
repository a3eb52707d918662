// The file commands: New, Open, Save, Save As (a file chooser for the two
// amplifiers, four fixed user-preset slots for the QSB61), Close Preset and
// Quit with the save question, and the two error dialogs.
#include "editor/file_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_dialogs.h"
#include "editor/preset_check_panel.h"
#include "editor/recent_files.h"
#include "editor/session.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "pages/channel_setup_page.h"
#include "pages/create_preset_page.h"
#include "pages/measurement_bar.h"
#include "platform/data_dir.h"
#include "ui/channel_names.h"
#include "ui/dialogs.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/display_state.h"

namespace norvia {

namespace {

constexpr const char* kExtension = ".nvp";

// Puts `text` into a name field, the rest of the field cleared.
void fill_name(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::min(size - 1, std::strlen(text)));
}

// The preset name as a file name proposal: the field may be unterminated or
// padded with blanks by the reader; its bytes are Latin-1.
std::string proposed_file_name() {
  const preset_record& record = document().record();
  std::string name(record.name, strnlen(record.name, kPresetNameSize));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return latin1_to_utf8(name.c_str());
}

bool ends_with_extension(const std::string& name) {
  const std::size_t n = std::strlen(kExtension);
  return name.size() >= n && name.compare(name.size() - n, n, kExtension) == 0;
}

// Why the last save failed, in the system's words.
std::string write_reason;

// A write that succeeded leaves the preset "saved": it has a file of its own
// and no unsaved changes. A failed one changes nothing, so the preset keeps
// its file and its unsaved-change state and a close still asks.
void after_write(int result, const std::string& previous_file) {
  preset_document& doc = document();
  if (result != kWriteOk) {
    doc.file_name = previous_file;
    error_on_write(write_reason);
    return;
  }
  doc.is_new = false;
  edits().mark_saved();
  add_recent_preset(doc.file_name);
  remember_measurements_under(doc.state.measurements, absolute_path(doc.file_name));
}

// The editor's model decides the file format, whatever model the reader
// last saw (an import file for the wizard).
int write_preset() {
  preset_document& doc = document();
  return xml_write(doc.file_name, doc.record(), doc.type, &write_reason);
}

// The one filter of the preset choosers, named alike in Open and Save.
void add_preset_filter(Gtk::FileChooser& chooser) {
  auto filter = Gtk::FileFilter::create();
  filter->add_pattern("*.nvp");
  filter->set_name("Norvia Preset File (*.nvp)");
  chooser.add_filter(filter);
}

// The folder a preset file was read from or written to, for the choosers.
void remember_folder(const std::string& file) { document().last_folder = Glib::path_get_dirname(file); }

}  // namespace

std::string chooser_start_folder() {
  auto usable = [](const std::string& folder) {
    return !folder.empty() && Glib::file_test(folder, Glib::FILE_TEST_IS_DIR);
  };
  const preset_document& doc = document();
  if (!doc.is_new && !doc.file_name.empty()) {
    const std::string own = Glib::path_get_dirname(doc.file_name);
    if (usable(own)) return own;
  }
  if (usable(doc.last_folder)) return doc.last_folder;
  return Glib::get_home_dir();
}

void commit_pending_edit() {
  EditorWindow* editor = editor_window();
  if (editor == nullptr) return;
  Gtk::Widget* focus = editor->window().get_focus();
  // A value typed without Enter: the widget's own handler runs now, as it
  // would on Enter, so the record holds what the screen shows.
  if (auto* spin = dynamic_cast<Gtk::SpinButton*>(focus))
    spin->update();
  else if (auto* entry = dynamic_cast<Gtk::Entry*>(focus))
    entry->activate();
}

// ---- New and Open -----------------------------------------------------------------

namespace {

std::function<void(int)>& new_preset_handler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

void set_new_preset_handler(std::function<void(int type)> handler) { new_preset_handler() = std::move(handler); }

sigc::signal<void(int, int, int)>& import_file_read() {
  static sigc::signal<void(int, int, int)> s;
  return s;
}

void new_document(int type) {
  preset_document& doc = document();
  new_default_record(doc.record(), type);
  doc.is_new = true;
  doc.type = type;
}

void new_preset_command(int type) {
  new_document(type);
  if (new_preset_handler()) {
    new_preset_handler()(type);
    return;
  }
  rk_start_preset(type, 0);
}

void open_file(int slot) {
  if (slot < 0 || slot > 4) return;
  preset_document& doc = document();
  open_file_preset(slot, slot == 0 ? &doc.record() : &doc.imports[static_cast<std::size_t>(slot - 1)]);
}

void open_file_preset(int slot, preset_record* record) {
  int response = Gtk::RESPONSE_CANCEL;
  std::string name;
  {
    Gtk::FileChooserDialog chooser(*parent_window(), "Open File", Gtk::FILE_CHOOSER_ACTION_OPEN);
    chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("gtk-open", Gtk::RESPONSE_ACCEPT);
    chooser.set_local_only(false);
    add_preset_filter(chooser);
    chooser.set_current_folder(chooser_start_folder());
    response = run_dialog(chooser);
    if (response == Gtk::RESPONSE_ACCEPT) name = chooser.get_filename();
  }  // the chooser is gone before anything else opens
  if (response != Gtk::RESPONSE_ACCEPT) return;

  if (slot == 0) {
    open_preset_path(name);
    return;
  }

  // An outside preset for one of the wizard's import slots.
  Create_Default_Preset_Speaker(record);
  read_outputs found;
  found.model = kQSB61;
  bool read = false;
  if (!name.empty()) {
    // Not the preset's own file: the document keeps its name.
    read = xml_read(name, record, kReadPreset, &found) == kReadOk;
    if (read) remember_folder(name);
  }
  import_file_read().emit(read ? 1 : 0, found.model, slot);
}

namespace {

// A preset file read as File > Open reads it, into a record of its own: the
// document stays as it was until the file has passed every check.
struct preset_read {
  int result = kReadCannotOpen;
  std::string reason;
  preset_record record{};
  int type = kQSB61;
};

preset_read read_preset_file(const std::string& path) {
  preset_read read;
  if (path.empty()) return read;
  Create_Default_Preset(&read.record);
  read_outputs found;
  found.model = kQSB61;  // the reader sets the file's model
  read.result = xml_read(path, &read.record, kReadPreset, &found, &read.reason);
  read.type = found.model;
  return read;
}

// The file becomes the document and the editor opens on it.
void open_read_preset(const std::string& path, const preset_read& read) {
  preset_document& doc = document();
  doc.record() = read.record;
  doc.file_name = path;
  doc.is_new = false;
  remember_folder(path);
  add_recent_preset(path);
  rk_start_preset(read.type, 0);
}

}  // namespace

void open_preset_path(const std::string& path) {
  const preset_read read = read_preset_file(path);
  if (read.result != kReadOk) {
    error_on_crc(read.result, read.reason);
    return;
  }
  open_read_preset(path, read);
}

bool open_from_outside(const std::string& path) {
  // The file is checked before anything is closed: a file that cannot be
  // opened leaves the open preset as it is, and the message names the file,
  // which the user did not pick in a chooser just now.
  const preset_read read = read_preset_file(path);
  if (read.result != kReadOk) {
    error_on_crc(read.result, read.reason, path);
    return false;
  }
  if (editor_window() != nullptr) {
    // One preset at a time: the open one is closed first, with the save
    // question when it has unsaved changes.
    close_command(3);
    if (editor_window() != nullptr) return false;
  }
  open_read_preset(path, read);
  return editor_window() != nullptr;
}

// ---- Save and Save As -----------------------------------------------------------

// A name counts as empty when it holds no text at all; a blank name is a name.
// The names filled in are an edit of their own, and the entries and labels
// show them: what is saved is what the editor shows.
void fill_empty_names() {
  preset_document& doc = document();
  preset_record& record = doc.record();
  const bool preset_name = record.name[0] == '\0';
  std::vector<int> channels;
  for (int n = 0; n < channel_count(doc.type); ++n)
    if (record.channel[n].name[0] == '\0') channels.push_back(n);
  if (!preset_name && channels.empty()) return;
  // An edit of its own, apart from one the user's last event still gathers.
  edits().flush();
  if (preset_name) fill_name(record.name, kPresetNameSize, "Preset");
  for (const int n : channels) fill_name(record.channel[n].name, kChannelNameSize, "Out      ");
  mark_preset_changed();
  edits().flush();
  EditorWindow* editor = editor_window();
  if (editor == nullptr) return;
  // Pages not built yet read the record when they are.
  if (auto* create = editor->built_page<CreatePresetPage>(); create != nullptr && preset_name)
    create->reload_from_record();
  auto* setup = editor->built_page<ChannelSetupPage>();
  for (const int n : channels) {
    if (setup != nullptr) setup->show_stored_name(n);
    channel_name_changed().emit(n);
  }
}

void save_file(int mode) {
  commit_pending_edit();
  fill_empty_names();
  if (!confirm_save_despite_errors()) return;
  if (document().type == kQSB61)
    save_file_qsb(mode);
  else
    save_file_rk(mode);
}

void save_file_button(int mode) { save_file(mode); }

std::string complete_extension(const std::string& name) {
  return ends_with_extension(name) ? name : name + kExtension;
}

std::string ask_save_file_name() {
  Gtk::FileChooserDialog chooser(*parent_window(), "Save File", Gtk::FILE_CHOOSER_ACTION_SAVE);
  chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
  chooser.add_button("gtk-save", Gtk::RESPONSE_ACCEPT);
  // The name is completed with ".nvp" once the chooser has ended, so the
  // chooser cannot know the file that will be written: the question whether
  // to replace it is asked here, for the completed name, and only once.
  chooser.set_do_overwrite_confirmation(false);
  add_preset_filter(chooser);
  chooser.set_current_folder(chooser_start_folder());
  chooser.set_current_name(proposed_file_name());
  for (;;) {
    if (run_dialog(chooser) != Gtk::RESPONSE_ACCEPT) return {};
    const std::string name = chooser.get_filename();
    if (name.empty()) continue;  // no name typed: the chooser stays
    const std::string chosen = complete_extension(name);
    if (!Glib::file_test(chosen, Glib::FILE_TEST_EXISTS) || ask_replace(chooser)) return chosen;
    // No: back to the chooser for another name
  }
}

void save_file_rk(int mode) {
  preset_document& doc = document();
  if (mode == 0) {
    after_write(write_preset(), doc.file_name);
    return;
  }
  const std::string chosen = ask_save_file_name();
  if (chosen.empty()) return;  // cancelled: the preset keeps its file
  const std::string previous = doc.file_name;
  doc.file_name = chosen;
  const int result = write_preset();
  after_write(result, previous);
  if (result == kWriteOk) remember_folder(chosen);
}

SlotSaveDialog* open_slot_dialog() { return session().slot_dialog; }

namespace {

void close_slot_dialog() {
  SlotSaveDialog* dialog = session().slot_dialog;
  session().slot_dialog = nullptr;
  dispose_window(dialog);
}

}  // namespace

void on_slot_dialog_response(int response) {
  if (session().slot_dialog == nullptr) return;
  if (response != Gtk::RESPONSE_ACCEPT) {
    close_slot_dialog();
    return;
  }
  const std::string chosen = session().slot_dialog->chosen_path();
  // No folder yet: nothing to write into, the dialog stays for a choice.
  if (chosen.empty()) return;
  // No keeps the dialog open: another slot or folder may be chosen.
  if (Glib::file_test(chosen, Glib::FILE_TEST_EXISTS) && !ask_replace(*session().slot_dialog)) return;

  preset_document& doc = document();
  const std::string previous = doc.file_name;
  doc.file_name = chosen;
  const int result = write_preset();
  after_write(result, previous);
  if (result == kWriteOk) remember_folder(chosen);
  close_slot_dialog();
}

void save_file_qsb(int mode) {
  if (mode == 0) {
    after_write(write_preset(), document().file_name);
    return;
  }
  if (session().slot_dialog != nullptr) {
    session().slot_dialog->present();
    return;
  }
  session().slot_dialog = new SlotSaveDialog();
  session().slot_dialog->signal_response().connect(sigc::ptr_fun(&on_slot_dialog_response));
  session().slot_dialog->show_all();
}

// ---- Close Preset and Quit --------------------------------------------------------

namespace {

enum class save_answer { yes, no, cancel };

// Asked while the editor is still open. Escape and the close button mean
// Cancel: only an explicit No throws the changes away.
save_answer ask_to_save() {
  Gtk::MessageDialog question(*parent_window(),
                              _("Do you want to save the current Preset?"),
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
  question.set_title(_("Save Preset?"));
  question.property_destroy_with_parent() = true;
  question.add_button(_("Cancel"), Gtk::RESPONSE_CANCEL);
  question.add_button(_("_No"), Gtk::RESPONSE_NO);
  question.add_button(_("_Yes"), Gtk::RESPONSE_YES);
  question.set_default_response(Gtk::RESPONSE_YES);
  switch (run_dialog(question)) {
    case Gtk::RESPONSE_YES:
      return save_answer::yes;
    case Gtk::RESPONSE_NO:
      return save_answer::no;
    default:
      return save_answer::cancel;
  }
}

}  // namespace

bool settle_unsaved_changes() {
  if (editor_window() == nullptr) return true;
  const preset_document& doc = document();
  // A value still being typed belongs to the preset that is closed, and
  // a change still being gathered to the question below.
  commit_pending_edit();
  edits().flush();
  if (!edits().unsaved() && !doc.is_new) return true;
  switch (ask_to_save()) {
    case save_answer::cancel:
      return false;  // the editor stays open with its changes
    case save_answer::yes:
      save_file(doc.is_new ? 1 : 0);
      // The QSB61's slot dialog returns at once; the close waits until
      // it has written a slot or been dismissed.
      while (session().slot_dialog != nullptr) run_dialog(*session().slot_dialog);
      // A save that was cancelled or failed leaves the changes where
      // they are: closing now would throw away what the user asked to
      // keep.
      return !edits().unsaved() && !doc.is_new;
    case save_answer::no:
      break;
  }
  return true;
}

bool close_func(int mode) {
  const bool open = editor_window() != nullptr;
  if (!settle_unsaved_changes()) return false;
  if (mode > 1) destroy_editor_window();
  if (open) {
    edits().reset();
  }
  editor_closed().emit();
  if (mode <= 1) quit_main_loop();
  return true;
}

void close_command(int mode) { close_func(mode); }

bool close_window(GdkEventAny* /*event*/, int mode) {
  if (!close_func(mode)) return true;  // cancelled: the window stays
  return false;
}

// ---- Error dialogs ------------------------------------------------

void error_dialog(const Glib::ustring& text) { show_error(text); }

void error_on_crc(int result, const std::string& reason, const std::string& path) {
  Glib::ustring text = result < 32 ? _("Preset not valid!") : Glib::ustring("IO Error!");
  if (!path.empty()) text += "\n" + Glib::filename_display_name(path);
  // Which rule the file broke, so that its maker can find the fault.
  show_error(with_reason(text, result < 32 ? std::string(read_result_text(result)) : reason));
}

void error_on_write(const std::string& reason) {
  show_error(with_reason(_("The Preset could not be saved!\n"
                           "Please check the write protection of your storage medium."),
                         reason));
}

}  // namespace norvia
