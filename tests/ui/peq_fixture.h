// Shared pieces of the Parametric EQ page and EQ view tests: the fixture
// that opens the editor on a prepared record, synthesized pointer events, a
// drawing of the view into an image surface and its pixels.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "editor_fixture.h"
#include "response_state.h"
#include "filters/geometry.h"
#include "model/round.h"
#include "pages/peq_page.h"
#include "ui_test_support.h"
#include "views/peq_view.h"

namespace norvia::peq_test {

using test::pixel;
using test::Surface;

// ---- pixels and events ------------------------------------------------------------

inline pixel pixel_at(const Surface& s, int x, int y) { return test::argb_at(s, x, y); }

// The thresholds as fractions of full intensity.
inline bool is_orange(const pixel& p) {
  return p.r > 0.9 * 255 && p.g > 0.6 * 255 && p.g < 0.8 * 255 && p.b < 0.15 * 255 && p.a > 0.99 * 255;
}
inline bool is_yellow(const pixel& p) { return p.r > 0.9 * 255 && p.g > 0.9 * 255 && p.b < 0.25 * 255 && p.a > 0.99 * 255; }
inline bool is_white(const pixel& p) { return p.r > 0.9 * 255 && p.g > 0.9 * 255 && p.b > 0.9 * 255 && p.a > 0.99 * 255; }

inline std::string describe(const pixel& p) {
  return "rgba(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
         std::to_string(p.a) + ")";
}

using test::motion_event;
using test::press_event;

inline std::pair<double, double> range_of(Gtk::SpinButton* spin) {
  double lo = 0, hi = 0;
  spin->get_range(lo, hi);
  return {lo, hi};
}

// The spin value a record frequency takes when the view moves a handle to column c.
inline std::uint16_t freq_at_column(int c) { return static_cast<std::uint16_t>(Round(column_to_freq(c), 0)); }

class PeqTest : public test::EditorTest {
 protected:
  PeqPage& page() { return editor_window()->page<PeqPage>(); }

  // Opens the editor on the model's default record, changed by `edit`.
  // With `from_file` the preset counts as opened from a file of its own.
  void open(int type, const std::function<void(preset_record&)>& edit = {}, bool from_file = false) {
    new_document(type);
    if (edit) edit(document().record());
    if (from_file) {
      document().is_new = false;
      document().file_name = path("eq.nvp");
    }
    rk_start_preset(type, 0);
    test::pump();
    ASSERT_NE(editor_window(), nullptr);
  }

  Surface draw_view(int ch) {
    Surface s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 846, 205);
    auto cr = Cairo::Context::create(s);
    on_expose_event_peq(cr, ch, page(), test::view());
    s->flush();
    return s;
  }

  void press(int ch, double x, double y) {
    GdkEventButton e = press_event(x, y);
    change_curve_first_press(&e, ch, page(), test::view());
  }

  void drag(int ch, double x, double y) {
    GdkEventMotion e = motion_event(x, y);
    change_curve(&e, ch, page(), test::view());
  }
};

struct model_case {
  const char* name;
  int type;
};
inline const model_case kModels[] = {{"RK856", kRK856}, {"RK614", kRK614}, {"QSB61", kQSB61}};

// Band 1 at 500 Hz (column 352), band 2 at 1000 Hz (column 442) on channel 1.
inline void two_bands(preset_record& r) {
  r.channel[1].peq[0] = {500, 14, 30, {0, 0}};
  r.channel[1].peq[1] = {1000, 14, -30, {0, 0}};
}

}  // namespace norvia::peq_test
