/*
 * Turns a preset into a picture of its channels' responses. Curves are computed first as frequency
 * and dB pairs, then joined with captions and names into a chart, which a renderer loaded at run
 * time turns into SVG or PNG bytes for the output file. Arguments are checked before the renderer
 * is loaded, so a bad channel or file name fails early.
 */
#include "cli/response_plot.h"

#include <algorithm>
#include <cctype>

#include "cli/nvp.h"
#include "files/output_file.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"

namespace norvia {

std::vector<response_curve> summed_responses(const preset_record& r, int type) {
  const preset_responses responses = open_responses(r, type);
  // The type's number doubles as the size here, so channel_count(type) must not exceed it.
  std::vector<response_curve> curves(static_cast<std::size_t>(type));
  for (int ch = 0; ch < channel_count(type); ++ch) {
    const channel_response& resp = responses[static_cast<std::size_t>(ch)];
    // The crossover view draws every fourth grid point; the chart follows it.
    for (int x = 0; x < kEqPoints; x += 4) {
      double xo = 0.0;
      const bool has_xo = xo_curve_db(resp, x, &xo);
      // Levels in dB add where filters are chained: -6 from the crossover and +2 from the EQ plot
      // as -4. Without a crossover curve the EQ stands alone.
      curves[ch].emplace_back(grid_freq(x), (has_xo ? xo : 0.0) + eq_curve_db(resp, x));
    }
  }
  return curves;
}

namespace {

const char* caption(int type, int ch) {
  static const char* const rk[4] = {"Out A", "Out B", "Out C", "Out D"};
  static const char* const qsb[3] = {"Sub", "Out A", "Out B"};
  return type == kQSB61 ? qsb[ch] : rk[ch];
}

std::string trimmed_name(const char* bytes, std::size_t size) {
  std::string name = name_to_utf8(bytes, size);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Only `s` is lowered, so `tail` must be given in lower case: "A.SVG" matches ".svg". The length
// test keeps the iterator below from starting before the text.
bool ends_with(const std::string& s, const char* tail) {
  const std::string t = tail;
  if (s.size() < t.size()) return false;
  return std::equal(t.begin(), t.end(), s.end() - static_cast<long>(t.size()),
                    [](char t, char c) { return std::tolower(static_cast<unsigned char>(c)) == t; });
}

}  // namespace

response_chart make_response_chart(const preset_record& r, int type, int channel) {
  response_chart chart;
  chart.title = trimmed_name(r.name, sizeof r.name) + " (" + model_name(type) + ")";
  std::vector<response_curve> curves = summed_responses(r, type);
  for (int ch = 0; ch < channel_count(type); ++ch) {
    // A negative channel selects all; a skipped channel's curve has still been computed.
    if (channel >= 0 && ch != channel) continue;
    chart.curves.push_back({ch,
                            std::string(caption(type, ch)) + " " +
                                trimmed_name(r.channel[ch].name, sizeof r.channel[ch].name),
                            std::move(curves[static_cast<std::size_t>(ch)])});
  }
  return chart;
}

bool plot_response(const preset_record& r, int type, int channel, const std::string& path,
                   std::string* error) {
  // Channels count from 0 here but from 1 in the message: channel 4 of a type 4 preset is reported
  // as channel 5.
  if (channel >= type || channel < -1) {
    *error = "channel " + std::to_string(channel + 1) + " does not exist in a " + model_name(type) + " preset";
    return false;
  }
  const bool svg = ends_with(path, ".svg");
  if (!svg && !ends_with(path, ".png")) {
    *error = "the output name must end in .svg or .png";
    return false;
  }
  const chart_renderer render = load_chart_renderer(error);
  if (render == nullptr) return false;
  // The chart is made in memory and written in one piece beside the
  // target, then renamed: a full disk or a FIFO in the way never leaves a
  // part of a picture, and nothing is opened that could block.
  std::string bytes;
  if (!render(make_response_chart(r, type, channel), svg ? chart_format::svg : chart_format::png, &bytes, error))
    return false;
  std::string reason;
  if (!write_output_file(path, bytes, &reason)) {
    *error = "cannot write: " + reason;
    return false;
  }
  return true;
}

}  // namespace norvia
