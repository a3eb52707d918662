// Lighter pages look the same: a title band that is a plain box, without a
// window of its own, paints what the event box it replaces painted.
#include <gtkmm.h>

#include <cstdlib>
#include <string>

#include "editor_fixture.h"
#include "editor/editor_window.h"
#include "model/preset.h"
#include "pages/peq_page.h"

namespace norvia {
namespace {

// A "tblue1" band of 200 x 26 holding a label and an "ON" box, as the
// Parametric EQ sections place them, painted in a window of its own.
Glib::RefPtr<Gdk::Pixbuf> render_band(Gtk::Container* band, Gtk::Box& row) {
  Gtk::OffscreenWindow window;
  band->set_name("tblue1");
  band->set_size_request(200, 26);
  row.pack_start(*Gtk::manage(new Gtk::Label("PEQ 3")), false, false, 6);
  row.pack_end(*Gtk::manage(new Gtk::CheckButton("ON")), false, false, 4);
  window.add(*band);
  window.show_all();
  test::pump();
  return window.get_pixbuf()->copy();
}

class LightPages : public test::EditorTest {};

TEST_F(LightPages, APlainTitleBandPaintsWhatAnEventBoxPainted) {
  auto* event_box = Gtk::manage(new Gtk::EventBox());
  event_box->set_visible_window(true);
  auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  event_box->add(*inner);
  const Glib::RefPtr<Gdk::Pixbuf> before = render_band(event_box, *inner);
  auto* plain = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  const Glib::RefPtr<Gdk::Pixbuf> after = render_band(plain, *plain);
  ASSERT_EQ(before->get_width(), after->get_width());
  ASSERT_EQ(before->get_height(), after->get_height());
  int differing = 0;
  for (int y = 0; y < before->get_height(); ++y)
    for (int x = 0; x < before->get_width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int a = before->get_pixels()[y * before->get_rowstride() + x * before->get_n_channels() + c];
        const int b = after->get_pixels()[y * after->get_rowstride() + x * after->get_n_channels() + c];
        if (std::abs(a - b) > 2) ++differing;
      }
  EXPECT_EQ(differing, 0);
  // And the band is not the window's background: it has a colour.
  const guint8* corner = after->get_pixels() + 2 * after->get_rowstride() + 2 * after->get_n_channels();
  EXPECT_LT(corner[0], 200) << "the band paints no colour";
}

// The sections' bands on the page are such plain boxes.
TEST_F(LightPages, TheEqSectionBandsHaveNoWindowOfTheirOwn) {
  new_document(kRK856);
  rk_start_preset(kRK856, 0);
  PeqPage& peq = editor_window()->page<PeqPage>();
  for (int b = 0; b < kPeqBands; ++b) {
    Gtk::Widget* band = peq.eqonoff[b]->get_parent();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->get_name(), "tblue1") << "band " << b + 1;
    EXPECT_FALSE(band->get_has_window()) << "band " << b + 1;
  }
}

}  // namespace
}  // namespace norvia
