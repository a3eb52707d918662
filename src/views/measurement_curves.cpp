/*
 * Turns the measurements attached to outputs into curves, carrying missing values as NaN so that
 * broken_line leaves a gap there. For the EQ view, draw_measurement_curves asks
 * measurement_view_rows for fresh pixel rows at each draw and strokes them. The system chart works
 * in two steps: system_measurements fills the overlay, and paint_measurement_overlay later draws
 * it from the chart data without computing levels again. The EQ legend names the output's own
 * level shift, while the chart uses one shift for all its outputs.
 */
#include "views/measurement_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "filters/geometry.h"
#include "ui/text.h"

namespace norvia {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMeasuredColour[3] = {0.55, 0.8, 1.0};
constexpr double kPredictedColour[3] = {1.0, 0.45, 1.0};
constexpr double kTargetColour[3] = {0.45, 1.0, 0.45};

// A polyline through (x[i], y[i]) that breaks where a value is missing.
template <typename X, typename Y>
void broken_line(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t n, X x, Y y) {
  bool drawing = false;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = y(i);
    // Infinite values break the line too, such as the log of a zero magnitude. A lone finite value
    // between two gaps leaves only a move_to, which draws nothing.
    if (!std::isfinite(v)) {
      drawing = false;
      continue;
    }
    if (drawing)
      cr->line_to(x(i), v);
    else
      cr->move_to(x(i), v);
    drawing = true;
  }
  cr->stroke();
}

void colour(const Cairo::RefPtr<Cairo::Context>& cr, const double (&c)[3]) { cr->set_source_rgb(c[0], c[1], c[2]); }

// The sign is always printed, so 3 gives "+3.0 dB".
std::string shift_text(double shift_db) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.1f dB", shift_db);
  return buf;
}

Glib::ustring smoothing_text(int fraction) {
  if (fraction == 0) return _("unsmoothed");
  return "1/" + std::to_string(fraction) + " " + _("oct");
}

// Small text at (x, y), left aligned on its baseline.
void legend_text(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, const Glib::ustring& text) {
  cr->move_to(x, y);
  cr->show_text(text.raw());
}

}  // namespace

// All three vectors stay empty for a channel out of range or without a measurement;
// draw_measurement_curves takes that as its sign to draw nothing.
measurement_rows measurement_view_rows(int ch, const response_view_context& v) {
  measurement_rows rows;
  if (ch < 0 || ch >= kChannels) return rows;
  const output_measurement& om = v.state.measurements.outputs[static_cast<std::size_t>(ch)];
  if (!om.attached()) return rows;
  std::vector<double> freq(kEqPoints);
  for (int i = 0; i < kEqPoints; ++i) freq[static_cast<std::size_t>(i)] = grid_freq(i);
  // Smoothing runs on the measurement's own frequencies, and only its result is read off at the
  // view's grid.
  const std::vector<double> measured = values_at(om.value.freq, smoothed_db(om.value, om.smoothing), freq);
  const channel_response& resp = current_response(v.state, v.record, ch);
  const std::vector<double> target = target_db(v.state.measurements.fit.target, freq);
  rows.measured.resize(freq.size());
  rows.predicted.resize(freq.size());
  rows.target.resize(freq.size());
  for (std::size_t i = 0; i < freq.size(); ++i) {
    rows.measured[i] = std::isnan(measured[i]) ? kNaN : db_to_row(measured[i]);
    // Multiplying two responses means adding their decibels: 3 dB measured and -5 dB from the
    // channel predict -2 dB. Without a measured value there is no prediction either.
    rows.predicted[i] = std::isnan(measured[i]) ? kNaN : db_to_row(measured[i] + whole_db(resp, static_cast<int>(i)));
    rows.target[i] = db_to_row(target[i]);
  }
  return rows;
}

void draw_measurement_curves(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v) {
  const measurement_rows rows = measurement_view_rows(ch, v);
  if (rows.measured.empty()) return;
  const output_measurement& om = v.state.measurements.outputs[static_cast<std::size_t>(ch)];
  const std::size_t n = rows.measured.size();
  // The half pixel puts each point at the centre of its column.
  const auto column = [](std::size_t i) { return static_cast<double>(i) + 0.5; };
  cr->save();
  cr->rectangle(0, 0, kResponseViewWidth, kResponseViewHeight);
  cr->clip();
  cr->set_line_width(1);
  colour(cr, kTargetColour);
  cr->set_dash(std::vector<double>{5, 3}, 0);
  broken_line(cr, n, column, [&](std::size_t i) { return rows.target[i]; });
  // The dash belongs to the context, so it has to go before the solid curves are stroked.
  cr->unset_dash();
  colour(cr, kMeasuredColour);
  broken_line(cr, n, column, [&](std::size_t i) { return rows.measured[i]; });
  cr->set_line_width(2);
  colour(cr, kPredictedColour);
  broken_line(cr, n, column, [&](std::size_t i) { return rows.predicted[i]; });

  // The legend, top left, inside the frame.
  cr->set_font_size(10);
  const Glib::ustring measured = _("measured") + " (" + smoothing_text(om.smoothing) + ", " +
                                 shift_text(om.value.level_shift_db) + ")";
  colour(cr, kMeasuredColour);
  legend_text(cr, 34, 14, measured);
  colour(cr, kPredictedColour);
  legend_text(cr, 34, 26, _("predicted"));
  colour(cr, kTargetColour);
  legend_text(cr, 34, 38, _("target"));
  cr->restore();
}

// Both results are cleared first, so nothing from an earlier call survives when no output is
// measured. `channels` must not exceed kChannels, the size of the arrays indexed here.
void system_measurements(const measurement_state& m, int channels, const std::vector<double>& freq,
                         measured_outputs* outputs, system_measurement_overlay* overlay) {
  *outputs = measured_outputs{};
  *overlay = system_measurement_overlay{};
  bool any = false;
  double shift = 0;
  for (int ch = 0; ch < channels; ++ch) {
    const output_measurement& om = m.outputs[static_cast<std::size_t>(ch)];
    if (!om.attached()) continue;
    // The loudest measurement needs the lowest shift. With shifts of -80 and -74 dB the shared one
    // is -80, which leaves the second output 6 dB below the first. `any` lets the first shift
    // replace the initial 0, which would otherwise win over positive shifts.
    shift = any ? std::min(shift, om.value.level_shift_db) : om.value.level_shift_db;
    any = true;
  }
  if (!any) return;
  overlay->shift_db = shift;
  overlay->target_db = target_db(m.fit.target, freq);
  for (int ch = 0; ch < channels; ++ch) {
    const output_measurement& om = m.outputs[static_cast<std::size_t>(ch)];
    // The span's ends are read below with front() and back(), which need at least one point.
    if (!om.attached() || om.value.freq.empty()) continue;
    const auto c = static_cast<std::size_t>(ch);
    overlay->measured |= 1u << ch;
    std::vector<double> held(freq.size());
    // With a span starting at 20 Hz, a request for 10 Hz takes the value at 20 Hz, so the sum has
    // a value at each frequency.
    for (std::size_t i = 0; i < freq.size(); ++i) held[i] = std::clamp(freq[i], om.value.freq.front(), om.value.freq.back());
    outputs->h[c] = measured_response(om.value, om.smoothing, shift, held);
    outputs->group_delay_s[c] = measured_group_delay_s(om.value, held);
    overlay->measured_db[c].resize(freq.size());
    // Clamping returns a frequency inside the span unchanged, so an exact comparison finds the
    // held points. The sum keeps them, but the drawn curve has gaps there.
    for (std::size_t i = 0; i < freq.size(); ++i)
      overlay->measured_db[c][i] = held[i] != freq[i] ? kNaN : 20 * std::log10(std::abs(outputs->h[c][i]));
  }
}

void paint_measurement_overlay(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d,
                               const system_chart_layout& l) {
  const system_measurement_overlay& o = d.overlay;
  // The overlay holds levels in dB, which fit only the magnitude axis.
  if (o.measured == 0 || d.hidden || d.quantity != system_quantity::magnitude) return;
  const std::vector<double>& freq = d.response.freq;
  cr->save();
  cr->rectangle(l.left, l.top, l.right - l.left, l.bottom - l.top);
  cr->clip();
  const auto x = [&](std::size_t i) { return chart_x(l, freq[i]); };
  cr->set_line_width(1);
  for (int ch = 0; ch < kChannels; ++ch) {
    const std::vector<double>& db = o.measured_db[static_cast<std::size_t>(ch)];
    // The curve is indexed by the chart's frequencies, so one of another length is skipped rather
    // than read past its end.
    if ((o.measured & (1u << ch)) == 0 || db.size() != freq.size()) continue;
    const auto c = output_colour(ch);
    cr->set_source_rgba(c[0], c[1], c[2], 0.55);
    broken_line(cr, freq.size(), x, [&](std::size_t i) { return chart_y(l, db[i]); });
  }
  if (o.target_db.size() == freq.size()) {
    colour(cr, kTargetColour);
    cr->set_dash(std::vector<double>{5, 3}, 0);
    broken_line(cr, freq.size(), x, [&](std::size_t i) { return chart_y(l, o.target_db[i]); });
    cr->unset_dash();
  }
  // This ends the clip to the plot area, so a caption wider than the plot is not cut at its edge.
  cr->restore();
  cr->save();
  cr->set_font_size(10);
  cr->set_source_rgb(0.85, 0.85, 0.85);
  legend_text(cr, l.left + 6, l.bottom - 6,
              _("faint: measured, shifted ") + shift_text(o.shift_db) +
                  _("; outputs with a measurement show the prediction; dashed: target"));
  cr->restore();
}

}  // namespace norvia
