// The style sheet as the user sees it: titles stay readable on their blue
// band in every state of their box, and insensitive switches look greyed.
#include <gtkmm.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "ui/check_marks.h"

namespace norvia {
namespace {

// Relative luminance and contrast ratio of two colours (sRGB, 0..1).
double channel_luminance(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(const Gdk::RGBA& c) {
  return 0.2126 * channel_luminance(c.get_red()) + 0.7152 * channel_luminance(c.get_green()) +
         0.0722 * channel_luminance(c.get_blue());
}
double contrast(const Gdk::RGBA& a, const Gdk::RGBA& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string style_sheet() {
  std::ifstream in("Debug/editor.css");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every colour the sheet paints the title band with (its background colour
// and the stops of its gradient).
std::vector<Gdk::RGBA> band_colours() {
  const std::string sheet = style_sheet();
  const std::size_t start = sheet.find("\n#tblue1 {");
  const std::size_t end = sheet.find('}', start);
  std::vector<Gdk::RGBA> colours;
  if (start == std::string::npos || end == std::string::npos) return colours;
  const std::string block = sheet.substr(start, end - start);
  const std::regex line("background[-a-z]*:[^;]*;");
  const std::regex hex("#[0-9a-fA-F]{6}");
  for (auto l = std::sregex_iterator(block.begin(), block.end(), line); l != std::sregex_iterator(); ++l) {
    const std::string text = l->str();
    for (auto h = std::sregex_iterator(text.begin(), text.end(), hex); h != std::sregex_iterator(); ++h)
      colours.emplace_back(h->str());
  }
  return colours;
}

class Looks : public test::MainWindowTest {
 protected:
  Gtk::OffscreenWindow window_;
};

// A section box as the pages build it: the box (style `box_style`) holds a
// title band "tblue1" with the title label.
struct section {
  Gtk::EventBox* box;
  Gtk::Label* title;
};

section section_box(Gtk::Container& parent, const char* box_style) {
  auto* box = Gtk::manage(new Gtk::EventBox());
  box->set_visible_window(true);
  box->set_name(box_style);
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  auto* title = Gtk::manage(new Gtk::Label("High Pass"));
  band->add(*title);
  box->add(*band);
  parent.add(*box);
  return {box, title};
}

class TitleOnBand : public Looks, public ::testing::WithParamInterface<const char*> {};

TEST_P(TitleOnBand, ContrastAtLeastFourAndAHalfOnEveryShadeOfTheBand) {
  const section s = section_box(window_, GetParam());
  window_.show_all();
  test::pump();
  const Gdk::RGBA text = s.title->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
  const std::vector<Gdk::RGBA> shades = band_colours();
  ASSERT_GE(shades.size(), 2u) << "no band colours found in the style sheet";
  for (const Gdk::RGBA& shade : shades)
    EXPECT_GE(contrast(text, shade), 4.5) << "title " << text.to_string() << " on " << shade.to_string();
}

INSTANTIATE_TEST_SUITE_P(BoxStates, TitleOnBand, ::testing::Values("tover", "bg_small"),
                         [](const auto& info) { return std::string(info.param); });

// Mean difference per colour channel between two renderings of the same size.
double mean_difference(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b) {
  const int w = std::min(a->get_width(), b->get_width());
  const int h = std::min(a->get_height(), b->get_height());
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        const guint8 pa = a->get_pixels()[y * a->get_rowstride() + x * a->get_n_channels() + c];
        const guint8 pb = b->get_pixels()[y * b->get_rowstride() + x * b->get_n_channels() + c];
        sum += std::abs(pa - pb);
      }
  return sum / (3.0 * w * h);
}

// An "ON" box on a title band, as the sections and page headers place them.
Glib::RefPtr<Gdk::Pixbuf> render_switch(bool sensitive, bool active) {
  Gtk::OffscreenWindow window;
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  auto* check = Gtk::manage(new Gtk::CheckButton("ON"));
  check->set_active(active);
  check->set_sensitive(sensitive);
  band->add(*check);
  window.add(*band);
  window.show_all();
  test::pump();
  return window.get_pixbuf()->copy();
}

class GreyedSwitch : public Looks, public ::testing::WithParamInterface<bool> {};

TEST_P(GreyedSwitch, InsensitiveLooksVisiblyDifferent) {
  const bool active = GetParam();
  const Glib::RefPtr<Gdk::Pixbuf> on = render_switch(true, active);
  const Glib::RefPtr<Gdk::Pixbuf> off = render_switch(false, active);
  ASSERT_TRUE(on && off);
  EXPECT_GT(mean_difference(on, off), 12.0);
}

INSTANTIATE_TEST_SUITE_P(States, GreyedSwitch, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "checked" : "unchecked"); });

// A checked (or undecided) check or radio button as the pages place them.
struct marked_box {
  const char* name;
  bool radio;
  bool undecided;
  bool sensitive;
};

void PrintTo(const marked_box& box, std::ostream* out) { *out << box.name; }

Glib::RefPtr<Gdk::Pixbuf> render_marked(const marked_box& box) {
  Gtk::OffscreenWindow window;
  Gtk::ToggleButton* button = box.radio ? static_cast<Gtk::ToggleButton*>(Gtk::manage(new Gtk::RadioButton("Mode")))
                                        : Gtk::manage(new Gtk::CheckButton("ON"));
  button->set_active(true);
  button->set_inconsistent(box.undecided);
  button->set_sensitive(box.sensitive);
  window.add(*button);
  window.show_all();
  test::pump();
  return window.get_pixbuf()->copy();
}

// Pixels where two renderings of the same size differ visibly.
int differing_pixels(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b) {
  if (a->get_width() != b->get_width() || a->get_height() != b->get_height()) return -1;
  int count = 0;
  for (int y = 0; y < a->get_height(); ++y)
    for (int x = 0; x < a->get_width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const guint8 pa = a->get_pixels()[y * a->get_rowstride() + x * a->get_n_channels() + c];
        const guint8 pb = b->get_pixels()[y * b->get_rowstride() + x * b->get_n_channels() + c];
        if (std::abs(pa - pb) > 24) {
          ++count;
          break;
        }
      }
  return count;
}

// Renders with an extra style sheet above every other one.
Glib::RefPtr<Gdk::Pixbuf> render_marked_with(const marked_box& box, const char* css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  auto screen = Gdk::Screen::get_default();
  Gtk::StyleContext::add_provider_for_screen(screen, provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
  Glib::RefPtr<Gdk::Pixbuf> shot = render_marked(box);
  Gtk::StyleContext::remove_provider_for_screen(screen, provider);
  return shot;
}

// The default theme's own marks: the SVG originals of the images the
// program draws instead.
constexpr const char* kThemeMarks = R"css(
check:checked { -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/check-symbolic.svg")); }
radio:checked { -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.svg")); }
check:indeterminate, radio:indeterminate {
  -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/dash-symbolic.svg"));
}
)css";
constexpr const char* kNoMarks = "check, radio { -gtk-icon-source: none; }";

class Marks : public Looks, public ::testing::WithParamInterface<marked_box> {};

// The cheaper images draw what the theme's SVGs draw, in the box's own
// colour (the greyed one too), and a mark is really drawn.
TEST_P(Marks, LookAsTheThemesOwnMarks) {
  ASSERT_TRUE(prerendered_check_marks_in_use());
  const Glib::RefPtr<Gdk::Pixbuf> shown = render_marked(GetParam());
  const Glib::RefPtr<Gdk::Pixbuf> theme = render_marked_with(GetParam(), kThemeMarks);
  const Glib::RefPtr<Gdk::Pixbuf> bare = render_marked_with(GetParam(), kNoMarks);
  EXPECT_EQ(differing_pixels(shown, theme), 0);
  EXPECT_GE(differing_pixels(shown, bare), 8);
}

INSTANTIATE_TEST_SUITE_P(States, Marks,
                         ::testing::Values(marked_box{"tick", false, false, true},
                                           marked_box{"greyed_tick", false, false, false},
                                           marked_box{"dash", false, true, true},
                                           marked_box{"bullet", true, false, true},
                                           marked_box{"radio_dash", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another theme keeps marks of its own; back on the default theme the
// images return.
TEST_F(Looks, MarksFollowTheTheme) {
  if (std::getenv("GTK_THEME") != nullptr) GTEST_SKIP() << "GTK_THEME fixes the theme";
  auto settings = Gtk::Settings::get_default();
  ASSERT_TRUE(prerendered_check_marks_in_use());
  settings->property_gtk_theme_name() = "HighContrast";
  test::pump();
  EXPECT_FALSE(prerendered_check_marks_in_use());
  settings->property_gtk_theme_name() = "Adwaita";
  test::pump();
  EXPECT_TRUE(prerendered_check_marks_in_use());
}

TEST_F(Looks, InsensitiveLabelOnTheBandIsDimmed) {
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_name("tblue1");
  auto* check = Gtk::manage(new Gtk::CheckButton("Lock PEQ"));
  band->add(*check);
  window_.add(*band);
  window_.show_all();
  test::pump();
  Gtk::Label* label = dynamic_cast<Gtk::Label*>(check->get_child());
  ASSERT_NE(label, nullptr);
  const Gdk::RGBA live = label->get_style_context()->get_color(label->get_style_context()->get_state());
  check->set_sensitive(false);
  test::pump();
  const Gdk::RGBA greyed = label->get_style_context()->get_color(label->get_style_context()->get_state());
  // Greyed means less contrast against the band than the live label has.
  const Gdk::RGBA band_colour("#2466b3");
  const double live_contrast = contrast(live, band_colour);
  Gdk::RGBA blended;
  blended.set_rgba(greyed.get_red() * greyed.get_alpha() + band_colour.get_red() * (1 - greyed.get_alpha()),
                   greyed.get_green() * greyed.get_alpha() + band_colour.get_green() * (1 - greyed.get_alpha()),
                   greyed.get_blue() * greyed.get_alpha() + band_colour.get_blue() * (1 - greyed.get_alpha()));
  EXPECT_LT(contrast(blended, band_colour), live_contrast * 0.7);
}

}  // namespace
}  // namespace norvia
