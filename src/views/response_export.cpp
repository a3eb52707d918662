#include "views/response_export.h"

#include <cairomm/surface.h>

#include <algorithm>
#include <cctype>
#include <charconv>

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


std::string lower_tail(const std::string& s, std::size_t n) {
  std::string t = s.size() >= n ? s.substr(s.size() - n) : s;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return t;
}

void paint_all(const Cairo::RefPtr<Cairo::Context>& cr, const view_painter& paint) {
  cr->save();
  paint(cr);
  cr->restore();
  cr->save();
  cr->rectangle(0, kResponseViewHeight, kResponseViewWidth, kResponseScaleHeight);
  cr->clip();
  cr->translate(0, kResponseViewHeight);
  on_expose_filter_txt(cr);
  cr->restore();
}

std::string fixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

}  // namespace

export_format export_format_of(std::string* path) {
  const std::string tail = lower_tail(*path, 4);
  if (tail == ".svg") return export_format::svg;
  if (tail == ".csv") return export_format::csv;
  if (tail != ".png") *path += ".png";
  return export_format::png;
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

bool write_response_export(const std::string& path, export_format format, const view_painter& paint,
                           const curve_writer& curve) {
  return write_picture_export(
      path, format, kResponseViewWidth, kResponseViewHeight + kResponseScaleHeight,
      [&paint](const Cairo::RefPtr<Cairo::Context>& cr) { paint_all(cr, paint); }, curve);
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
  {
    Gtk::FileChooserDialog chooser(parent, tr("Export Response", "Frequenzgang exportieren"),
                                   Gtk::FILE_CHOOSER_ACTION_SAVE);
    chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("gtk-save", Gtk::RESPONSE_ACCEPT);
    chooser.set_do_overwrite_confirmation(true);
    const struct {
      const char* name;
      const char* pattern;
    } filters[] = {{"PNG (*.png)", "*.png"}, {"SVG (*.svg)", "*.svg"}, {"CSV (*.csv)", "*.csv"}};
    for (const auto& f : filters) {
      auto filter = Gtk::FileFilter::create();
      filter->set_name(f.name);
      filter->add_pattern(f.pattern);
      chooser.add_filter(filter);
    }
    chooser.set_current_folder(Glib::get_home_dir());
    chooser.set_current_name(proposed_name);
    if (run_dialog(chooser) != Gtk::RESPONSE_ACCEPT) return;
    path = chooser.get_filename();
  }
  if (path.empty()) return;
  const export_format format = export_format_of(&path);
  if (write(path, format)) return;
  Gtk::MessageDialog error(parent, tr("The response could not be exported!", "Der Frequenzgang konnte nicht exportiert werden!"),
                           false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
  error.set_title("Error!");
  error.set_secondary_text(Glib::filename_display_name(path));
  run_dialog(error);
}

}  // namespace

void export_response(Gtk::Window& parent, const std::string& proposed_name, const view_painter& paint,
                     const curve_writer& curve) {
  export_through_chooser(parent, proposed_name, [&](const std::string& path, export_format format) {
    return write_response_export(path, format, paint, curve);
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
  auto* heading = Gtk::manage(new Gtk::Label(tr("Frequency Response", "Frequenzgang")));
  heading->set_halign(Gtk::ALIGN_START);
  auto* button = Gtk::manage(new Gtk::Button(tr("Export Response...", "Frequenzgang exportieren...")));
  button->set_relief(Gtk::RELIEF_NONE);
  button->signal_clicked().connect(on_export);
  row->pack_start(*heading, false, false, 0);
  row->pack_end(*button, false, false, 0);
  return row;
}

}  // namespace norvia
