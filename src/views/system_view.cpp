/*
 * Draws a frequency chart of the outputs and their sum as magnitude, phase or group delay. Each
 * paint derives the value range from the data with chart_layout; chart_x and chart_y then map
 * frequencies and values to pixels, so grid, curves and overlay share one layout. The layers go
 * down in a fixed order: background, curves, measurement overlay, legend. With a cache, the
 * background and the legend are kept as surfaces and the curves are stroked anew at each draw.
 * SystemChart is the widget around this: it runs its prepare callback before painting and emits
 * the pointer's x, the kind of position hover_text turns into a readout.
 */
#include "views/system_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ui/text.h"
#include "views/measurement_curves.h"

namespace norvia {

namespace {

// Marks a point without a value: curve_path breaks the line there, chart_layout leaves it out of
// the range and hover_text shows a dash.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Group delay beyond these is a cancellation's spike, not a delay anyone tunes.
constexpr double kLowestDelayMs = -20;
constexpr double kHighestDelayMs = 100;
constexpr double kFadedAlpha = 0.3;

// A nice grid step for a span of values.
double nice_step(double span) {
  // Takes the first step that divides the span into at most ten parts. A span of 15 gives 2, since
  // 15 / 1 is too many and 15 / 2 is 7.5.
  const double steps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
  for (double s : steps)
    if (span / s <= 10) return s;
  // Out of reach for chart_layout, whose delay span is at most 120 ms and so gets 20.
  return 200;
}

// The pattern must take exactly one double. Text beyond 63 characters is cut off.
std::string format(const char* pattern, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

// Keeps about three or four significant digits: 1234 Hz reads 1.23 kHz, 12340 Hz reads 12.3 kHz.
std::string frequency_text(double f) {
  if (f >= 1000) return format(f >= 10000 ? "%.1f kHz" : "%.2f kHz", f / 1000);
  return format(f >= 100 ? "%.0f Hz" : "%.1f Hz", f);
}

// The ms and dB units bring their own leading space and the phase unit has none, so callers append
// the result straight to the number.
const char* unit_of(system_quantity q) {
  switch (q) {
    case system_quantity::phase: return "\xc2\xb0";
    case system_quantity::group_delay: return " ms";
    default: return " dB";
  }
}

// One curve as a path, broken where it has no value, where it leaves the
// plot far, and (phase) where it wraps from +180 to −180.
void curve_path(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_layout& l, const std::vector<double>& freq,
                const std::vector<double>& values, bool wraps) {
  // True while the path has a point to continue from; cleared, the next finite value starts a new
  // piece with move_to.
  bool drawing = false;
  double last = 0;
  double last_y = 0;
  double skipped_x = 0;
  bool skipped = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (!std::isfinite(v)) {
      drawing = false;
      continue;
    }
    // The frequency axis must be at least as long as the values.
    const double x = chart_x(l, freq[i]);
    // Held to 50 pixels beyond the plot, so a steep curve still leaves it at a plausible slope
    // while coordinates stay bounded. The caller's clip hides the excess.
    const double y = std::clamp(chart_y(l, v), l.top - 50, l.bottom + 50);
    // Neighbours more than 180 apart count as a wrap: 170 to -175 differs by 345, and joining them
    // would draw a vertical line across the plot.
    if (drawing && wraps && std::abs(v - last) > 180) drawing = false;
    // A stretch beyond the plot's edge costs a stroke and shows nothing.
    const bool beyond = y == l.bottom + 50 || y == l.top - 50;
    // Only the last x of a run along the same limit is kept. The value is still remembered, so the
    // wrap test goes on comparing direct neighbours.
    if (drawing && beyond && y == last_y) {
      skipped_x = x;
      skipped = true;
      last = v;
      continue;
    }
    // Back from beyond the edge: along it to where the curve leaves it.
    if (drawing && skipped) cr->line_to(skipped_x, last_y);
    // Cleared after a break too, where the skipped stretch is dropped undrawn because it lay out
    // of sight.
    skipped = false;
    last_y = y;
    if (drawing)
      cr->line_to(x, y);
    else
      cr->move_to(x, y);
    drawing = true;
    last = v;
  }
}

std::vector<double> values_of(const system_curve& c, system_quantity q) {
  std::vector<double> v(c.h.size());
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = curve_value(c, q, i);
  return v;
}

}  // namespace

// An index past the response yields NaN instead of reading beyond it. The group delay is indexed
// under the same check, so it must be as long as the response.
double curve_value(const system_curve& c, system_quantity q, std::size_t i) {
  if (i >= c.h.size()) return kNaN;
  const std::complex<double> h = c.h[i];
  switch (q) {
    // A response of exactly zero has no angle.
    case system_quantity::phase: return std::abs(h) == 0 ? kNaN : phase_deg(h);
    // Stored in seconds, charted in milliseconds.
    case system_quantity::group_delay: return c.group_delay_s[i] * 1000;
    default: return system_db(h);
  }
}

std::array<double, 3> output_colour(int ch) {
  static const std::array<double, 3> colours[kChannels] = {
      {1.0, 0.62, 0.16}, {0.30, 0.78, 1.0}, {0.45, 0.90, 0.35}, {0.95, 0.40, 0.75}};
  // A channel out of range gets the first colour.
  return colours[ch < 0 || ch >= kChannels ? 0 : ch];
}

system_chart_layout chart_layout(const system_chart_data& d) {
  system_chart_layout l;
  if (d.quantity == system_quantity::phase) {
    l.low = -180;
    l.high = 180;
    l.step = 45;
    return l;
  }
  // Starts as an empty range, which any finite value replaces. If none comes, both ends stay
  // infinite and the code below falls back to a default range.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  // The lowest of the curves' peaks: a filter's slope falls without end,
  // so the range grows downwards only for a curve that sits low as a whole.
  double lowest_peak = 0;
  const auto take = [&](const system_curve& c) {
    double peak = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < c.h.size(); ++i) {
      const double v = curve_value(c, d.quantity, i);
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      peak = std::max(peak, v);
    }
    if (std::isfinite(peak)) lowest_peak = std::min(lowest_peak, peak);
  };
  const int channels = channel_count(d.model);
  // Hidden settings contribute nothing, so the axis range does not give away their curves either.
  if (!d.hidden) {
    for (int ch = 0; ch < channels; ++ch) take(d.response.outputs[static_cast<std::size_t>(ch)]);
    if (d.response.sum_outputs != 0) take(d.response.sum);
  }
  if (d.quantity == system_quantity::magnitude) {
    // At least ±24 dB around 0, growing in 6 dB steps to the highest curve
    // and to 24 dB below the lowest curve's peak.
    l.step = 6;
    // A highest value of 27 dB gives 30. Without any curve the maximum is minus infinity and 24
    // remains.
    l.high = std::max(24.0, std::ceil(std::min(hi, 96.0) / 6) * 6);
    // A lowest peak of -10 dB gives -34, rounded down to -36. The peak starts at 0, so curves
    // peaking above that do not raise the lower end.
    l.low = std::min(-24.0, std::floor(std::max(lowest_peak - 24, -120.0) / 6) * 6);
    if (l.high - l.low > 72) l.step = 12;
    return l;
  }
  // The limits bound only the axis; the curves keep their values and run off the plot.
  lo = std::isfinite(lo) ? std::max(lo, kLowestDelayMs) : 0;
  hi = std::isfinite(hi) ? std::min(hi, kHighestDelayMs) : 1;
  // Zero is kept in view and the span is at least 1 ms, so the step and chart_y never divide by
  // nothing.
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 1.0);
  l.step = nice_step(hi - lo);
  // Both ends move outwards to whole steps: -3 to 12 ms has step 2 and becomes -4 to 12.
  l.low = std::floor(lo / l.step) * l.step;
  l.high = std::ceil(hi / l.step) * l.step;
  return l;
}

// Logarithmic, so equal frequency ratios take equal widths. The frequency must be above zero.
double chart_x(const system_chart_layout& l, double freq) {
  return l.left + (l.right - l.left) * std::log(freq / kSystemLowestFreq) / std::log(kSystemHighestFreq / kSystemLowestFreq);
}

// Pixel y grows downwards, hence the subtraction from the bottom. Needs high above low, which
// chart_layout provides.
double chart_y(const system_chart_layout& l, double value) {
  return l.bottom - (l.bottom - l.top) * (value - l.low) / (l.high - l.low);
}

// The inverse of chart_x, used to find the frequency under the pointer.
double chart_freq(const system_chart_layout& l, double x) {
  return kSystemLowestFreq * std::exp((x - l.left) / (l.right - l.left) * std::log(kSystemHighestFreq / kSystemLowestFreq));
}

namespace {

// The background, the grid and its labels, and for a factory preset the
// notice: what changes only with the range and the quantity.
void paint_background(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d, const system_chart_layout& l) {
  cr->save();
  cr->set_source_rgb(0.11, 0.13, 0.18);
  cr->paint();
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  cr->set_font_size(10);

  // The grid: decades and their steps across, the value steps up.
  cr->set_line_width(1);
  for (double decade = 10; decade <= 10000; decade *= 10) {
    for (int k = 1; k <= 9; ++k) {
      const double f = decade * k;
      if (f < kSystemLowestFreq || f > kSystemHighestFreq) continue;
      // The half pixel centres a one-unit line on a pixel row or column; on a whole coordinate it
      // would blur over two.
      const double x = std::round(chart_x(l, f)) + 0.5;
      cr->set_source_rgba(1, 1, 1, k == 1 ? 0.28 : 0.10);
      cr->move_to(x, l.top);
      cr->line_to(x, l.bottom);
      cr->stroke();
      if (k == 1 || k == 2 || k == 5) {
        cr->set_source_rgb(0.75, 0.78, 0.85);
        const std::string t = f >= 1000 ? format("%.0fk", f / 1000) : format("%.0f", f);
        // Centres the label roughly, assuming six pixels per character.
        cr->move_to(x - 3.0 * static_cast<double>(t.size()), l.bottom + 13);
        cr->show_text(t);
      }
    }
  }
  // The tolerance keeps the top line when repeated adding of a step such as 0.1 overshoots
  // slightly.
  for (double v = l.low; v <= l.high + 1e-9; v += l.step) {
    const double y = std::round(chart_y(l, v)) + 0.5;
    // The sum may miss zero by a rounding error, so the brighter zero line is found with a
    // tolerance.
    cr->set_source_rgba(1, 1, 1, std::abs(v) < 1e-9 ? 0.35 : 0.12);
    cr->move_to(l.left, y);
    cr->line_to(l.right, y);
    cr->stroke();
    cr->set_source_rgb(0.75, 0.78, 0.85);
    cr->move_to(4, y + 3);
    cr->show_text(format(l.step < 1 ? "%.1f" : "%.0f", v) + unit_of(d.quantity));
  }
  cr->set_source_rgba(1, 1, 1, 0.6);
  cr->rectangle(l.left + 0.5, l.top + 0.5, l.right - l.left, l.bottom - l.top);
  cr->stroke();

  if (d.hidden) {
    cr->set_source_rgb(1, 1, 1);
    cr->set_font_size(16);
    cr->move_to(l.left + 240, (l.top + l.bottom) / 2);
    cr->show_text(_("Filter settings hidden").raw());
  }
  cr->restore();
}

void paint_curves(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d, const system_chart_layout& l) {
  if (d.hidden) return;
  cr->save();
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  // A second save, so the clip to the plot area ends with the curves.
  cr->save();
  cr->rectangle(l.left, l.top, l.right - l.left, l.bottom - l.top);
  cr->clip();
  const bool wraps = d.quantity == system_quantity::phase;
  const int channels = channel_count(d.model);
  // Mitred joins would throw spikes where a dense curve turns sharply.
  cr->set_line_join(Cairo::LINE_JOIN_BEVEL);
  cairo_set_antialias(cr->cobj(), CAIRO_ANTIALIAS_FAST);
  for (int ch = 0; ch < channels; ++ch) {
    const auto c = output_colour(ch);
    // One bit per output: a mask of 5 fades outputs 0 and 2.
    const bool faded = (d.muted & (1u << ch)) != 0;
    cr->set_source_rgba(c[0], c[1], c[2], faded ? kFadedAlpha : 1.0);
    cr->set_line_width(1.5);
    curve_path(cr, l, d.response.freq, values_of(d.response.outputs[static_cast<std::size_t>(ch)], d.quantity), wraps);
    cr->stroke();
  }
  if (d.response.sum_outputs != 0) {
    cr->set_source_rgb(1, 1, 1);
    if (d.quantity == system_quantity::magnitude) {
      // The power sum: what the outputs would give if they were uncorrelated.
      cr->set_line_width(1.5);
      cr->set_dash(std::vector<double>{6, 4}, 0);
      curve_path(cr, l, d.response.freq, d.response.power_sum_db, false);
      cr->stroke();
      cr->unset_dash();
    }
    // Stroked last and widest, so the sum stays visible over the outputs.
    cr->set_line_width(3.5);
    curve_path(cr, l, d.response.freq, values_of(d.response.sum, d.quantity), wraps);
    cr->stroke();
  }
  cr->restore();
  cr->restore();
}

// The legend, top right inside the plot, over the curves.
void paint_legend(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d, const system_chart_layout& l) {
  if (d.hidden) return;
  const int channels = channel_count(d.model);
  cr->save();
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  cr->set_font_size(11);
  double y = l.top + 16;
  const double x = l.right - 150;
  const auto entry = [&](double r, double g, double b, double a, double width, bool dashed, const std::string& text) {
    // A translucent patch behind each entry keeps its text readable over the curves.
    cr->set_source_rgba(0.11, 0.13, 0.18, 0.8);
    cr->rectangle(x - 6, y - 11, 150, 15);
    cr->fill();
    cr->set_source_rgba(r, g, b, a);
    cr->set_line_width(width);
    if (dashed) cr->set_dash(std::vector<double>{6, 4}, 0);
    cr->move_to(x, y - 4);
    cr->line_to(x + 22, y - 4);
    cr->stroke();
    cr->unset_dash();
    cr->set_source_rgba(1, 1, 1, a);
    cr->move_to(x + 28, y);
    cr->show_text(text);
    // y is captured by reference, so each call places its entry 15 pixels below the previous one.
    y += 15;
  };
  for (int ch = 0; ch < channels; ++ch) {
    const auto c = output_colour(ch);
    const bool faded = (d.muted & (1u << ch)) != 0;
    entry(c[0], c[1], c[2], faded ? kFadedAlpha : 1.0, 2, false, d.names[static_cast<std::size_t>(ch)]);
  }
  if (d.response.sum_outputs != 0) {
    entry(1, 1, 1, 1, 3.5, false, _("Sum").raw());
    if (d.quantity == system_quantity::magnitude) entry(1, 1, 1, 1, 1.5, true, _("Power sum").raw());
  }
  cr->restore();
}

}  // namespace

void paint_system_chart(const Cairo::RefPtr<Cairo::Context>& cr, const system_chart_data& d,
                        chart_background_cache* cache) {
  const system_chart_layout l = chart_layout(d);
  if (cache == nullptr) {
    paint_background(cr, d, l);
    paint_curves(cr, d, l);
    paint_measurement_overlay(cr, d, l);
    paint_legend(cr, d, l);
    return;
  }
  {
    // Everything the cached background depends on is compared here; whatever else paint_background
    // comes to read must join the key, or a stale picture stays.
    const bool current = cache->surface && cache->low == l.low && cache->high == l.high &&
                         cache->quantity == d.quantity && cache->hidden == d.hidden && cache->language == txt_language;
    if (!current) {
      // Made like the target, so it keeps the screen's scale.
      cache->surface = Cairo::Surface::create(cr->get_target(), Cairo::CONTENT_COLOR, kSystemChartWidth, kSystemChartHeight);
      paint_background(Cairo::Context::create(cache->surface), d, l);
      cache->low = l.low;
      cache->high = l.high;
      cache->quantity = d.quantity;
      cache->hidden = d.hidden;
      cache->language = txt_language;
    }
    cr->save();
    cr->set_source(cache->surface, 0, 0);
    cr->paint();
    cr->restore();
  }
  paint_curves(cr, d, l);
  paint_measurement_overlay(cr, d, l);
  const bool has_sum = d.response.sum_outputs != 0;
  if (!cache->legend || cache->legend_names != d.names || cache->legend_muted != d.muted ||
      cache->legend_sum != has_sum || cache->legend_quantity != d.quantity || cache->legend_language != txt_language) {
    // Has an alpha channel, unlike the background, so the curves beneath show around the entries.
    cache->legend = Cairo::Surface::create(cr->get_target(), Cairo::CONTENT_COLOR_ALPHA, kSystemChartWidth, kSystemChartHeight);
    paint_legend(Cairo::Context::create(cache->legend), d, l);
    cache->legend_names = d.names;
    cache->legend_muted = d.muted;
    cache->legend_sum = has_sum;
    cache->legend_quantity = d.quantity;
    cache->legend_language = txt_language;
  }
  cr->save();
  cr->set_source(cache->legend, 0, 0);
  cr->paint();
  cr->restore();
}

// Empty when the position lies outside the plot, the settings are hidden or there is no axis.
Glib::ustring hover_text(const system_chart_data& d, double x) {
  const system_chart_layout l = chart_layout(d);
  if (d.hidden || x < l.left || x > l.right || d.response.freq.empty()) return {};
  const double f = chart_freq(l, x);
  // The axis point nearest on the log axis.
  const std::vector<double>& freq = d.response.freq;
  // Relies on the frequencies being in ascending order.
  const auto it = std::lower_bound(freq.begin(), freq.end(), f);
  std::size_t i = static_cast<std::size_t>(it - freq.begin());
  // Beyond the last point the search returns the end, so the last point is used.
  if (i >= freq.size()) i = freq.size() - 1;
  // Compares ratios, not differences: between 100 and 130 Hz, 110 Hz is nearer 100, as 1.10 is
  // less than 1.18.
  if (i > 0 && std::log(f / freq[i - 1]) < std::log(freq[i] / f)) --i;
  const char* pattern = d.quantity == system_quantity::magnitude ? "%.1f" : d.quantity == system_quantity::phase ? "%.0f" : "%.2f";
  std::string text = frequency_text(freq[i]);
  const auto add = [&](const std::string& name, double v) {
    text += "    " + name + ": " + (std::isfinite(v) ? format(pattern, v) + unit_of(d.quantity) : std::string("\xe2\x80\x93"));
  };
  for (int ch = 0; ch < channel_count(d.model); ++ch)
    add(d.names[static_cast<std::size_t>(ch)], curve_value(d.response.outputs[static_cast<std::size_t>(ch)], d.quantity, i));
  if (d.response.sum_outputs != 0) {
    add(_("Sum").raw(), curve_value(d.response.sum, d.quantity, i));
    if (d.quantity == system_quantity::magnitude) add(_("Power sum").raw(), d.response.power_sum_db[i]);
  }
  return text;
}

// Keeps a pointer to the data, not a copy: the data must outlive the widget, or forget must be
// called first.
SystemChart::SystemChart(const system_chart_data& data, std::function<void()> prepare)
    : data_(&data), prepare_(std::move(prepare)) {
  set_size_request(kSystemChartWidth, kSystemChartHeight);
  // A drawing area gets no motion or leave events unless it asks for them.
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
}

bool SystemChart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (data_ == nullptr) {
    cr->set_source_rgb(0.11, 0.13, 0.18);
    cr->paint();
    return true;
  }
  // Runs before the data is read, so the callback can still bring it up to date for this draw.
  if (prepare_) prepare_();
  paint_system_chart(cr, *data_, &background_);
  return true;
}

// Detaches the widget from its owner: later draws paint only the plain background, and dropping
// the callback releases whatever it captured.
void SystemChart::forget() {
  data_ = nullptr;
  prepare_ = nullptr;
}

bool SystemChart::on_motion_notify_event(GdkEventMotion* event) {
  hover_.emit(event->x);
  // False lets the event travel on to other handlers.
  return false;
}

bool SystemChart::on_leave_notify_event(GdkEventCrossing* /*event*/) {
  // A negative x tells listeners that the pointer is gone.
  hover_.emit(-1);
  return false;
}

}  // namespace norvia
