// Step 3 of the Fast Configuration wizard: per output channel an import
// frame that gives the channel the settings of a loudspeaker instead of
// those of the routing setup, from the model's speaker library or from a
// channel of another preset file of the same model.
//
// Nothing reaches the preset record before Create: a frame only remembers
// the choice (and, for an outside file, the file in the document's import record of the channel);
// apply() lays it over a record when the wizard creates the preset.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "files/library.h"
#include "model/preset.h"
#include "views/wizard_diagram.h"

namespace norvia {

// The channel list entry of an outside preset: "Out A: " + the channel's
// name as stored (9 characters padded with blanks).
Glib::ustring import_channel_entry(const preset_record& record, int channel);
// How many channels an outside preset of model `type` lists: A and B, C when
// the code is above 2, D when it is above 3.
int import_channel_count(int type);
// Whether a preset read for channel import may be used by the wizard of
// model `wizard_type`: it was read, it is of that model and it is no factory
// preset.
bool import_acceptable(int ok, int file_type, int wizard_type, const preset_record& record);

// The rejection dialog ("Preset invalid!"), not modal.
void show_setup_read_error();

class ChannelImportFrame {
 public:
  // `changed` asks for a redraw of the wizard's diagram; `library` is the
  // wizard's index record, which lists the speaker groups and whose
  // channel a library import reads into.
  ChannelImportFrame(int type, int ch, library_record& library, std::function<void()> changed);
  ~ChannelImportFrame();
  ChannelImportFrame(const ChannelImportFrame&) = delete;
  ChannelImportFrame& operator=(const ChannelImportFrame&) = delete;

  // The whole frame, to be packed by the wizard (managed).
  Gtk::Widget& widget() { return *frame_; }
  int channel() const { return ch_; }

  // ---- handlers ----
  void change_channel_import();      // "toggled" of the import box
  void library_speakerapp_changed(); // "changed" of the group combo
  void open_external();              // the "..." button
  // The outcome of reading an outside file into the document's import record of the channel: either
  // the channel list of the file, or the rejection and "Default".
  void external_read(int ok, int file_type);

  bool importing() const;
  bool from_library() const;
  // What the diagram shows for this channel.
  wizard_row row() const;
  // Create: gives channel ch of `record` the chosen settings. False when the
  // chosen library file cannot be read (the record may then hold part of
  // it; the caller drops it). A library choice without a speaker preset
  // (a group without presets) leaves the channel as the setup built it.
  bool apply(preset_record& record) const;

  // ---- widgets (named as the rest of the program knows them) ----
  Gtk::CheckButton* check_import = nullptr;
  Gtk::RadioButton* radio_import1 = nullptr;  // "from Library"
  Gtk::RadioButton* radio_import2 = nullptr;  // "from ext. Preset"
  Gtk::ComboBoxText* combobox_speakerapps = nullptr;
  Gtk::ComboBoxText* combobox_speakers = nullptr;
  Gtk::Button* button_speakers_import = nullptr;
  Gtk::ComboBoxText* combo_import_ch = nullptr;
  Gtk::EventBox* evbox_speakers_ch2 = nullptr;

 private:
  // The outside preset read for this channel (the document's import slot).
  preset_record& imported() const;
  void reset_external();
  int chosen_group() const;
  int chosen_speaker() const;

  int type_;
  int ch_;
  library_record& library;
  std::function<void()> changed_;
  Gtk::Frame* frame_ = nullptr;
};

}  // namespace norvia
