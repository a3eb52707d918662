// The import frames of the Fast Configuration wizard and what Create does
// with their choices.
#include "libraries/channel_import.h"

#include <algorithm>

#include "editor/file_commands.h"
#include "editor/session.h"
#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "model/channel_tools.h"
#include "ui/accessible_names.h"
#include "ui/dialogs.h"
#include "ui/make_widgets.h"
#include "ui/text.h"

namespace norvia {

preset_record& ChannelImportFrame::imported() const {
  return document().imports[static_cast<std::size_t>(ch_)];
}

namespace {

constexpr const char* kDefaultEntry = "Default";
constexpr int kColumnWidth = 198;
constexpr int kComboWidth = 140;

Glib::ustring frame_title(int type, int ch) {
  const char letter[2] = {static_cast<char>('A' + (type == kQSB61 ? ch - 1 : ch)), '\0'};
  // The bass system's outputs are its channels A and B after the Sub, which
  // has no frame; its frames carry no step number.
  // Translators: followed by the channel's letter and a colon, "Channel A:".
  if (type == kQSB61) return _("Channel ") + letter + ":";
  // Translators: the wizard's third step, followed by the letter: "3. Channel A:".
  return _("3. Channel ") + letter + ":";
}

void set_style(Gtk::Widget& w, const char* name) {
  // Setting a name makes GTK restyle the widget, so a name it already has is not set again.
  if (w.get_name() != name) w.set_name(name);
}

// A combo of the frame's column keeps its width: a long speaker name is cut
// short with an ellipsis (the open list and the diagram show it whole).
Gtk::ComboBoxText* column_combo(const char* first) {
  Gtk::ComboBoxText* combo = make_combobox(first, nullptr, nullptr, kComboWidth);
  combo->set_halign(Gtk::ALIGN_START);
  for (Gtk::CellRenderer* cell : combo->get_cells()) {
    if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
      text->property_ellipsize() = Pango::ELLIPSIZE_END;
      text->property_width_chars() = 14;
    }
  }
  return combo;
}

}  // namespace

Glib::ustring import_channel_entry(const preset_record& record, int channel) {
  const char letter[2] = {static_cast<char>('A' + channel), '\0'};
  return Glib::ustring("Out ") + letter + ": " + name_text(record.channel[channel].name, kChannelNameSize);
}

// Gives 2 channels for types up to 2, 3 for type 3 and 4 for anything higher.
int import_channel_count(int type) {
  int n = 2;
  if (type > 2) ++n;
  if (type > 3) ++n;
  return n;
}

// Accepts a file that was read with result 1, belongs to the wizard's own device type and does not
// have the factory bit set. Other bits in lock do not matter here.
bool import_acceptable(int ok, int file_type, int wizard_type, const preset_record& record) {
  return ok == 1 && file_type == wizard_type && (record.lock & kLockFactory) == 0;
}

void show_setup_read_error() {
  show_error(_("Preset invalid!\nFactory Presets and Presets from other devices cannot be loaded."));
}

ChannelImportFrame::ChannelImportFrame(int type, int ch, library_record& library, std::function<void()> changed)
    : type_(type), ch_(ch), library(library), changed_(std::move(changed)) {
  frame_ = Gtk::manage(new Gtk::Frame());
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  frame_->add(*column);

  // Title bar: the channel, and the import box at its right end.
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_name("tblue1");
  band->set_size_request(-1, 30);
  auto* band_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  band->add(*band_row);
  auto* title = Gtk::manage(new Gtk::Label(frame_title(type, ch)));
  band_row->pack_start(*title, false, false, 5);
  // Translators: a check box: take this channel's settings from elsewhere.
  check_import = Gtk::manage(new Gtk::CheckButton(_("import")));
  check_import->set_name("checklight");
  band_row->pack_end(*check_import, false, false, 5);
  column->pack_start(*band, false, false, 0);

  evbox_speakers_ch2 = Gtk::manage(new Gtk::EventBox());
  evbox_speakers_ch2->set_name("bg_vert");
  column->pack_start(*evbox_speakers_ch2, true, true, 0);
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  body->set_size_request(kColumnWidth, -1);
  body->set_border_width(6);
  evbox_speakers_ch2->add(*body);

  Gtk::RadioButton::Group group;
  radio_import1 = Gtk::manage(new Gtk::RadioButton(group, _("from Library")));
  body->pack_start(*radio_import1, false, false, 0);

  combobox_speakerapps = column_combo(nullptr);
  for (std::uint32_t g = 0; g < library.group_count && g < kLibraryGroups; ++g)
    combobox_speakerapps->append(name_text(library.groups[g].name, kLibraryEntryNameSize, true));
  body->pack_start(*combobox_speakerapps, false, false, 0);
  combobox_speakers = column_combo(nullptr);
  body->pack_start(*combobox_speakers, false, false, 0);
  body->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 2);

  auto* ext_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  radio_import2 = Gtk::manage(new Gtk::RadioButton(group, _("from ext. Preset")));
  ext_row->pack_start(*radio_import2, false, false, 0);
  button_speakers_import = make_button("...", 42, -1, 1);
  ext_row->pack_end(*button_speakers_import, false, false, 0);
  body->pack_start(*ext_row, false, false, 0);
  combo_import_ch = column_combo(kDefaultEntry);
  combo_import_ch->set_active(0);
  body->pack_start(*combo_import_ch, false, false, 0);

  // The speaker list of the first group, chosen before any handler runs.
  combobox_speakerapps->set_active(0);
  // The radio buttons above them say where the choice comes from, not what it is.
  set_accessible_label(*combobox_speakerapps, _("Speaker group"));
  set_accessible_label(*combobox_speakers, _("Speaker preset"));
  set_accessible_label(*combo_import_ch, _("Channel of the ext. Preset"));
  library_speakerapp_changed();

  for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(radio_import1), static_cast<Gtk::Widget*>(radio_import2),
                         static_cast<Gtk::Widget*>(combobox_speakerapps), static_cast<Gtk::Widget*>(combobox_speakers),
                         static_cast<Gtk::Widget*>(button_speakers_import), static_cast<Gtk::Widget*>(combo_import_ch)})
    w->set_sensitive(false);

  check_import->signal_toggled().connect(sigc::mem_fun(*this, &ChannelImportFrame::change_channel_import));
  combobox_speakerapps->signal_changed().connect(sigc::mem_fun(*this, &ChannelImportFrame::library_speakerapp_changed));
  // Whatever else changes, the diagram shows it.
  radio_import1->signal_toggled().connect([this] { changed_(); });
  radio_import2->signal_toggled().connect([this] { changed_(); });
  combobox_speakers->signal_changed().connect([this] { changed_(); });
  combo_import_ch->signal_changed().connect([this] { changed_(); });
  button_speakers_import->signal_clicked().connect(sigc::mem_fun(*this, &ChannelImportFrame::open_external));
}

ChannelImportFrame::~ChannelImportFrame() = default;

void ChannelImportFrame::change_channel_import() {
  const bool on = check_import->get_active();
  set_style(*evbox_speakers_ch2, on ? "tover" : "bgvert");
  // The outside file's channel list keeps its own state: it is sensitive
  // exactly while a file is loaded.
  for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(radio_import1), static_cast<Gtk::Widget*>(radio_import2),
                         static_cast<Gtk::Widget*>(combobox_speakerapps), static_cast<Gtk::Widget*>(combobox_speakers),
                         static_cast<Gtk::Widget*>(button_speakers_import)})
    w->set_sensitive(on);
  changed_();
}

void ChannelImportFrame::library_speakerapp_changed() {
  // Emptied before the group is looked up, so without a valid group no speakers of the previous
  // one remain.
  combobox_speakers->remove_all();
  const int g = chosen_group();
  if (g >= 0) {
    const library_speaker_group& group = library.groups[g];
    for (std::uint32_t i = 0; i < group.preset_count && i < kLibraryGroupPresets; ++i)
      combobox_speakers->append(name_text(group.preset_name[i], kLibraryPresetNameSize, true));
  }
  // An empty list stays without a choice.
  combobox_speakers->set_active(0);
}

// open_file takes the channel counted from 1, whereas ch_ counts from 0. external_read expects the
// contents in preset_import[ch_].
void ChannelImportFrame::open_external() { open_file(ch_ + 1); }

void ChannelImportFrame::reset_external() {
  Create_Default_Preset_Speaker(&imported());
  combo_import_ch->remove_all();
  combo_import_ch->append(kDefaultEntry);
  combo_import_ch->set_active(0);
  combo_import_ch->set_sensitive(false);
}

void ChannelImportFrame::external_read(int ok, int file_type) {
  if (!import_acceptable(ok, file_type, type_, imported())) {
    reset_external();
    show_setup_read_error();
    return;
  }
  combo_import_ch->remove_all();
  for (int c = 0; c < import_channel_count(file_type); ++c)
    combo_import_ch->append(import_channel_entry(imported(), c));
  combo_import_ch->set_active(0);
  combo_import_ch->set_sensitive(true);
}

bool ChannelImportFrame::importing() const { return check_import->get_active(); }

bool ChannelImportFrame::from_library() const { return radio_import1->get_active(); }

// Returns the chosen group, or -1 if there is none. The row is checked against the library as it
// is now, which may differ from when the list was filled.
int ChannelImportFrame::chosen_group() const {
  const int g = combobox_speakerapps->get_active_row_number();
  if (g < 0 || static_cast<std::uint32_t>(g) >= library.group_count || g >= static_cast<int>(kLibraryGroups)) return -1;
  return g;
}

// A result of 0 or more also means that chosen_group is valid, so callers may use that group as an
// index without testing it again.
int ChannelImportFrame::chosen_speaker() const {
  const int g = chosen_group();
  const int s = combobox_speakers->get_active_row_number();
  if (g < 0 || s < 0) return -1;
  const library_speaker_group& group = library.groups[g];
  if (static_cast<std::uint32_t>(s) >= group.preset_count || s >= static_cast<int>(kLibraryGroupPresets)) return -1;
  return s;
}

wizard_row ChannelImportFrame::row() const {
  wizard_row r;
  r.importing = importing();
  if (!r.importing) return r;
  if (from_library()) {
    const int g = chosen_group();
    const int s = chosen_speaker();
    if (s >= 0) r.source = name_text(library.groups[g].preset_name[s], kLibraryPresetNameSize, true);
  } else {
    const int k = std::max(0, combo_import_ch->get_active_row_number());
    r.source = name_text(imported().channel[k].name, kChannelNameSize, true);
  }
  return r;
}

bool ChannelImportFrame::apply(preset_record& record) const {
  if (!importing()) return true;
  if (!from_library()) {
    import_channel(record, ch_, imported(), std::max(0, combo_import_ch->get_active_row_number()));
    return true;
  }
  const int s = chosen_speaker();
  if (s < 0) return true;  // nothing to import: the setup's settings stay
  const library_speaker_group& group = library.groups[chosen_group()];
  // The channel file is read over a copy, and only the channel's settings
  // are taken from it, as from an outside preset: ROUTE, GROUP and what lies
  // outside the channel stay as the wizard built them.
  preset_record loaded = record;
  library.model = static_cast<std::uint32_t>(type_);
  library.channel = static_cast<std::uint32_t>(ch_);
  read_outputs outputs;
  outputs.library = &library;
  const int result =
      xml_read(library_speaker_channel(type_, group.mode, group.preset_file[s]), &loaded, kReadOverlay, &outputs);
  if (result != kReadOk) return false;
  import_channel(record, ch_, loaded, ch_);
  return true;
}

}  // namespace norvia
