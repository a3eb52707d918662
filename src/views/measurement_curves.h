// The curves of an output's measurement on the response views: the measured
// level (smoothed as the output's choice says, its mean over 200 Hz–2 kHz at
// 0 dB), the prediction (the measurement times the channel's whole response)
// and the target, with a legend naming the shift. The Parametric EQ view and
// the System Response chart call these from their "draw".
#pragma once

#include <cairomm/context.h>

#include "views/editor_state.h"
#include "views/measurement_overlay.h"
#include "views/response_views.h"
#include "views/system_view.h"

namespace norvia {

// The measured, predicted and target curves of channel ch on the EQ view,
// in its pixel geometry (column = grid point, 8 rows per dB); nothing
// without a measurement.
void draw_measurement_curves(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v);

// The rows the EQ view draws the measured level and the prediction of
// channel ch at (one per column; NaN where the measurement has no value).
struct measurement_rows {
  std::vector<double> measured, predicted, target;
};
measurement_rows measurement_view_rows(int ch, const response_view_context& v);

// For the System Response page: every output's measurement as the sum takes
// it (at `freq`, its ends held beyond its span) and the overlay the chart
// draws. The shared shift is the one of the loudest measurement over
// 200 Hz–2 kHz, which puts it at 0 dB.
void system_measurements(const measurement_state& m, int channels, const std::vector<double>& freq,
                         measured_outputs* outputs, system_measurement_overlay* overlay);

// Over the chart's magnitude curves: each measured level thin and the target
// dashed, and a line naming the shift.
void paint_measurement_overlay(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d,
                               const system_chart_layout& l);

}  // namespace norvia
