// The description picture of an application preset: an SVG file drawn with
// librsvg at the origin of a drawing area, at its own size or scaled down to
// fit the area, or the words "No description..." when the file is missing,
// is no regular file of at most 1 MiB, or does not render.
//
// The file is parsed and rendered once, into an image no larger than the
// area, when the path changes; every draw only paints that image. Rendering
// the text of a picture takes far longer than painting it, and the area is
// drawn again whenever the window is exposed; a picture's own dimensions,
// whatever they claim, never decide how much memory it takes.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <string>

namespace norvia {

class DescriptionPicture {
 public:
  // The picture area of the library window.
  static constexpr int kAreaWidth = 520;
  static constexpr int kAreaHeight = 310;

  // Loads the picture at `path` (relative to the working directory), scaled
  // down to fit max_width x max_height; a missing, special, oversized or
  // unreadable file leaves no picture. The picture already shown is not
  // loaded again.
  void load(const std::string& path, int max_width = kAreaWidth, int max_height = kAreaHeight);
  // The size of the loaded picture, 0 x 0 when there is none.
  int width() const { return image_ ? image_->get_width() : 0; }
  int height() const { return image_ ? image_->get_height() : 0; }
  const std::string& path() const { return path_; }
  // True when the last load gave a picture.
  bool loaded() const { return static_cast<bool>(image_); }

  // Draws the picture, or "No description..." when there is none or it does
  // not render. Returns whether the picture was drawn.
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr) const;

 private:
  std::string path_;
  Cairo::RefPtr<Cairo::ImageSurface> image_;
};

// "No description..." at (10, 20), sans-serif italic bold 12, grey.
void draw_no_description(const Cairo::RefPtr<Cairo::Context>& cr);

}  // namespace norvia
