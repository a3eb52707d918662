// The Crossover page: per channel the high-pass and low-pass sections and their
// response view.
#include "pages/crossover_page.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "filters/channel_response.h"
#include "filters/geometry.h"
#include "model/field_ref.h"
#include "model/name_codec.h"
#include "model/preset.h"
#include "model/control_ranges.h"
#include "pages/measurement_bar.h"
#include "pages/view_descriptions.h"
#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "views/display_state.h"
#include "views/response_export.h"
#include "views/response_views.h"

namespace norvia {

namespace {

// Lets the user edit each channel's two crossover filters and see the resulting curve, one tab per
// channel. A change in a spin button or combo goes to change_xo_freq or change_xo_type, which
// write the record, move the view's handle where needed, have the section's response refreshed and
// queue a redraw. reload_from_record runs the other way, from the record to the widgets, with the
// handlers blocked. Tabs can be built later than the page, so code that reaches for a tab's
// widgets must allow for null pointers. High-pass widgets sit at index n and low-pass ones at n +
// 4 in the shared arrays.
constexpr double kMinFreq = kXoFreqMin;
constexpr double kMaxFreq = kXoFreqMax;
constexpr double kMaxFreqSub = kXoFreqMaxSub;  // the QSB61 Sub channel
constexpr int kSpinWidth = 80;
constexpr int kComboWidth = 160;
constexpr int kSpacer = 27;

// Q is stored in tenths: the high-pass item "Q 1.2" writes 12.
constexpr std::uint8_t kQ07 = 7;
constexpr std::uint8_t kQ12 = 12;

// High-pass combo items in order, and the TYPE each one writes.
constexpr int kHpTypeOfIndex[3] = {1, 2, 0};

// The inverse of kHpTypeOfIndex: type 0 is the third item, so it gives 2. A type without an item
// gives -1, which leaves the combo with no selection.
int hp_index_of_type(int type) {
  switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 0: return 2;
    default: return -1;
  }
}

bool is_qsb_sub(int type, int n) { return type == kQSB61 && n == 0; }

// The frequency a section's spin button shows: the pair its type reads (the
// Sub channel always shows pair 1).
double shown_freq(const xo_section& section, bool sub) {
  // Pair 1 is freq[0] and pair 2 is freq[1]. With freq holding 80 and 100, a type 2 section shows
  // 100, while the Sub channel shows 80 whatever its type.
  return !sub && section.type == 2 ? section.freq[1] : section.freq[0];
}

// The low-pass combo's index for the section's TYPE (the Sub channel's
// combo has no "OFF"); -1 for a type the combo has no item for.
int lp_index_of_type(int type, bool sub) {
  // On the Sub channel types 1 and 2 become 0 and 1, and type 0 becomes -1. Elsewhere types 0 to 2
  // are their own index and 3 gives -1.
  const int index = sub ? type - 1 : type;
  return index >= 0 && index <= (sub ? 1 : 2) ? index : -1;
}

// While the crossover lock or the factory state holds, a type change made
// in code must not wake the low-pass spin button up again.
bool crossover_editable(const preset_record& r, int type) {
  // For the QSB61 the lock bits are not consulted at all.
  return type == kQSB61 || (r.lock & (kLockXover | kLockFactory)) == 0;
}

Gtk::Box* spaced(Gtk::Widget& widget) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  row->pack_start(widget, false, false, kSpacer);
  return row;
}

}  // namespace

CrossoverPage::CrossoverPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  const int type = editor.type();
  if (type != kQSB61) {
    check_lock_xo = add_header_lock("Lock Crossover / System Delay", kLockXover, 0);
    add_header_separator();
  }

  // Labels are made for all channels up front, so a channel can be renamed before its tab is
  // built.
  for (int n = 0; n < channel_count(type); ++n)
    labels_xo[n] = Gtk::manage(new Gtk::Label(name_text(editor.record().channel[n].name, kChannelNameSize - 1)));
  // The callback fills a tab when ChannelTabs asks for it; until then that channel's entries in
  // the widget arrays are null.
  tabs_ = std::make_unique<ChannelTabs>(editor, type, labels_xo, editor.state().crossover_tab,
                                        [this](int n, Gtk::Box& tab) { build_channel(n, tab); });
  notebook_xo = tabs_->notebook();
  content->pack_start(*notebook_xo, true, true, 0);

  name_changed_ = channel_name_changed().connect([this](int n) { show_channel_name(n); });
}

// The signal does not belong to a widget of this page, so a connection left in place could call
// into a destroyed page.
CrossoverPage::~CrossoverPage() { name_changed_.disconnect(); }

bool CrossoverPage::build_pending() { return tabs_->build_pending(); }

// The order matters: the widgets are made and filled from the record, then registered with the
// locks, then connected to their handlers. section_box comes last because it reads the spin
// buttons and combos from the arrays filled here.
void CrossoverPage::build_channel(int n, Gtk::Box& tab) {
  const int type = editor_.type();
  const bool sub = is_qsb_sub(type, n);
  preset_record& record = editor_.record();
  editor_state& state = editor_.state();
  const bool factory = factory_preset(record);
  channel_block& c = record.channel[n];
  lock_registry& locks = editor_.locks();

  // Frequencies: the pair that the section's type reads (the Sub channel
  // always shows pair 1).
  for (int s = 0; s < 2; ++s) {
    const double f = shown_freq(c.xo[s], sub);
    spin_button_xo[crossover_slot(n, s)] =
        make_spinbutton(kMinFreq, sub ? kMaxFreqSub : kMaxFreq, 1, 4, f, kSpinWidth);
    // The handle is placed from the record's frequency, not read back from the spin button, whose
    // range may not hold that value.
    state.crossover_handle_columns[crossover_slot(n, s)] = freq_to_column(f);
  }
  Gtk::SpinButton& hp_spin = *spin_button_xo[n];
  Gtk::SpinButton& lp_spin = *spin_button_xo[crossover_slot(n, kLowPass)];

  // High-pass type.
  Gtk::ComboBoxText* hp_combo = nullptr;
  if (sub) {
    // The Sub channel has no high-pass of its own.
    hp_combo = make_combobox("OFF", "Linkwitz-Riley 4.", "OFF", kComboWidth);
    hp_combo->set_active(0);
    hp_combo->set_sensitive(false);
    hp_spin.set_sensitive(false);
  } else {
    hp_combo = make_combobox("Butterworth 2.", "Linkwitz-Riley 4.", "Q 1.2", kComboWidth);
    const int index = hp_index_of_type(c.xo[0].type);
    if (index >= 0) hp_combo->set_active(index);
  }

  // Low-pass type; the Sub channel's combo has no "OFF", so its index is TYPE - 1.
  Gtk::ComboBoxText* lp_combo =
      sub ? make_combobox("Butterworth 2.", "Linkwitz-Riley 4.", nullptr, kComboWidth)
          : make_combobox("OFF", "Butterworth 2.", "Linkwitz-Riley 4.", kComboWidth);
  const int lp_type = c.xo[1].type;
  // With -1 the combo is left without a selection, and the record keeps its type until the user
  // picks an item.
  const int lp_index = lp_index_of_type(lp_type, sub);
  if (lp_index >= 0) lp_combo->set_active(lp_index);
  // The editor computed the curves when it opened; the handlers keep them current.
  if (lp_type == 0) lp_spin.set_sensitive(false);

  combobox_crossover[n] = hp_combo;
  combobox_crossover[crossover_slot(n, kLowPass)] = lp_combo;

  // The locks and the factory state grey these out; unlocking gives back
  // only what the page itself allows.
  auto never = [] { return false; };
  // Reads the record each time it is asked, not the type found while building, so unlocking after
  // the low-pass was switched off leaves its spin button grey.
  auto lp_on = [this, n] { return editor_.record().channel[n].xo[1].type != 0; };
  // On the Sub channel the condition is never met, so releasing a lock cannot enable a high-pass
  // control that has nothing to set.
  locks.add_widget(hp_spin, kLockXover, true, sub ? std::function<bool()>(never) : nullptr);
  locks.add_widget(lp_spin, kLockXover, true, lp_on);
  locks.add_widget(*hp_combo, kLockXover, true, sub ? std::function<bool()>(never) : nullptr);
  locks.add_widget(*lp_combo, kLockXover, true);

  // Connected only now that the record's values are in the widgets, so that filling them does not
  // count as an edit.
  for (Gtk::SpinButton* spin : {&hp_spin, &lp_spin})
    keep(spin->signal_value_changed().connect([this, spin, n] { change_xo_freq(*spin, n); }));
  for (Gtk::ComboBoxText* combo : {hp_combo, lp_combo})
    keep(combo->signal_changed().connect([this, combo, n] { change_xo_type(*combo, n); }));

  // The response view; a factory preset's view takes no pointer events.
  drawing_area_xo[n] = make_drawing_area(state.response_view_width, state.response_view_height, factory ? 0 : 3);
  drawing_area_xo[n]->signal_draw().connect(
      [this, n](const Cairo::RefPtr<Cairo::Context>& cr) { return on_expose_event_xo(cr, n, view_context(editor_)); });
  // Decided once, when the tab is built, to match the event setting given to the drawing area
  // above.
  if (!factory) {
    drawing_area_xo[n]->signal_button_press_event().connect(
        [this, n](GdkEventButton* event) {
          // The gesture opens before the view handles the press, so a change made by the press
          // itself already belongs to the drag.
          drag_.press();
          return change_curve_first_press_xo(event, n, spin_button_xo, view_context(editor_));
        });
    drawing_area_xo[n]->signal_button_release_event().connect([this](GdkEventButton*) {
      drag_.release();
      return false;
    });
    drawing_area_xo[n]->signal_motion_notify_event().connect(
        [this, n](GdkEventMotion* event) { return change_curve_xo(event, n, spin_button_xo, view_context(editor_)); });
  }
  describe_view(*drawing_area_xo[n], [this, n] { return crossover_view_text(editor_, n); });
  drawing_area_xo_txt[n] = make_drawing_area(state.response_view_width, kResponseScaleHeight, 0);
  drawing_area_xo_txt[n]->signal_draw().connect(
      [](const Cairo::RefPtr<Cairo::Context>& cr) { return on_expose_filter_txt(cr); });

  // The tab, top to bottom: heading, view, scale, separator, the two sections.
  auto* heading = make_response_heading([this, n] {
    // These callbacks read the record and the curves when an export runs, so a channel renamed or
    // edited since the tab was built is exported as it is then.
    export_response(editor_.window(), name_bytes_to_utf8(editor_.record().channel[n].name, kChannelNameSize, true) + " Crossover.png",
                    response_export_title(editor_.record(), editor_.type(), n),
                    [this, n](const Cairo::RefPtr<Cairo::Context>& cr) { on_expose_event_xo(cr, n, view_context(editor_)); },
                    [this, n] { return xo_curve_csv(editor_.state().responses[static_cast<std::size_t>(n)]); });
  });
  tab.pack_start(*spaced(*heading), false, false, 6);
  tab.pack_start(*spaced(*Gtk::manage(new MeasurementBar(editor_, n, {}))), false, false, 0);
  tab.pack_start(*spaced(*drawing_area_xo[n]), false, false, 0);
  // The scale has the same width and the same left spacing as the view above it, which keeps its
  // figures under the curve.
  tab.pack_start(*spaced(*drawing_area_xo_txt[n]), false, false, 0);
  tab.pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 8);
  auto* sections = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  sections->pack_start(*section_box(n, false), false, false, kSpacer);
  sections->pack_start(*section_box(n, true), false, false, 0);
  tab.pack_start(*sections, false, false, 0);
}

// Needs the section's spin button and combo to exist already, since it packs them from the arrays.
// The frame it returns is managed and belongs to the box the caller packs it into.
Gtk::Widget* CrossoverPage::section_box(int n, bool low_pass) {
  const int type = editor_.type();
  const bool sub = is_qsb_sub(type, n);
  const int index = n + (low_pass ? 4 : 0);

  auto* evbox = Gtk::manage(new Gtk::EventBox());
  evbox->set_visible_window(true);
  bool active = true;
  if (low_pass)
    active = sub || combobox_crossover[index]->get_active_row_number() != 0;
  else
    active = !sub;
  // The widget name shows whether the section is on. Only the low-pass box is renamed later, by
  // change_xo_type and reload_from_record; the high-pass is on everywhere but the Sub channel,
  // where it stays off.
  evbox->set_name(active ? "tover" : "bg_small");
  (low_pass ? evbox_xo2lp : evbox_xo2hp)[n] = evbox;

  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  evbox->add(*column);

  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  band->set_size_request(-1, 26);
  band->add(*Gtk::manage(new Gtk::Label(low_pass ? _("Low Pass")
                                                 : _("High Pass"))));
  column->pack_start(*band, false, false, 0);

  auto* freq_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  freq_row->set_size_request(310, -1);
  auto* freq_label = Gtk::manage(new Gtk::Label(_("Frequency:")));
  freq_label->set_size_request(100, -1);
  freq_label->set_xalign(0);
  freq_row->pack_start(*freq_label, false, false, 10);
  freq_row->pack_start(*spin_button_xo[index], false, false, 0);
  freq_row->pack_start(*Gtk::manage(new Gtk::Label("Hz")), false, false, 0);
  column->pack_start(*freq_row, false, false, 0);

  auto* type_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  auto* type_label = Gtk::manage(new Gtk::Label(_("Filter Type:")));
  type_label->set_size_request(100, -1);
  type_label->set_xalign(0);
  type_row->pack_start(*type_label, false, false, 10);
  type_row->pack_start(*combobox_crossover[index], false, false, 0);
  column->pack_start(*type_row, false, false, 6);

  auto* frame = Gtk::manage(new Gtk::Frame());
  frame->add(*evbox);
  return frame;
}

// ---- undo and redo ----------------------------------------------------------------

void CrossoverPage::reload_from_record() {
  const int type = editor_.type();
  const preset_record& record = editor_.record();
  {
    // Setting the widgets would otherwise run the change handlers, which would mark an edit and
    // write the shown values over the record being restored.
    handlers_blocked guard(*this);
    for (int n = 0; n < channel_count(type); ++n) {
      const channel_block& c = record.channel[n];
      const bool sub = is_qsb_sub(type, n);
      // The handles of a tab not built yet are placed when it is.
      for (int s = 0; s < 2; ++s)
        editor_.state().crossover_handle_columns[crossover_slot(n, s)] = freq_to_column(shown_freq(c.xo[s], sub));
      show_channel_name(n);
      if (!tabs_->built(n)) continue;
      for (int s = 0; s < 2; ++s) spin_button_xo[crossover_slot(n, s)]->set_value(shown_freq(c.xo[s], sub));
      // The Sub channel's combo is left out because its one entry does not follow the record's
      // type.
      if (!sub) combobox_crossover[n]->set_active(hp_index_of_type(c.xo[0].type));
      const bool lp_on = c.xo[1].type != 0;
      combobox_crossover[crossover_slot(n, kLowPass)]->set_active(lp_index_of_type(c.xo[1].type, sub));
      // With change_xo_type blocked, its side effects on the low-pass, the spin button's
      // sensitivity and the box's style, have to be repeated here.
      spin_button_xo[crossover_slot(n, kLowPass)]->set_sensitive(lp_on && crossover_editable(record, type));
      evbox_xo2lp[n]->set_name(sub || lp_on ? "tover" : "bg_small");
    }
  }
  // The editor has computed the curves of the restored record.
  for (Gtk::DrawingArea* area : drawing_area_xo)
    if (area != nullptr) area->queue_draw();
}

// ---- handlers ---------------------------------------------------------------------

void CrossoverPage::change_xo_freq(Gtk::SpinButton& spin, int n) {
  // Marked before the record is written, as change_xo_type does too.
  mark_preset_changed();
  preset_record& record = editor_.record();
  editor_state& state = editor_.state();
  channel_block& c = record.channel[n];
  // The fraction is dropped, not rounded: 80.7 is stored as 80.
  const auto f = static_cast<std::uint16_t>(std::trunc(spin.get_value()));
  // Both sections share this handler, so the widget's address tells them apart; whatever is not
  // the high-pass button is taken as the low-pass one.
  if (&spin == spin_button_xo[n]) {
    state.crossover_selection = 0;
    xo_section& hp = c.xo[0];
    // Both pairs get the value, so a later change of type, which may switch the pair being read,
    // finds the same frequency.
    hp.freq[0] = hp.freq[1] = f;
    state.crossover_handle_columns[n] = freq_to_column(f);
    refresh_section(state, record, n, kResponseHighPass);
  } else {
    state.crossover_selection = 1;
    xo_section& lp = c.xo[1];
    // A low-pass that is off keeps its frequency as it was.
    if (lp.type == 1 || lp.type == 2) {
      lp.freq[0] = lp.freq[1] = f;
      state.crossover_handle_columns[crossover_slot(n, kLowPass)] = freq_to_column(f);
      refresh_section(state, record, n, kResponseLowPass);
    }
  }
  invalidate_curve(n);
}

void CrossoverPage::change_xo_type(Gtk::ComboBoxText& combo, int n) {
  mark_preset_changed();
  const int type = editor_.type();
  const bool sub = is_qsb_sub(type, n);
  preset_record& record = editor_.record();
  editor_state& state = editor_.state();
  channel_block& c = record.channel[n];
  // This is -1 when no item is selected; both branches below then leave the section's settings as
  // they are.
  const int index = combo.get_active_row_number();
  editor_.state().display.activity.crossover = 0xF;

  if (&combo == combobox_crossover[n]) {
    state.crossover_selection = 0;
    // The Sub channel's high-pass combo only shows that there is none.
    if (!sub && index >= 0 && index <= 2) {
      xo_section& hp = c.xo[0];
      hp.type = static_cast<std::uint8_t>(kHpTypeOfIndex[index]);
      // Types 0 and 1 share q[0], so it has to be written on every change: going from "Q 1.2" to
      // "Butterworth 2." must replace 12 with 7. Type 2 has q[1] to itself.
      if (hp.type == 2)
        hp.q[1] = kQ07;
      else
        hp.q[0] = hp.type == 1 ? kQ07 : kQ12;
      refresh_section(state, record, n, kResponseHighPass);
    }
  } else {
    state.crossover_selection = 1;
    xo_section& lp = c.xo[1];
    // k is the TYPE to store: the Sub channel's first item gives 1, the first item elsewhere gives
    // 0, which means off. The test for -1 keeps an empty selection on the Sub channel from
    // becoming 0 and switching its low-pass off.
    const int k = index < 0 ? -1 : index + (sub ? 1 : 0);
    if (k == 1 || k == 2) {
      // A low-pass switched on with a frequency outside its spin button's
      // range (kept while it was off) takes the value the button shows.
      Gtk::SpinButton& lp_spin = *spin_button_xo[crossover_slot(n, kLowPass)];
      const auto f = static_cast<std::uint16_t>(std::trunc(lp_spin.get_value()));
      double lo = 0, hi = 0;
      lp_spin.get_range(lo, hi);
      // The pair is chosen by the new type k because lp.type still holds the old one here. An
      // out-of-range value can be waiting in the record, as bring_into_range skips a low-pass of
      // type 0 outside the Sub channel.
      const double kept = lp.freq[!sub && k == 2 ? 1 : 0];
      if (kept < lo || kept > hi) {
        lp.freq[0] = lp.freq[1] = f;
        state.crossover_handle_columns[crossover_slot(n, kLowPass)] = freq_to_column(f);
      }
      lp.type = static_cast<std::uint8_t>(k);
      if (k == 1)
        lp.q[0] = kQ07;
      else
        lp.q[1] = kQ07;
      spin_button_xo[crossover_slot(n, kLowPass)]->set_sensitive(crossover_editable(record, type));
      evbox_xo2lp[n]->set_name("tover");
      // Comes after the type, Q and frequency are stored, since the response is refreshed from the
      // record.
      refresh_section(state, record, n, kResponseLowPass);
      editor_.state().display.activity.crossover |= (1u << type) - 1;
    } else if (k == 0) {
      // Only the type changes; frequency and Q stay in the record, so switching the low-pass on
      // again brings the old frequency back if it is in range.
      lp.type = 0;
      spin_button_xo[crossover_slot(n, kLowPass)]->set_sensitive(false);
      evbox_xo2lp[n]->set_name("bg_small");
      // The view stops drawing the low-pass.
      refresh_section(state, record, n, kResponseLowPass);
    }
  }
  invalidate_curve(n);
}

// Queues only the strip that holds the curve, scaled to the view's size. At scale 1 it starts at y
// 50 and is 812 wide, cut from 812.5, and 155 high. A tab not built yet has nothing to redraw.
void CrossoverPage::invalidate_curve(int n) {
  Gtk::DrawingArea* area = drawing_area_xo[n];
  if (area == nullptr) return;
  const response_view_scale& scale = editor_.state().view_scale;
  area->queue_draw_area(0, static_cast<int>(50 * scale.scale_y), static_cast<int>(812.5 * scale.scale_x),
                        static_cast<int>(155 * scale.scale_y));
}

void CrossoverPage::show_channel_name(int n) {
  // The channel number comes in with a signal, so it is checked before it is used as an index; the
  // null test covers channels that this model does not have.
  if (n < 0 || n >= kChannels || labels_xo[n] == nullptr) return;
  show_text(*labels_xo[n], name_text(editor_.record().channel[n].name, kChannelNameSize - 1));
}

Gtk::Widget* CrossoverPage::widget_for(const field_ref& ref) {
  const int n = ref.channel;
  // A lock reference may carry no valid channel, so it is answered before the channel is used as
  // an index. The result is null for a tab not built yet and, for the lock, on the QSB61.
  if (n < 0 || n >= kChannels) return ref.field == field_id::lock && ref.index == kLockXover ? check_lock_xo : nullptr;
  switch (ref.field) {
    case field_id::hp_type: return combobox_crossover[crossover_slot(n, kHighPass)];
    case field_id::hp_freq: return spin_button_xo[crossover_slot(n, kHighPass)];
    case field_id::lp_type: return combobox_crossover[crossover_slot(n, kLowPass)];
    case field_id::lp_freq: return spin_button_xo[crossover_slot(n, kLowPass)];
    case field_id::lock: return ref.index == kLockXover ? check_lock_xo : nullptr;
    default: return nullptr;  // the Q follows the type and has no control
  }
}

}  // namespace norvia
