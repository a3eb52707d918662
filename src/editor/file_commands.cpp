// The file commands: New, Open, Save, Save As (a file chooser for the two
// amplifiers, four fixed user-preset slots for the QSB61), Close Preset and
// Quit with the save question, and the two error dialogs.
#include "editor/file_commands.h"

#include <algorithm>
#include <cstring>

#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_dialogs.h"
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

// A write that succeeded leaves the preset "saved": it has a file of its own
// and no unsaved changes. A failed one changes nothing, so the preset keeps
// its file and its unsaved-change state and a close still asks.
void after_write(int result, const std::string& previous_savename) {
  if (result != kWriteOk) {
    savename = previous_savename;
    error_on_write();
    return;
  }
  new_preset = 0;
  edits().mark_saved();
}

// The editor's model decides the file format: device_type may have been
// changed by reading an import file for the wizard.
int write_preset() { return xml_write(savename, preset, rk_type); }

}  // namespace

// ---- New and Open -----------------------------------------------------------------

void neu_default(int type) {
  new_default_record(type);
  // The Fast Configuration wizard (library_speakers(type)) takes over here
  // once it exists; until then New does what the wizard's Skip does.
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
    response = run_dialog(chooser);
    if (response == Gtk::RESPONSE_ACCEPT) name = chooser.get_filename();
  }  // the chooser is gone before anything else opens
  if (response != Gtk::RESPONSE_ACCEPT) return;

  if (slot == 0) {
    Create_Default_Preset(record);
    device_type = static_cast<std::uint8_t>(kQSB61);  // the reader sets the file's model
    if (name.empty()) {
      error_on_crc(kReadCannotOpen);
      return;
    }
    savename = name;
    const int result = xml_read(savename, record, kReadPreset);
    if (result != kReadOk) {
      error_on_crc(result);
      return;
    }
    new_preset = 0;
    rk_start_preset(device_type, 0);
    return;
  }

  // An outside preset for one of the wizard's import slots.
  Create_Default_Preset_Speaker(record);
  device_type = static_cast<std::uint8_t>(kQSB61);
  bool read = false;
  if (!name.empty()) {
    savename = name;
    read = xml_read(savename, record, kReadPreset) == kReadOk;
  }
  // The wizard learns the outcome here: library_speakers_basis_call(read ? 1
  // : 0, device_type, slot), once the channel import exists.
  static_cast<void>(read);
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
  fill_empty_names();
  if (rk_type == kQSB61)
    save_file_qsb(mode);
  else
    save_file_rk(mode);
}

void save_file_button(int mode) { save_file(mode); }

void on_response(Gtk::FileChooserDialog& dialog, int response) {
  if (response != Gtk::RESPONSE_ACCEPT) return;
  const std::string name = dialog.get_filename();
  if (name.empty()) return;
  savename = name;
  if (ends_with_extension(savename)) {
    save_success = 1;
    return;
  }
  // Complete the name and answer again, so that the chooser checks the
  // completed name (and asks before replacing it) and ends with it.
  savename += kExtension;
  dialog.set_current_name(Glib::filename_display_basename(savename));
  g_signal_stop_emission_by_name(dialog.gobj(), "response");
  dialog.response(Gtk::RESPONSE_ACCEPT);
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
  chooser.set_do_overwrite_confirmation(true);
  auto filter = Gtk::FileFilter::create();
  filter->add_pattern("*.nvp");
  filter->set_name("Norvia Preset File (*.nvp)");
  chooser.add_filter(filter);
  chooser.set_current_name(proposed_file_name());
  chooser.signal_response().connect([&chooser](int id) { on_response(chooser, id); });
  run_dialog(chooser);
  chooser.hide();
  if (save_success == 0) {
    // Cancelled: a name taken from an answer that did not end the dialog
    // must not replace the preset's own file.
    savename = previous;
    return;
  }
  save_success = 0;
  after_write(write_preset(), previous);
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

  if (Glib::file_test(savename, Glib::FILE_TEST_EXISTS)) {
    int answer = Gtk::RESPONSE_NO;
    {
      Gtk::Dialog question("Save Preset...", *dialog_save, true);
      question.set_resizable(false);
      question.add_button("gtk-yes", Gtk::RESPONSE_YES);
      question.add_button("gtk-no", Gtk::RESPONSE_NO);
      auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
      auto* icon = Gtk::manage(new Gtk::Image());
      icon->set_from_icon_name("dialog-question", Gtk::ICON_SIZE_DIALOG);
      auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
      auto* line1 = Gtk::manage(new Gtk::Label(
          tr("The selected filename already exists.", "Der Dateiname existiert bereits.")));
      auto* line2 = Gtk::manage(
          new Gtk::Label(tr("Do you want to replace it?", "Wollen Sie die Datei ersetzen?")));
      line2->set_xalign(0.0f);
      lines->pack_start(*line1, false, false, 0);
      lines->pack_start(*line2, false, false, 0);
      row->pack_start(*icon, false, false, 0);
      row->pack_start(*lines, true, true, 0);
      row->set_border_width(10);
      question.get_content_area()->pack_start(*row, true, true, 0);
      question.show_all();
      dialog_overwr = &question;
      answer = run_dialog(question);
      dialog_overwr = nullptr;
    }
    if (answer != Gtk::RESPONSE_YES) {
      // Another slot or folder may be chosen in the still open dialog.
      savename = previous;
      return;
    }
  }

  after_write(write_preset(), previous);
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

void clear_activity() { std::fill(std::begin(aktiv), std::end(aktiv), 0u); }

// True when the user wants the preset saved first.
bool ask_to_save() {
  Gtk::MessageDialog question(*window_main,
                              tr("Do you want to save the current Preset?",
                                 "Wollen Sie das aktuelle Preset speichern?"),
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
  question.set_title(tr("Save Preset?", "Preset speichern?"));
  question.property_destroy_with_parent() = true;
  const int answer = run_dialog(question);
  return answer == Gtk::RESPONSE_YES;
}

}  // namespace

void close_func(int mode) {
  const bool open = window_preset != nullptr;
  // A change still being gathered belongs to the question below.
  if (open) edits().flush();
  if (mode > 1) destroy_editor_window();
  if (open) {
    if (edits().unsaved() || new_preset == 1) {
      if (ask_to_save()) {
        save_file(new_preset == 1 ? 1 : 0);
        // The QSB61's slot dialog returns at once; the close waits until it
        // has written a slot or been dismissed.
        while (dialog_save != nullptr) run_dialog(*dialog_save);
      }
    }
    edits().reset();
  }
  editor_closed().emit();
  if (mode <= 1) quit_main_loop();
}

void close_schliessen(int mode) {
  clear_activity();
  close_func(mode);
}

bool close_window(GdkEventAny* /*event*/, int mode) {
  close_func(mode);
  clear_activity();
  return false;
}

// ---- Error dialogs ------------------------------------------------

void error_on_crc(int result) {
  show_error(result < 32 ? tr("Preset not valid!", "Preset ung\xfcltig!") : Glib::ustring("IO Error!"));
}

void error_on_write() {
  show_error(tr("The Preset could not be saved!\n"
                "Please check the write protection of your storage medium.",
                "Preset konnte nicht gespeichert werden!\n"
                "Bitte \xfc" "berpr\xfc" "fen Sie den Schreibschutz des "
                "Speichermediums."));
}

}  // namespace norvia
