#include "libraries/description_picture.h"

#include <librsvg/rsvg.h>

#include <cstdio>

#include "drawing/draw.h"

namespace norvia {

DescriptionPicture::~DescriptionPicture() { release(); }

void DescriptionPicture::release() {
  if (handle_) g_object_unref(handle_);
  handle_ = nullptr;
}

void DescriptionPicture::load(const std::string& path) {
  release();
  path_ = path;
  // A missing file is the usual case of "no picture"; test for it without
  // asking librsvg, which would report it as an error.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  std::fclose(f);
  GError* error = nullptr;
  handle_ = rsvg_handle_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
}

bool DescriptionPicture::draw(const Cairo::RefPtr<Cairo::Context>& cr) const {
  bool drawn = false;
  if (handle_) {
    cr->save();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    drawn = rsvg_handle_render_cairo(handle_, cr->cobj());
    G_GNUC_END_IGNORE_DEPRECATIONS
    cr->restore();
  }
  if (!drawn) draw_no_description(cr);
  return drawn;
}

void draw_no_description(const Cairo::RefPtr<Cairo::Context>& cr) {
  static const double grey[4] = {0.3, 0.3, 0.3, 1.0};
  cr->save();
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_ITALIC, Cairo::FONT_WEIGHT_BOLD);
  draw_text_rgb(cr, "No description...", 10, 20, 12, grey);
  cr->restore();
}

}  // namespace norvia
