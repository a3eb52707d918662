// The Channel Setup page: one column per output channel with its name, level,
// polarity and (amplifiers) mute button and mute/level groups. The handlers
// write NAME, GAIN, GROUP, PHASE and the MUTE byte, keep the routing
// overview's level texts and mute mask current, move the members of a level
// group together and take the members of a mute group along.
#include "pages/channel_setup_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/name_codec.h"
#include "model/round.h"
#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "views/display_state.h"

namespace norvia {


namespace {

constexpr int kQsbPotChannels = 3;
constexpr std::size_t kNameChars = kChannelNameSize - 1;

// The high nibble of GROUP per mute-group combo index: "independ.",
// "Gr 1 strong", "Gr 1 weak", "Gr 2 strong", "Gr 2 weak".
constexpr std::uint8_t kMuteCodes[] = {0x00, 0x20, 0x30, 0x40, 0x50};

int mute_index(std::uint8_t groups) {
  for (int i = 1; i < 5; ++i)
    if ((groups & 0xF0) == kMuteCodes[i]) return i;
  return 0;
}

// Selects entry `index`; a value the combo has no entry for (a file may
// carry a group the model does not offer) leaves it without a selection.
void set_active_index(Gtk::ComboBoxText& combo, int index) {
  const int count = combo.get_model()->children().size();
  combo.set_active(index >= 0 && index < count ? index : -1);
}

// The level group an entry of the level-group combo stands for: "Gr N" is
// group N, "independ." none.
int level_group_of(const Glib::ustring& text) {
  return text.compare(0, 3, "Gr ") == 0 ? std::atoi(text.c_str() + 3) : 0;
}

// Selects the entry of level group `group`. A group the model's list lacks
// (the file holds any of 1..15) gets an entry of its own, "Gr 3", so the
// combo shows the stored value and choosing nothing else keeps it.
void show_level_group(Gtk::ComboBoxText& combo, int group) {
  int index = 0;
  for (const Gtk::TreeRow& row : combo.get_model()->children()) {
    Glib::ustring text;
    row.get_value(combo.get_entry_text_column(), text);
    if (level_group_of(text) == group) {
      combo.set_active(index);
      return;
    }
    ++index;
  }
  combo.append("Gr " + std::to_string(group));
  combo.set_active(index);
}

// The level a spin button's value stands for in the record (0.1 dB),
// truncated toward zero like every page converts.
std::int16_t gain_field(double db) { return static_cast<std::int16_t>(std::trunc(Round(db * 10.0, 1))); }

// The level a channel's spin button and slider show: 0.1 dB on the
// amplifiers, whole dB on the QSB61, within the spin button's range.
double shown_gain(const channel_block& c, bool qsb) {
  const double db = qsb ? static_cast<double>(c.gain) : Round(c.gain / 10.0, 1);
  return std::clamp(db, kGainMin, kGainMax);
}

Gtk::Label* fixed_label(const Glib::ustring& text, int width, float xalign) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_size_request(width, -1);
  label->set_xalign(xalign);
  return label;
}

Gtk::Separator* separator() { return Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)); }

// A label and its widget side by side, centred in the column.
Gtk::Box* labelled_row(Gtk::Label* label, Gtk::Widget& widget, Gtk::Widget* after = nullptr) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  row->set_halign(Gtk::ALIGN_CENTER);
  row->pack_start(*label, false, false, 0);
  row->pack_start(widget, false, false, 0);
  if (after != nullptr) row->pack_start(*after, false, false, 0);
  return row;
}

Gtk::Frame* framed(const Glib::ustring& title, Gtk::Widget& widget) {
  auto* frame = Gtk::manage(new Gtk::Frame(title));
  widget.set_halign(Gtk::ALIGN_CENTER);
  widget.set_margin_top(2);
  widget.set_margin_bottom(4);
  frame->add(widget);
  return frame;
}

}  // namespace

std::string filter_name(const std::string& text) {
  std::string stored = plain_ascii_name(text);
  stored.erase(0, stored.find_first_not_of(' '));  // all of it when it is only blanks
  return stored;
}

Glib::ustring name_entry_tooltip(int max_chars) {
  char text[200];
  std::snprintf(text, sizeof text,
                _("Names are plain ASCII of at most %d characters: ä, ö, ü and ß are written as ae, "
                  "oe, ue and ss, other special characters are left out.").c_str(),
                max_chars);
  return text;
}


void channel_gain_init(display_state& s, const preset_record& r, int type) {
  for (int n = 0; n < kChannels; ++n) {
    const channel_block& c = r.channel[n];
    // As the spin button shows it: a level below its range shows its limit.
    if (type == kQSB61)
      s.last_gain[n] = std::clamp(static_cast<int>(c.gain), static_cast<int>(kGainMin), static_cast<int>(kGainMax));
    else
      s.last_gain[n] = std::clamp(c.gain / 10.0, kGainMin, kGainMax);
    // The Delay page's level groups start from it on every model.
    s.last_delay[n] = c.delay / 100.0;
  }
}

// ---- construction ------------------------------------------------------------------

ChannelSetupPage::ChannelSetupPage(EditorHost& editor)
    : EditorPage(editor, kPageId), channels_(std::clamp(editor.type(), 0, kChannels)) {
  if (editor.type() == kQSB61) {
    add_potmode_radios(radio_potmode1, radio_potmode2);
  } else {
    check_lock_mutelvl = add_header_lock("Lock Mute- / Level-Link", kLockLink, 0);
    check_lock_names = add_header_lock("Lock Names", kLockNames, 10);
    add_header_separator();
  }

  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  row->set_halign(Gtk::ALIGN_CENTER);
  row->set_margin_start(10);
  row->set_margin_end(10);
  // The row joins the page once it is complete: widgets added to a page
  // already in the window are styled again one by one.
  for (int n = 0; n < channels_; ++n) build_column(*row, n);
  content->pack_start(*row, false, false, 14);
}

ChannelSetupPage::~ChannelSetupPage() = default;

Gtk::Widget* ChannelSetupPage::column_caption(int n) {
  static const char* const kAmp[] = {N_("Output A "), N_("Output B "), N_("Output C "), N_("Output D ")};
  static const char* const kQsb[] = {N_("Output Sub "), N_("Output A "), N_("Output B ")};
  const bool qsb = editor_.type() == kQSB61;
  const Glib::ustring caption = _(qsb ? kQsb[n] : kAmp[n]);

  auto* label = Gtk::manage(new Gtk::Label(caption));
  label->set_name("tbig");
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  band->set_size_request(-1, 26);
  band->add(*label);
  return band;
}

void ChannelSetupPage::build_column(Gtk::Box& row, int n) {
  const int type = editor_.type();
  const bool qsb = type == kQSB61;
  const channel_block& c = editor_.record().channel[n];
  lock_registry& locks = editor_.locks();

  // 1. Name and polarity.
  // The bass system's Sub keeps its fixed name.
  ch_name[n] = make_entry(static_cast<int>(kNameChars), 90, type == kQSB61 && n == 0);
  typing_field(*ch_name[n]);
  ch_name[n]->set_text(name_text(c.name, kChannelNameSize, true));
  ch_name[n]->set_tooltip_text(name_entry_tooltip(static_cast<int>(kNameChars)));
  combobox[n] = make_combobox("0\xc2\xb0", "180\xc2\xb0", nullptr, 87);

  if (!qsb) {
    // 2. Mute, level and the groups of the amplifiers (0.1 dB).
    button_mute[n] = static_cast<Gtk::ToggleButton*>(make_button("Mute", 90, 20, 2));
    const double db = shown_gain(c, false);
    spinner_gain[n] = make_spinbutton(kGainMin, kGainMax, 0.1, 5, db, 85);
    vscale[n] = make_vscale(kGainMin, kGainMax + 0.1, 0.1, db, 80, 208);
    combo_lvl[n] = make_combobox("independ.", "Gr 1", type == kRK856 ? "Gr 2" : nullptr, 90);
    combo_mute[n] = make_mute_group_combo(type, 90);
    set_active_index(*combobox[n], c.phase);
    set_active_index(*combo_mute[n], mute_index(c.groups));
    show_level_group(*combo_lvl[n], c.groups & 0x0F);
  } else {
    // 3. The bass system keeps its level in whole dB.
    const double db = shown_gain(c, true);
    spinner_gain[n] = make_spinbutton(kGainMin, kGainMax, 1, 3, db, 85);
    vscale[n] = make_vscale(kGainMin, kGainMax + 1, 1, db, 80, 208);
    set_active_index(*combobox[n], c.phase);
    if (n < kQsbPotChannels) {
      combo_poti[n] = make_combobox(_("no").c_str(), _("yes").c_str(), nullptr, 87);
      combo_poti[n]->set_active((editor_.record().potmode >> n) & 1);
      label_potimode[n] = fixed_label(_("Poti Active:"), 88, 0.0f);
    }
  }

  // 4. Caption; the stored mute state before the handler can see it.
  Gtk::Widget* caption = column_caption(n);
  if (!qsb) button_mute[n]->set_active((editor_.record().mute >> n) & 1);

  // 5.
  connect_handlers(n);

  // What the locks and the factory state grey out. The bass channel's name
  // stays fixed whatever the locks say.
  if (qsb && n == 0)
    locks.add_widget(*ch_name[n], kLockNames, false, [] { return false; });
  else
    locks.add_widget(*ch_name[n], kLockNames);
  locks.add_widget(*combobox[n], kLockRouting);
  locks.add_widget(*spinner_gain[n], 0);
  locks.add_widget(*vscale[n], 0);
  if (!qsb) {
    locks.add_widget(*button_mute[n], 0);
    locks.add_widget(*combo_mute[n], kLockLink);
    locks.add_widget(*combo_lvl[n], kLockLink);
  }

  // 6. The column, top to bottom.
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  column->set_margin_bottom(8);
  column->pack_start(*caption, false, false, 0);
  column->pack_start(*separator(), false, false, 0);
  column->pack_start(*labelled_row(fixed_label("Name:", 44, 1.0f), *ch_name[n]), false, false, 0);
  column->pack_start(*separator(), false, false, 0);
  if (!qsb) {
    column->pack_start(*framed("Mute-Group", *combo_mute[n]), false, false, 0);
    column->pack_start(*framed("Level-Group", *combo_lvl[n]), false, false, 0);
    column->pack_start(*separator(), false, false, 0);
    button_mute[n]->set_halign(Gtk::ALIGN_CENTER);
    column->pack_start(*button_mute[n], false, false, 0);
  } else {
    column->pack_start(*Gtk::manage(new Gtk::Label("Channel Gain")), false, false, 0);
  }
  column->pack_start(*framed("", *vscale[n]), false, false, 0);
  column->pack_start(*separator(), false, false, 0);
  const int label_width = qsb ? 68 : 61;
  column->pack_start(*labelled_row(fixed_label("Gain:", label_width, 1.0f), *spinner_gain[n],
                                   fixed_label("dB", label_width, 0.0f)),
                     false, false, 0);
  column->pack_start(*labelled_row(fixed_label("Phase:", label_width, 1.0f), *combobox[n]), false,
                     false, 0);
  column->pack_start(*separator(), false, false, 0);
  if (qsb && n < kQsbPotChannels)
    column->pack_start(*labelled_row(label_potimode[n], *combo_poti[n]), false, false, 0);

  column->set_margin_start(6);
  column->set_margin_end(6);
  auto* card = Gtk::manage(new Gtk::EventBox());
  card->set_visible_window(true);
  card->set_name("bg_small");
  card->add(*column);
  row.pack_start(*card, false, false, 0);
}

void ChannelSetupPage::connect_handlers(int n) {
  auto handler = [this](void (ChannelSetupPage::*member)(int), int channel) {
    return sigc::bind(sigc::mem_fun(*this, member), channel);
  };
  if (editor_.type() != kQSB61) {
    conn_mute_group_[n] =
        keep(combo_mute[n]->signal_changed().connect(handler(&ChannelSetupPage::change_mute_group, n)));
    conn_lvl_group_[n] =
        keep(combo_lvl[n]->signal_changed().connect(handler(&ChannelSetupPage::change_lvl_group, n)));
    conn_mute_[n] = keep(button_mute[n]->signal_toggled().connect(handler(&ChannelSetupPage::mute, n)));
  }
  conn_gain_[n] = keep(
      spinner_gain[n]->signal_value_changed().connect(handler(&ChannelSetupPage::change_channel_gain, n)));
  conn_phase_[n] = keep(combobox[n]->signal_changed().connect(handler(&ChannelSetupPage::change_phase, n)));
  conn_vscale_[n] =
      keep(vscale[n]->signal_value_changed().connect(handler(&ChannelSetupPage::change_vscale, n)));
  conn_name_[n] =
      keep(ch_name[n]->signal_changed().connect(handler(&ChannelSetupPage::change_channel_name, n)));
  conn_insert_[n] = keep(ch_name[n]->signal_insert_text().connect(
      [this, n](const Glib::ustring& text, int* position) { filter_insert(n, text, position); }, false));
}

void ChannelSetupPage::filter_insert(int n, const Glib::ustring& text, int* position) {
  const std::string raw = text.raw();
  // Blanks at the very start are dropped too; elsewhere they are part of the name.
  const std::string kept = *position == 0 ? filter_name(raw) : plain_ascii_name(raw);
  if (kept == raw) return;
  if (!kept.empty()) {
    blocked guard(conn_insert_[n]);
    ch_name[n]->insert_text(kept, static_cast<int>(kept.size()), *position);
  }
  g_signal_stop_emission_by_name(ch_name[n]->gobj(), "insert-text");
}

// ---- undo and redo ----------------------------------------------------------------

void ChannelSetupPage::show_stored_name(int n) {
  if (n < 0 || n >= channels_) return;
  blocked guard({&conn_name_[n], &conn_insert_[n]});
  ch_name[n]->set_text(name_text(editor_.record().channel[n].name, kChannelNameSize, true));
}

void ChannelSetupPage::reload_from_record() {
  const bool qsb = editor_.type() == kQSB61;
  handlers_blocked guard(*this);
  for (int n = 0; n < channels_; ++n) {
    const channel_block& c = editor_.record().channel[n];
    ch_name[n]->set_text(name_text(c.name, kChannelNameSize, true));
    set_active_index(*combobox[n], c.phase);
    const double db = shown_gain(c, qsb);
    spinner_gain[n]->set_value(db);
    vscale[n]->set_fill_level(db);
    vscale[n]->set_value(db);
    // The level a group change measures its step from.
    display().last_gain[n] = qsb ? spinner_gain[n]->get_value_as_int() : spinner_gain[n]->get_value();
    if (!qsb) {
      button_mute[n]->set_active((editor_.record().mute >> n) & 1);
      set_active_index(*combo_mute[n], mute_index(c.groups));
      show_level_group(*combo_lvl[n], c.groups & 0x0F);
    }
  }
  // The QSB61's "Poti Active:" choices belong to the potentiometer, which
  // the Limiter page shows again.
}

// ---- handlers ----------------------------------------------------------------------

void ChannelSetupPage::change_channel_name(int n) {
  mark_text_typed(*ch_name[n]);
  const std::string typed = ch_name[n]->get_text();
  std::string stored = filter_name(typed);
  if (stored.size() > kNameChars) stored.resize(kNameChars);

  // A name is padded to its nine characters with blanks; a name with no
  // text at all stays empty, so that saving gives it the default name.
  char* name = editor_.record().channel[n].name;
  std::memset(name, 0, kChannelNameSize);
  if (!stored.empty()) {
    std::memset(name, ' ', kNameChars);
    std::memcpy(name, stored.data(), stored.size());
  }

  // The entry shows what was stored (the blanks the user typed included,
  // so a name can go on after one).
  if (stored != typed) {
    blocked guard(conn_name_[n]);
    ch_name[n]->set_text(stored);
  }
  channel_name_changed().emit(n);
}

void ChannelSetupPage::change_vscale(int n) {
  mark_preset_changed();
  const double v = vscale[n]->get_value();
  // The slider reaches a step beyond the spin button's range; the level
  // stays within it.
  double low = 0.0, high = 0.0;
  spinner_gain[n]->get_range(low, high);
  if (v > high || v < low) {
    vscale[n]->set_value(std::clamp(v, low, high));  // runs this handler again
    return;
  }
  vscale[n]->set_fill_level(v);
  if (editor_.type() == kQSB61)
    editor_.record().channel[n].gain = static_cast<std::int16_t>(std::trunc(v));
  else
    editor_.record().channel[n].gain = gain_field(v);
  spinner_gain[n]->set_value(v);  // runs change_channel_gain when it differs
}

void ChannelSetupPage::change_channel_gain(int n) {
  mark_preset_changed();
  const bool qsb = editor_.type() == kQSB61;

  const int group = editor_.record().channel[n].groups & 0x0F;
  if (!qsb && group != 0) {
    auto member = [&](int i) { return (editor_.record().channel[i].groups & 0x0F) == group; };
    const double v = Round(spinner_gain[n]->get_value(), 1);
    const double requested = v - display().last_gain[n];
    // The largest step every member can take within the range.
    double step = requested;
    for (int i = 0; i < channels_; ++i) {
      if (i == n || !member(i)) continue;
      const double vi = Round(spinner_gain[i]->get_value(), 1);
      if (step > 0 && vi + step > kGainMax) step = kGainMax - vi;
      if (step < 0 && vi + step < kGainMin) step = kGainMin - vi;
    }
    for (int i = 0; i < channels_; ++i) {
      if (!member(i)) continue;
      blocked guard(conn_gain_[i]);
      const double vi = Round(spinner_gain[i]->get_value(), 1);
      spinner_gain[i]->set_value(Round(i == n ? vi - (requested - step) : vi + step, 1));
    }
  }

  display_state& d = display();
  for (int i = 0; i < channels_; ++i) {
    channel_block& c = editor_.record().channel[i];
    if (!qsb) {
      d.last_gain[i] = spinner_gain[i]->get_value();
      vscale[i]->set_fill_level(d.last_gain[i]);
      vscale[i]->set_value(d.last_gain[i]);  // runs change_vscale, which stores the same level
      c.gain = gain_field(spinner_gain[i]->get_value());
      std::snprintf(d.level_values[i], kValueText, "%5.1lf dB", Round(c.gain / 10.0, 1));
    } else {
      d.last_gain[i] = spinner_gain[i]->get_value_as_int();
      vscale[i]->set_fill_level(d.last_gain[i]);
      vscale[i]->set_value(d.last_gain[i]);
      c.gain = static_cast<std::int16_t>(d.last_gain[i]);
      std::snprintf(d.level_values[i], kValueText, "%3i dB", static_cast<int>(c.gain));
    }
  }
}

void ChannelSetupPage::change_phase(int n) {
  mark_preset_changed();
  editor_.record().channel[n].phase = static_cast<std::uint8_t>(std::max(0, combobox[n]->get_active_row_number()));
}

void ChannelSetupPage::mute(int n) {
  mark_preset_changed();
  const int m = editor_.record().channel[n].groups & 0xF0;
  const bool state = button_mute[n]->get_active();
  for (int i = 0; i < channels_; ++i) {
    if (i == n) continue;
    const int gi = editor_.record().channel[i].groups;
    bool follows = false;
    if ((m & 0x30) == 0x20)
      follows = (gi & 0x20) != 0;  // a strong member of group 1 takes the whole group
    else if ((m & 0x30) == 0x30)
      follows = (gi & 0x30) == 0x30;  // a weak one only the other weak members
    else if ((m & 0x50) == 0x40)
      follows = (gi & 0x40) != 0;
    else if ((m & 0x50) == 0x50)
      follows = (gi & 0x50) == 0x50;
    if (!follows) continue;
    blocked guard(conn_mute_[i]);
    button_mute[i]->set_active(state);
  }
  for (int i = 0; i < channels_; ++i) {
    const auto bit = static_cast<std::uint8_t>(1u << i);
    if (button_mute[i]->get_active())
      editor_.record().mute |= bit;
    else
      editor_.record().mute &= static_cast<std::uint8_t>(~bit);
  }
  display().activity.unmuted = static_cast<std::uint8_t>(~editor_.record().mute);
}

void ChannelSetupPage::change_mute_group(int n) {
  mark_preset_changed();
  const int index = combo_mute[n]->get_active_row_number();
  const std::uint8_t code = index >= 1 && index <= 4 ? kMuteCodes[index] : 0;
  channel_block& c = editor_.record().channel[n];
  c.groups = static_cast<std::uint8_t>((c.groups & 0x0F) | code);
}

void ChannelSetupPage::change_lvl_group(int n) {
  mark_preset_changed();
  const int group = level_group_of(combo_lvl[n]->get_active_text());
  channel_block& c = editor_.record().channel[n];
  c.groups = static_cast<std::uint8_t>((c.groups & 0xF0) | (group & 0x0F));
}

Gtk::Widget* ChannelSetupPage::widget_for(const field_ref& ref) {
  const int n = ref.channel;
  switch (ref.field) {
    case field_id::channel_name: return widget_at(ch_name, n);
    case field_id::gain: return widget_at(spinner_gain, n);
    case field_id::polarity: return widget_at(combobox, n);
    case field_id::mute: return widget_at(button_mute, n);
    case field_id::level_group: return widget_at(combo_lvl, n);
    case field_id::mute_group: return widget_at(combo_mute, n);
    case field_id::potmode:
      if (n >= 0) return widget_at(combo_poti, n);
      return chosen_radio(radio_potmode1, radio_potmode2);
    case field_id::lock:
      if (ref.index == kLockLink) return check_lock_mutelvl;
      if (ref.index == kLockNames) return check_lock_names;
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace norvia
