// The Limiter page: per channel the limiter and, on the amplifiers, the
// threshold / output power calculator; on the QSB61 the potentiometer
// controls.
#include "pages/limiter_page.h"

#include <glib.h>

#include <cmath>
#include <cstdio>

#include "model/round.h"
#include "pages/channel_setup_page.h"
#include "model/control_ranges.h"
#include "pages/potentiometer.h"
#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/display_state.h"

namespace norvia {

namespace {

constexpr int kLabelLeft = 70;    // "Attack:", "Release:"
constexpr int kLabelRight = 102;  // "Threshold:", "Gain:", "Output:"...
// A fixed width keeps the rows level whether the unit is ms, dB or W.
constexpr int kUnitWidth = 25;

// The width is a minimum that lines up the fields of rows below each other; a longer text still
// gets its room. The height of -1 leaves it to the label.
Gtk::Label* fixed_label(const Glib::ustring& text, int width, bool right_aligned) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_size_request(width, -1);
  label->set_xalign(right_aligned ? 1.0f : 0.0f);
  return label;
}

// "Label: [field] unit" as one row.
Gtk::Box* field_row(const Glib::ustring& text, int label_width, bool right_aligned, Gtk::Widget& field,
                    const Glib::ustring& unit) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  row->pack_start(*fixed_label(text, label_width, right_aligned), false, false, 0);
  row->pack_start(field, false, false, 0);
  // Rows without a unit, such as the combo boxes, end at the field instead of carrying an empty
  // label.
  if (!unit.empty()) row->pack_start(*fixed_label(unit, kUnitWidth, false), false, false, 0);
  return row;
}

// The style is set as the widget's name, which is what a style sheet can select it by.
Gtk::Label* note_label(const Glib::ustring& text, const char* style) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_name(style);
  label->set_xalign(0.0f);
  label->set_line_wrap(true);
  return label;
}

// Rows 0, 1 and 2 give 4, 8 and 16 ohms. The index is clamped first, so -1 for no selection counts
// as 4 ohms and the shift stays in range.
int impedance_ohms(int index) { return 4 << (index < 0 ? 0 : index > 2 ? 2 : index); }

}  // namespace

// Watts per channel at 4 ohms, the base for rated_power_into. The QSB61 would get 700 too, but has
// no output field that uses it.
int rated_power(int type) { return type == kRK614 ? 1500 : 700; }

// Twice the impedance takes half the power: 1500 W at 4 ohms become 750 W at 8 and 375 W at 16.
// These divisions leave no remainder.
int rated_power_into(int type, int impedance_index) {
  return 4 * rated_power(type) / impedance_ohms(impedance_index);
}

// ---- construction ----------------------------------------------------------------

LimiterPage::LimiterPage(EditorHost& editor)
    : EditorPage(editor, kPageId), channels_(editor.type()) {
  // The device type doubles as the number of channels: channels_ is compared with type constants,
  // passed to rated_power as a type, and bounds the loops over the channels.
  const bool qsb = channels_ == kQSB61;
  if (qsb) {
    // The QSB61 gets these radio buttons instead of the generate box, so check_gen_thres may be
    // used just where channels_ is not kQSB61.
    add_potmode_radios(radio_potmode1a, radio_potmode2a);
  } else {
    check_lock_dyn = add_header_lock("Lock Limiter", kLockDynamics, 0);
    check_gen_thres =
        Gtk::manage(new Gtk::CheckButton(_("Generate Threshold")));
    header_controls->pack_end(*check_gen_thres, false, false, 10);
    // The dynamics lock greys it out like the limiter's own widgets.
    editor.locks().add_widget(*check_gen_thres, kLockDynamics);
    add_header_separator();
  }

  // Two channel boxes per row: A B / C D on the RK856, Sub A / B on the QSB61.
  // The rows join the page once they are complete: widgets added to a page
  // already in the window are styled again one by one.
  auto* rows = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  rows->set_border_width(10);
  // Declared outside the loop because the QSB61's note is added to the last row after it.
  Gtk::Box* row = nullptr;
  for (int n = 0; n < channels_; ++n) {
    if (n % 2 == 0) {
      row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
      row->set_homogeneous(true);
      rows->pack_start(*row, false, false, 0);
    }
    row->pack_start(*build_channel(n), true, true, 0);
  }

  if (qsb) {
    // The note takes the free place beside the last channel.
    auto* note = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    note->set_border_width(6);
    note->pack_start(*note_label(_("Note:"), "tlred"), false, false, 0);
    note->pack_start(*note_label(_("Poti Mode: Gain"), "limn"), false, false, 0);
    note->pack_start(
        *note_label(_("Potentiometer value used as Gain for channels configured "
                      "with \"Poti Active: yes\"."),
                    "tlred"),
        false, false, 0);
    note->pack_start(*note_label(_("Poti Mode: Limiter"), "limn"), false,
                     false, 0);
    note->pack_start(
        *note_label(_("Potentiometer value used as Limiter Threshold for channels "
                      "configured with \"Poti Active: yes\"."),
                    "tlred"),
        false, false, 0);
    row->pack_start(*note, true, true, 0);
    content->pack_start(*rows, false, false, 0);
  } else {
    content->pack_start(*rows, false, false, 0);
    auto* note = note_label(
        _("(*) Maximum speaker output (AES) for the configured speaker impedance."),
        "tlred");
    note->set_margin_start(10);
    content->pack_start(*note, false, false, 4);
  }

  // Connected once the widgets of all channels hold their values, so building the page does not
  // mark the preset as changed.
  for (int n = 0; n < channels_; ++n) connect_handlers(n);
  if (!qsb)
    keep(check_gen_thres->signal_toggled().connect(sigc::mem_fun(*this, &LimiterPage::change_gen_thres)));

  // The signal does not belong to this page and its handler captures the page, so the destructor
  // disconnects it by hand. Channel numbers this page does not show are ignored.
  conn_name_ = channel_name_changed().connect([this](int n) {
    if (n >= 0 && n < channels_ && labels_li2[n] != nullptr)
      labels_li2[n]->set_text(name_text(editor_.record().channel[n].name, kChannelNameSize, true));
  });

  // Channel Setup is built before this page (it builds this one), so both
  // halves exist now; asking for it whole would put it into the window.
  if (qsb) potentiometer = std::make_unique<Potentiometer>(*editor.built_page<ChannelSetupPage>(), *this, editor.record());
}

LimiterPage::~LimiterPage() {
  // It was handed a reference to this page, so it goes while the page's widgets still exist.
  potentiometer.reset();
  conn_name_.disconnect();
}

// Builds one channel's box from the record and registers its widgets with the locks. The handlers
// come later, in connect_handlers. On the QSB61 it stops after the threshold and the potentiometer
// choice, leaving the gain, output and impedance pointers null; other methods test for that.
Gtk::Widget* LimiterPage::build_channel(int n) {
  const bool qsb = channels_ == kQSB61;
  const channel_block& c = editor_.record().channel[n];
  lock_registry& locks = editor_.locks();

  Gtk::Box* box = nullptr;
  Gtk::EventBox* frame = make_channel_box(editor_.record(), channels_, n, labels_li[n], labels_li2[n], box);

  spin_button_attack[n] = make_spinbutton(0, kAttackMax, 1, 3, c.lim_attack, 90);
  // The record holds the release in steps of 10 ms, so a stored 25 is shown as 250 ms.
  // change_limiter_release divides by ten again, and reload_from_record must use the same factor.
  spin_button_rel[n] = make_spinbutton(0, kReleaseMaxMs, 10, 4, c.lim_release * 10, 90);
  spin_button_thres[n] = make_spinbutton(kThresholdMin, kThresholdMax, 1, 4, c.lim_threshold, 90);
  locks.add_widget(*spin_button_attack[n], kLockDynamics);
  locks.add_widget(*spin_button_rel[n], kLockDynamics);

  auto* columns = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  columns->set_border_width(6);
  auto* left = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  auto* right = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  columns->pack_start(*left, false, false, 0);
  columns->pack_end(*right, false, false, 0);
  box->pack_start(*columns, false, false, 0);

  left->pack_start(*field_row("Attack:", kLabelLeft, false, *spin_button_attack[n], "ms"), false,
                   false, 0);
  left->pack_start(*field_row("Release:", kLabelLeft, false, *spin_button_rel[n], "ms"), false,
                   false, 0);
  right->pack_start(*field_row("Threshold:", kLabelRight, true, *spin_button_thres[n], "dB"), false,
                    false, 0);

  if (qsb) {
    // The potentiometer may own the threshold; no lock exists on the QSB61,
    // the rule is recorded for the factory and lock walks all the same.
    locks.add_widget(*spin_button_thres[n], kLockDynamics, false,
                     [this, n] { return !pot_controls_threshold(editor_.record().potmode, n); });
    // Channels from kPotChannels on have no such choice, and their pointer is left unset.
    if (n < kPotChannels) {
      combo_potia[n] = make_combobox(_("no").c_str(), _("yes").c_str(), nullptr, 91);
      right->pack_start(*field_row(_("Poti Active:"), kLabelRight, true,
                                   *combo_potia[n], ""),
                        false, false, 0);
    }
    return frame;
  }

  Gtk::CheckButton* gen = check_gen_thres;
  // Threshold and output are two ends of one calculation, so their conditions are opposites: with
  // the box ticked the user types the output and the threshold follows, otherwise the reverse.
  locks.add_widget(*spin_button_thres[n], kLockDynamics, false, [gen] { return !gen->get_active(); });

  // The gain ends at 0 dB, so it can lower the output but not raise it; calc_threshold depends on
  // that for its hint.
  spin_button_gain[n] = make_spinbutton(kLimiterGainMin, 0, 1, 4, c.lim_gain, 90);
  locks.add_widget(*spin_button_gain[n], kLockDynamics);
  right->pack_start(*field_row("Gain:", kLabelRight, true, *spin_button_gain[n], "dB"), false, false,
                    0);

  entry_output[n] = Gtk::manage(new Gtk::Entry());
  entry_output[n]->set_width_chars(5);
  // Five characters hold what Calc_Output writes, from 0.123 to 1500.
  entry_output[n]->set_max_length(5);
  entry_output[n]->set_size_request(88, -1);
  // Matches the generate box, which starts unticked; change_gen_thres switches it later.
  entry_output[n]->set_sensitive(false);
  locks.add_widget(*entry_output[n], kLockDynamics, false, [gen] { return gen->get_active(); });
  Gtk::Box* output = field_row("Output:", kLabelRight, true, *entry_output[n], "W");
  auto* star = Gtk::manage(new Gtk::Label("(*)"));
  star->set_name("tlred");
  output->pack_start(*star, false, false, 0);
  right->pack_start(*output, false, false, 0);

  combo_box_impedance[n] = make_combobox("4Ohm", "8Ohm", "16Ohm", 94);
  // Calc_Output reads this row, so it is set before the first call. The choice is carried over in
  // the view state, see save_view_state.
  combo_box_impedance[n]->set_active(0);
  locks.add_widget(*combo_box_impedance[n], kLockDynamics);
  right->pack_start(
      *field_row(_("Impedance:"), kLabelRight, true, *combo_box_impedance[n], ""),
      false, false, 0);

  // Comes last because it reads the gain field and the impedance row created above.
  Calc_Output(rated_power(channels_), n, c.lim_threshold);
  return frame;
}

void LimiterPage::connect_handlers(int n) {
  keep(spin_button_attack[n]->signal_value_changed().connect(
      sigc::bind(sigc::mem_fun(*this, &LimiterPage::change_limiter_attack), n)));
  keep(spin_button_rel[n]->signal_value_changed().connect(
      sigc::bind(sigc::mem_fun(*this, &LimiterPage::change_limiter_release), n)));
  // Kept under its own name as well, because calc_threshold must block this one handler while it
  // sets the field.
  conn_thres_[n] = keep(spin_button_thres[n]->signal_value_changed().connect(
      sigc::bind(sigc::mem_fun(*this, &LimiterPage::change_limiter_threshold), n)));
  // The remaining widgets do not exist on the QSB61.
  if (channels_ == kQSB61) return;
  keep(spin_button_gain[n]->signal_value_changed().connect(
      sigc::bind(sigc::mem_fun(*this, &LimiterPage::change_limiter_gain), n)));
  // Return in the field arrives here. Passing the widget allows calc_threshold to show its hint; a
  // null widget suppresses it.
  conn_output_[n] = keep(entry_output[n]->signal_activate().connect(sigc::bind(
      sigc::mem_fun(*this, &LimiterPage::calc_threshold), static_cast<Gtk::Widget*>(entry_output[n]),
      n)));
  // The false places this handler before the entry's own handling of the lost focus.
  conn_output_focus_[n] = keep(entry_output[n]->signal_focus_out_event().connect(
      sigc::bind(sigc::mem_fun(*this, &LimiterPage::output_focus_out), n), false));
  conn_impedance_[n] = keep(combo_box_impedance[n]->signal_changed().connect(
      sigc::bind(sigc::mem_fun(*this, &LimiterPage::calc_threshold),
                 static_cast<Gtk::Widget*>(combo_box_impedance[n]), n)));
}

// Writes nothing for channels without an impedance box, so on the QSB61 the view state stays as it
// was.
void LimiterPage::save_view_state(edit_view_state& view) const {
  for (int n = 0; n < channels_ && n < kChannels; ++n)
    if (combo_box_impedance[n] != nullptr) view.impedance[n] = combo_box_impedance[n]->get_active_row_number();
}

void LimiterPage::load_view_state(const edit_view_state& view) {
  for (int n = 0; n < channels_ && n < kChannels; ++n) {
    if (combo_box_impedance[n] == nullptr) continue;
    // Without the block, restoring the row would run calc_threshold, which can change the
    // threshold and mark the preset as changed while the generate box is ticked. The output text
    // is not updated here; the next Calc_Output, such as the one in reload_from_record, uses the
    // restored row.
    blocked guard(conn_impedance_[n]);
    combo_box_impedance[n]->set_active(view.impedance[n]);
  }
}

void LimiterPage::reload_from_record() {
  {
    // Setting the fields would otherwise run the change handlers, which write to the record and
    // mark the preset as changed. The braces end the block before the outputs are worked out.
    handlers_blocked guard(*this);
    for (int n = 0; n < channels_; ++n) {
      const channel_block& c = editor_.record().channel[n];
      spin_button_attack[n]->set_value(c.lim_attack);
      spin_button_rel[n]->set_value(c.lim_release * 10);
      spin_button_thres[n]->set_value(c.lim_threshold);
      if (spin_button_gain[n] != nullptr) spin_button_gain[n]->set_value(c.lim_gain);
      show_text(*labels_li2[n], name_text(c.name, kChannelNameSize, true));
    }
  }
  // The power the restored limiter lets through, in the impedance shown.
  if (channels_ != kQSB61)
    for (int n = 0; n < channels_; ++n) Calc_Output(rated_power(channels_), n, editor_.record().channel[n].lim_threshold);
  // Exists on the QSB61 alone, and follows once the page's own fields show the record.
  if (potentiometer) potentiometer->reload();
}

// ---- handlers ---------------------------------------------------------------------

void LimiterPage::change_limiter_attack(int n) {
  mark_preset_changed();
  editor_.record().channel[n].lim_attack = static_cast<std::uint8_t>(spin_button_attack[n]->get_value_as_int());
}

void LimiterPage::change_limiter_release(int n) {
  mark_preset_changed();
  // Whole steps of 10 ms are stored and the division drops the rest: 250 gives 25, and a typed 257
  // also gives 25, which the next reload shows as 250.
  editor_.record().channel[n].lim_release =
      static_cast<std::uint8_t>(spin_button_rel[n]->get_value_as_int() / 10);
}

// Builds the mask anew from the record, one bit per channel, set where the threshold is not 0 dB.
// Thresholds other than 0 on channels 0 and 2 give binary 101, that is 5. Call it after the record
// has been written, as both callers do.
void LimiterPage::refresh_threshold_activity() {
  std::uint32_t& mask = display().activity.limiter;
  mask = 0;
  for (int i = 0; i < channels_; ++i)
    if (editor_.record().channel[i].lim_threshold != 0) mask |= 1u << i;
}

void LimiterPage::change_limiter_threshold(int n) {
  mark_preset_changed();
  channel_block& c = editor_.record().channel[n];
  c.lim_threshold = static_cast<std::int8_t>(spin_button_thres[n]->get_value_as_int());
  // The shared display state holds the threshold as text as well, so it has to be rewritten with
  // the record; -6 becomes " -6 dB". calc_threshold does the same because it blocks this handler.
  std::snprintf(display().dyn_values[n], kValueText, "%3i dB", static_cast<int>(c.lim_threshold));
  refresh_threshold_activity();
  if (channels_ != kQSB61) Calc_Output(rated_power(channels_), n, c.lim_threshold);
}

void LimiterPage::change_limiter_gain(int n) {
  mark_preset_changed();
  channel_block& c = editor_.record().channel[n];
  c.lim_gain = static_cast<std::int8_t>(spin_button_gain[n]->get_value_as_int());
  // What the gain changes depends on the box. Unticked, the threshold stands and the output is
  // worked out again; ticked, the wanted output stands and the threshold moves. The null widget
  // keeps the hint dialog from opening while the gain is being turned.
  if (!check_gen_thres->get_active())
    Calc_Output(rated_power(channels_), n, c.lim_threshold);
  else
    calc_threshold(nullptr, n);
}

// Shows the power that threshold and gain together let through: the rated power at the chosen
// impedance times 10^((threshold + gain) / 10). With P = 700 at 8 ohms, a threshold of -6 and a
// gain of -4, that is 350 W at -10 dB, shown as 35.0. P is the rating at 4 ohms. Returns at once
// on the QSB61, which has no output field.
void LimiterPage::Calc_Output(int P, int n, int threshold) {
  if (entry_output[n] == nullptr) return;
  const int rated = 4 * P / impedance_ohms(combo_box_impedance[n]->get_active_row_number());
  const double g = spin_button_gain[n]->get_value();
  const double w = std::pow(10.0, (threshold + g) / 10.0) * rated;
  // Fewer decimals the larger the power, so the text fits the field: 0.350, 3.50, 35.0, 350 and
  // 1400.
  const char* format = w < 1 ? "%1.3lf" : w < 10 ? "%1.2lf" : w < 100 ? "%2.1lf" : w < 1000 ? "%3.0lf"
                                                                                             : "%4.0lf";
  char text[32];
  std::snprintf(text, sizeof text, format, w);
  blocked guard(conn_output_[n]);
  entry_output[n]->set_text(text);
}

// Returns the typed power in watts, or -1 if the text holds a character that is not allowed. A
// minus sign is among those, so a negative result can mean nothing but invalid input. An exponent
// such as 1e3 is refused too.
double LimiterPage::Check_Output(int n) {
  const Glib::ustring text = entry_output[n]->get_text();
  for (gunichar ch : text) {
    if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '.' || ch == ' ') continue;
    // Losing the focus to the dialog asks again; one dialog says it.
    if (invalid_dialog_ == nullptr) info_thres("Invalid input!", "");
    return -1;
  }
  // Stops at the first character that is not part of a number: a comma ends
  // it, an empty text is 0.
  return g_ascii_strtod(text.c_str(), nullptr);
}

// Works out the threshold that gives the wanted output, stores it, and then shows the power it
// really yields. Return in the output field, its loss of focus, a new impedance and, with the box
// ticked, a new gain lead here. The widget matters just for whether the hint may appear.
void LimiterPage::calc_threshold(Gtk::Widget* widget, int n) {
  const int P = rated_power(channels_);
  const int rated = rated_power_into(channels_, combo_box_impedance[n]->get_active_row_number());
  // Without the generate box the threshold is the user's, so a new impedance changes the output
  // text and leaves the record alone.
  if (!check_gen_thres->get_active()) {
    Calc_Output(P, n, spin_button_thres[n]->get_value_as_int());
    return;
  }
  const double w = Check_Output(n);
  // Invalid input leaves the threshold, the record and the typed text as they are.
  if (w < 0) return;

  const double g = spin_button_gain[n]->get_value();
  // 10 log10(W / P_Z); no power at all is as far below the range as it gets.
  const double t = w > 0 ? Round(-(std::log(rated / w) / 2.302585092994046) * 10.0, 0) : -HUGE_VAL;
  // The gain already takes part of the way, so it is subtracted. For 35 W with 700 W rated at 4
  // ohms and an impedance of 8 ohms, t is -10; a gain of -4 leaves -6 for the threshold. Zero
  // watts give minus infinity, which the next test catches before the cast to int.
  const double wanted = std::trunc(t - g);
  int thr = 0;
  bool hint = false;
  // Below the range the threshold stops at its minimum, and lowering the gain may bring the output
  // down further, hence the hint.
  if (wanted < kThresholdMin) {
    thr = kThresholdMin;
    hint = true;
  } else if (wanted > kThresholdMax) {
    thr = kThresholdMax;
    // Above the range a higher gain would help, but at 0 dB it is already at its top and the hint
    // would be of no use.
    hint = g != 0;
  } else {
    thr = static_cast<int>(wanted);
  }
  // focus_flag is 1 while output_focus_out is calling, so leaving the field sets the threshold
  // without opening this dialog.
  if (hint && widget != nullptr && focus_flag == 0) {
    info_thres(_("Please read the manual!"),
               _("Maybe you could use GAIN to get closer to the desired output."));
  }

  {
    // With change_limiter_threshold running, a change of the field would be stored twice; blocked,
    // the record, the display text and the mask are updated right here.
    blocked guard(conn_thres_[n]);
    spin_button_thres[n]->set_value(thr);
    channel_block& c = editor_.record().channel[n];
    // Read back from the field, so the record gets the value the spin button accepted.
    const auto stored = static_cast<std::int8_t>(spin_button_thres[n]->get_value_as_int());
    // Passing through the entry without a new power is no change.
    if (stored != c.lim_threshold) mark_preset_changed();
    c.lim_threshold = stored;
    std::snprintf(display().dyn_values[n], kValueText, "%3i dB", static_cast<int>(c.lim_threshold));
    refresh_threshold_activity();
  }
  // Replaces the typed power by what whole dB can reach. At 350 W rated and no gain, 100 W asks
  // for -5.44 dB; the threshold becomes -5 and the field shows 111.
  Calc_Output(P, n, thr);
}

// Leaving the field counts as entering the power. The flag has to surround the call, as
// calc_threshold reads it, and returning false lets the entry finish its own handling of the
// event.
bool LimiterPage::output_focus_out(GdkEventFocus*, int n) {
  focus_flag = 1;
  calc_threshold(entry_output[n], n);
  focus_flag = 0;
  return false;
}

// Swaps which of the two fields can be edited and recalculates nothing; the values stay until the
// next input. The same rule stands in the conditions given to the locks in build_channel, so both
// places must change together.
void LimiterPage::change_gen_thres() {
  const bool on = check_gen_thres->get_active();
  for (int n = 0; n < channels_; ++n) {
    spin_button_thres[n]->set_sensitive(!on);
    entry_output[n]->set_sensitive(on);
  }
}

// Opens a message without waiting for the answer, so the dialog lives on the heap and is disposed
// of by its own response handler. It also goes when the editor window is destroyed.
void LimiterPage::info_thres(const Glib::ustring& first_line, const Glib::ustring& second_line) {
  auto* dialog = new Gtk::Dialog("Norvia Preset Editor Info", editor_.window(), false);
  dialog->property_destroy_with_parent() = true;
  dialog->set_resizable(false);
  dialog->add_button("gtk-ok", Gtk::RESPONSE_OK);
  Gtk::Box* area = dialog->get_content_area();
  area->pack_start(*Gtk::manage(new Gtk::Label(first_line)), false, false, 10);
  area->pack_start(*Gtk::manage(new Gtk::Label(second_line)), false, false, 10);
  // The message is recognised by its exact, untranslated text, so the string must stay the same as
  // in Check_Output. The kept pointer stops a second dialog while the first is open.
  if (first_line == "Invalid input!") {
    invalid_dialog_ = dialog;
    // Connected before the handler that disposes of the dialog, so it runs first, while the dialog
    // still exists.
    dialog->signal_response().connect(
        sigc::hide(sigc::mem_fun(*this, &LimiterPage::forget_invalid_dialog)));
  }
  // Any answer closes it; nothing waits for it.
  dialog->signal_response().connect([dialog](int) { dispose_window(dialog); });
  dialog->show_all();
}

// Finds the widget on this page that shows a given field of the preset, and returns null for
// fields the page does not show.
Gtk::Widget* LimiterPage::widget_for(const field_ref& ref) {
  const int n = ref.channel;
  switch (ref.field) {
    case field_id::limiter_attack: return widget_at(spin_button_attack, n);
    case field_id::limiter_release: return widget_at(spin_button_rel, n);
    case field_id::limiter_threshold: return widget_at(spin_button_thres, n);
    case field_id::limiter_gain: return widget_at(spin_button_gain, n);
    case field_id::potmode:
      // A channel number asks for that channel's own choice; a negative one means the mode of the
      // whole device, shown by the radio buttons.
      if (n >= 0) return widget_at(combo_potia, n);
      return chosen_radio(radio_potmode1a, radio_potmode2a);
    // This page has the dynamics lock alone; on the QSB61 no lock button is created for it.
    case field_id::lock: return ref.index == kLockDynamics ? check_lock_dyn : nullptr;
    default: return nullptr;
  }
}

}  // namespace norvia
