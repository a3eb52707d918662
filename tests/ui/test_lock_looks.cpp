// The lock switches in the editor's page headers as the user sees them on
// screen: their text reads against what is behind it in every state, and
// ticking one does not move the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "routing_fixture.h"

namespace norvia {
namespace {

using test::pump;
using test::RoutingTest;

double channel_luminance(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(const guint8* px) {
  return 0.2126 * channel_luminance(px[0] / 255.0) + 0.7152 * channel_luminance(px[1] / 255.0) +
         0.0722 * channel_luminance(px[2] / 255.0);
}
double contrast(const guint8* a, const guint8* b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct lock_state {
  const char* name;
  bool locked;
  bool factory;
};

void PrintTo(const lock_state& s, std::ostream* out) { *out << s.name; }

class LockScreen : public RoutingTest {
 protected:
  // Shows the page and waits for its paint: a page built in idle time joins
  // the window when it is shown, and is laid out with the frame that paints
  // it.
  static void show_painted(int id) {
    bool painted = false;
    sigc::connection paint = editor_window()->window().signal_draw().connect(
        [&painted](const Cairo::RefPtr<Cairo::Context>&) {
          painted = true;
          return false;
        },
        false);
    editor_window()->show_page(id);
    EXPECT_TRUE(test::wait_for([&] { return painted; })) << "the page was never painted";
    paint.disconnect();
    pump();
  }

  // The Crossover page's header switch of the crossover lock, on screen.
  Gtk::CheckButton& shown_lock() {
    show_painted(kPageCrossover);
    Gtk::CheckButton* shown = nullptr;
    for (Gtk::CheckButton* box : editor_window()->locks().boxes_of(kLockXover))
      if (box->get_mapped()) shown = box;
    EXPECT_NE(shown, nullptr);
    return *shown;
  }

  // `widget` as its header band draws it, rendered into an image of our
  // own: other test processes' windows may lie over it on the shared screen.
  static Glib::RefPtr<Gdk::Pixbuf> screen_shot(Gtk::Widget& widget) {
    for (int i = 0; i < 5; ++i) pump();
    Gtk::Widget* band = &widget;
    while (band->get_parent() != nullptr && band->get_name() != "tblue1" && band->get_name() != "tbackoff")
      band = band->get_parent();
    const int width = band->get_allocated_width(), height = band->get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    {
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(band->gobj(), cr->cobj());
    }
    surface->flush();
    int x = 0, y = 0;
    widget.translate_coordinates(*band, 0, 0, x, y);
    auto whole = Gdk::Pixbuf::create(surface, 0, 0, width, height);
    return Gdk::Pixbuf::create_subpixbuf(whole, x, y, widget.get_allocated_width(), widget.get_allocated_height())
        ->copy();
  }
};

class HeaderLock : public LockScreen, public ::testing::WithParamInterface<lock_state> {};

// The switch's label drawn and drawn with its text made transparent: the
// pixels that differ are the text, the second shot holds what lies behind it.
TEST_P(HeaderLock, TextReadsAtLeastFourAndAHalfToOne) {
  const lock_state s = GetParam();
  open(kRK856, [&](preset_record& r) {
    r.lock = static_cast<std::uint8_t>((s.locked ? kLockXover : 0) | (s.factory ? kLockFactory : 0));
  });
  Gtk::CheckButton& box = shown_lock();
  ASSERT_EQ(box.get_active(), s.locked);
  ASSERT_EQ(box.get_sensitive(), !s.factory);
  Gtk::Widget& label = *box.get_child();
  const Glib::RefPtr<Gdk::Pixbuf> text = screen_shot(label);

  auto hide = Gtk::CssProvider::create();
  hide->load_from_data("label { color: transparent; text-shadow: none; }");
  auto screen = Gdk::Screen::get_default();
  Gtk::StyleContext::add_provider_for_screen(screen, hide, GTK_STYLE_PROVIDER_PRIORITY_USER);
  // The new style reaches the label with the next frame.
  EXPECT_TRUE(test::wait_for([&] {
    auto style = label.get_style_context();
    return style->get_color(style->get_state()).get_alpha() == 0;
  }));
  const Glib::RefPtr<Gdk::Pixbuf> behind = screen_shot(label);
  Gtk::StyleContext::remove_provider_for_screen(screen, hide);
  ASSERT_TRUE(text && behind);
  ASSERT_EQ(text->get_width(), behind->get_width());

  double best = 1;
  int differing = 0;
  for (int y = 0; y < text->get_height(); ++y)
    for (int x = 0; x < text->get_width(); ++x) {
      const guint8* a = text->get_pixels() + y * text->get_rowstride() + x * text->get_n_channels();
      const guint8* b = behind->get_pixels() + y * behind->get_rowstride() + x * behind->get_n_channels();
      if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
      ++differing;
      best = std::max(best, contrast(a, b));
    }
  ASSERT_GT(differing, 20) << "no text found under the label";
  EXPECT_GE(best, 4.5);
}

const lock_state kStates[] = {
    {"Open", false, false},
    {"Locked", true, false},
    {"OpenFactory", false, true},
    {"LockedFactory", true, true},
};

INSTANTIATE_TEST_SUITE_P(States, HeaderLock, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

class LockWidth : public LockScreen, public ::testing::WithParamInterface<int> {};

// On a page header and on the Create Preset page alike.
TEST_P(LockWidth, TickingTheLockKeepsItsWidthAndPlace) {
  open(kRK856);
  show_painted(GetParam());
  Gtk::CheckButton* box = nullptr;
  for (Gtk::CheckButton* b : editor_window()->locks().boxes_of(kLockXover))
    if (b->get_mapped()) box = b;
  ASSERT_NE(box, nullptr);
  screen_shot(*box);  // laid out and drawn
  const int width = box->get_allocated_width();
  int x_before = 0, y = 0;
  box->translate_coordinates(*box->get_toplevel(), 0, 0, x_before, y);
  box->clicked();
  screen_shot(*box);
  ASSERT_TRUE(box->get_active());
  ASSERT_EQ(box->get_name(), "tlocked");
  int x_after = 0;
  box->translate_coordinates(*box->get_toplevel(), 0, 0, x_after, y);
  EXPECT_EQ(box->get_allocated_width(), width);
  EXPECT_EQ(x_after, x_before);
}

INSTANTIATE_TEST_SUITE_P(Pages, LockWidth, ::testing::Values(int{kPageCrossover}, int{kPageCreatePreset}),
                         [](const auto& info) {
                           return std::string(info.param == kPageCrossover ? "CrossoverHeader" : "CreatePreset");
                         });

}  // namespace
}  // namespace norvia
