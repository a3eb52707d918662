// Pre-rendered check, radio and dash marks for the default theme.
#include "ui/check_marks.h"

#include <gtkmm.h>

#include <cstdlib>
#include <string>

namespace norvia {

namespace {

// Above the theme, below the program's style sheet, which may still restyle
// a mark of its own widgets.
constexpr int kMarksPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION;

// The default theme names the SVG originals of these images; its later rule
// wins where a box is both checked and undecided, so the dash comes last here
// too.
constexpr const char* kMarks = R"css(
check:checked {
  -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/check-symbolic.symbolic.png"));
}
radio:checked {
  -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.symbolic.png"));
}
check:indeterminate,
radio:indeterminate {
  -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/dash-symbolic.symbolic.png"));
}
)css";

Glib::RefPtr<Gtk::CssProvider> marks;
bool installed = false;

// The theme GTK uses: GTK_THEME overrides the setting ("Name" or
// "Name:variant").
std::string theme_in_use() {
  if (const char* forced = std::getenv("GTK_THEME"); forced != nullptr && *forced != '\0') {
    const std::string name = forced;
    return name.substr(0, name.find(':'));
  }
  return Gtk::Settings::get_default()->property_gtk_theme_name().get_value();
}

// The dark variant draws its marks from the same images.
bool default_theme() {
  const std::string name = theme_in_use();
  return name == "Adwaita" || name == "Adwaita-dark";
}

bool unscaled(const Glib::RefPtr<Gdk::Display>& display) {
  for (int i = 0; i < display->get_n_monitors(); ++i)
    if (display->get_monitor(i)->get_scale_factor() > 1) return false;
  return true;
}

void update() {
  Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default();
  if (!screen || !marks) return;
  const bool fit = default_theme() && unscaled(screen->get_display());
  if (fit == installed) return;
  if (fit)
    Gtk::StyleContext::add_provider_for_screen(screen, marks, kMarksPriority);
  else
    Gtk::StyleContext::remove_provider_for_screen(screen, marks);
  installed = fit;
}

}  // namespace

void use_prerendered_check_marks() {
  if (marks) return;
  Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default();
  if (!screen) return;
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(kMarks);
  } catch (const Glib::Error&) {
    // The theme's own marks stay: slower to style, the same to look at.
    return;
  }
  marks = provider;
  Gtk::Settings::get_default()->property_gtk_theme_name().signal_changed().connect(&update);
  screen->signal_monitors_changed().connect(&update);
  update();
}

bool prerendered_check_marks_in_use() { return installed; }

}  // namespace norvia
