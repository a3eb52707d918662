#include "libraries/description_picture.h"

#include <cstdio>

#include "drawing/draw.h"
#include "files/input_file.h"
#include "files/program_module.h"
#include "libraries/svg_module.h"

namespace norvia {

namespace {

// The picture in `bytes` rendered at most `max_width` x `max_height` pixels
// (scaled down to fit, never up); null when it does not load or render.
// Every failure ends here: a broken file, absurd dimensions, a surface that
// cannot be made, a missing SVG module (said on the standard error).
Cairo::RefPtr<Cairo::ImageSurface> render_picture(const std::string& bytes, int max_width, int max_height) {
  std::string error;
  const auto render =
      reinterpret_cast<svg_renderer>(program_module_symbol(kSvgModuleName, kSvgRendererSymbol, &error));
  if (render == nullptr) {
    std::fprintf(stderr, "norvia-preset-editor: cannot draw description pictures: %s\n", error.c_str());
    return {};
  }
  cairo_surface_t* image = render(bytes.data(), bytes.size(), max_width, max_height);
  if (image == nullptr) return {};
  return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(image, true));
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
