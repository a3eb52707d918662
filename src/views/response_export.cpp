#include "views/response_export.h"

#include <cairomm/surface.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "files/output_file.h"
#include "filters/calc_filters.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"
#include "model/preset.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "views/response_views.h"

namespace norvia {

namespace {


// A string shorter than n is taken whole, so a name such as "a" simply fails the comparisons with
// the endings.
std::string lower_tail(const std::string& s, std::size_t n) {
  std::string t = s.size() >= n ? s.substr(s.size() - n) : s;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return t;
}

constexpr double kTitleFontSize = 13;
constexpr double kTitleLeft = 8;
constexpr double kTitleBaseline = 18;

constexpr int kPictureHeight = kExportTitleHeight + kResponseViewHeight + kResponseScaleHeight;

// The whole picture at scale 1. The view is clipped to its own size as the
// screen clips it, so a curve that falls below the bottom edge ends there
// and never runs over the frequency labels under it; the white ground keeps
// the labels, which are black on nothing, readable wherever the picture goes.
void paint_picture(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& title, const view_painter& paint) {
  cr->save();
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  cr->restore();
  paint_export_title(cr, title);
  cr->save();
  cr->translate(0, kExportTitleHeight);
  cr->rectangle(0, 0, kResponseViewWidth, kResponseViewHeight);
  cr->clip();
  paint(cr);
  cr->restore();
  cr->save();
  cr->translate(0, kExportTitleHeight + kResponseViewHeight);
  cr->rectangle(0, 0, kResponseViewWidth, kResponseScaleHeight);
  cr->clip();
  on_expose_filter_txt(cr);
  cr->restore();
}

const struct {
  export_format format;
  const char* name;
  const char* pattern;
} kFileTypes[] = {{export_format::png, "PNG (*.png)", "*.png"},
                  {export_format::svg, "SVG (*.svg)", "*.svg"},
                  {export_format::csv, "CSV (*.csv)", "*.csv"}};

// The format a name ends in, when it ends in one of the three.
bool known_ending(const std::string& name, export_format* format) {
  const std::string tail = lower_tail(name, 4);
  for (const auto& type : kFileTypes)
    if (tail == export_extension(type.format)) {
      *format = type.format;
      return true;
    }
  return false;
}

// std::to_chars ignores the locale. A decimal comma, as in German, would otherwise split one
// number into two CSV fields. Example: -3.14159 with 3 decimals gives "-3.142".
std::string fixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

}  // namespace

const char* export_extension(export_format format) {
  switch (format) {
    case export_format::svg: return ".svg";
    case export_format::csv: return ".csv";
    case export_format::png: break;
  }
  return ".png";
}

export_format export_format_of(std::string* path, export_format chosen) {
  export_format format = chosen;
  if (!known_ending(*path, &format)) *path += export_extension(chosen);
  return format;
}

std::string with_export_extension(const std::string& name, export_format format) {
  export_format old = format;
  const std::string stem = known_ending(name, &old) ? name.substr(0, name.size() - 4) : name;
  return stem + export_extension(format);
}

void paint_export_title(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& title) {
  cr->save();
  cr->rectangle(0, 0, kResponseViewWidth, kExportTitleHeight);
  cr->clip();
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  cr->set_source_rgb(0, 0, 0);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(kTitleFontSize);
  cr->move_to(kTitleLeft, kTitleBaseline);
  cr->show_text(title);
  cr->restore();
}

bool write_picture_export(const std::string& path, export_format format, int width, int height,
                          const view_painter& paint, const curve_writer& curve) {
  // Made in memory and put in place as every output file is: beside the
  // target, then renamed, so that no part of an export is ever left and
  // nothing blocks on a FIFO in the way.
  std::string bytes;
  try {
    if (format == export_format::csv) {
      bytes = curve();
    } else {
      const auto collect = [&bytes](const unsigned char* data, unsigned int length) {
        bytes.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      };
      if (format == export_format::svg) {
        auto surface = Cairo::SvgSurface::create_for_stream(collect, width, height);
        paint(Cairo::Context::create(surface));
        surface->finish();
        if (cairo_surface_status(surface->cobj()) != CAIRO_STATUS_SUCCESS) return false;
      } else {
        // Twice the screen size, so the picture stays sharp in a document.
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 2 * width, 2 * height);
        auto cr = Cairo::Context::create(surface);
        cr->scale(2, 2);
        paint(cr);
        surface->write_to_png_stream(collect);
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return write_output_file(path, bytes, nullptr);
}

bool write_response_export(const std::string& path, export_format format, const std::string& title,
                           const view_painter& paint, const curve_writer& curve) {
  return write_picture_export(
      path, format, kResponseViewWidth, kPictureHeight,
      [&](const Cairo::RefPtr<Cairo::Context>& cr) { paint_picture(cr, title, paint); }, curve);
}

std::string xo_curve_csv(const channel_response& resp) {
  std::string s = "freq_hz,xo_db\n";
  for (int x = 0; x <= kXoLastPoint; x += 4) {
    double db = 0.0;
    if (!xo_curve_db(resp, x, &db)) continue;
    s += fixed(grid_freq(x), 3) + "," + fixed(db, 3) + "\n";
  }
  return s;
}

std::string eq_curve_csv(const channel_response& resp) {
  std::string s = "freq_hz,eq_db\n";
  for (int x = 0; x < kEqPoints; ++x) s += fixed(grid_freq(x), 3) + "," + fixed(eq_curve_db(resp, x), 3) + "\n";
  return s;
}

namespace {

// The chooser, then `write` with the path and format; an error dialog when
// writing fails.
void export_through_chooser(Gtk::Window& parent, const std::string& proposed_name,
                            const std::function<bool(const std::string&, export_format)>& write) {
  std::string path;
  export_format chosen = export_format::png;
  {
    Gtk::FileChooserDialog chooser(parent, _("Export Response"),
                                   Gtk::FILE_CHOOSER_ACTION_SAVE);
    chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("gtk-save", Gtk::RESPONSE_ACCEPT);
    chooser.set_do_overwrite_confirmation(true);
    std::vector<std::pair<Glib::RefPtr<Gtk::FileFilter>, export_format>> filters;
    for (const auto& type : kFileTypes) {
      auto filter = Gtk::FileFilter::create();
      filter->set_name(type.name);
      filter->add_pattern(type.pattern);
      chooser.add_filter(filter);
      filters.emplace_back(filter, type.format);
    }
    chooser.set_filter(filters.front().first);
    chooser.set_current_folder(Glib::get_home_dir());
    chooser.set_current_name(proposed_name);
    // The file type chosen below the list is the type of the file: the
    // name follows it, and a name typed without an ending takes it.
    chooser.property_filter().signal_changed().connect([&chooser, &filters, &chosen] {
      const Glib::RefPtr<Gtk::FileFilter> current = chooser.get_filter();
      for (const auto& [filter, format] : filters) {
        if (filter != current) continue;
        chosen = format;
        const std::string name = chooser.get_current_name();
        if (!name.empty()) chooser.set_current_name(with_export_extension(name, format));
      }
    });
    if (run_dialog(chooser) != Gtk::RESPONSE_ACCEPT) return;
    path = chooser.get_filename();
  }
  if (path.empty()) return;
  const export_format format = export_format_of(&path, chosen);
  if (write(path, format)) return;
  Gtk::MessageDialog error(parent, _("The response could not be exported!"),
                           false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
  error.set_title("Error!");
  error.set_secondary_text(Glib::filename_display_name(path));
  run_dialog(error);
}

}  // namespace

void export_response(Gtk::Window& parent, const std::string& proposed_name, const std::string& title,
                     const view_painter& paint, const curve_writer& curve) {
  export_through_chooser(parent, proposed_name, [&](const std::string& path, export_format format) {
    return write_response_export(path, format, title, paint, curve);
  });
}

void export_picture(Gtk::Window& parent, const std::string& proposed_name, int width, int height,
                    const view_painter& paint, const curve_writer& curve) {
  export_through_chooser(parent, proposed_name, [&](const std::string& path, export_format format) {
    return write_picture_export(path, format, width, height, paint, curve);
  });
}

Gtk::Box* make_response_heading(const std::function<void()>& on_export) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  // As wide as the view below, so the button ends at the view's right edge.
  row->set_size_request(kResponseViewWidth, -1);
  auto* heading = Gtk::manage(new Gtk::Label(_("Frequency Response")));
  heading->set_halign(Gtk::ALIGN_START);
  auto* button = Gtk::manage(new Gtk::Button(_("Export Response...")));
  button->set_relief(Gtk::RELIEF_NONE);
  button->signal_clicked().connect(on_export);
  row->pack_start(*heading, false, false, 0);
  row->pack_end(*button, false, false, 0);
  return row;
}

}  // namespace norvia
