/*
 * Builds the page with the chart, the read-out, the quantity buttons and one row per output, and
 * keeps it in step with the record. Record edits, name changes, measurement changes and the "in
 * sum" boxes lead to follow_edit(), which marks data_ stale and queues a redraw. The evaluation
 * itself waits until data() is next called, by the chart, the read-out or the export, so all three
 * show the same result. Which outputs are summed is kept in the editor state, outside the page.
 */
#include "pages/system_response_page.h"

#include "filters/system_response.h"
#include "pages/measurement_bar.h"
#include "pages/view_descriptions.h"
#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/text.h"
#include "views/response_export.h"
#include "views/measurement_curves.h"
#include "views/response_views.h"

namespace norvia {

namespace {

// "Sub", "Out A", ... with the channel's name when it has one.
std::string legend_name(const preset_record& r, int type, int ch) {
  Glib::ustring caption = channel_caption(type, ch);
  // The caption ends in ": ".
  while (!caption.empty() && (caption[caption.size() - 1] == ' ' || caption[caption.size() - 1] == ':'))
    caption.resize(caption.size() - 1);
  const Glib::ustring name = name_text(r.channel[ch].name, kChannelNameSize, true);
  // With the caption "Out A: " and the name "Left" the result is "Out A Left"; without a name it
  // is just "Out A".
  return name.empty() ? caption.raw() : (caption + " " + name).raw();
}

}  // namespace

SystemResponsePage::SystemResponsePage(EditorHost& editor)
    : EditorPage(editor, kPageId), channels_(channel_count(editor.type())) {
  editor_state& state = editor_.state();
  // The outputs that play are only the first proposal. The flag is needed because a mask of 0 is
  // also a valid choice of the user, which a page built later must not overwrite.
  if (!state.system_sum_chosen) {
    state.system_sum_outputs = playing_outputs(editor_.record(), editor_.type(), display().input_mode);
    state.system_sum_chosen = true;
  }
  data_.model = editor_.type();

  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  column->set_border_width(10);
  column->set_halign(Gtk::ALIGN_START);
  content->pack_start(*column, false, false, 0);

  Gtk::Box* heading = make_response_heading([this] { export_chart(); });
  heading->set_size_request(kSystemChartWidth, -1);
  column->pack_start(*heading, false, false, 0);

  chart = Gtk::manage(new SystemChart(data_, [this] { data(); }));
  column->pack_start(*chart, false, false, 0);
  describe_view(*chart, [this] { return system_chart_text(editor_); });
  chart->signal_hover().connect(sigc::mem_fun(*this, &SystemResponsePage::show_hover));

  readout = Gtk::manage(new Gtk::Label(" "));
  readout->set_halign(Gtk::ALIGN_START);
  readout->set_name("tsmall");
  column->pack_start(*readout, false, false, 0);

  auto* controls = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 24));
  column->pack_start(*controls, false, false, 0);

  // Which quantity the chart shows.
  auto* quantities = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  controls->pack_start(*quantities, false, false, 0);
  // The loop index is cast to system_quantity, so these names must stay in the order of its
  // enumerators.
  const Glib::ustring quantity_names[3] = {_("Magnitude"), _("Phase"),
                                           _("Group Delay")};
  Gtk::RadioButton::Group group;
  for (int q = 0; q < 3; ++q) {
    quantity_radio[q] = Gtk::manage(new Gtk::RadioButton(group, quantity_names[q]));
    quantities->pack_start(*quantity_radio[q], false, false, 0);
    // Switching fires "toggled" twice, for the button going off and for the one coming on; the
    // test for active lets only the latter choose.
    keep(quantity_radio[q]->signal_toggled().connect([this, q] {
      if (quantity_radio[q]->get_active()) choose_quantity(static_cast<system_quantity>(q));
    }));
  }

  // One row per output: its colour and name, and "in sum".
  auto* outputs = Gtk::manage(new Gtk::Grid());
  outputs->set_column_spacing(12);
  outputs->set_row_spacing(2);
  controls->pack_start(*outputs, false, false, 0);
  for (int ch = 0; ch < channels_; ++ch) {
    const auto colour = output_colour(ch);
    auto* swatch = Gtk::manage(new Gtk::DrawingArea());
    swatch->set_size_request(24, 12);
    // The colour is captured by value because drawing happens long after this loop has ended. In
    // the requested 12 pixels the bar covers rows 4 to 7, which centres it.
    swatch->signal_draw().connect([colour](const Cairo::RefPtr<Cairo::Context>& cr) {
      cr->set_source_rgb(colour[0], colour[1], colour[2]);
      cr->rectangle(0, 4, 24, 4);
      cr->fill();
      return true;
    });
    output_label[ch] = Gtk::manage(new Gtk::Label());
    output_label[ch]->set_halign(Gtk::ALIGN_START);
    in_sum_check[ch] = Gtk::manage(new Gtk::CheckButton(_("in sum")));
    // Bit ch of the mask stands for output ch, so output 2 is tested with 4. The box is set before
    // its handler is connected, or filling it would already count as a choice of the user.
    in_sum_check[ch]->set_active((state.system_sum_outputs & (1u << ch)) != 0);
    keep(in_sum_check[ch]->signal_toggled().connect([this, ch] { toggle_in_sum(ch); }));
    outputs->attach(*swatch, 0, ch, 1, 1);
    outputs->attach(*output_label[ch], 1, ch, 1, 1);
    outputs->attach(*in_sum_check[ch], 2, ch, 1, 1);
    outputs->attach(*Gtk::manage(new MeasurementBar(editor_, ch, [this] { follow_edit(); })), 3, ch, 1, 1);
  }

  auto* note = Gtk::manage(new Gtk::Label(
      _("Modelled: the amplifier's own filters, gain, polarity and delay; the drivers are taken as ideal and at "
        "the same place.")));
  note->set_halign(Gtk::ALIGN_START);
  column->pack_start(*note, false, false, 0);

  // Needs the labels and boxes of the loop above; it gives the labels their first text.
  show_outputs();
  record_changed_ = edits().signal_record_changed().connect(sigc::mem_fun(*this, &SystemResponsePage::follow_edit));
  name_changed_ = channel_name_changed().connect([this](int) { follow_edit(); });
}

SystemResponsePage::~SystemResponsePage() {
  chart->forget();
  record_changed_.disconnect();
  // The handler of this signal is a lambda that captures the page, which sigc::trackable cannot
  // follow, so without this line it could run on a destroyed page.
  name_changed_.disconnect();
}

// Evaluates only when an edit has set stale_ or the measurements have a new generation, which may
// change without follow_edit(). The first call always evaluates, as stale_ starts true. The
// reference returned is to the member, so a later call can change what it shows.
const system_chart_data& SystemResponsePage::data() {
  const unsigned generation = editor_.state().measurements.generation;
  if (!stale_ && generation == measurement_generation_) return data_;
  stale_ = false;
  measurement_generation_ = generation;
  editor_state& state = editor_.state();
  const preset_record& r = editor_.record();
  const int type = editor_.type();
  // Brings each channel's gain, polarity and delay up to date; the pages
  // keep the sections current as they edit them.
  for (int ch = 0; ch < channels_; ++ch) current_response(state, r, ch);
  // An existing frequency grid is kept. It must be there before the next calls, which work on its
  // points.
  if (data_.response.freq.empty()) data_.response.freq = log_spaced_frequencies(kSystemDefaultPoints);
  // Outputs with a measurement are predicted: the loudspeaker as measured
  // through the channel.
  measured_outputs measured;
  system_measurements(state.measurements, channels_, data_.response.freq, &measured, &data_.overlay);
  data_.response =
      evaluate_system(state.responses, r, type, state.system_sum_outputs, data_.response.freq, &measured);
  // Rebuilt from zero each time, one bit per output: outputs 0 and 3 muted give 1 + 8 = 9. The
  // names are assigned anew as well, so "(predicted)" is not appended twice.
  data_.muted = 0;
  for (int ch = 0; ch < channels_; ++ch) {
    if (output_muted(r, type, ch)) data_.muted |= 1u << ch;
    data_.names[static_cast<std::size_t>(ch)] = legend_name(r, type, ch);
    if ((data_.overlay.measured & (1u << ch)) != 0)
      data_.names[static_cast<std::size_t>(ch)] += _(" (predicted)").raw();
  }
  data_.hidden = factory_preset(r);
  return data_;
}

// The labels change at once, the curves only when data() is next called, so several edits before
// that cost one evaluation.
void SystemResponsePage::follow_edit() {
  stale_ = true;
  show_outputs();
  chart->queue_draw();
}

void SystemResponsePage::show_outputs() {
  const preset_record& r = editor_.record();
  for (int ch = 0; ch < channels_; ++ch) {
    show_text(*output_label[ch], legend_name(r, editor_.type(), ch));
    // A muted output is out of the sum whatever its box says.
    const bool muted = output_muted(r, editor_.type(), ch);
    // Greyed out but not unticked: the mask keeps its bit, and the earlier choice is back when the
    // output is unmuted.
    output_label[ch]->set_sensitive(!muted);
    in_sum_check[ch]->set_sensitive(!muted);
  }
}

// Changes only the bit of output ch: unticking output 2 turns a mask of 5 into 1.
void SystemResponsePage::toggle_in_sum(int ch) {
  unsigned& outputs = editor_.state().system_sum_outputs;
  if (in_sum_check[ch]->get_active())
    outputs |= 1u << ch;
  else
    outputs &= ~(1u << ch);
  // Must come before show_hover(), which may call data() at once and would otherwise read the sum
  // of the old mask.
  follow_edit();
  show_hover(hover_x_);
}

// Nothing goes stale here, because data() does not depend on the quantity. The read-out is written
// again for the last pointer position.
void SystemResponsePage::choose_quantity(system_quantity q) {
  data_.quantity = q;
  chart->queue_draw();
  show_hover(hover_x_);
}

// A negative x, the starting value of hover_x_, means there is no position to read; the label is
// then blank and nothing is evaluated. The position is remembered so that the read-out can be
// renewed without a pointer move.
void SystemResponsePage::show_hover(double x) {
  hover_x_ = x;
  const Glib::ustring text = x < 0 ? Glib::ustring() : hover_text(data(), x);
  show_text(*readout, text.empty() ? Glib::ustring(" ") : text);
}

void SystemResponsePage::reload_from_record() {
  // Which outputs are in the sum is the editor's, not the record's: the
  // boxes keep it; only what is drawn follows.
  follow_edit();
}

void SystemResponsePage::export_chart() {
  // Brings the values up to date even when the chart has not been drawn since the last edit. Both
  // writers refer to the same data_, so picture and table agree.
  const system_chart_data& d = data();
  export_picture(
      editor_.window(), "system_response.png", kSystemChartWidth, kSystemChartHeight,
      [&d](const Cairo::RefPtr<Cairo::Context>& cr) { paint_system_chart(cr, d); },
      [&d] {
        // A factory preset hides its filters here as on every view.
        return d.hidden ? std::string("freq_hz,curve,db,phase_deg,group_delay_ms\n") : system_csv(d.response);
      });
}

}  // namespace norvia
