#include "cli/response_plot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/nvp.h"
#include "files/output_file.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"

namespace norvia {

double plot_frame::x(double freq_hz) {
  return kLeft + (kRight - kLeft) * std::log10(freq_hz / kFreqLow) / std::log10(kFreqHigh / kFreqLow);
}
double plot_frame::y(double db) { return kTop + (kBottom - kTop) * (kDbTop - db) / (kDbTop - kDbBottom); }

std::vector<response_curve> summed_responses(const preset_record& r, int type) {
  const preset_responses responses = open_responses(r, type);
  std::vector<response_curve> curves(static_cast<std::size_t>(type));
  for (int ch = 0; ch < channel_count(type); ++ch) {
    const channel_response& resp = responses[static_cast<std::size_t>(ch)];
    // The crossover view draws every fourth grid point; the chart follows it.
    for (int x = 0; x < kEqPoints; x += 4) {
      double xo = 0.0;
      const bool has_xo = xo_curve_db(resp, x, &xo);
      curves[ch].emplace_back(grid_freq(x), (has_xo ? xo : 0.0) + eq_curve_db(resp, x));
    }
  }
  return curves;
}

namespace {

struct rgb {
  double r, g, b;
};
constexpr rgb kChannelColours[kChannels] = {
    {0.10, 0.35, 0.85}, {0.85, 0.25, 0.15}, {0.10, 0.60, 0.25}, {0.60, 0.25, 0.70}};

const char* caption(int type, int ch) {
  static const char* const rk[4] = {"Out A", "Out B", "Out C", "Out D"};
  static const char* const qsb[3] = {"Sub", "Out A", "Out B"};
  return type == kQSB61 ? qsb[ch] : rk[ch];
}

bool ends_with(const std::string& s, const char* tail) {
  const std::string t = tail;
  if (s.size() < t.size()) return false;
  return std::equal(t.begin(), t.end(), s.end() - static_cast<long>(t.size()),
                    [](char t, char c) { return std::tolower(static_cast<unsigned char>(c)) == t; });
}

void text_at(cairo_t* cr, double x, double y, const std::string& s, double align) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, s.c_str(), &ext);
  cairo_move_to(cr, x - align * ext.width - ext.x_bearing, y);
  cairo_show_text(cr, s.c_str());
}

std::string freq_label(double f) {
  char buf[16];
  if (f >= 1000)
    std::snprintf(buf, sizeof buf, "%gk", f / 1000);
  else
    std::snprintf(buf, sizeof buf, "%g", f);
  return buf;
}

void draw_chart(cairo_t* cr, const preset_record& r, int type, int channel) {
  using F = plot_frame;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  // Title: the preset's name and model.
  std::string name = name_to_utf8(r.name, sizeof r.name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  cairo_set_font_size(cr, 16);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  text_at(cr, F::kLeft, 30, name + " (" + model_name(type) + ")", 0);

  // The dB grid every 6 dB, 0 dB stronger; the frequency grid at 1-2-5.
  cairo_set_font_size(cr, 11);
  cairo_set_line_width(cr, 1);
  for (double db = F::kDbBottom; db <= F::kDbTop; db += 6) {
    const double y = std::round(F::y(db)) + 0.5;
    if (db == 0)
      cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    else
      cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, F::kLeft, y);
    cairo_line_to(cr, F::kRight, y);
    cairo_stroke(cr);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+.0f dB", db);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    text_at(cr, F::kLeft - 6, y + 4, db == 0 ? std::string("0 dB") : std::string(buf), 1);
  }
  for (double decade = 10; decade <= 10000; decade *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double f = decade * m;
      if (f < F::kFreqLow || f > F::kFreqHigh) continue;
      const double x = std::round(F::x(f)) + 0.5;
      cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
      cairo_move_to(cr, x, F::kTop);
      cairo_line_to(cr, x, F::kBottom);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
      text_at(cr, x, F::kBottom + 16, freq_label(f), 0.5);
    }
  }
  text_at(cr, F::kRight, F::kBottom + 34, "Hz", 1);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, F::kLeft + 0.5, F::kTop + 0.5, F::kRight - F::kLeft, F::kBottom - F::kTop);
  cairo_stroke(cr);

  // The curves, clipped to the frame, and the legend.
  double legend_x = F::kLeft + 10;
  const std::vector<response_curve> curves = summed_responses(r, type);
  for (int ch = 0; ch < channel_count(type); ++ch) {
    if (channel >= 0 && ch != channel) continue;
    const rgb c = kChannelColours[ch];
    cairo_save(cr);
    cairo_rectangle(cr, F::kLeft, F::kTop, F::kRight - F::kLeft, F::kBottom - F::kTop);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 2);
    bool first = true;
    for (const auto& [f, db] : curves[ch]) {
      if (first)
        cairo_move_to(cr, F::x(f), F::y(db));
      else
        cairo_line_to(cr, F::x(f), F::y(db));
      first = false;
    }
    cairo_stroke(cr);
    cairo_restore(cr);

    std::string label = name_to_utf8(r.channel[ch].name, sizeof r.channel[ch].name);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    label = std::string(caption(type, ch)) + " " + label;
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, legend_x, F::kBottom + 40, 18, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text_at(cr, legend_x + 24, F::kBottom + 46, label, 0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label.c_str(), &ext);
    legend_x += 24 + ext.x_advance + 24;
  }
}

}  // namespace

bool plot_response(const preset_record& r, int type, int channel, const std::string& path,
                   std::string* error) {
  if (channel >= type || channel < -1) {
    *error = "channel " + std::to_string(channel + 1) + " does not exist in a " + model_name(type) + " preset";
    return false;
  }
  const bool svg = ends_with(path, ".svg");
  if (!svg && !ends_with(path, ".png")) {
    *error = "the output name must end in .svg or .png";
    return false;
  }
  // The chart is made in memory and written in one piece beside the
  // target, then renamed: a full disk or a FIFO in the way never leaves a
  // part of a picture, and nothing is opened that could block.
  std::string bytes;
  const cairo_write_func_t collect = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create_for_stream(collect, &bytes, plot_frame::kWidth, plot_frame::kHeight)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(plot_frame::kWidth),
                                       static_cast<int>(plot_frame::kHeight));
  cairo_t* cr = cairo_create(surface);
  draw_chart(cr, r, type, channel);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_status(surface);
  if (!svg && status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface, collect, &bytes);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot draw: ") + cairo_status_to_string(status);
    return false;
  }
  std::string reason;
  if (!write_output_file(path, bytes, &reason)) {
    *error = "cannot write: " + reason;
    return false;
  }
  return true;
}

}  // namespace norvia
