// The description picture of an application preset: an SVG file drawn with
// librsvg at its own size at the origin of a drawing area, or the words
// "No description..." when the file is missing or does not render.
//
// The file is parsed once when the path changes; every draw only renders the
// parsed picture, so switching presets and redrawing stay cheap.
#pragma once

#include <cairomm/context.h>

#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace norvia {

class DescriptionPicture {
 public:
  DescriptionPicture() = default;
  ~DescriptionPicture();
  DescriptionPicture(const DescriptionPicture&) = delete;
  DescriptionPicture& operator=(const DescriptionPicture&) = delete;

  // Loads the picture at `path` (relative to the working directory); a
  // missing or unreadable file leaves no picture.
  void load(const std::string& path);
  const std::string& path() const { return path_; }
  // True when the last load gave a picture.
  bool loaded() const { return handle_ != nullptr; }

  // Draws the picture, or "No description..." when there is none or it does
  // not render. Returns whether the picture was drawn.
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr) const;

 private:
  void release();

  std::string path_;
  RsvgHandle* handle_ = nullptr;
};

// "No description..." at (10, 20), sans-serif italic bold 12, grey.
void draw_no_description(const Cairo::RefPtr<Cairo::Context>& cr);

}  // namespace norvia
