// The file commands: New, Open, Save, Save As (a file chooser for the two
// amplifiers, four fixed user-preset slots for the QSB61), Close Preset and
// Quit with the save question, and the two error dialogs.
#include "editor/file_commands.h"

#include <algorithm>
#include <cstring>

#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_dialogs.h"
#include "editor/recent_files.h"
#include "files/xml_read.h"
#include "files/xml_write.h"
#include "ui/dialogs.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/display_state.h"

namespace norvia {

std::string savename;
int save_success = 0;
preset_record preset_import[4] = {};
Gtk::Dialog* dialog_save = nullptr;
Gtk::ComboBoxText* combo_preset = nullptr;
Gtk::FileChooserWidget* save_widgetqsb = nullptr;
Gtk::Dialog* dialog_overwr = nullptr;
std::string last_preset_folder;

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
  std::string name(preset.name, strnlen(preset.name, kPresetNameSize));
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
void after_write(int result, const std::string& previous_savename) {
  if (result != kWriteOk) {
    savename = previous_savename;
    error_on_write(write_reason);
    return;
  }
  new_preset = 0;
  edits().mark_saved();
  add_recent_preset(savename);
}

// The editor's model decides the file format: device_type may have been
// changed by reading an import file for the wizard.
int write_preset() { return xml_write(savename, preset, rk_type, &write_reason); }

// The folder a preset file was read from or written to, for the choosers.
void remember_folder(const std::string& file) { last_preset_folder = Glib::path_get_dirname(file); }

// The question whether to replace an existing file, asked over `parent`:
// true for Yes.
bool ask_replace(Gtk::Window& parent) {
  Gtk::Dialog question("Save Preset...", parent, true);
  question.set_resizable(false);
  question.add_button("gtk-yes", Gtk::RESPONSE_YES);
  question.add_button("gtk-no", Gtk::RESPONSE_NO);
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* icon = Gtk::manage(new Gtk::Image());
  icon->set_from_icon_name("dialog-question", Gtk::ICON_SIZE_DIALOG);
  auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* line1 = Gtk::manage(
      new Gtk::Label(tr("The selected filename already exists.", "Der Dateiname existiert bereits.")));
  auto* line2 =
      Gtk::manage(new Gtk::Label(tr("Do you want to replace it?", "Wollen Sie die Datei ersetzen?")));
  line2->set_xalign(0.0f);
  lines->pack_start(*line1, false, false, 0);
  lines->pack_start(*line2, false, false, 0);
  row->pack_start(*icon, false, false, 0);
  row->pack_start(*lines, true, true, 0);
  row->set_border_width(10);
  question.get_content_area()->pack_start(*row, true, true, 0);
  question.show_all();
  dialog_overwr = &question;
  const int answer = run_dialog(question);
  dialog_overwr = nullptr;
  return answer == Gtk::RESPONSE_YES;
}

}  // namespace

std::string chooser_start_folder() {
  auto usable = [](const std::string& folder) {
    return !folder.empty() && Glib::file_test(folder, Glib::FILE_TEST_IS_DIR);
  };
  if (new_preset == 0 && !savename.empty()) {
    const std::string own = Glib::path_get_dirname(savename);
    if (usable(own)) return own;
  }
  if (usable(last_preset_folder)) return last_preset_folder;
  return Glib::get_home_dir();
}

void commit_pending_edit() {
  if (window_preset == nullptr) return;
  Gtk::Widget* focus = window_preset->window().get_focus();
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

void neu_default(int type) {
  new_default_record(type);
  if (new_preset_handler()) {
    new_preset_handler()(type);
    return;
  }
  rk_start_preset(type, 0);
}

void open_file(int slot) {
  if (slot < 0 || slot > 4) return;
  open_file_preset(slot, slot == 0 ? &preset : &preset_import[slot - 1]);
}

void open_file_preset(int slot, preset_record* record) {
  int response = Gtk::RESPONSE_CANCEL;
  std::string name;
  {
    Gtk::FileChooserDialog chooser(*window_main, "Open File", Gtk::FILE_CHOOSER_ACTION_OPEN);
    chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("gtk-open", Gtk::RESPONSE_ACCEPT);
    chooser.set_local_only(false);
    auto filter = Gtk::FileFilter::create();
    filter->add_pattern("*.nvp");
    filter->set_name("Norvia Preset-File (*.nvp)");
    chooser.add_filter(filter);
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
  device_type = static_cast<std::uint8_t>(kQSB61);
  bool read = false;
  if (!name.empty()) {
    savename = name;
    read = xml_read(savename, record, kReadPreset) == kReadOk;
    if (read) remember_folder(savename);
  }
  import_file_read().emit(read ? 1 : 0, device_type, slot);
}

void open_preset_path(const std::string& path) {
  Create_Default_Preset(&preset);
  device_type = static_cast<std::uint8_t>(kQSB61);  // the reader sets the file's model
  if (path.empty()) {
    error_on_crc(kReadCannotOpen);
    return;
  }
  savename = path;
  std::string reason;
  const int result = xml_read(savename, &preset, kReadPreset, 0, &reason);
  if (result != kReadOk) {
    error_on_crc(result, reason);
    return;
  }
  new_preset = 0;
  remember_folder(savename);
  add_recent_preset(savename);
  rk_start_preset(device_type, 0);
}

bool open_from_outside(const std::string& path) {
  if (window_preset != nullptr) {
    // One preset at a time: the open one is closed first, with the save
    // question when it has unsaved changes.
    close_schliessen(3);
    if (window_preset != nullptr) return false;
  }
  open_preset_path(path);
  return window_preset != nullptr;
}

// ---- Save and Save As -----------------------------------------------------------

// A name counts as empty when it holds no text at all; a blank name is a name.
void fill_empty_names() {
  if (preset.name[0] == '\0') fill_name(preset.name, kPresetNameSize, "Preset");
  for (int n = 0; n < rk_type && n < kChannels; ++n)
    if (preset.channel[n].name[0] == '\0')
      fill_name(preset.channel[n].name, kChannelNameSize, "Out      ");
}

void save_file(int mode) {
  commit_pending_edit();
  fill_empty_names();
  if (rk_type == kQSB61)
    save_file_qsb(mode);
  else
    save_file_rk(mode);
}

void save_file_button(int mode) { save_file(mode); }

std::string complete_extension(const std::string& name) {
  return ends_with_extension(name) ? name : name + kExtension;
}

void save_file_rk(int mode) {
  if (mode == 0) {
    after_write(write_preset(), savename);
    return;
  }
  const std::string previous = savename;
  save_success = 0;
  Gtk::FileChooserDialog chooser(*window_main, "Save File", Gtk::FILE_CHOOSER_ACTION_SAVE);
  chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
  chooser.add_button("gtk-save", Gtk::RESPONSE_ACCEPT);
  // The name is completed with ".nvp" once the chooser has ended, so the
  // chooser cannot know the file that will be written: the question whether
  // to replace it is asked here, for the completed name, and only once.
  chooser.set_do_overwrite_confirmation(false);
  auto filter = Gtk::FileFilter::create();
  filter->add_pattern("*.nvp");
  filter->set_name("Norvia Preset File (*.nvp)");
  chooser.add_filter(filter);
  chooser.set_current_folder(chooser_start_folder());
  chooser.set_current_name(proposed_file_name());
  std::string chosen;
  for (;;) {
    if (run_dialog(chooser) != Gtk::RESPONSE_ACCEPT) break;
    const std::string name = chooser.get_filename();
    if (name.empty()) continue;  // no name typed: the chooser stays
    chosen = complete_extension(name);
    if (!Glib::file_test(chosen, Glib::FILE_TEST_EXISTS) || ask_replace(chooser)) {
      save_success = 1;
      break;
    }
    chosen.clear();  // No: back to the chooser for another name
  }
  chooser.hide();
  if (save_success == 0) return;  // cancelled: the preset keeps its file
  save_success = 0;
  savename = chosen;
  const int result = write_preset();
  after_write(result, previous);
  if (result == kWriteOk) remember_folder(chosen);
}

void on_response_qsb(int response) {
  if (dialog_save == nullptr) return;
  if (response != Gtk::RESPONSE_ACCEPT) {
    Gtk::Dialog* dialog = dialog_save;
    dialog_save = nullptr;
    combo_preset = nullptr;
    save_widgetqsb = nullptr;
    dispose_window(dialog);
    return;
  }
  std::string folder = save_widgetqsb->get_filename();
  if (folder.empty()) folder = save_widgetqsb->get_current_folder();
  // No folder yet (the chooser shows its recent files): nothing to write
  // into, the dialog stays for a choice.
  if (folder.empty()) return;
  const std::string previous = savename;
  savename = folder + "/" + std::string(combo_preset->get_active_text());

  if (Glib::file_test(savename, Glib::FILE_TEST_EXISTS) && !ask_replace(*dialog_save)) {
    // Another slot or folder may be chosen in the still open dialog.
    savename = previous;
    return;
  }

  const int result = write_preset();
  after_write(result, previous);
  if (result == kWriteOk) remember_folder(savename);
  Gtk::Dialog* dialog = dialog_save;
  dialog_save = nullptr;
  combo_preset = nullptr;
  save_widgetqsb = nullptr;
  dispose_window(dialog);
}

void save_file_qsb(int mode) {
  if (mode == 0) {
    after_write(write_preset(), savename);
    return;
  }
  if (dialog_save != nullptr) {
    dialog_save->present();
    return;
  }
  dialog_save = new Gtk::Dialog("Save Preset...", *window_main, true);
  dialog_save->property_destroy_with_parent() = true;
  dialog_save->add_button("gtk-save", Gtk::RESPONSE_ACCEPT);
  dialog_save->set_size_request(600, -1);

  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* label = Gtk::manage(new Gtk::Label("Choose a Filename:"));
  // The fourth slot name comes with the factory's extra 7.
  combo_preset = make_combobox("QSB61UP1.nvp", "QSB61UP2.nvp", "QSB61UP3.nvp", -1, 7);
  combo_preset->set_active(0);
  row->pack_start(*label, false, false, 0);
  row->pack_start(*combo_preset, false, false, 0);
  save_widgetqsb = Gtk::manage(new Gtk::FileChooserWidget(Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER));
  save_widgetqsb->set_size_request(-1, 290);
  save_widgetqsb->set_current_folder(chooser_start_folder());

  Gtk::Box* content = dialog_save->get_content_area();
  content->set_border_width(5);
  content->pack_start(*row, false, false, 5);
  content->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 5);
  content->pack_start(*save_widgetqsb, true, true, 0);
  dialog_save->signal_response().connect(sigc::ptr_fun(&on_response_qsb));
  dialog_save->show_all();
}

// ---- Close Preset and Quit --------------------------------------------------------

namespace {

enum class save_answer { yes, no, cancel };

// Asked while the editor is still open. Escape and the close button mean
// Cancel: only an explicit No throws the changes away.
save_answer ask_to_save() {
  Gtk::MessageDialog question(*window_main,
                              tr("Do you want to save the current Preset?",
                                 "Wollen Sie das aktuelle Preset speichern?"),
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
  question.set_title(tr("Save Preset?", "Preset speichern?"));
  question.property_destroy_with_parent() = true;
  question.add_button(tr("Cancel", "Abbrechen"), Gtk::RESPONSE_CANCEL);
  question.add_button(tr("_No", "_Nein"), Gtk::RESPONSE_NO);
  question.add_button(tr("_Yes", "_Ja"), Gtk::RESPONSE_YES);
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
  if (window_preset == nullptr) return true;
  // A value still being typed belongs to the preset that is closed, and
  // a change still being gathered to the question below.
  commit_pending_edit();
  edits().flush();
  if (!edits().unsaved() && new_preset != 1) return true;
  switch (ask_to_save()) {
    case save_answer::cancel:
      return false;  // the editor stays open with its changes
    case save_answer::yes:
      save_file(new_preset == 1 ? 1 : 0);
      // The QSB61's slot dialog returns at once; the close waits until
      // it has written a slot or been dismissed.
      while (dialog_save != nullptr) run_dialog(*dialog_save);
      // A save that was cancelled or failed leaves the changes where
      // they are: closing now would throw away what the user asked to
      // keep.
      return !edits().unsaved() && new_preset != 1;
    case save_answer::no:
      break;
  }
  return true;
}

bool close_func(int mode) {
  const bool open = window_preset != nullptr;
  if (!settle_unsaved_changes()) return false;
  if (mode > 1) destroy_editor_window();
  if (open) {
    edits().reset();
  }
  editor_closed().emit();
  if (mode <= 1) quit_main_loop();
  return true;
}

void close_schliessen(int mode) { close_func(mode); }

bool close_window(GdkEventAny* /*event*/, int mode) {
  if (!close_func(mode)) return true;  // cancelled: the window stays
  return false;
}

// ---- Error dialogs ------------------------------------------------

void error_dialog(const Glib::ustring& text) { show_error(text); }

void error_on_crc(int result, const std::string& reason) {
  // Which rule the file broke, so that its maker can find the fault.
  show_error(result < 32 ? with_reason(tr("Preset not valid!", "Preset ung\xfcltig!"), read_result_text(result))
                         : with_reason("IO Error!", reason));
}

void error_on_write(const std::string& reason) {
  show_error(with_reason(tr("The Preset could not be saved!\n"
                            "Please check the write protection of your storage medium.",
                            "Preset konnte nicht gespeichert werden!\n"
                            "Bitte \xfc" "berpr\xfc" "fen Sie den Schreibschutz des "
                            "Speichermediums."),
                         reason));
}

}  // namespace norvia
