// The response chart of `nvp plot` as plain data, and the entry point of the
// drawing module that turns it into SVG or PNG bytes. nvp computes the curves
// and writes the file; only the drawing needs cairo, which (with the X, font
// and image libraries it pulls in) is loaded for `nvp plot` alone, so that
// every other command starts as a small process.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace norvia {

// Where the chart puts things; pure mappings so tests can find a pixel.
struct plot_frame {
  static constexpr double kWidth = 960, kHeight = 540;
  static constexpr double kLeft = 70, kRight = 930, kTop = 50, kBottom = 480;
  static constexpr double kDbTop = 18, kDbBottom = -36;  // the dB range shown
  static constexpr double kFreqLow = 30, kFreqHigh = 20000;
  static double x(double freq_hz) {
    return kLeft + (kRight - kLeft) * std::log10(freq_hz / kFreqLow) / std::log10(kFreqHigh / kFreqLow);
  }
  static double y(double db) { return kTop + (kBottom - kTop) * (kDbTop - db) / (kDbTop - kDbBottom); }
};

// (frequency in Hz, dB) pairs.
using response_curve = std::vector<std::pair<double, double>>;

struct chart_curve {
  int channel;        // 0-based; selects the colour
  std::string label;  // "Out A Woofer"
  response_curve points;
};

struct response_chart {
  std::string title;  // "Preset name (RK856)"
  std::vector<chart_curve> curves;
};

enum class chart_format { svg, png };

// The module's one exported function, looked up by this name. It appends the
// picture to *bytes; false with *error set ("cannot draw: ...") on a failure.
using chart_renderer = bool (*)(const response_chart& chart, chart_format format, std::string* bytes,
                                std::string* error);
constexpr const char* kChartRendererSymbol = "nvp_render_chart";

// The module's file name (a program module: files/program_module.h).
constexpr const char* kChartModuleName = "nvp-plot.so";

// The renderer from the module, loaded on first use from the program's own
// folder. Null with *error set ("cannot draw: ...") when it cannot be loaded.
chart_renderer load_chart_renderer(std::string* error);

}  // namespace norvia
