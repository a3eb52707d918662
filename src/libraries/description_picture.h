// The description picture of an application preset: an SVG file drawn with
// librsvg at its own size at the origin of a drawing area, or the words
// "No description..." when the file is missing or does not render.
//
// The file is parsed and rendered once, into an image of its own size, when
// the path changes; every draw only paints that image. Rendering the text of
// a picture takes far longer than painting it, and the area is drawn again
// whenever the window is exposed.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <string>

namespace norvia {

class DescriptionPicture {
 public:

  // Loads the picture at `path` (relative to the working directory); a
  // missing or unreadable file leaves no picture. The picture already shown
  // is not loaded again.
  void load(const std::string& path);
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
