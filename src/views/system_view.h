// The System Response chart: every output's curve in its own colour with a
// legend, the coherent sum of the outputs in the sum drawn thicker and their
// power sum dashed, as magnitude, phase or group delay over 20 Hz to 20 kHz.
// The chart draws a system_response it is handed; the page owns it.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <array>
#include <functional>
#include <string>

#include "filters/system_response.h"
#include "views/measurement_overlay.h"
#include "model/preset.h"

namespace norvia {

enum class system_quantity : int { magnitude = 0, phase = 1, group_delay = 2 };

constexpr int kSystemChartWidth = 846;
constexpr int kSystemChartHeight = 320;

// What the chart draws.
struct system_chart_data {
  system_response response;
  int model = 0;
  system_quantity quantity = system_quantity::magnitude;
  std::array<std::string, kChannels> names;  // legend texts (UTF-8)
  unsigned muted = 0;                         // bit per channel: drawn faded
  bool hidden = false;                        // a factory preset: no curves
  system_measurement_overlay overlay;         // the outputs' measurements
};

// Where things are: the plot rectangle and its value range.
struct system_chart_layout {
  double left = 56, top = 12, right = kSystemChartWidth - 12, bottom = kSystemChartHeight - 28;
  double low = -24, high = 24;  // the value range shown (dB, degrees or ms)
  double step = 6;              // between grid lines
};

// The value range that fits the visible curves: magnitude at least ±24 dB,
// growing in 6 dB steps; phase ±180; group delay from the curves, capped.
system_chart_layout chart_layout(const system_chart_data& d);
double chart_x(const system_chart_layout& l, double freq);
double chart_y(const system_chart_layout& l, double value);
double chart_freq(const system_chart_layout& l, double x);

// The value a curve shows at axis point i (dB, degrees or ms); NaN where
// it has none.
double curve_value(const system_curve& c, system_quantity q, std::size_t i);

// The colour of output ch's curve (red, green, blue in 0..1).
std::array<double, 3> output_colour(int ch);

// The grid and its labels as last painted, kept by a chart on screen: a
// redraw after an edit paints only the curves over it.
struct chart_background_cache {
  Cairo::RefPtr<Cairo::Surface> surface;
  double low = 0, high = 0;
  system_quantity quantity = system_quantity::magnitude;
  bool hidden = false;
  int language = -1;
  // The legend, painted over the curves; it follows the names, the muted
  // outputs, whether there is a sum and the quantity.
  Cairo::RefPtr<Cairo::Surface> legend;
  std::array<std::string, kChannels> legend_names;
  unsigned legend_muted = 0;
  bool legend_sum = false;
  system_quantity legend_quantity = system_quantity::magnitude;
  int legend_language = -1;
};

// Paints the whole chart at kSystemChartWidth × kSystemChartHeight; with a
// cache, the grid comes from it (and is kept in it) while the range stays.
void paint_system_chart(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d,
                        chart_background_cache* cache = nullptr);

// The hover read-out at column x: the frequency and each visible curve's
// value; empty outside the plot.
Glib::ustring hover_text(const system_chart_data& d, double x);

class SystemChart : public Gtk::DrawingArea {
 public:
  // `prepare` brings the data up to date before each draw.
  SystemChart(const system_chart_data& data, std::function<void()> prepare);
  // Drops the data and `prepare` (their owner is going; the widget may be
  // drawn a moment longer and then draws the background only).
  void forget();
  // The pointer's column while it is over the chart (-1: not over it).
  sigc::signal<void(double)>& signal_hover() { return hover_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;

 private:
  const system_chart_data* data_;
  std::function<void()> prepare_;
  chart_background_cache background_;
  sigc::signal<void(double)> hover_;
};

}  // namespace norvia
