#include "libraries/description_picture.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "drawing/draw.h"
#include "files/input_file.h"

namespace norvia {

namespace {

// The picture in `bytes` rendered at most `max_width` x `max_height` pixels
// (scaled down to fit, never up); null when it does not load or render.
// Every failure ends here: a broken file, absurd dimensions, a surface that
// cannot be made.
Cairo::RefPtr<Cairo::ImageSurface> render_picture(const std::string& bytes, int max_width, int max_height) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
  if (error) g_error_free(error);
  if (!handle) return {};

  Cairo::RefPtr<Cairo::ImageSurface> result;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  RsvgDimensionData size{};
  rsvg_handle_get_dimensions(handle, &size);
  if (size.width > 0 && size.height > 0 && max_width > 0 && max_height > 0) {
    const double scale = std::min({1.0, static_cast<double>(max_width) / size.width,
                                   static_cast<double>(max_height) / size.height});
    const int width = std::clamp(static_cast<int>(std::ceil(size.width * scale)), 1, max_width);
    const int height = std::clamp(static_cast<int>(std::ceil(size.height * scale)), 1, max_height);
    try {
      auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
      auto cr = Cairo::Context::create(image);
      cr->scale(scale, scale);
      if (rsvg_handle_render_cairo(handle, cr->cobj()) &&
          cairo_status(cr->cobj()) == CAIRO_STATUS_SUCCESS) {
        image->flush();
        result = image;
      }
    } catch (const std::exception&) {
      // cairomm reports a surface or context in an error state by throwing.
    }
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(handle);
  return result;
}

}  // namespace

void DescriptionPicture::load(const std::string& path, int max_width, int max_height) {
  if (image_ && path == path_) return;  // the same picture again
  image_.clear();
  path_ = path;
  // Read as every input file is: only a regular file of at most 1 MiB, and
  // never blocking on a FIFO or a device. A missing file is the usual case
  // of "no picture".
  std::string bytes;
  if (!read_input_file(path, &bytes)) return;
  image_ = render_picture(bytes, max_width, max_height);
}

bool DescriptionPicture::draw(const Cairo::RefPtr<Cairo::Context>& cr) const {
  if (!image_) {
    draw_no_description(cr);
    return false;
  }
  cr->save();
  cr->set_source(image_, 0, 0);
  cr->paint();
  cr->restore();
  return true;
}

void draw_no_description(const Cairo::RefPtr<Cairo::Context>& cr) {
  static const double grey[4] = {0.3, 0.3, 0.3, 1.0};
  cr->save();
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_ITALIC, Cairo::FONT_WEIGHT_BOLD);
  draw_text_rgb(cr, "No description...", 10, 20, 12, grey);
  cr->restore();
}

}  // namespace norvia
