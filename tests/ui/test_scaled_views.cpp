// The views on a screen of two pixels per unit (GDK_SCALE=2): each view is
// drawn into an image surface of scale 1 and one of scale 2, and an edge is
// compared by its pixels. Drawn at the screen's pixels, an edge is as sharp
// at scale 2 as at scale 1: its steepest step from one pixel to the next is
// as large. An image of scale 1 enlarged to scale 2 spreads every step over
// twice the pixels and halves it.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "drawing/draw.h"
#include "filters/geometry.h"
#include "link/routs.h"
#include "model/preset.h"
#include "views/link_view.h"
#include "views/response_views.h"
#include "views/xo_view.h"

namespace norvia {
namespace {

using draw_fn = std::function<void(const Cairo::RefPtr<Cairo::Context>&)>;

// The view drawn over white at `scale` device pixels per unit.
Cairo::RefPtr<Cairo::ImageSurface> draw_at(int scale, int width, int height, const draw_fn& draw) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  draw(cr);
  surface->flush();
  return surface;
}

// Brightness of a device pixel, 0..255.
double brightness(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
  std::uint32_t word;
  std::memcpy(&word, s->get_data() + y * s->get_stride() + x * 4, sizeof word);
  return (((word >> 16) & 0xff) + ((word >> 8) & 0xff) + (word & 0xff)) / 3.0;
}

// The largest change of brightness between neighbouring device pixels on
// the line from (x0, y0) to (x1, y1) in units (one of the two coordinates
// the same at both ends).
double steepest_step(const Cairo::RefPtr<Cairo::ImageSurface>& s, int scale, int x0, int y0, int x1, int y1) {
  double steepest = 0;
  const bool across = y0 == y1;
  const int from = (across ? x0 : y0) * scale, to = (across ? x1 : y1) * scale;
  // The middle of the unit's pixels on the other axis.
  const int fixed = (across ? y0 : x0) * scale + scale / 2;
  for (int i = from; i < to; ++i) {
    const double a = across ? brightness(s, i, fixed) : brightness(s, fixed, i);
    const double b = across ? brightness(s, i + 1, fixed) : brightness(s, fixed, i + 1);
    steepest = std::max(steepest, std::abs(b - a));
  }
  return steepest;
}

struct scaled_case {
  const char* name;
  int width, height;
  draw_fn draw;
  // Where the edge is crossed, in units.
  int x0, y0, x1, y1;
};

void PrintTo(const scaled_case& c, std::ostream* out) { *out << c.name; }

// RK856 channel A with a high-pass at 100 Hz and a low-pass at 2 kHz.
struct crossover_view {
  preset_record record = preset_def;
  editor_state state;
  crossover_view() {
    record.lock = 0;
    record.channel[0].xo[0] = xo_section{1, 0, {100, 100}, {7, 7}};
    record.channel[0].xo[1] = xo_section{2, 0, {2000, 2000}, {7, 7}};
    refresh_responses(state, record, kRK856);
    state.crossover_handle_columns[0] = freq_to_column(100);
    state.crossover_handle_columns[4] = freq_to_column(2000);
  }
  void draw(const Cairo::RefPtr<Cairo::Context>& cr) { on_expose_event_xo(cr, 0, {state, record, kRK856}); }
};

crossover_view& xo() {
  static crossover_view view;
  return view;
}

const int kBusyLinks[kLinkChannels] = {7, 6, 0, 0};

const scaled_case kCases[] = {
    // The 0 dB line of the grid the response views share, crossed downwards.
    {"response_grid_zero_line", 846, 205, [](const auto& cr) { xo().draw(cr); }, 60, 95, 60, 110},
    // "0dB" in the strip right of the diagram.
    {"db_labels", 846, 205, [](const auto& cr) { xo().draw(cr); }, 814, 101, 845, 101},
    // "50Hz" under the views.
    {"frequency_labels", 846, 12, [](const auto& cr) { on_expose_filter_txt(cr); }, 38, 6, 70, 6},
    // The link matrix's block, across its left border.
    {"link_matrix_block", kLinkViewWidth, kLinkViewHeight, [](const auto& cr) { draw_link_matrix(cr, kRK856, {3, kBusyLinks}); }, 178, 100,
     195, 100},
};

class ScaledViews : public ::testing::TestWithParam<scaled_case> {};

TEST_P(ScaledViews, AnEdgeIsAsSharpAtScaleTwoAsAtScaleOne) {
  const scaled_case& c = GetParam();
  const auto one = draw_at(1, c.width, c.height, c.draw);
  const auto two = draw_at(2, c.width, c.height, c.draw);
  const double step_one = steepest_step(one, 1, c.x0, c.y0, c.x1, c.y1);
  const double step_two = steepest_step(two, 2, c.x0, c.y0, c.x1, c.y1);
  ASSERT_GT(step_one, 100) << "no edge where the case crosses one (" << step_one << ")";
  EXPECT_GE(step_two, 0.75 * step_one) << "scale 1: " << step_one << ", scale 2: " << step_two;
}

INSTANTIATE_TEST_SUITE_P(Views, ScaledViews, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
