// The Parametric EQ page: per channel the PEQ bands and shelves and their
// response view.
#include "pages/peq_page.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "filters/channel_response.h"
#include "filters/geometry.h"
#include "model/field_ref.h"
#include "model/name_codec.h"
#include "model/preset.h"
#include "model/control_ranges.h"
#include "model/eq_sections.h"
#include "model/round.h"
#include "pages/measurement_bar.h"
#include "pages/view_descriptions.h"
#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "views/display_state.h"
#include "views/response_export.h"
#include "views/response_views.h"

namespace norvia {

namespace {

// These bounds act through the spin buttons. A record value beyond them stays in the record while
// the button shows the nearest end, until the section is switched on and take_spin or take_spins
// settles the difference.
constexpr double kMinFreq = kEqFreqMin;
constexpr double kMaxFreqBand = kEqFreqMaxBand;
constexpr double kMaxFreqShelf = kEqFreqMaxShelf;
constexpr double kMaxFreqSub = kEqFreqMaxSub;  // QSB61 Sub channel: PEQ 1, PEQ 2, High Shelf
constexpr double kMaxFreqBassDyn = kEqFreqMaxBassDyn;
constexpr double kMinQ = kEqQMin;
constexpr double kMaxQ = kEqQMax;
constexpr double kMaxGain = kEqGainMax;
constexpr double kMaxGainBassDyn = kEqGainMaxBassDyn;
constexpr int kSpinWidth = 95;
constexpr int kLabelWidthRk = 43;
constexpr int kLabelWidthQsb = 45;
constexpr int kSpacer = 27;
constexpr int kTitleHeight = 26;

// Rows of switched-off handles (they are not drawn): 40 for an amplifier's
// band, 0 for its shelves and for every section of the bass system.
constexpr std::int16_t kOffRowBand = 40;
constexpr std::int16_t kOffRowShelf = 0;
constexpr std::int16_t kOffRowQsb = 0;

// Column numbers of the bass system's sections. Code for the Sub channel also uses them directly
// as indices into the widget arrays, which holds because the Sub is channel 0 and its columns come
// first.
constexpr int kQsbPeq2 = kQsbSectionPeq2;
constexpr int kQsbHighShelf = kQsbSectionHighShelf;
constexpr int kQsbBassDyn = kQsbSectionBassDyn;

// Record integers from spin values: tenths through Round, then truncated.
int tenths(double v) { return static_cast<int>(std::trunc(Round(v * 10, 1))); }
// -6.5 dB becomes -65. A signed byte reaches from -12.8 to 12.7 dB in tenths, so the gain bounds
// must stay within that or the cast changes the value.
std::int8_t gain_of(const Gtk::SpinButton* spin) { return static_cast<std::int8_t>(tenths(spin->get_value())); }
// Q 0.7 becomes 7; an unsigned byte ends at Q 25.5.
std::uint8_t q_of(const Gtk::SpinButton* spin) { return static_cast<std::uint8_t>(tenths(spin->get_value())); }
// Frequencies are stored whole and cut, not rounded: 80.9 would be stored as 80.
std::uint16_t freq_of(const Gtk::SpinButton* spin) {
  return static_cast<std::uint16_t>(std::trunc(spin->get_value()));
}
// ...and back.
double spin_of_tenths(int raw) { return Round(raw / 10.0, 1); }

// A section that is switched on with a frequency or Q outside the range of
// its spin button (kept while it was off) takes the value the button shows,
// the nearest end of the range, so curve, handle and file agree with the
// screen.
bool outside(const Gtk::SpinButton* spin, double value) {
  double lo = 0, hi = 0;
  spin->get_range(lo, hi);
  // Both ends count as inside, so a value exactly on a bound is left alone.
  return value < lo || value > hi;
}
// Touches the record and the handle's column together or not at all. The gain is left to the
// caller, which writes it in any case when a section goes on or off.
void take_spin(shelf_section& s, const Gtk::SpinButton* freq, std::int16_t* column) {
  if (!outside(freq, s.freq)) return;
  s.freq = freq_of(freq);
  *column = freq_to_column(s.freq);
}
void take_spins(peq_band& band, const Gtk::SpinButton* freq, const Gtk::SpinButton* q, std::int16_t* column) {
  if (outside(freq, band.freq)) {
    band.freq = freq_of(freq);
    *column = freq_to_column(band.freq);
  }
  // The record holds Q in tenths and the button shows the plain number, hence the division: 7 is
  // compared as 0.7. A new Q moves no handle, so no column changes with it.
  if (q != nullptr && outside(q, band.q / 10.0)) band.q = q_of(q);
}

// Handle row of a gain in 0.1 dB: 8 pixels per dB, 0 dB on row 102.
std::int16_t gain_row(int gain) { return static_cast<std::int16_t>(std::trunc(kZeroDbRow - (gain / 10.0) * kPixPerDb)); }

Gtk::SpinButton* freq_spin(double max, int value) { return make_spinbutton(kMinFreq, max, 1, 5, value, kSpinWidth); }
Gtk::SpinButton* q_spin(int q) { return make_spinbutton(kMinQ, kMaxQ, 0.1, 4, spin_of_tenths(q), kSpinWidth); }
Gtk::SpinButton* gain_spin(double min, double max, int gain) {
  return make_spinbutton(min, max, 0.1, 5, spin_of_tenths(gain), kSpinWidth);
}

// Column (0..7) of a widget among channel ch's eight, or -1.
template <typename W>
int column_of(W* const (&widgets)[32], int ch, const Gtk::Widget* widget) {
  // Compares pointers. The amplifiers' shelf widgets are not in these arrays, so a shelf gives -1,
  // and that is how the handlers below tell a shelf from a band.
  for (int k = 0; k < kPeqBands; ++k)
    if (widgets[eq_column_slot(ch, k)] == widget) return k;
  return -1;
}

bool valid_channel(int ch) { return ch >= 0 && ch < kChannels; }

Gtk::Box* spaced(Gtk::Widget& widget) {
  // pack_start puts its padding on both sides of the child, so each row of the tab keeps the same
  // margin left and right.
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  row->pack_start(widget, false, false, kSpacer);
  return row;
}

Gtk::Separator* vertical_separator() { return Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_VERTICAL)); }

const char* const kBandTitles[kPeqBands] = {"PEQ 1", "PEQ 2", "PEQ 3", "PEQ 4",
                                            "PEQ 5", "PEQ 6", "PEQ 7", "PEQ 8"};

// Whether the Sub channel's switch of `column` may be used while its
// switches (`sub`, the four columns) stand as they do ("Bass Dyn." excludes
// "PEQ 2" and "High Shelf").
bool selectable(Gtk::CheckButton* const* sub, int column) {
  // Read from the check boxes and not from the record, so a caller that changes a switch must do
  // so before it asks.
  bool on[4] = {};
  for (int k = 0; k < 4; ++k) on[k] = sub[k]->get_active();
  return qsb_column_selectable(0, column, on);
}

// Makes the Sub channel's switches of `columns` usable or not by that rule.
void show_selectable(Gtk::CheckButton* const* sub, std::initializer_list<int> columns) {
  // Only greys or frees the boxes and leaves their ON state alone. No lock is asked, since the
  // bass system counts as editable at all times (see editable).
  for (const int column : columns) sub[column]->set_sensitive(selectable(sub, column));
}

void set_spin(Gtk::SpinButton* spin, double value) {
  if (spin != nullptr) spin->set_value(value);
}

}  // namespace

// The tabs are filled through the build_channel callback, and a tab may still be unbuilt when
// other methods run. Code that reaches for a channel's widgets must therefore ask tabs_->built or
// cope with null pointers. The QSB61 gets no "Lock PEQ" box, so check_lock_peq is not set for it.
PeqPage::PeqPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  const int type = editor.type();
  if (type != kQSB61) {
    check_lock_peq = add_header_lock("Lock PEQ", kLockPeq, 0);
    add_header_separator();
  }

  // The labels have to exist before the notebook, because ChannelTabs takes them as the titles of
  // its tabs. They are made for every channel of the type, built tab or not, so a rename can show
  // at once.
  for (int ch = 0; ch < channel_count(type); ++ch)
    labels_peq[ch] = Gtk::manage(new Gtk::Label(name_text(editor_.record().channel[ch].name, kChannelNameSize - 1)));
  tabs_ = std::make_unique<ChannelTabs>(editor, type, labels_peq, editor.state().peq_tab,
                                        [this](int ch, Gtk::Box& tab) { build_channel(ch, tab); });
  notebook_peq = tabs_->notebook();
  content->pack_start(*notebook_peq, true, true, 0);

  // A name can change while this page is not the one being edited, so the label follows the
  // signal. The connection is kept because the handler captures this page.
  name_changed_ = channel_name_changed().connect([this](int ch) { show_channel_name(ch); });
}

// Without the disconnect a later rename would call show_channel_name on a page that no longer
// exists.
PeqPage::~PeqPage() { name_changed_.disconnect(); }

bool PeqPage::build_pending() { return tabs_->build_pending(); }

// ---- construction -------------------------------------------------------------------

void PeqPage::build_channel(int ch, Gtk::Box& tab) {
  const bool factory = factory_preset(editor_.record());

  // Filled before the view is made although it is packed last. Building the sections also sets the
  // channel's entries in eq_handle_columns and eq_handle_rows, from which the handles get their
  // places.
  auto* sections = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  if (editor_.type() == kQSB61)
    build_qsb_sections(ch, *sections);
  else
    build_rk_sections(ch, *sections);

  // The response view; a factory preset's view takes no pointer events.
  const editor_state& state = editor_.state();
  drawing_area_peq[ch] = make_drawing_area(state.response_view_width, state.response_view_height, factory ? 0 : 3);
  drawing_area_peq[ch]->signal_draw().connect([this, ch](const Cairo::RefPtr<Cairo::Context>& cr) {
    return on_expose_event_peq(cr, ch, *this, view_context(editor_));
  });
  // Belongs with the event bits above: a factory preset's view neither asks for pointer events nor
  // has handlers for them, so its curve cannot be dragged.
  if (!factory) {
    drawing_area_peq[ch]->signal_button_press_event().connect(
        [this, ch](GdkEventButton* event) {
          // Told of the press before the view's handler can change a value, and of the release at
          // the end, so drag_ spans every change of one drag.
          drag_.press();
          return change_curve_first_press(event, ch, *this, view_context(editor_));
        });
    drawing_area_peq[ch]->signal_button_release_event().connect([this](GdkEventButton*) {
      drag_.release();
      // False lets GTK pass the release on to further handlers; drag_ only takes note of it.
      return false;
    });
    drawing_area_peq[ch]->signal_motion_notify_event().connect(
        [this, ch](GdkEventMotion* event) { return change_curve(event, ch, *this, view_context(editor_)); });
  }
  describe_view(*drawing_area_peq[ch], [this, ch] { return eq_view_text(editor_, ch); });
  drawing_area_peq_txt[ch] = make_drawing_area(state.response_view_width, kResponseScaleHeight, 0);
  // Captures nothing: the scale under the view is the same for every channel and does not change
  // with the sections.
  drawing_area_peq_txt[ch]->signal_draw().connect(
      [](const Cairo::RefPtr<Cairo::Context>& cr) { return on_expose_filter_txt(cr); });

  // The tab, top to bottom: heading, view, scale, separator, the sections.
  auto* heading = make_response_heading([this, ch] {
    // Runs on the click, so name, title and curve are those of that moment. A channel now called
    // "Left" gives the file name "Left EQ.png", whatever its name was when the tab was built. The
    // picture uses the same drawing routine as the screen, and the CSV takes the curve already
    // held in the editor's responses.
    export_response(editor_.window(), name_bytes_to_utf8(editor_.record().channel[ch].name, kChannelNameSize, true) + " EQ.png",
                    response_export_title(editor_.record(), editor_.type(), ch),
                    [this, ch](const Cairo::RefPtr<Cairo::Context>& cr) { on_expose_event_peq(cr, ch, *this, view_context(editor_)); },
                    [this, ch] { return eq_curve_csv(editor_.state().responses[static_cast<std::size_t>(ch)]); });
  });
  // "Import EQ..." beside "Export Response...", greyed out like the other EQ
  // controls while the EQ is locked.
  button_import_eq[ch] = Gtk::manage(new Gtk::Button(tr("Import EQ...", "EQ importieren...")));
  button_import_eq[ch]->signal_clicked().connect([this, ch] { import_eq(ch); });
  // The bass system has no EQ lock, so its button is registered with an empty mask. The state for
  // a preset that is already locked when the tab is built comes from editable() in the next line.
  editor_.locks().add_widget(*button_import_eq[ch], editor_.type() == kQSB61 ? 0 : kLockPeq);
  button_import_eq[ch]->set_sensitive(editable());
  heading->pack_end(*button_import_eq[ch], false, false, 6);
  tab.pack_start(*spaced(*heading), false, false, 6);
  // Both callbacks rely on widgets of this tab. The first repaints the whole view after the
  // attachment or its smoothing changed; drawing_area_peq[ch] was set further up, before the bar
  // could call it. The second starts the fit for this channel.
  tab.pack_start(*spaced(*Gtk::manage(new MeasurementBar(editor_, ch, [this, ch] { drawing_area_peq[ch]->queue_draw(); },
                                                         [this, ch] { fit_to_target(ch); }))),
                 false, false, 0);
  tab.pack_start(*spaced(*drawing_area_peq[ch]), false, false, 0);
  tab.pack_start(*spaced(*drawing_area_peq_txt[ch]), false, false, 0);
  tab.pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 8);
  tab.pack_start(*spaced(*sections), false, false, 0);
}

// Makes the channel's widgets from the record and places the handles. The record has no ON flag
// for an amplifier's section: a gain other than 0 means on. Switches and values are set before
// connect_section, because a handler connected earlier would take the setup for an edit, mark the
// preset as changed and write to the record.
void PeqPage::build_rk_sections(int ch, Gtk::Box& row) {
  std::int16_t* columns = editor_.state().eq_handle_columns;
  std::int16_t* rows = editor_.state().eq_handle_rows;
  preset_record& record = editor_.record();
  channel_block& c = record.channel[ch];

  Gtk::Widget* band_boxes[kPeqBands] = {};
  for (int b = 0; b < kPeqBands; ++b) {
    const int idx = eq_column_slot(ch, b);
    const int slot = eq_handle_slot(ch, b);
    const peq_band& band = c.peq[b];
    peq_spin_freq[idx] = freq_spin(kMaxFreqBand, band.freq);
    peq_spin_q[idx] = q_spin(band.q);
    peq_spin_gain[idx] = gain_spin(-kMaxGain, kMaxGain, band.gain);
    columns[slot] = freq_to_column(band.freq);
    // A gain of 60, which is 6.0 dB, lands on row 102 - 6 * 8 = 54. Column and row are set for a
    // section that is off as well, so the slot holds a defined position from the start.
    rows[slot] = gain_row(band.gain);
    band_boxes[b] = section_box(kBandTitles[b], evbox_peq[idx], eqonoff[idx], peq_spin_freq[idx], peq_spin_q[idx],
                                peq_spin_gain[idx], kLabelWidthRk);
    // A section switched on but left at 0.0 dB stores gain 0 and so comes up as off when the
    // record is next shown.
    const bool on = band.gain != 0;
    eqonoff[idx]->set_active(on);
    show_section(evbox_peq[idx], on, {peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx]});
    connect_section(ch, eqonoff[idx], onoff_toggled_[idx], peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx]);
    register_locks(eqonoff[idx], peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx], {},
                   [this, idx] { return eqonoff[idx]->get_active(); });
  }

  // Shelf 1 is the low shelf, shelf 2 the high shelf.
  Gtk::Widget* shelf_boxes[2] = {};
  for (int s = 0; s < 2; ++s) {
    const shelf_section& shelf = c.shelf[s];
    // Adding s to kSectionLowShelf works only as long as kSectionHighShelf is the next number. The
    // same sum is used in the handlers and in the reload.
    const int slot = eq_handle_slot(ch, kSectionLowShelf + s);
    // References to the member pointers, so that the assignments below and section_box fill the
    // members themselves and the rest of the loop serves both shelves.
    Gtk::CheckButton*& onoff = s == 0 ? ls_onoff[ch] : hs_onoff[ch];
    Gtk::SpinButton*& freq = s == 0 ? ls_spin_freq[ch] : hs_spin_freq[ch];
    Gtk::SpinButton*& gain = s == 0 ? ls_spin_gain[ch] : hs_spin_gain[ch];
    Gtk::EventBox*& evbox = s == 0 ? evbox_ls[ch] : evbox_hs[ch];
    freq = freq_spin(kMaxFreqShelf, shelf.freq);
    gain = gain_spin(-kMaxGain, kMaxGain, shelf.gain);
    columns[slot] = freq_to_column(shelf.freq);
    rows[slot] = gain_row(shelf.gain);
    shelf_boxes[s] = section_box(s == 0 ? "Low Shelf" : "High Shelf", evbox, onoff, freq, nullptr, gain,
                                 kLabelWidthRk);
    const bool on = shelf.gain != 0;
    onoff->set_active(on);
    show_section(evbox, on, {freq, gain});
    connect_section(ch, onoff, s == 0 ? ls_toggled_[ch] : hs_toggled_[ch], freq, nullptr, gain);
    Gtk::CheckButton* box = onoff;
    register_locks(onoff, freq, nullptr, gain, {}, [box] { return box->get_active(); });
  }

  // Low shelf, the eight bands in two rows of four, high shelf.
  row.pack_start(*shelf_boxes[0], false, false, 0);
  auto* frame = Gtk::manage(new Gtk::Frame());
  auto* band_rows = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  for (int r = 0; r < 2; ++r) {
    auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
    for (int j = 0; j < 4; ++j) {
      if (j > 0) line->pack_start(*vertical_separator(), false, false, 0);
      // Row and place give the band: r = 1 and j = 2 is band_boxes[6], titled "PEQ 7".
      line->pack_start(*band_boxes[4 * r + j], false, false, 0);
    }
    band_rows->pack_start(*line, false, false, 0);
  }
  frame->add(*band_rows);
  row.pack_start(*frame, false, false, 0);
  row.pack_start(*shelf_boxes[1], false, false, 0);
}

// The Sub, channel 0, has four columns and the other channels three. "PEQ 2" and "Bass Dyn." are
// two sets of widgets over the one band c.peq[1], so whether each is on comes from qsb_sections_on
// and not from the band's gain alone. The work takes two passes: all widgets and switches first,
// then the exclusions and the handlers.
void PeqPage::build_qsb_sections(int ch, Gtk::Box& row) {
  std::int16_t* columns = editor_.state().eq_handle_columns;
  std::int16_t* rows = editor_.state().eq_handle_rows;
  preset_record& record = editor_.record();
  channel_block& c = record.channel[ch];
  const bool sub = ch == 0;
  const int section_count = sub ? 4 : 3;
  const double max_freq = sub ? kMaxFreqSub : kMaxFreqShelf;
  const char* const titles[4] = {"PEQ 1", "PEQ 2", "High Shelf", "Bass Dyn."};

  // "Bass Dyn." shares band 2 with "PEQ 2" and excludes it and the high shelf.
  const qsb_eq_sections sections = qsb_sections_on(editor_.record(), ch);
  const bool* on = sections.on;

  for (int k = 0; k < section_count; ++k) {
    const int idx = eq_column_slot(ch, k);
    Gtk::SpinButton*& freq = peq_spin_freq[idx];
    Gtk::SpinButton*& q = peq_spin_q[idx];
    Gtk::SpinButton*& gain = peq_spin_gain[idx];
    // The high shelf has no Q button. Its pointer stays null, and section_box, show_section and
    // connect_section skip it.
    if (k == kQsbHighShelf) {
      freq = freq_spin(max_freq, c.shelf[1].freq);
      gain = gain_spin(-kMaxGain, kMaxGain, c.shelf[1].gain);
    } else if (k == kQsbBassDyn) {
      freq = freq_spin(kMaxFreqBassDyn, c.peq[1].freq);
      q = q_spin(c.peq[1].q);
      // This button starts at 0, so a cut stored in the shared band, say -30, shows here as 0.0
      // while the record keeps -30 for "PEQ 2".
      gain = gain_spin(0, kMaxGainBassDyn, c.peq[1].gain);
    } else {
      freq = freq_spin(max_freq, c.peq[k].freq);
      q = q_spin(c.peq[k].q);
      gain = gain_spin(-kMaxGain, kMaxGain, c.peq[k].gain);
    }
    // "Bass Dyn." has no handle slot of its own. It uses that of "PEQ 2", which the pass for
    // column 1 has already filled from the same band.
    if (k < kQsbBassDyn) {
      const int slot = eq_handle_slot(ch, k);
      const bool shelf = k == kQsbHighShelf;
      columns[slot] = freq_to_column(shelf ? c.shelf[1].freq : c.peq[k].freq);
      rows[slot] = gain_row(shelf ? c.shelf[1].gain : c.peq[k].gain);
    }

    Gtk::Widget* box = section_box(titles[k], evbox_peq[idx], eqonoff[idx], freq, q, gain, kLabelWidthQsb);
    eqonoff[idx]->set_active(on[k]);
    show_section(evbox_peq[idx], on[k], {freq, q, gain});
    row.pack_start(*box, false, false, 0);
  }

  // Needs all four switches in place, since the rule looks at every one of them; inside the loop
  // above the later columns would not exist yet.
  if (sub) show_selectable(eqonoff, {kQsbPeq2, kQsbHighShelf, kQsbBassDyn});

  for (int k = 0; k < section_count; ++k) {
    const int idx = eq_column_slot(ch, k);
    connect_section(ch, eqonoff[idx], onoff_toggled_[idx], peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx]);
    std::function<bool()> box_rule;
    // "PEQ 1" takes no part in the exclusions and the other channels have none, so their boxes get
    // an empty rule. The rule reads the switches each time it is called, so it follows later
    // changes.
    if (sub && k != 0) box_rule = [this, k] { return selectable(eqonoff, k); };
    register_locks(eqonoff[idx], peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx], box_rule,
                   [this, idx] { return eqonoff[idx]->get_active(); });
  }
}

// Creates the event box and the ON box and stores them through the reference parameters, so the
// caller passes its members. The spin buttons must exist already; a null one gets no row. Nothing
// is connected and no state is set here, which lets the caller set the switch before any handler
// can hear it.
Gtk::Widget* PeqPage::section_box(const Glib::ustring& title, Gtk::EventBox*& evbox, Gtk::CheckButton*& onoff,
                                  Gtk::SpinButton* freq, Gtk::SpinButton* q, Gtk::SpinButton* gain,
                                  int label_width) {
  evbox = Gtk::manage(new Gtk::EventBox());
  // The box needs a window of its own to paint a background; show_section changes that background
  // through the widget's name.
  evbox->set_visible_window(true);
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  column->set_border_width(2);
  evbox->add(*column);

  // Title band: the section's name, its "ON" box at the right end.
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  band->set_size_request(-1, kTitleHeight);
  auto* band_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  band_row->pack_start(*Gtk::manage(new Gtk::Label(title)), false, false, 6);
  onoff = Gtk::manage(new Gtk::CheckButton("ON"));
  band_row->pack_end(*onoff, false, false, 4);
  band->add(*band_row);
  column->pack_start(*band, false, false, 0);

  auto add_row = [&](const char* text, Gtk::SpinButton* spin) {
    if (spin == nullptr) return;
    auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
    auto* label = Gtk::manage(new Gtk::Label(text));
    // One width for all labels, with the text at the right end, lines the spin buttons up under
    // each other.
    label->set_size_request(label_width, -1);
    label->set_xalign(1);
    line->pack_start(*label, false, false, 0);
    line->pack_start(*spin, false, false, 0);
    column->pack_start(*line, false, false, 0);
  };
  add_row("Freq:", freq);
  add_row("Q:", q);
  add_row("Gain:", gain);
  return evbox;
}

void PeqPage::connect_section(int ch, Gtk::CheckButton* onoff, sigc::connection& toggled, Gtk::SpinButton* freq,
                              Gtk::SpinButton* q, Gtk::SpinButton* gain) {
  // Kept twice: with the page's other connections, and in `toggled`, so that change_peq_type_qsb
  // can hold back the switches of one channel alone. The handlers get the widget itself and find
  // its section by pointer, so no section number has to be passed.
  toggled = keep(onoff->signal_toggled().connect([this, onoff, ch] { change_peq_type(*onoff, ch); }));
  if (freq != nullptr)
    keep(freq->signal_value_changed().connect([this, freq, ch] { change_peq_freq(*freq, ch); }));
  if (q != nullptr) keep(q->signal_value_changed().connect([this, q, ch] { change_peq_q(*q, ch); }));
  if (gain != nullptr)
    keep(gain->signal_value_changed().connect([this, gain, ch] { change_peq_gain(*gain, ch); }));
}

void PeqPage::register_locks(Gtk::CheckButton* onoff, Gtk::SpinButton* freq, Gtk::SpinButton* q,
                             Gtk::SpinButton* gain, std::function<bool()> box_rule,
                             std::function<bool()> spin_rule) {
  lock_registry& locks = editor_.locks();
  locks.add_widget(*onoff, kLockPeq, false, std::move(box_rule));
  // A section's spin buttons share one rule, that its switch is on, and each registration gets a
  // copy of it. The box rule is used once and can be moved. Even with the lock open, the buttons
  // of a section that is off therefore stay greyed.
  for (Gtk::SpinButton* spin : {freq, q, gain})
    if (spin != nullptr) locks.add_widget(*spin, kLockPeq, true, spin_rule);
}

// ---- handlers ---------------------------------------------------------------------------

bool PeqPage::editable() const {
  // On the amplifiers either bit is enough to block editing, the user's EQ lock or the factory
  // lock; both must be clear. The bass system's lock bits are not looked at.
  return editor_.type() == kQSB61 || (editor_.record().lock & (kLockPeq | kLockFactory)) == 0;
}

// The colour follows the switch alone and the spin buttons follow switch and lock, so a locked
// section that is on keeps its "tover" look with greyed values. The ON box itself is not touched.
void PeqPage::show_section(Gtk::EventBox* box, bool on, std::initializer_list<Gtk::SpinButton*> spins) {
  for (Gtk::SpinButton* spin : spins)
    if (spin != nullptr) spin->set_sensitive(on && editable());
  if (box != nullptr) box->set_name(on ? "tover" : "bg_small");
}

void PeqPage::change_peq_type(Gtk::CheckButton& toggle, int ch) {
  if (!valid_channel(ch)) return;
  // Both branches share this frame: the preset is marked first, then the branch updates record,
  // handles and response section, and the redraw is asked for last.
  mark_preset_changed();
  if (editor_.type() == kQSB61)
    change_peq_type_qsb(toggle, ch);
  else
    change_peq_type_rk(toggle, ch);
  invalidate_curve(ch);
}

// Brings every section of the channel in line with its switch, but recomputes the response only of
// the one that was toggled. Off is stored as gain 0 while the spin button keeps its number, so a
// band at 4.5 dB goes from 45 to 0 and back to 45 when it is switched off and on again.
void PeqPage::change_peq_type_rk(Gtk::CheckButton& toggle, int ch) {
  std::int16_t* columns = editor_.state().eq_handle_columns;
  std::int16_t* rows = editor_.state().eq_handle_rows;
  preset_record& record = editor_.record();
  channel_block& c = record.channel[ch];
  bool any_on = false;

  // Every section of the channel follows its switch.
  for (int b = 0; b < kPeqBands; ++b) {
    const int idx = eq_column_slot(ch, b);
    const bool on = eqonoff[idx]->get_active();
    if (on) {
      // Frequency and Q are normally in the record already, because their handlers write them.
      // This call matters when the stored value lies outside the button's range.
      take_spins(c.peq[b], peq_spin_freq[idx], peq_spin_q[idx], &columns[eq_handle_slot(ch, b)]);
      c.peq[b].gain = gain_of(peq_spin_gain[idx]);
      rows[eq_handle_slot(ch, b)] = gain_row(c.peq[b].gain);
      any_on = true;
    } else {
      c.peq[b].gain = 0;
      rows[eq_handle_slot(ch, b)] = kOffRowBand;
    }
    show_section(evbox_peq[idx], on, {peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx]});
  }
  for (int s = 0; s < 2; ++s) {
    Gtk::CheckButton* onoff = s == 0 ? ls_onoff[ch] : hs_onoff[ch];
    Gtk::SpinButton* gain = s == 0 ? ls_spin_gain[ch] : hs_spin_gain[ch];
    const bool on = onoff->get_active();
    if (on) {
      take_spin(c.shelf[s], s == 0 ? ls_spin_freq[ch] : hs_spin_freq[ch], &columns[eq_handle_slot(ch, kSectionLowShelf + s)]);
      c.shelf[s].gain = gain_of(gain);
      rows[eq_handle_slot(ch, kSectionLowShelf + s)] = gain_row(c.shelf[s].gain);
      any_on = true;
    } else {
      c.shelf[s].gain = 0;
      rows[eq_handle_slot(ch, kSectionLowShelf + s)] = kOffRowShelf;
    }
    show_section(s == 0 ? evbox_ls[ch] : evbox_hs[ch], on, {s == 0 ? ls_spin_freq[ch] : hs_spin_freq[ch], gain});
  }

  // The toggled switch is recognised by its address. The shelves come first, as column_of knows
  // only the bands; a switch that matches nothing gives -1 and no section is recomputed.
  if (&toggle == ls_onoff[ch]) {
    refresh_section(editor_.state(), record, ch, kResponseLowShelf);
  } else if (&toggle == hs_onoff[ch]) {
    refresh_section(editor_.state(), record, ch, kResponseHighShelf);
  } else {
    const int b = column_of(eqonoff, ch, &toggle);
    if (b >= 0) refresh_section(editor_.state(), record, ch, band_section(b));
  }

  // One bit for each channel: channel 2 sets or clears 1 << 2, which is 4, and leaves the other
  // channels' bits alone.
  if (any_on)
    editor_.state().display.activity.eq |= 1u << ch;
  else
    editor_.state().display.activity.eq &= ~(1u << ch);
}

// Unlike the amplifiers' version this one writes only what the toggled switch stands for. "PEQ 1"
// and all sections of the other channels stand alone. On the Sub, "PEQ 2", "High Shelf" and "Bass
// Dyn." act on each other: they share a band, dyn_ratio and the rule of which boxes may be used.
void PeqPage::change_peq_type_qsb(Gtk::CheckButton& toggle, int ch) {
  // The exclusions below change the channel's other switches; their
  // handlers must not run on top of this one.
  const int base = eq_column_slot(ch, 0);
  blocked guard{&onoff_toggled_[base], &onoff_toggled_[base + 1], &onoff_toggled_[base + 2],
                &onoff_toggled_[base + 3]};
  std::int16_t* columns = editor_.state().eq_handle_columns;
  std::int16_t* rows = editor_.state().eq_handle_rows;

  preset_record& record = editor_.record();
  channel_block& c = record.channel[ch];
  const int k = column_of(eqonoff, ch, &toggle);
  // A switch that is not among this channel's columns leaves record and handles untouched.
  if (k < 0) return;
  const int idx = base + k;
  const bool on = toggle.get_active();
  Gtk::SpinButton* freq = peq_spin_freq[idx];
  Gtk::SpinButton* q = peq_spin_q[idx];
  Gtk::SpinButton* gain = peq_spin_gain[idx];
  const bool sub = ch == 0;

  // "Bass Dyn." made off by "PEQ 2" or "High Shelf".
  auto bass_dyn_off = [&] {
    show_section(evbox_peq[kQsbBassDyn], false,
                 {peq_spin_freq[kQsbBassDyn], peq_spin_q[kQsbBassDyn], peq_spin_gain[kQsbBassDyn]});
    // With its handler blocked, set_active changes only the box, so dyn_ratio has to be written
    // here. The box is cleared before show_selectable is called, because the rule reads the
    // switches.
    if (eqonoff[kQsbBassDyn]->get_active()) {
      eqonoff[kQsbBassDyn]->set_active(false);
      record.dyn_ratio = kDynEqOff;
    }
    show_selectable(eqonoff, {kQsbBassDyn});
  };

  // The sections without exclusions. Switched off, they store gain 0 and keep frequency and Q, so
  // they return where they were.
  if (!sub || k == 0) {
    const int slot = eq_handle_slot(ch, k);
    if (k == kQsbHighShelf) {
      if (on) take_spin(c.shelf[1], freq, &columns[slot]);
      c.shelf[1].gain = on ? gain_of(gain) : 0;
      rows[slot] = on ? gain_row(c.shelf[1].gain) : kOffRowQsb;
      show_section(evbox_peq[idx], on, {freq, gain});
      refresh_section(editor_.state(), record, ch, kResponseHighShelf);
    } else {
      if (on) take_spins(c.peq[k], freq, q, &columns[slot]);
      c.peq[k].gain = on ? gain_of(gain) : 0;
      rows[slot] = on ? gain_row(c.peq[k].gain) : kOffRowQsb;
      show_section(evbox_peq[idx], on, {freq, q, gain});
      refresh_section(editor_.state(), record, ch, band_section(k));
    }
  } else if (k == kQsbPeq2) {
    peq_band& band = c.peq[1];
    if (on) {
      // All three values are taken from the buttons, not just those out of range as in take_spins.
      // The band may last have been written by "Bass Dyn.", and the buttons of "PEQ 2" can show
      // other numbers than it holds.
      band.gain = gain_of(gain);
      band.q = q_of(q);
      band.freq = freq_of(freq);
      columns[eq_handle_slot(0, kQsbPeq2)] = freq_to_column(band.freq);
      rows[eq_handle_slot(0, kQsbPeq2)] = gain_row(band.gain);
      show_section(evbox_peq[idx], true, {freq, q, gain});
      bass_dyn_off();
    } else {
      rows[eq_handle_slot(0, kQsbPeq2)] = kOffRowQsb;
      // The band is shared: its gain may be cleared only while "Bass Dyn." is not using it.
      if (!eqonoff[kQsbBassDyn]->get_active()) band.gain = 0;
      show_section(evbox_peq[idx], false, {freq, q, gain});
      show_selectable(eqonoff, {kQsbBassDyn});
    }
    // Recomputed for both directions after the record is final; band_section(1) stands for the
    // shared band, whichever of the two columns drives it.
    refresh_section(editor_.state(), record, 0, band_section(1));
  } else if (k == kQsbHighShelf) {
    if (on) {
      // The shelf is not shared with another column, so here it is enough to correct a frequency
      // outside the range.
      take_spin(c.shelf[1], freq, &columns[eq_handle_slot(0, kQsbHighShelf)]);
      c.shelf[1].gain = gain_of(gain);
      rows[eq_handle_slot(0, kQsbHighShelf)] = gain_row(c.shelf[1].gain);
      show_section(evbox_peq[idx], true, {freq, gain});
      bass_dyn_off();
    } else {
      rows[eq_handle_slot(0, kQsbHighShelf)] = kOffRowQsb;
      c.shelf[1].gain = 0;
      show_section(evbox_peq[idx], false, {freq, gain});
      show_selectable(eqonoff, {kQsbBassDyn});
    }
    refresh_section(editor_.state(), record, 0, kResponseHighShelf);
  } else if (k == kQsbBassDyn) {
    peq_band& band = c.peq[1];
    if (on) {
      // dyn_ratio is what marks the shared band as "Bass Dyn.", so it is set along with the band's
      // values and before the section is recomputed at the end of this branch.
      record.dyn_ratio = kDynEqOn;
      band.gain = gain_of(gain);
      band.freq = freq_of(freq);
      // The Q shown beside it is the one the curve uses.
      band.q = q_of(q);
      // The handle moved is that of "PEQ 2", as "Bass Dyn." has none of its own.
      columns[eq_handle_slot(0, kQsbPeq2)] = freq_to_column(band.freq);
      rows[eq_handle_slot(0, kQsbPeq2)] = gain_row(band.gain);
      show_section(evbox_peq[idx], true, {freq, q, gain});
      show_selectable(eqonoff, {kQsbPeq2, kQsbHighShelf});
    } else {
      rows[eq_handle_slot(0, kQsbPeq2)] = kOffRowQsb;
      record.dyn_ratio = kDynEqOff;
      // Clears the shared band, so it does not carry on as a plain "PEQ 2" once dyn_ratio is off.
      // If "PEQ 2" is switched on later, it writes its own three values again.
      band.gain = 0;
      show_section(evbox_peq[idx], false, {freq, q, gain});
      show_selectable(eqonoff, {kQsbPeq2, kQsbHighShelf});
    }
    refresh_section(editor_.state(), record, 0, band_section(1));
  }

  bool any_on = false;
  // Counted after the exclusions have settled the switches. Only the Sub has a fourth box; on the
  // other channels the loop must stop at three, since it calls through each pointer.
  for (int j = 0; j < (sub ? 4 : 3); ++j) any_on = any_on || eqonoff[base + j]->get_active();
  if (any_on)
    editor_.state().display.activity.eq |= 1u << ch;
  else
    editor_.state().display.activity.eq &= ~(1u << ch);
}

// ---- undo and redo ----------------------------------------------------------------

void PeqPage::reload_from_record() {
  const int type = editor_.type();
  {
    // Setting a spin button or a check box emits its signal. Unblocked, the handlers would write
    // half-restored values back to the record and mark the preset as changed. The inner scope ends
    // the block as soon as the widgets are set.
    handlers_blocked guard(*this);
    for (int ch = 0; ch < channel_count(type); ++ch) {
      show_channel_name(ch);
      // An unbuilt tab has no widgets to set; it reads the restored record when it is built.
      if (tabs_->built(ch)) {
        if (type == kQSB61)
          reload_qsb_sections(ch);
        else
          reload_rk_sections(ch);
      }
    }
  }
  // The channel's EQ activity as its switches now show it.
  for (int ch = 0; ch < channel_count(type); ++ch) {
    const channel_block& c = editor_.record().channel[ch];
    bool any_on = false;
    if (type == kQSB61) {
      const qsb_eq_sections q = qsb_sections_on(editor_.record(), ch);
      for (const bool on : q.on) any_on = any_on || on;
    } else {
      for (const peq_band& band : c.peq) any_on = any_on || band.gain != 0;
      for (const shelf_section& shelf : c.shelf) any_on = any_on || shelf.gain != 0;
    }
    if (any_on)
      editor_.state().display.activity.eq |= 1u << ch;
    else
      editor_.state().display.activity.eq &= ~(1u << ch);
  }
  // The editor has computed the curves of the restored record.
  for (Gtk::DrawingArea* area : drawing_area_peq)
    if (area != nullptr) area->queue_draw();
}

// Repeats the choices of build_rk_sections on widgets that exist, and expects the caller to have
// blocked the handlers. A section that is off comes back with 0.0 dB in its gain button, since off
// is stored as gain 0.
void PeqPage::reload_rk_sections(int ch) {
  std::int16_t* columns = editor_.state().eq_handle_columns;
  std::int16_t* rows = editor_.state().eq_handle_rows;
  const channel_block& c = editor_.record().channel[ch];
  for (int b = 0; b < kPeqBands; ++b) {
    const int idx = eq_column_slot(ch, b);
    const peq_band& band = c.peq[b];
    set_spin(peq_spin_freq[idx], band.freq);
    set_spin(peq_spin_q[idx], spin_of_tenths(band.q));
    set_spin(peq_spin_gain[idx], spin_of_tenths(band.gain));
    // Placed by the record's frequency. If that lies outside the button's range, button and handle
    // differ until the section is switched on.
    columns[eq_handle_slot(ch, b)] = freq_to_column(band.freq);
    rows[eq_handle_slot(ch, b)] = gain_row(band.gain);
    eqonoff[idx]->set_active(band.gain != 0);
    show_section(evbox_peq[idx], band.gain != 0, {peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx]});
  }
  for (int s = 0; s < 2; ++s) {
    const shelf_section& shelf = c.shelf[s];
    Gtk::SpinButton* freq = s == 0 ? ls_spin_freq[ch] : hs_spin_freq[ch];
    Gtk::SpinButton* gain = s == 0 ? ls_spin_gain[ch] : hs_spin_gain[ch];
    set_spin(freq, shelf.freq);
    set_spin(gain, spin_of_tenths(shelf.gain));
    columns[eq_handle_slot(ch, kSectionLowShelf + s)] = freq_to_column(shelf.freq);
    rows[eq_handle_slot(ch, kSectionLowShelf + s)] = gain_row(shelf.gain);
    (s == 0 ? ls_onoff : hs_onoff)[ch]->set_active(shelf.gain != 0);
    show_section(s == 0 ? evbox_ls[ch] : evbox_hs[ch], shelf.gain != 0, {freq, gain});
  }
}

// Needs the handlers blocked, as its amplifier counterpart does. Here this matters twice over: a
// toggled switch of the Sub would also apply the exclusions and change dyn_ratio while the widgets
// are being set.
void PeqPage::reload_qsb_sections(int ch) {
  std::int16_t* columns = editor_.state().eq_handle_columns;
  std::int16_t* rows = editor_.state().eq_handle_rows;
  const channel_block& c = editor_.record().channel[ch];
  const bool sub = ch == 0;
  const qsb_eq_sections q = qsb_sections_on(editor_.record(), ch);
  const int section_count = sub ? 4 : 3;
  for (int k = 0; k < section_count; ++k) {
    const int idx = eq_column_slot(ch, k);
    if (k == kQsbHighShelf) {
      set_spin(peq_spin_freq[idx], c.shelf[1].freq);
      set_spin(peq_spin_gain[idx], spin_of_tenths(c.shelf[1].gain));
    } else {
      // "Bass Dyn." shows band 2 as "PEQ 2" does.
      const peq_band& band = c.peq[k == kQsbBassDyn ? 1 : k];
      // Columns 1 and 3 of the Sub both receive band 2, each cut to the range of its own button.
      // Which of them counts is decided by q.on below.
      set_spin(peq_spin_freq[idx], band.freq);
      set_spin(peq_spin_q[idx], spin_of_tenths(band.q));
      set_spin(peq_spin_gain[idx], spin_of_tenths(band.gain));
    }
    // Column 3 is left out because its handle is the one column 1 has just placed.
    if (k < kQsbBassDyn) {
      const bool shelf = k == kQsbHighShelf;
      columns[eq_handle_slot(ch, k)] = freq_to_column(shelf ? c.shelf[1].freq : c.peq[k].freq);
      rows[eq_handle_slot(ch, k)] = gain_row(shelf ? c.shelf[1].gain : c.peq[k].gain);
    }
    eqonoff[idx]->set_active(q.on[k]);
    show_section(evbox_peq[idx], q.on[k], {peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx]});
  }
  // The exclusions as the build leaves them.
  if (sub) show_selectable(eqonoff, {kQsbPeq2, kQsbHighShelf, kQsbBassDyn});
}

// ---- handlers ---------------------------------------------------------------------

void PeqPage::change_peq_freq(Gtk::SpinButton& spin, int ch) {
  std::int16_t* columns = editor_.state().eq_handle_columns;
  if (!valid_channel(ch)) return;
  mark_preset_changed();
  preset_record& record = editor_.record();
  channel_block& c = record.channel[ch];
  const std::uint16_t f = freq_of(&spin);
  // Worked out from the whole number that goes into the record, so handle and stored frequency
  // belong together.
  const std::int16_t column = freq_to_column(f);
  // -1 on an amplifier means one of the shelf buttons, which the last two branches tell apart by
  // address.
  const int k = column_of(peq_spin_freq, ch, &spin);

  if (editor_.type() == kQSB61) {
    if (k == 0 || k == kQsbPeq2) {
      c.peq[k].freq = f;
      columns[eq_handle_slot(ch, k)] = column;
      refresh_section(editor_.state(), record, ch, band_section(k));
    } else if (k == kQsbHighShelf) {
      c.shelf[1].freq = f;
      columns[eq_handle_slot(ch, kQsbHighShelf)] = column;
      // While the shelf is off it stays out of the curve; its section is
      // kept current all the same.
      refresh_section(editor_.state(), record, ch, kResponseHighShelf);
    } else if (k == kQsbBassDyn) {
      // Written to band 2 and shown by the handle of "PEQ 2"; column 3 must not be used as a band
      // index.
      c.peq[1].freq = f;
      columns[eq_handle_slot(ch, kQsbPeq2)] = column;
      refresh_section(editor_.state(), record, ch, band_section(1));
    }
  } else if (k >= 0) {
    c.peq[k].freq = f;
    columns[eq_handle_slot(ch, k)] = column;
    refresh_section(editor_.state(), record, ch, band_section(k));
  } else if (&spin == ls_spin_freq[ch]) {
    c.shelf[0].freq = f;
    columns[eq_handle_slot(ch, kSectionLowShelf)] = column;
    refresh_section(editor_.state(), record, ch, kResponseLowShelf);
  } else if (&spin == hs_spin_freq[ch]) {
    c.shelf[1].freq = f;
    columns[eq_handle_slot(ch, kSectionHighShelf)] = column;
    refresh_section(editor_.state(), record, ch, kResponseHighShelf);
  }
  invalidate_curve(ch);
}

// Has no branch for shelves, because they have no Q, and sets no handle position, because a handle
// shows only frequency and gain.
void PeqPage::change_peq_q(Gtk::SpinButton& spin, int ch) {
  if (!valid_channel(ch)) return;
  mark_preset_changed();
  int k = column_of(peq_spin_q, ch, &spin);
  // "Bass Dyn." is band 2 of the Sub channel.
  if (editor_.type() == kQSB61 && k == kQsbBassDyn) k = 1;
  if (k >= 0) {
    editor_.record().channel[ch].peq[k].q = q_of(&spin);
    refresh_section(editor_.state(), editor_.record(), ch, band_section(k));
  }
  invalidate_curve(ch);
}

void PeqPage::change_peq_gain(Gtk::SpinButton& spin, int ch) {
  std::int16_t* rows = editor_.state().eq_handle_rows;
  if (!valid_channel(ch)) return;
  mark_preset_changed();
  preset_record& record = editor_.record();
  channel_block& c = record.channel[ch];
  const std::int8_t g = gain_of(&spin);
  // Taken from the stored tenths: -3.5 dB is -35 and gives row 102 + 28 = 130.
  const std::int16_t row = gain_row(g);
  const int k = column_of(peq_spin_gain, ch, &spin);

  if (editor_.type() == kQSB61) {
    if (k == 0 || k == kQsbPeq2) {
      // The switch is not looked at or changed: a gain turned to 0.0 leaves the box on, though the
      // section adds nothing.
      c.peq[k].gain = g;
      rows[eq_handle_slot(ch, k)] = row;
      refresh_section(editor_.state(), record, ch, band_section(k));
    } else if (k == kQsbHighShelf) {
      c.shelf[1].gain = g;
      rows[eq_handle_slot(ch, kQsbHighShelf)] = row;
      refresh_section(editor_.state(), record, ch, kResponseHighShelf);
    } else if (k == kQsbBassDyn) {
      // A change under "Bass Dyn." lands in band 2 and on the handle of "PEQ 2". dyn_ratio stays
      // as the switch has set it.
      c.peq[1].gain = g;
      rows[eq_handle_slot(ch, kQsbPeq2)] = row;
      refresh_section(editor_.state(), record, ch, band_section(1));
    }
  } else if (k >= 0) {
    c.peq[k].gain = g;
    rows[eq_handle_slot(ch, k)] = row;
    refresh_section(editor_.state(), record, ch, band_section(k));
  } else if (&spin == ls_spin_gain[ch]) {
    c.shelf[0].gain = g;
    rows[eq_handle_slot(ch, kSectionLowShelf)] = row;
    refresh_section(editor_.state(), record, ch, kResponseLowShelf);
  } else if (&spin == hs_spin_gain[ch]) {
    c.shelf[1].gain = g;
    rows[eq_handle_slot(ch, kSectionHighShelf)] = row;
    refresh_section(editor_.state(), record, ch, kResponseHighShelf);
  }
  invalidate_curve(ch);
}

void PeqPage::invalidate_curve(int ch) {
  Gtk::DrawingArea* area = drawing_area_peq[ch];
  // The tab of this channel may not be built yet; there is nothing to repaint then.
  if (area == nullptr) return;
  // The curve and handles; the dB labels right of column 814 never change.
  const editor_state& state = editor_.state();
  // 814 is counted in the unscaled view, so it is multiplied by the scale: at 1.5 the strip is
  // 1221 pixels wide. GTK only notes the area here and draws later, so several changes in a row
  // can end in one repaint.
  area->queue_draw_area(0, 0, static_cast<int>(814 * state.view_scale.scale_x),
                        static_cast<int>(state.response_view_height * state.view_scale.scale_y));
}

void PeqPage::show_channel_name(int ch) {
  // The signal can name a channel that this type does not have; its label is null and the call
  // does nothing.
  if (!valid_channel(ch) || labels_peq[ch] == nullptr) return;
  show_text(*labels_peq[ch], name_text(editor_.record().channel[ch].name, kChannelNameSize - 1));
}

// Finds the widget that shows a field of the record. Null means that the page has no widget for
// it, or that the channel's tab is not built yet.
Gtk::Widget* PeqPage::widget_for(const field_ref& ref) {
  if (ref.field == field_id::lock) return ref.index == kLockPeq ? check_lock_peq : nullptr;
  const int ch = ref.channel;
  if (!valid_channel(ch)) return nullptr;
  const bool qsb = editor_.type() == kQSB61;
  const bool bands = ref.field == field_id::band_freq || ref.field == field_id::band_q ||
                     ref.field == field_id::band_gain;
  const bool shelves = ref.field == field_id::shelf_freq || ref.field == field_id::shelf_gain;
  // The column that shows the section: on the QSB61 band 2 of the Sub
  // channel sits under "Bass Dyn." while that is on, the high shelf in
  // column 2.
  int column = -1;
  // The band number is checked against the type's own count before it becomes an index. A
  // reference that fails the check leaves column at -1 and ends in null.
  if (bands && ref.index >= 0 && ref.index < eq_band_count(editor_.type()))
    column = qsb && ref.index == 1 && bass_dyn_on(editor_.record(), ch) ? kQsbBassDyn : ref.index;
  else if (shelves && qsb && ref.index == 1)
    column = kQsbHighShelf;
  // Worked out even when column is -1. The result is then no valid index, so every use below has
  // to test column first.
  const int slot = eq_column_slot(ch, column);
  switch (ref.field) {
    case field_id::band_freq: return column >= 0 ? peq_spin_freq[slot] : nullptr;
    case field_id::band_q: return column >= 0 ? peq_spin_q[slot] : nullptr;
    case field_id::band_gain: return column >= 0 ? peq_spin_gain[slot] : nullptr;
    case field_id::shelf_freq:
      // A column is set here only for the QSB61's high shelf, which sits among the band widgets.
      // Its low shelf has no widget, hence the null that follows, and only the amplifiers go on to
      // the shelf arrays.
      if (column >= 0) return peq_spin_freq[slot];
      if (qsb) return nullptr;
      return ref.index == 0 ? ls_spin_freq[ch] : ref.index == 1 ? hs_spin_freq[ch] : nullptr;
    case field_id::shelf_gain:
      if (column >= 0) return peq_spin_gain[slot];
      if (qsb) return nullptr;
      return ref.index == 0 ? ls_spin_gain[ch] : ref.index == 1 ? hs_spin_gain[ch] : nullptr;
    case field_id::dyn_ratio:
      // The ratio has no button of its own to show; the ON box of "Bass Dyn." switches it, and
      // only the Sub has one.
      return qsb && ch == 0 ? eqonoff[eq_column_slot(0, kQsbBassDyn)] : nullptr;
    default: return nullptr;
  }
}

}  // namespace norvia
