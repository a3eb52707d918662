/*
 * Previews an EQ fit for one channel and repeats the fit whenever a setting changes. The
 * constructor fills the controls from a copy of the settings, connects their handlers and runs the
 * first fit. From then on the controls lead to refit, which reads them back into settings_, calls
 * fit_to_target and stores the outcome in result_. The labels, the report and the Apply button are
 * set from result_ at once, and draw_curves reads it at the next redraw. A loaded target curve
 * lives in settings_.target and takes part once its radio button is active.
 */
#include "pages/fit_target_dialog.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "filters/geometry.h"
#include "pages/measurement_bar.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "views/response_views.h"

namespace norvia {

namespace {

constexpr double kBeforeColour[3] = {0.6, 0.6, 0.75};
constexpr double kAfterColour[3] = {1.0, 0.45, 1.0};
constexpr double kTargetColour[3] = {0.45, 1.0, 0.45};
constexpr int kReportHeight = 150;

// The range has to come before the value: set_value clamps to the current range, and a new spin
// button's range is 0 to 0. The page step is ten times the step, so a step of 0.5 dB pages by 5
// dB.
void spin(Gtk::SpinButton& s, double lo, double hi, double step, int digits, double value) {
  s.set_range(lo, hi);
  s.set_increments(step, step * 10);
  s.set_digits(static_cast<guint>(digits));
  s.set_value(value);
  s.set_numeric(true);
}

Glib::ustring deviation_text(const Glib::ustring& when, const target_fit_result& r, const fit_score& s) {
  // max_point is an index into the fit's frequency grid; without a grid the text shows 0 Hz
  // instead of reading past the end.
  const double f = r.freq.empty() ? 0 : r.freq[static_cast<std::size_t>(s.max_point)];
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.2f dB @ %.0f Hz, RMS %.2f dB", s.max_db, f, s.rms_db);
  return when + " " + _("largest deviation") + " " + buf;
}

// A curve given on the fit grid, drawn in the view's geometry.
void stroke_fit_curve(const Cairo::RefPtr<Cairo::Context>& cr, const std::vector<double>& grid,
                      const std::vector<double>& db) {
  // A line needs at least two grid points and one dB value for each of them; otherwise nothing is
  // drawn.
  if (grid.size() < 2 || db.size() != grid.size()) return;
  std::vector<double> columns(kEqPoints);
  // The fit grid does not match the pixel columns, so the curve is read again at the frequency of
  // each column of the view.
  for (int i = 0; i < kEqPoints; ++i) columns[static_cast<std::size_t>(i)] = grid_freq(i);
  const std::vector<double> values = values_at(grid, db, columns);
  bool drawing = false;
  for (int i = 0; i < kEqPoints; ++i) {
    const double v = values[static_cast<std::size_t>(i)];
    // A NaN lifts the pen. With values in columns 10 to 20, a NaN in 21 and values again from 22,
    // one line ends at 20.5 and a new one starts at 22.5, with no bridge across the gap.
    if (std::isnan(v)) {
      drawing = false;
      continue;
    }
    // The half pixel puts the point in the middle of its column.
    if (drawing)
      cr->line_to(i + 0.5, db_to_row(v));
    else
      cr->move_to(i + 0.5, db_to_row(v));
    drawing = true;
  }
  cr->stroke();
}

}  // namespace

// The record and the settings are copied, so trying out values leaves the caller's data alone. The
// measurement is held by reference and must outlive the dialog, since every fit reads it.
FitTargetDialog::FitTargetDialog(Gtk::Window* parent, const preset_record& record, int type, int ch,
                                 const measurement& m, const target_fit_settings& settings, const Glib::ustring& channel)
    : Gtk::Dialog(_("Fit EQ to Target"), true),
      flat_radio(_("Flat")),
      tilt_radio(_("Tilt (dB/octave, 0 dB at 1 kHz):")),
      curve_radio(_("Target curve:")),
      curve_button(_("Choose...")),
      record_(record),
      type_(type),
      ch_(ch),
      measurement_(m),
      channel_(channel),
      settings_(settings) {
  if (parent != nullptr) set_transient_for(*parent);
  set_resizable(false);
  add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
  apply_button = add_button("gtk-apply", Gtk::RESPONSE_APPLY);
  set_default_response(Gtk::RESPONSE_CANCEL);

  Gtk::Box* area = get_content_area();
  area->set_spacing(6);
  area->set_border_width(8);
  auto* heading = Gtk::manage(new Gtk::Label(channel_));
  heading->set_halign(Gtk::ALIGN_START);
  area->pack_start(*heading, false, false, 0);

  auto* grid = Gtk::manage(new Gtk::Grid());
  grid->set_column_spacing(8);
  grid->set_row_spacing(4);
  area->pack_start(*grid, false, false, 0);
  auto label = [](const Glib::ustring& text) {
    auto* l = Gtk::manage(new Gtk::Label(text));
    l->set_halign(Gtk::ALIGN_START);
    return l;
  };
  spin(low_spin, kFitLowHz, kFitHighHz, 1, 0, settings_.low_hz);
  spin(high_spin, kFitLowHz, kFitHighHz, 10, 0, settings_.high_hz);
  spin(boost_spin, 0, kMaxBoostLimitDb, 0.5, 1, settings_.max_boost_db);
  // Without a tilt target the field starts at -0.5, which by its label means +0.5 dB at 500 Hz and
  // -0.5 dB at 2 kHz.
  spin(tilt_spin, -3, 3, 0.1, 1, settings_.target.kind == target_kind::tilt ? settings_.target.tilt_db_per_octave : -0.5);
  grid->attach(*label(_("Range (Hz):")), 0, 0, 1, 1);
  grid->attach(low_spin, 1, 0, 1, 1);
  grid->attach(*label(_("to")), 2, 0, 1, 1);
  grid->attach(high_spin, 3, 0, 1, 1);
  grid->attach(*label(_("Maximum boost (dB):")), 0, 1, 1, 1);
  grid->attach(boost_spin, 1, 1, 1, 1);
  grid->attach(*label(_("Smoothing:")), 2, 1, 1, 1);
  for (int f : kSmoothingChoices)
    smoothing_combo.append(std::to_string(f), smoothing_choice_text(f));
  // The id of an entry is its number as text, which refit turns back into the number. If no entry
  // has this id, nothing is selected and refit keeps the smoothing from settings_.
  smoothing_combo.set_active_id(std::to_string(settings_.smoothing));
  grid->attach(smoothing_combo, 3, 1, 1, 1);

  // One shared group makes the three buttons exclude each other, which refit relies on when it
  // derives the target kind.
  Gtk::RadioButton::Group group = flat_radio.get_group();
  tilt_radio.set_group(group);
  curve_radio.set_group(group);
  grid->attach(*label(_("Target:")), 0, 2, 1, 1);
  grid->attach(flat_radio, 1, 2, 1, 1);
  grid->attach(tilt_radio, 1, 3, 2, 1);
  grid->attach(tilt_spin, 3, 3, 1, 1);
  grid->attach(curve_radio, 1, 4, 1, 1);
  grid->attach(curve_button, 2, 4, 1, 1);
  grid->attach(curve_label, 3, 4, 2, 1);
  curve_label.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  curve_label.set_max_width_chars(30);
  if (!settings_.target.file.empty()) curve_label.set_text(Glib::filename_display_basename(settings_.target.file));
  switch (settings_.target.kind) {
    case target_kind::flat: flat_radio.set_active(); break;
    case target_kind::tilt: tilt_radio.set_active(); break;
    case target_kind::curve: curve_radio.set_active(); break;
  }
  // The curve can be picked once there is one; choose_curve enables the button after a successful
  // load.
  curve_radio.set_sensitive(!settings_.target.freq.empty());

  curves.set_size_request(kResponseViewWidth, kResponseViewHeight);
  curves.signal_draw().connect(sigc::mem_fun(*this, &FitTargetDialog::draw_curves));
  scale_.set_size_request(kResponseViewWidth, kResponseScaleHeight);
  scale_.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) { return on_expose_filter_txt(cr); });
  area->pack_start(curves, false, false, 0);
  area->pack_start(scale_, false, false, 0);
  before_label.set_halign(Gtk::ALIGN_START);
  after_label.set_halign(Gtk::ALIGN_START);
  area->pack_start(before_label, false, false, 0);
  area->pack_start(after_label, false, false, 0);
  report.set_editable(false);
  report.set_cursor_visible(false);
  report.set_monospace(true);
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll_.set_size_request(kResponseViewWidth, kReportHeight);
  scroll_.add(report);
  area->pack_start(scroll_, true, true, 0);

  // The handlers are connected after the controls hold their starting values, so filling them in
  // starts no fits.
  for (Gtk::SpinButton* s : {&low_spin, &high_spin, &boost_spin, &tilt_spin})
    handlers_.push_back(s->signal_value_changed().connect([this] { refit(); }));
  handlers_.push_back(smoothing_combo.signal_changed().connect([this] { refit(); }));
  for (Gtk::RadioButton* r : {&flat_radio, &tilt_radio, &curve_radio})
    handlers_.push_back(r->signal_toggled().connect([this, r] {
      // Picking another target toggles two buttons, the one going off and the one going on.
      // Reacting to the second alone gives one fit per choice.
      if (r->get_active()) refit();
    }));
  handlers_.push_back(curve_button.signal_clicked().connect([this] { choose_curve(); }));
  // Must be cleared before the call below, because refit returns at once while it is set.
  building_ = false;
  refit();
  show_all_children();
}

// The destructor's body runs while all members still exist. Members then go in reverse order,
// result_ before the spin buttons, so a handler still connected could run refit on a result_
// already destroyed.
FitTargetDialog::~FitTargetDialog() {
  for (sigc::connection& c : handlers_) c.disconnect();
}

void FitTargetDialog::choose_curve() {
  const std::string path = choose_measurement_file(this);
  if (path.empty()) return;
  measurement_target t;
  std::string reason;
  // The file is read into a local target, so a failed load leaves the curve in use untouched.
  if (!load_target_curve(path, &t, &reason)) {
    show_error(with_reason(_("The target curve could not be read!"), reason));
    return;
  }
  settings_.target.freq = t.freq;
  settings_.target.db = t.db;
  settings_.target.file = t.file;
  curve_label.set_text(Glib::filename_display_basename(path));
  curve_radio.set_sensitive(true);
  // Activating a button that is already active emits no toggled signal, so a replaced curve needs
  // its own refit. Otherwise set_active fires the handler, which does the fit. Either way it runs
  // once.
  if (curve_radio.get_active())
    refit();
  else
    curve_radio.set_active();
}

void FitTargetDialog::refit() {
  if (building_) return;
  settings_.low_hz = low_spin.get_value();
  settings_.high_hz = high_spin.get_value();
  settings_.max_boost_db = boost_spin.get_value();
  const Glib::ustring id = smoothing_combo.get_active_id();
  // With no entry selected the id is empty, and std::stoi would throw on it.
  if (!id.empty()) settings_.smoothing = std::stoi(id.raw());
  // Stored for the other target kinds too, so settings() hands back the slope in the field even if
  // flat or curve is chosen.
  settings_.target.tilt_db_per_octave = tilt_spin.get_value();
  settings_.target.kind = tilt_radio.get_active()    ? target_kind::tilt
                          : curve_radio.get_active() ? target_kind::curve
                                                     : target_kind::flat;
  result_ = fit_to_target(record_, type_, ch_, measurement_, settings_);
  const bool refused = result_.refusal != target_fit_refusal::none;
  apply_button->set_sensitive(!refused && result_.changed);
  if (refused) {
    // A refusal takes the place of the first score, and the second label is emptied so that no
    // number from the previous fit stays on screen.
    before_label.set_text(target_fit_refusal_text(result_.refusal));
    after_label.set_text("");
  } else {
    before_label.set_text(deviation_text(_("Before:"), result_, result_.before_score));
    after_label.set_text(deviation_text(_("After:"), result_, result_.after_score));
  }
  Glib::ustring text;
  for (const std::string& line : target_fit_report(result_, channel_.raw())) text += line + "\n";
  report.get_buffer()->set_text(text);
  curves.queue_draw();
}

bool FitTargetDialog::draw_curves(const Cairo::RefPtr<Cairo::Context>& cr) {
  const bool live = response_view_begin(cr, record_);
  // A refused fit draws no curves, but the view's begin and end calls still run. The target goes
  // first as a thin dashed line, then before, then after as the widest on top.
  if (live && result_.refusal == target_fit_refusal::none) {
    cr->set_line_width(1);
    cr->set_source_rgb(kTargetColour[0], kTargetColour[1], kTargetColour[2]);
    cr->set_dash(std::vector<double>{5, 3}, 0);
    stroke_fit_curve(cr, result_.freq, result_.target_db);
    // The dash pattern stays in the context until it is removed; without this the next two curves
    // would be dashed as well.
    cr->unset_dash();
    cr->set_line_width(2);
    cr->set_source_rgb(kBeforeColour[0], kBeforeColour[1], kBeforeColour[2]);
    stroke_fit_curve(cr, result_.freq, result_.before_db);
    cr->set_line_width(3);
    cr->set_source_rgb(kAfterColour[0], kAfterColour[1], kAfterColour[2]);
    stroke_fit_curve(cr, result_.freq, result_.after_db);
    // The legend words start at fixed places 60 pixels apart, each in the colour of its curve.
    cr->set_font_size(11);
    cr->set_source_rgb(kBeforeColour[0], kBeforeColour[1], kBeforeColour[2]);
    cr->move_to(34, 16);
    cr->show_text(_("before").raw());
    cr->set_source_rgb(kAfterColour[0], kAfterColour[1], kAfterColour[2]);
    cr->move_to(94, 16);
    cr->show_text(_("after").raw());
    cr->set_source_rgb(kTargetColour[0], kTargetColour[1], kTargetColour[2]);
    cr->move_to(154, 16);
    cr->show_text(_("target").raw());
  }
  response_view_end(cr, live);
  return false;
}

}  // namespace norvia
