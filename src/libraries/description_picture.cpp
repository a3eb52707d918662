/*
 * Turns an SVG file into a cached surface when load() gets a new path, so that draw() paints
 * pixels or, without a picture, the fallback words.
 */
#include "libraries/description_picture.h"

#include <librsvg/rsvg.h>

#include <cstdio>

#include "drawing/draw.h"

namespace norvia {

void DescriptionPicture::load(const std::string& path) {
  if (image_ && path == path_) return;  // the same picture again
  image_.clear();
  // Stored before the file is tested, so path() names the last request even when no picture came
  // of it. With image_ empty, a repeated request for that path tries the file again.
  path_ = path;
  // A missing file is the usual case of "no picture"; test for it without
  // asking librsvg, which would report it as an error.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  std::fclose(f);
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  if (!handle) return;

  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  RsvgDimensionData size{};
  rsvg_handle_get_dimensions(handle, &size);
  if (size.width > 0 && size.height > 0) {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size.width, size.height);
    auto cr = Cairo::Context::create(image);
    // The surface is kept when rendering succeeds; otherwise image_ stays empty and loaded() gives
    // false.
    if (rsvg_handle_render_cairo(handle, cr->cobj())) image_ = image;
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(handle);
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
